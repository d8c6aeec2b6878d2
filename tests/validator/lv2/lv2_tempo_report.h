// What the host-tempo output (lv2_ports.h) may hold after a run, told in
// words for a check's report: the guard NaN the host planted before the run
// means the run left the port unwritten; anything else must be a finite
// tempo inside the port's declared range and, where the host knows what it
// reported, that very tempo.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/validator/audio.h"
#include "tests/validator/lv2/lv2_ports.h"

namespace validator {

// Empty when `reported` is a finite tempo inside the declared range.
inline std::string hostTempoOutOfBounds(float reported) {
    if (bitsOf(reported) == bitsOf(guardValue()))
        return "the host-tempo port was left unwritten by run (it holds the NaN planted before it)";
    char text[160];
    if (!std::isfinite(reported) || !(reported >= kHostTempoMinimum && reported <= kHostTempoMaximum)) {
        std::snprintf(text, sizeof text, "the host-tempo port reads %.9g, outside its declared %g..%g",
                      reported, kHostTempoMinimum, kHostTempoMaximum);
        return text;
    }
    return {};
}

// Empty when `reported` is `expected` to the bit.
inline std::string hostTempoFault(float reported, float expected) {
    std::string fault = hostTempoOutOfBounds(reported);
    if (!fault.empty() || bitsOf(reported) == bitsOf(expected)) return fault;
    char text[120];
    std::snprintf(text, sizeof text, "the host-tempo port reads %.9g, not %.9g", reported, expected);
    return text;
}

}  // namespace validator
