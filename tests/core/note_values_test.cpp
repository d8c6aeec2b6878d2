// The note-value list: texts, their parsing back, cycle lengths, and the
// position function that places a synced oscillator.
#include "core/TremoloPanner.h"
#include "core/note_values.h"
#include "core/song_position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// quarters is the cycle's length in quarter notes. "Free" carries 0, a length for which
// syncedTableIndex gives index 0.
struct NoteCase {
    int32_t entry;
    const char* text;
    double quarters;
};

// A D row is one and a half times its plain value and a T row two thirds of it: 1/8 is 0.5, so 1/8
// D is 0.75 and 1/8 T is 1/3.
constexpr NoteCase kList[] = {
    {0, "Free", 0.0},      {1, "4/1", 16.0},     {2, "2/1", 8.0},          {3, "1/1", 4.0},
    {4, "1/2 D", 3.0},     {5, "1/2", 2.0},      {6, "1/2 T", 4.0 / 3.0},  {7, "1/4 D", 1.5},
    {8, "1/4", 1.0},       {9, "1/4 T", 2.0 / 3.0}, {10, "1/8 D", 0.75},   {11, "1/8", 0.5},
    {12, "1/8 T", 1.0 / 3.0}, {13, "1/16 D", 0.375}, {14, "1/16", 0.25},   {15, "1/16 T", 1.0 / 6.0},
    {16, "1/32", 0.125},
};

TEST(NoteValues, EachEntryHasItsTextAndCycleLengthAndParsesBack) {
    // A note value added to the list or dropped from it stops the build here until this table
    // follows, so the loop cannot quietly skip an entry.
    static_assert(std::size(kList) == kNumNoteValues);
    for (const NoteCase& c : kList) {
        ASSERT_NE(noteValueText(c.entry), nullptr);
        EXPECT_STREQ(noteValueText(c.entry), c.text);
        // Compared without a tolerance: a triplet's length must be the very double that 4.0 / 3.0
        // and its like give.
        EXPECT_EQ(quartersPerCycle(c.entry), c.quarters) << c.text;
        EXPECT_EQ(noteValueFromText(c.text), c.entry) << c.text;
    }
    EXPECT_EQ(noteValueText(-1), nullptr);
    EXPECT_EQ(noteValueText(kNumNoteValues), nullptr);
    EXPECT_EQ(quartersPerCycle(kNumNoteValues), 0.0);
}

TEST(NoteValues, TextsAreReadInTheFormsMusiciansTypeAndNothingElse) {
    // Case and blanks do not matter, and a dot does the work of D. Anything left over after a
    // known text, as in "1/8 TT", fails the whole text with -1 rather than falling back to 1/8.
    const std::pair<const char*, int32_t> cases[] = {
        {"free", 0},     {"FREE", 0},    {" 1/8 T ", 12}, {"1/8T", 12},  {"1/8t", 12},
        {"1/4.", 7},     {"1/4 .", 7},   {"1/4D", 7},     {"1/16 d", 13}, {"4/1", 1},
        {"", -1},        {"1/3", -1},    {"1/8 TT", -1},  {"1/8 X", -1}, {"Free!", -1},
        {"1/4..", -1},   {"8", -1},      {".", -1},       {"1/64", -1},  {"1//8", -1},
    };
    for (const auto& [text, entry] : cases)
        EXPECT_EQ(noteValueFromText(text), entry) << '"' << text << '"';
}

