/*
 * Converts between a note value's entry number, its text and its cycle length, all answered from
 * one constant table indexed by the entry number. Text is matched by bringing both sides to one
 * canonical form, and typed text that matches no entry is then tried as an entry number. A host's
 * number is rounded to an entry before its text is looked up.
 */
#include "core/note_values.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <cmath>
#include <string>

namespace {

struct NoteValue {
    const char* text;
    // One cycle as a fraction of a whole note, numerator over denominator,
    // so that every length is a quotient of two small integers.
    int32_t wholesNumerator;
    int32_t wholesDenominator;
};

constexpr NoteValue kNoteValues[kNumNoteValues] = {
    {"Free", 0, 1},   {"4/1", 4, 1},     {"2/1", 2, 1},    {"1/1", 1, 1},
    {"1/2 D", 3, 4},  {"1/2", 1, 2},     {"1/2 T", 1, 3},  {"1/4 D", 3, 8},
    {"1/4", 1, 4},    {"1/4 T", 1, 6},   {"1/8 D", 3, 16}, {"1/8", 1, 8},
    {"1/8 T", 1, 12}, {"1/16 D", 3, 32}, {"1/16", 1, 16},  {"1/16 T", 1, 24},
    {"1/32", 1, 32},
};

// Lower case, spaces dropped, a trailing "." read as "d".
std::string canonical(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Spaces are already gone, so "1/4 D", "1/4." and "1/4 ." all end up as "1/4d".
    if (!out.empty() && out.back() == '.') out.back() = 'd';
    return out;
}

}  // namespace

const char* noteValueText(int32_t noteValue) {
    if (noteValue < 0 || noteValue >= kNumNoteValues) return nullptr;
    return kNoteValues[noteValue].text;
}

int32_t noteValueFromText(std::string_view text) {
    const std::string wanted = canonical(text);
    if (wanted.empty()) return -1;
    for (int32_t n = 0; n < kNumNoteValues; ++n)
        if (canonical(kNoteValues[n].text) == wanted) return n;
    return -1;
}

double quartersPerCycle(int32_t noteValue) {
    if (noteValue <= kNoteValueFree || noteValue >= kNumNoteValues) return 0.0;
    const NoteValue& v = kNoteValues[noteValue];
    // The leading 4.0 makes the whole expression floating point: "1/4 D" gives 4.0 * 3 / 8 = 1.5
    // quarters, where integer division would lose the fraction.
    return 4.0 * v.wholesNumerator / v.wholesDenominator;
}

int32_t noteValueFromNumber(double value) {
    // The upper limit is 16.5, which would round to 17, past the last entry. Written negated, the
    // test also catches NaN before lround sees it.
    if (!(value >= 0.0 && value < kNumNoteValues - 0.5)) return kNoteValueFree;
    return static_cast<int32_t>(std::lround(value));
}

bool noteValueToText(double value, char* out, uint32_t capacity) {
    if (!out || capacity == 0) return false;
    out[0] = 0;
    // Refused here, since noteValueFromNumber would turn such a value into Free. Those from -0.5
    // up to 0 do read as Free, and what passes has a text, never nullptr.
    if (!(value >= -0.5 && value < kNumNoteValues - 0.5)) return false;
    const char* text = noteValueText(noteValueFromNumber(value));
    const size_t length = std::strlen(text);
    if (length + 1 > capacity) return false;
    std::memcpy(out, text, length + 1);
    return true;
}

bool noteValueFromTypedText(const char* text, double* out) {
    if (!text || !out) return false;
    int32_t entry = noteValueFromText(text);
    if (entry < 0) {
        // The entry's number, as a host that shows the plain value writes it.
        const char* first = text;
        while (*first == ' ' || *first == '\t') ++first;
        const char* last = first + std::strlen(first);
        while (last > first && (last[-1] == ' ' || last[-1] == '\t')) --last;
        int32_t n = -1;
        auto [end, error] = std::from_chars(first, last, n);
        // The number must fill the trimmed text: "8" is entry 8, "1/4", while "8.5" stops at the
        // point and is refused.
        if (error != std::errc() || end != last || n < 0 || n >= kNumNoteValues) return false;
        entry = n;
    }
    *out = entry;
    return true;
}
