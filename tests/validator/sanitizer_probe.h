// Which sanitizer this build of the validator runs under, and what that
// sanitizer has reported so far. Checks that guard against races read the
// ThreadSanitizer report count before and after their work, so a race shows
// on the check's own line and not only in the sanitizer's log.
#pragma once

#include <cstdint>

#include "tests/validator/check.h"

namespace validator {

Sanitizer activeSanitizer();

// Reports ThreadSanitizer has made in this process (0 in other builds).
int64_t threadSanitizerReports();

// Resident memory tells whether a cycle holds on to memory only without a
// sanitizer: AddressSanitizer's quarantine keeps freed blocks, and
// ThreadSanitizer's shadow grows with every heap address it has seen.
bool residentMemoryMeaningful();

// Under AddressSanitizer: runs LeakSanitizer now and answers true when it
// found a leak (its report goes to stderr). False in other builds.
bool leaksFoundNow();

}  // namespace validator
