/*
 * Packs an instance's knobs, program and note values into a checksummed record and unpacks it
 * again. Both encoders share one routine for the leading fields and add the checksum last, since
 * it covers all the bytes before it. Decoding settles mark, version, length and checksum before it
 * reads a field, and gives back a record only when every field is in range.
 */
#include "core/state_record.h"

#include <bit>
#include <cstring>

#include "core/factory_bank.h"
#include "core/note_values.h"

namespace {

constexpr uint8_t kMark[4] = {'P', 'W', 'S', 'T'};

void putWord(uint8_t* at, uint32_t word) {
    // Shifting the word, instead of copying its memory, gives the same byte order on any
    // processor.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(word >> (8 * i));
}

uint32_t wordAt(const uint8_t* at) {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word |= uint32_t{at[i]} << (8 * i);
    return word;
}

uint32_t fnv1a(const uint8_t* bytes, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

}  // namespace

namespace {

// The fields both versions share: mark, version, values, program.
void encodeCommon(const StateRecord& record, uint32_t version, uint8_t* bytes) {
    std::memcpy(bytes, kMark, 4);
    putWord(bytes + 4, version);
    for (int i = 0; i < StateRecord::kKnobs; ++i)
        putWord(bytes + 8 + 4 * i, std::bit_cast<uint32_t>(record.values[i]));
    putWord(bytes + 8 + 4 * StateRecord::kKnobs, static_cast<uint32_t>(record.program));
}

}  // namespace

std::array<uint8_t, StateRecord::kSize> StateRecord::encode() const {
    std::array<uint8_t, kSize> bytes{};
    encodeCommon(*this, kVersion, bytes.data());
    // The first note value goes at byte 32 (36 - 4), where a version 1 record has its checksum.
    putWord(bytes.data() + kVersion1Size - 4, static_cast<uint32_t>(syncs[0]));
    putWord(bytes.data() + kVersion1Size, static_cast<uint32_t>(syncs[1]));
    putWord(bytes.data() + kSize - 4, fnv1a(bytes.data(), kSize - 4));
    return bytes;
}

std::array<uint8_t, StateRecord::kVersion1Size> StateRecord::encodeVersion1() const {
    std::array<uint8_t, kVersion1Size> bytes{};
    encodeCommon(*this, 1, bytes.data());
    putWord(bytes.data() + kVersion1Size - 4, fnv1a(bytes.data(), kVersion1Size - 4));
    return bytes;
}

size_t StateRecord::sizeOfVersion(const uint8_t* header) {
    if (std::memcmp(header, kMark, 4) != 0) return 0;
    const uint32_t version = wordAt(header + 4);
    return version == 1 ? kVersion1Size : version == kVersion ? kSize : 0;
}

std::optional<StateRecord> StateRecord::decode(const uint8_t* bytes, size_t size) {
    // sizeOfVersion reads 8 bytes and is told no length, so shorter input has to be turned away
    // first.
    if (!bytes || size < 8) return std::nullopt;
    const size_t expected = sizeOfVersion(bytes);
    if (expected == 0 || size != expected) return std::nullopt;
    if (wordAt(bytes + expected - 4) != fnv1a(bytes, expected - 4)) return std::nullopt;
    StateRecord record{};
    record.syncs[0] = record.syncs[1] = kNoteValueFree;
    if (expected == kSize) {
        for (int k = 0; k < 2; ++k) {
            const uint32_t entry = wordAt(bytes + kVersion1Size - 4 + 4 * k);
            // Compared while still unsigned, so a word with its top bit set is refused as too
            // large and never becomes a negative note value.
            if (entry >= static_cast<uint32_t>(kNumNoteValues)) return std::nullopt;
            record.syncs[k] = static_cast<int32_t>(entry);
        }
    }
    for (int i = 0; i < kKnobs; ++i) {
        float v = std::bit_cast<float>(wordAt(bytes + 8 + 4 * i));
        // The range test is negated so that NaN, which fails both comparisons, is refused as well.
        if (!(v >= 0.0f && v <= 1.0f)) return std::nullopt;
        record.values[i] = v;
    }
    record.program = static_cast<int32_t>(wordAt(bytes + 8 + 4 * kKnobs));
    if (record.program < 0 || record.program >= kNumFactoryPrograms) return std::nullopt;
    return record;
}
