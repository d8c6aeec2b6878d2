#include "core/state_record.h"

#include <bit>
#include <cstring>

#include "core/factory_bank.h"

namespace {

constexpr uint8_t kMark[4] = {'P', 'W', 'S', 'T'};

void putWord(uint8_t* at, uint32_t word) {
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

std::array<uint8_t, StateRecord::kSize> StateRecord::encode() const {
    std::array<uint8_t, kSize> bytes{};
    std::memcpy(bytes.data(), kMark, 4);
    putWord(bytes.data() + 4, kVersion);
    for (int i = 0; i < kKnobs; ++i)
        putWord(bytes.data() + 8 + 4 * i, std::bit_cast<uint32_t>(values[i]));
    putWord(bytes.data() + kSize - 8, static_cast<uint32_t>(program));
    putWord(bytes.data() + kSize - 4, fnv1a(bytes.data(), kSize - 4));
    return bytes;
}

std::optional<StateRecord> StateRecord::decode(const uint8_t* bytes, size_t size) {
    if (!bytes || size != kSize || std::memcmp(bytes, kMark, 4) != 0) return std::nullopt;
    if (wordAt(bytes + 4) != kVersion) return std::nullopt;
    if (wordAt(bytes + kSize - 4) != fnv1a(bytes, kSize - 4)) return std::nullopt;
    StateRecord record{};
    for (int i = 0; i < kKnobs; ++i) {
        float v = std::bit_cast<float>(wordAt(bytes + 8 + 4 * i));
        if (!(v >= 0.0f && v <= 1.0f)) return std::nullopt;
        record.values[i] = v;
    }
    record.program = static_cast<int32_t>(wordAt(bytes + kSize - 8));
    if (record.program < 0 || record.program >= kNumFactoryPrograms) return std::nullopt;
    return record;
}
