// What a knob's caption reads while the knob is held or the pointer rests on
// it: its parameter in the unit a musician thinks in.
//   depths and mix - percent, whole: "63 %";
//   speeds         - the oscillator's periods a second, two decimals:
//                    "4.29 Hz" (the oscillator's frequency at 44.1 kHz
//                    times the rate factor, as the processing steps it:
//                    TremoloPanner::speedInHertz; with factor 1 the demo's
//                    rate table).
// Numbers are written the C locale's way (a point, never a comma), whatever
// the host's locale. A value the text cannot hold (not a number, or beyond a
// hundred thousand) reads "--" before its unit; any index but 0..4 reads "".
#pragma once

#include <cstdint>
#include <string>

std::string knobValueText(int32_t parameter, float value, float rateFactor);

// What a synced speed's caption reads: its note value and the cycles a
// second that note value makes at `tempo` (quarter notes a minute), two
// decimals, "1/8 · 4.00 Hz" at 120. "" for Free or an entry outside the
// list; "--" for the rate when the tempo gives no number the text can hold.
std::string syncedSpeedText(int32_t noteValue, double tempo);
