#include "vst2/format/vststring.h"

#include <cmath>
#include <cstdint>

namespace {

// Written when the integer part alone would not fit the limit: cutting its
// digits would show a different, smaller number.
constexpr const char* kTooWide = "Huge!";

// Decimal digits of `value` into `digits`, most significant first; answers
// the count (0 for value 0).
int32_t decimalDigits(uint64_t value, char digits[20]) {
    char reversed[20];
    int32_t count = 0;
    while (value) {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    for (int32_t i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
    return count;
}

}  // namespace

char* vst_strncpy(char* dst, const char* src, int32_t maxLen) {
    if (!dst) return dst;
    if (maxLen < 0) maxLen = 0;
    int32_t n = 0;
    if (src)
        for (; n < maxLen && src[n]; ++n) dst[n] = src[n];
    dst[n] = 0;
    return dst;
}

char* vst_strncat(char* dst, const char* src, int32_t maxLen) {
    if (!dst) return dst;
    if (maxLen < 0) maxLen = 0;
    int32_t n = 0;
    while (n < maxLen && dst[n]) ++n;
    if (src)
        for (int32_t i = 0; n < maxLen && src[i]; ++i) dst[n++] = src[i];
    dst[n] = 0;
    return dst;
}

void float2string(float value, char* text, int32_t maxLen) {
    if (!text) return;
    if (maxLen < 0) maxLen = 0;
    if (std::isnan(value)) {
        vst_strncpy(text, "nan", maxLen);
        return;
    }
    if (std::isinf(value)) {
        vst_strncpy(text, value < 0 ? "-inf" : "inf", maxLen);
        return;
    }
    // Every float is exact as a double, and so is its fraction times ten for
    // the first eight digits or so: the digits below are truncated, never
    // rounded, which is what the display promises.
    double magnitude = std::fabs(static_cast<double>(value));
    double whole = std::floor(magnitude);
    double fraction = magnitude - whole;

    char digits[20];
    int32_t wholeCount = 0;
    bool negative = std::signbit(value) && value != 0.0f;
    if (whole < 1e19) wholeCount = decimalDigits(static_cast<uint64_t>(whole), digits);
    if (wholeCount == 0) digits[wholeCount++] = '0';
    int32_t needed = wholeCount + (negative ? 1 : 0);
    if (whole >= 1e19 || needed > maxLen) {
        vst_strncpy(text, kTooWide, maxLen);
        return;
    }

    int32_t n = 0;
    if (negative) text[n++] = '-';
    for (int32_t i = 0; i < wholeCount; ++i) text[n++] = digits[i];
    if (n < maxLen) text[n++] = '.';
    while (n < maxLen) {
        fraction *= 10.0;
        double digit = std::floor(fraction);
        fraction -= digit;
        text[n++] = static_cast<char>('0' + static_cast<int>(digit));
    }
    text[n] = 0;
}

void int2string(int32_t value, char* text, int32_t maxLen) {
    if (!text) return;
    if (maxLen < 0) maxLen = 0;
    bool negative = value < 0;
    uint64_t magnitude = negative ? static_cast<uint64_t>(-static_cast<int64_t>(value))
                                  : static_cast<uint64_t>(value);
    char digits[20];
    int32_t count = decimalDigits(magnitude, digits);
    if (count + (negative ? 1 : 0) > maxLen) {
        vst_strncpy(text, kTooWide, maxLen);
        return;
    }
    int32_t n = 0;
    if (negative) text[n++] = '-';
    for (int32_t i = 0; i < count; ++i) text[n++] = digits[i];
    text[n] = 0;
}
