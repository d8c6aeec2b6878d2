// Resident memory of this process, for checks that repeat a cycle many times
// and must not grow.
#pragma once

#include <cstdint>

namespace validator {

int64_t residentBytes();

// Returns freed heap to the system so that resident memory reflects what is
// still held.
void trimHeap();

}  // namespace validator
