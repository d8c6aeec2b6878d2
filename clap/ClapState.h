// The instance's state as the host saves it: one small record.
//
//   bytes  0..3   "PWST"
//          4..7   the record's version, 2 (little-endian, as every field)
//          8..27  the five knob values as single-precision bits, in the
//                 parameter table's order
//         28..31  the program the last preset load picked, 0..9
//         32..35  Tremolo Sync's note value, 0 (Free) to 16
//         36..39  Panner Sync's note value
//         40..43  FNV-1a (32 bits) of bytes 0..39
//
// Version 1 (the first release's, 36 bytes) is the same without the two
// note values, its checksum at 32..35 over bytes 0..31; it still loads, both
// oscillators then Free. A record is taken only whole and exactly so: a
// stream that ends early or goes on past it, another mark, another version,
// a wrong checksum, a value that is no number in 0..1, a program outside
// 0..9 or a note value outside 0..16 is refused, and the instance stays as
// it was. Streams may move fewer bytes per call than asked
// (down to one): reading and writing loop.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "clap/format/ext.h"
#include "core/parameters.h"

struct StateRecord {
    static constexpr uint32_t kVersion = 2;
    // Both versions hold five knobs; a record with more is a new version.
    static constexpr int32_t kKnobs = 5;
    static_assert(kKnobs == kNumKnobParams, "a new knob needs a new version of the record");
    static constexpr size_t kSize = 16 + 4 * kKnobs + 4 * 2;
    static constexpr size_t kVersion1Size = 16 + 4 * kKnobs;

    // By knob parameter.
    float values[kKnobs];
    int32_t program;
    int32_t syncs[2];  // note values (core/note_values.h)

    std::array<uint8_t, kSize> encode() const;
    // A version 1 record of the knobs and the program (for tests: what the
    // first release wrote).
    std::array<uint8_t, kVersion1Size> encodeVersion1() const;
    // Nothing for any byte string that is not a valid record.
    static std::optional<StateRecord> decode(const uint8_t* bytes, size_t size);
};

bool writeStateRecord(const clap_ostream_t* stream, const StateRecord& record);
std::optional<StateRecord> readStateRecord(const clap_istream_t* stream);
