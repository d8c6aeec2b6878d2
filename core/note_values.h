// The note values a synced oscillator can follow, in the order every edition
// lists them. Entry 0 is Free (the speed knob drives the oscillator, in
// hertz); each other entry is one whole cycle of the oscillator: one swell
// of the tremolo, one left-right-left sweep of the panner. The order and the
// texts are fixed for good: hosts store a list parameter's entry number, and
// the CLAP and VST 3 editions show and take these texts.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int32_t kNoteValueFree = 0;
constexpr int32_t kNumNoteValues = 17;

// "Free", "4/1", ..., "1/2 D" (dotted), "1/8 T" (triplet), ..., "1/32" for
// 0..16; nullptr for any other entry.
const char* noteValueText(int32_t noteValue);

// The entry a text names: this list's own texts, in any letter case, with or
// without the space before D or T, and "." for dotted ("1/4.", "1/8T",
// "free"); -1 for anything else.
int32_t noteValueFromText(std::string_view text);

// The length of one cycle in quarter notes (a whole note is four, dotted is
// 1.5 times, triplet 2/3 of the plain value); 0 for Free and for any entry
// outside the list.
double quartersPerCycle(int32_t noteValue);

// A host's value of a sync parameter as its entry's text, into `out` with
// its terminator; false (and `out` left empty where it has room) for a value
// that rounds to no entry or a buffer too small.
bool noteValueToText(double value, char* out, uint32_t capacity);
// What a user typed for a sync parameter: an entry's text as
// noteValueFromText reads it, or the entry's number; false for anything else.
bool noteValueFromTypedText(const char* text, double* out);

// The entry nearest to a value a host holds as a number (an LV2 port, a
// CLAP or VST 3 plain value): rounded, and Free for anything outside the
// list or not a number.
int32_t noteValueFromNumber(double value);
