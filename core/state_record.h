// An instance's state as a host saves it, in the editions that hand the host
// a byte stream (CLAP, VST 3): one small record.
//
//   bytes  0..3   "PWST"
//          4..7   the record's version, 1 (little-endian, as every field)
//          8..27  the five knob values as single-precision bits, in the
//                 parameter table's order
//         28..31  the program the last preset load picked, 0..9
//         32..35  FNV-1a (32 bits) of bytes 0..31
//
// A record is taken only whole and exactly so: a stream that ends early (or
// goes on past it, where the stream is the record's alone), another mark, a later version, a wrong checksum, a value
// that is no number in 0..1 or a program outside 0..9 is refused, and the
// instance stays as it was. Streams may move fewer bytes per call than asked
// (down to one): reading and writing loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/parameters.h"

struct StateRecord {
    static constexpr uint32_t kVersion = 1;
    // Version 1 holds five knobs; a record with more is a new version.
    static constexpr int32_t kKnobs = 5;
    static constexpr size_t kSize = 16 + 4 * kKnobs;
    static_assert(kKnobs == kNumKnobParams, "a new knob needs a new version of the record");

    // By knob parameter.
    float values[kKnobs];
    int32_t program;

    std::array<uint8_t, kSize> encode() const;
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
    // One byte more than a record: a stream of the record's alone that has
    // it is too long.
    uint8_t bytes[StateRecord::kSize + 1];
    const uint64_t wanted = end == StreamEnd::afterRecord ? sizeof bytes : StateRecord::kSize;
    uint64_t got = 0;
    while (got < wanted) {
        uint64_t left = wanted - got;
        int64_t n = readSome(bytes + got, left);
        if (n == 0) break;
        if (n < 0 || static_cast<uint64_t>(n) > left) return std::nullopt;
        got += static_cast<uint64_t>(n);
    }
    return StateRecord::decode(bytes, got);
}