TEST(NoteValues, NumbersFromHostsRoundToAnEntryOrFree) {
    // The range is judged on the rounded number: 16.4 counts as 16 and stays on the list, while
    // 16.6 counts as 17, past the last entry, and becomes Free.
    const std::pair<double, int32_t> cases[] = {
        {0.0, 0},  {1.0, 1},   {8.4, 8},   {8.6, 9},    {16.0, 16}, {16.4, 16},
        {16.6, 0}, {-0.4, 0},  {-3.0, 0},  {1e30, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& [value, entry] : cases) EXPECT_EQ(noteValueFromNumber(value), entry) << value;
}

TEST(SongPosition, TheTableIndexIsAFreshOscillatorsAfterTheFractionOfTheCycle) {
    constexpr int32_t T = TremoloPanner::kTremoloTableSize;  // 18002
    constexpr int32_t P = TremoloPanner::kPannerTableSize;   // 36004
    struct Case {
        double quarters;
        int32_t noteValue;
        int32_t length;
        int32_t index;
    };
    // The index is the fraction of the cycle times the length, truncated: 7.25 quarters leave
    // 0.25, and 0.25 * 18002 = 4500.5 gives 4500. Before 0 the fraction still counts up from a
    // cycle's start, so -0.25 is 0.75 of the way through, and 13501.5 gives 13501.
    const Case cases[] = {
        {0.0, 8, T, 0},              // a quarter's start
        {0.5, 8, T, 9001},           // half way through a quarter
        {1.0, 8, T, 0},              // the next beat starts a new cycle
        {7.25, 8, T, 4500},          // a quarter past the eighth beat
        {-0.25, 8, T, 13501},        // pre-roll counts back from 0
        {2.0 / 3.0, 6, T, 9001},     // half a half-note triplet
        {4.0, 1, T, 4500},           // a quarter of 4/1
        {0.375, 10, P, 18002},       // half a dotted eighth, on the panner's table
        {1.0 / 3.0, 12, P, 0},       // an eighth triplet has passed whole
        {0.1, 16, P, 28803},         // 0.8 of a 1/32: 28803.2 truncated
        {1e6 + 0.5, 8, T, 9001},     // far into a song
        {std::nextafter(1.0, 0.0), 8, T, T - 1},  // the cycle's last entry, never past it
    };
    for (const Case& c : cases)
        EXPECT_EQ(syncedTableIndex(c.quarters, quartersPerCycle(c.noteValue), c.length), c.index)
            << c.quarters << " " << noteValueText(c.noteValue);
}

TEST(SongPosition, NonsenseGivesTheCyclesStartNeverAnIndexOutsideTheTable) {
    constexpr int32_t T = TremoloPanner::kTremoloTableSize;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(syncedTableIndex(nan, 1.0, T), 0);
    EXPECT_EQ(syncedTableIndex(inf, 1.0, T), 0);
    EXPECT_EQ(syncedTableIndex(-inf, 1.0, T), 0);
    EXPECT_EQ(syncedTableIndex(3.5, 0.0, T), 0);
    EXPECT_EQ(syncedTableIndex(3.5, nan, T), 0);
    // The factor flips the sign at each turn while the size grows from 1e-9 towards 1e15, so
    // positions on both sides of 0 are tried at many scales.
    for (double q = 1e-9; std::fabs(q) < 1e15; q *= -1.37) {
        const int32_t index = syncedTableIndex(q, 0.125, T);
        ASSERT_GE(index, 0) << q;
        ASSERT_LT(index, T) << q;
    }
}

TEST(SongClock, WholeBeatsAreExactAtWholeFrames) {
    SongClock clock;  // 120 BPM at 48 kHz
    for (int32_t beat = 0; beat < 2000; ++beat) {
        // At 120 BPM a quarter lasts half a second, which is 24000 frames.
        clock.framesSinceAnchor = int64_t{24000} * beat;
        // Exact equality leaves no room for an error that builds up with the distance from the
        // anchor.
        ASSERT_EQ(clock.quartersAt(0), double(beat));
    }
    clock.tempo = 90.0;
    clock.framesSinceAnchor = 0;
    // At 90 BPM a quarter is 48000 * 60 / 90 = 32000 frames. With the anchor count at 0, the three
    // quarters come from the argument alone, where the loop above used the count alone.
    EXPECT_EQ(clock.quartersAt(32000 * 3), 3.0);
}

}  // namespace
