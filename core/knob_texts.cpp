// Texts of the knobs' values (core/knob_texts.h).
#include "core/knob_texts.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/TremoloPanner.h"
#include "core/parameters.h"

namespace {

// The test is made on the unsigned number, before the cast, so an id such as 0xFFFFFFFF fails it
// and gives -1.
int32_t knobOf(uint32_t knob) { return knob < uint32_t(kNumKnobParams) ? static_cast<int32_t>(knob) : -1; }

// Written into `out` (with its terminator) only when all of it fits.
bool copyText(const char* text, size_t length, char* out, uint32_t capacity) {
    if (!out || capacity == 0) return false;
    // The terminator counts: "63.5 %" is 6 characters and needs a capacity of 7.
    if (length + 1 > capacity) {
        out[0] = 0;
        return false;
    }
    std::memcpy(out, text, length);
    out[length] = 0;
    return true;
}

// Whether `text` begins with `prefix`, letters compared in either case.
bool startsWithLetters(const char* text, const char* prefix) {
    // A text shorter than the prefix stops here too, as its terminator differs from the prefix's
    // next letter, so nothing past its end is read.
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) !=
            std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

const char* skipSpaces(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

}  // namespace

double speedInHertz(int32_t index, double value, TextRate rate) {
    return TremoloPanner::speedInHertz(index, static_cast<float>(value), rate.factor,
                                       rate.sampleRate);
}

bool knobValueToText(uint32_t knob, double value, TextRate rate, char* out, uint32_t capacity) {
    int32_t index = knobOf(knob);
    if (index < 0 || !std::isfinite(value)) {
        copyText("", 0, out, capacity);
        return false;
    }
    char text[64];
    const bool speed = parameterInfo(index)->unit == ParameterUnit::speed;
    double shown = speed ? speedInHertz(index, value, rate) : value * 100.0;
    // A finite value can still overflow when scaled: 1e307 times 100 is infinite.
    if (!std::isfinite(shown)) {
        copyText("", 0, out, capacity);
        return false;
    }
    // The number may take 40 of the 64 bytes, which leaves room for the unit and terminator; a
    // longer one is an error. to_chars writes no terminator, so the strcpy at `end` supplies it.
    auto [end, error] = std::to_chars(text, text + 40, shown, std::chars_format::fixed, speed ? 2 : 1);
    if (error != std::errc()) {
        copyText("", 0, out, capacity);
        return false;
    }
    const char* unit = speed ? " Hz" : " %";
    std::strcpy(end, unit);
    return copyText(text, static_cast<size_t>(end - text) + std::strlen(unit), out, capacity);
}

bool knobTextToValue(uint32_t knob, const char* text, TextRate rate, double* out) {
    int32_t index = knobOf(knob);
    if (index < 0 || !text || !out) return false;
    const char* p = skipSpaces(text);
    if (*p == '+') ++p;  // from_chars takes no plus sign
    double number = 0.0;
    auto [end, error] = std::from_chars(p, p + std::strlen(p), number);
    // "1e999" fails by its error code, while "inf" is parsed as a number and has to be refused by
    // the finite test.
    if (error != std::errc() || !std::isfinite(number)) return false;
    const bool speed = parameterInfo(index)->unit == ParameterUnit::speed;
    p = skipSpaces(end);
    if (*p) {
        const char* unit = speed ? "Hz" : "%";
        size_t n = std::strlen(unit);
        if (!startsWithLetters(p, unit)) return false;
        // Only blanks may follow the unit: "5 Hz " is read, "5 Hzz" is not.
        if (*skipSpaces(p + n)) return false;
    }
    double value;
    if (speed) {
        // Frequency is proportional to speed, so the frequency at speed 1 is the divisor: were it
        // 10 Hz, "5 Hz" would give 0.5. The negated test below refuses NaN as well as zero.
        double perUnitSpeed = speedInHertz(index, 1.0, rate);
        if (!(perUnitSpeed > 0.0)) return false;
        value = number / perUnitSpeed;
    } else {
        // A number out of range is not refused: "250 %" gives 2.5 here and is clamped to 1.
        value = number / 100.0;
    }
    *out = std::clamp(value, 0.0, 1.0);
    return true;
}
