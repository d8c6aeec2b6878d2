/*
 * Checks that the number and copy helpers keep their texts within a limit that does not count the
 * terminator. Results go into a Buffer full of '#', where text() reads the string and
 * untouchedFrom() shows whether anything was written beyond it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "vst2/format/vststring.h"

namespace {

// Fills a buffer with a marker so that a write past the terminator shows.
struct Buffer {
    char bytes[48];
    Buffer() { std::memset(bytes, '#', sizeof(bytes)); }
    std::string text() const { return bytes; }
    // Callers pass limit + 1: with a limit of 8 the terminator may take byte 8, so bytes from 9 on
    // must be intact.
    bool untouchedFrom(int32_t n) const {
        for (int32_t i = n; i < static_cast<int32_t>(sizeof(bytes)); ++i)
            if (bytes[i] != '#') return false;
        return true;
    }
};

struct FloatCase {
    float value;
    int32_t limit;
    const char* text;
};

// Only decimals may be cut, as in "2." for 2.5 at limit 2. A whole part that doesn't fit gives
// "Huge!".
TEST(VstString, FloatTextTruncatesItsDigitsToTheLimit) {
    const float inf = std::numeric_limits<float>::infinity();
    const FloatCase cases[] = {
        {0.75f, 8, "0.750000"},      {1.0f, 8, "1.000000"},    {0.634999f, 8, "0.634998"},
        {0.0f, 8, "0.000000"},       {-0.0f, 8, "0.000000"},   {-0.5f, 8, "-0.50000"},
        {123.456f, 8, "123.4560"},   {16777216.0f, 8, "16777216"}, {1e9f, 8, "Huge!"},
        {-9999999.0f, 8, "-9999999"}, {-1e8f, 8, "Huge!"},     {0.1f, 12, "0.1000000014"},
        {2.5f, 3, "2.5"},            {2.5f, 2, "2."},          {2.5f, 1, "2"},
        {std::nanf(""), 8, "nan"},   {inf, 8, "inf"},          {-inf, 8, "-inf"},
    };
    for (const auto& c : cases) {
        Buffer b;
        float2string(c.value, b.bytes, c.limit);
        EXPECT_EQ(b.text(), c.text) << c.value << " limit " << c.limit;
        EXPECT_TRUE(b.untouchedFrom(c.limit + 1)) << c.value;
    }
}

struct IntCase {
    int32_t value;
    int32_t limit;
    const char* text;
};

// The sign counts, so the smallest int needs a limit of 11. "Huge!" is itself cut to the limit,
// which leaves "H" at 1.
TEST(VstString, IntTextHasNoLeadingZeros) {
    const IntCase cases[] = {
        {7, 8, "7"},          {10, 8, "10"},       {0, 8, ""},
        {-3, 8, "-3"},        {12345678, 8, "12345678"}, {123456789, 8, "Huge!"},
        {2147483647, 10, "2147483647"}, {-2147483647 - 1, 11, "-2147483648"},
        {-2147483647 - 1, 8, "Huge!"},  {42, 1, "H"},
    };
    for (const auto& c : cases) {
        Buffer b;
        int2string(c.value, b.bytes, c.limit);
        EXPECT_EQ(b.text(), c.text) << c.value << " limit " << c.limit;
        EXPECT_TRUE(b.untouchedFrom(c.limit + 1)) << c.value;
    }
}

TEST(VstString, CopyAlwaysTerminatesWithinItsLimit) {
    Buffer b;
    vst_strncpy(b.bytes, "Pulsewane 32-Bit", 5);
    EXPECT_EQ(b.text(), "Pulse");
    EXPECT_TRUE(b.untouchedFrom(6));
    vst_strncpy(b.bytes, "short", 24);
    EXPECT_EQ(b.text(), "short");
    // A null source must clear the earlier "short".
    vst_strncpy(b.bytes, nullptr, 24);
    EXPECT_EQ(b.text(), "");
    vst_strncpy(b.bytes, "anything", 0);
    EXPECT_EQ(b.text(), "");
    EXPECT_EQ(vst_strncpy(nullptr, "x", 4), nullptr);
}

TEST(VstString, AppendKeepsTheWholeWithinItsLimit) {
    Buffer b;
    vst_strncpy(b.bytes, "Vstx ", 63);
    vst_strncat(b.bytes, "2", 63);
    EXPECT_EQ(b.text(), "Vstx 2");
    // The limit covers the whole text: six characters are there, so only two of the five fit.
    vst_strncat(b.bytes, "34567", 8);
    EXPECT_EQ(b.text(), "Vstx 234");
    EXPECT_TRUE(b.untouchedFrom(9));
}

}  // namespace
