/*
 * Turns a knob's value or a synced note value into the text of its readout. Each number is checked
 * by fits before it is rounded to an integer, and only integers are printed, so the locale's
 * decimal sign never enters.
 */
#include "face/controls/ValueText.h"

#include "core/TremoloPanner.h"
#include "core/note_values.h"
#include "core/parameters.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kLargest = 100000.0;

// Hundredths of `x`, rounded half away from zero, as "[-]W.FF".
std::string withTwoDecimals(double x) {
    long long hundredths = std::llround(x * 100.0);
    const char* sign = hundredths < 0 ? "-" : "";
    // The sign is kept apart because -50 / 100 is 0 and would lose it: -0.5 gives "-0.50", while
    // -0.001 rounds to "0.00".
    long long magnitude = hundredths < 0 ? -hundredths : hundredths;
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", sign, magnitude / 100, magnitude % 100);
    return text;
}

std::string whole(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", std::llround(x));
    return text;
}

// Keeps llround within its range, outside which its result is unspecified.
bool fits(double x) { return std::isfinite(x) && std::fabs(x) < kLargest; }

}  // namespace

std::string knobValueText(int32_t parameter, float value, float rateFactor) {
    const ParameterInfo* info = parameter < kNumKnobParams ? parameterInfo(parameter) : nullptr;
    if (!info) return "";
    if (info->unit == ParameterUnit::speed) {
        // The rate factor is against a host at 44.1 kHz (EditedEffect).
        double hertz = TremoloPanner::speedInHertz(parameter, value, rateFactor, 44100.0);
        return (fits(hertz) ? withTwoDecimals(hertz) : std::string("--")) + " Hz";
    }
    // Rounded, not truncated: 0.57f gives 56.999999 and reads "57 %".
    double percent = static_cast<double>(value) * 100.0;
    return (fits(percent) ? whole(percent) : std::string("--")) + " %";
}

std::string syncedSpeedText(int32_t noteValue, double tempo) {
    const double quarters = quartersPerCycle(noteValue);
    // Written as a negation so that NaN is turned away along with zero, before the division.
    if (!(quarters > 0)) return "";
    // Quarter notes a second over quarter notes a cycle.
    const double hertz = tempo / 60.0 / quarters;
    return std::string(noteValueText(noteValue)) + " \u00b7 " +
           (fits(hertz) ? withTwoDecimals(hertz) : std::string("--")) + " Hz";
}
