// Which sanitizer this build of the validator runs under, and what the
// sanitizers have reported so far. The suite reads the
// sanitizers' report counts before and after each check, so a race or an
// undefined operation shows on the check's own line and not only in the
// sanitizer's log.
#pragma once

#include <cstdint>

#include "tests/validator/check.h"

namespace validator {

Sanitizer activeSanitizer();

// Reports ThreadSanitizer has made in this process (0 in other builds).
int64_t threadSanitizerReports();

// Reports UndefinedBehaviorSanitizer has made in this process, those it
// recovers from included (0 in other builds).
int64_t undefinedBehaviorReports();

// Resident memory tells whether a cycle holds on to memory only without a
// sanitizer: AddressSanitizer's quarantine keeps freed blocks, and
// ThreadSanitizer's shadow grows with every heap address it has seen.
bool residentMemoryMeaningful();

// Under AddressSanitizer: runs LeakSanitizer now and answers true when it
// found a leak (its report goes to stderr). False in other builds.
bool leaksFoundNow();

}  // namespace validator
