// An instance's state as a host saves it, in the editions that hand the host
// a byte stream (CLAP, VST 3): one small record.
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
// Version 1 (the CLAP edition's first release, 36 bytes) is the same
// without the two note values, its checksum at 32..35 over bytes 0..31; it
// still loads, both oscillators then Free. A record is taken only whole and
// exactly so: a stream that ends early (or goes on past it, where the stream
// is the record's alone), another mark, another version, a wrong checksum, a
// value that is no number in 0..1, a program outside 0..9 or a note value
// outside 0..16 is refused, and the instance stays as it was. Streams may
// move fewer bytes per call than asked (down to one): reading and writing
// loop; the version, read first, says how long the record is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/parameters.h"

struct StateRecord {
    static constexpr uint32_t kVersion = 2;
    // Both versions hold five knobs; a record with more is a new version.
    static constexpr int32_t kKnobs = 5;
    static_assert(kKnobs == kNumKnobParams, "a new knob needs a new version of the record");
    static constexpr size_t kVersion1Size = 16 + 4 * kKnobs;
    static constexpr size_t kSize = kVersion1Size + 4 * 2;

    // By knob parameter.
    float values[kKnobs];
    int32_t program;
    // Tremolo Sync and Panner Sync (core/sync_parameters.h), 0 (Free) in an
    // edition without them.
    int32_t syncs[2];

    std::array<uint8_t, kSize> encode() const;
    // A version 1 record of the knobs and the program (what the first
    // release wrote; for tests).
    std::array<uint8_t, kVersion1Size> encodeVersion1() const;
    // The length of the record whose first 8 bytes (mark and version) these
    // are: 0 for no record of a known version.
    static size_t sizeOfVersion(const uint8_t* header);
    // Nothing for any byte string that is not a valid record.
    static std::optional<StateRecord> decode(const uint8_t* bytes, size_t size);
};

// The record through a format's stream, whose calls are wrapped as
// `int64_t moveSome(uint8_t* bytes, uint64_t size)`: the bytes moved, 0 at
// the stream's end, below 0 for an error.
template <typename WriteSome>
bool writeStateRecordTo(const StateRecord& record, WriteSome writeSome) {
    auto bytes = record.encode();
    uint64_t written = 0;
    while (written < bytes.size()) {
        uint64_t left = bytes.size() - written;
        int64_t n = writeSome(bytes.data() + written, left);
        // Nothing taken is no progress: refusing beats waiting for ever.
        if (n <= 0 || static_cast<uint64_t>(n) > left) return false;
        written += static_cast<uint64_t>(n);
    }
    return true;
}

// Whether a stream is the record's alone (CLAP), so that more bytes after
// it make it no record, or may hold others' data after it (a VST 3 host's
// blob), which is then left unread.
enum class StreamEnd { afterRecord, mayGoOn };

template <typename ReadSome>
std::optional<StateRecord> readStateRecordFrom(StreamEnd end, ReadSome readSome) {
    // One byte more than the longest record: a stream of the record's alone
    // that has it is too long.
    uint8_t bytes[StateRecord::kSize + 1];
    auto readUpTo = [&](uint64_t& got, uint64_t wanted) {
        while (got < wanted) {
            uint64_t left = wanted - got;
            int64_t n = readSome(bytes + got, left);
            if (n == 0) break;
            if (n < 0 || static_cast<uint64_t>(n) > left) return false;
            got += static_cast<uint64_t>(n);
        }
        return true;
    };
    uint64_t got = 0;
    if (!readUpTo(got, 8) || got < 8) return std::nullopt;
    const size_t size = StateRecord::sizeOfVersion(bytes);
    if (size == 0) return std::nullopt;
    if (!readUpTo(got, end == StreamEnd::afterRecord ? size + 1 : size)) return std::nullopt;
    return StateRecord::decode(bytes, got);
}
