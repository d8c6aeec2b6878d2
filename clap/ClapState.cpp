// The state extension and its record (ClapState.h).
#include "clap/ClapState.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "clap/ClapParameters.h"
#include "clap/ClapPulsewane.h"
#include "clap/ClapExtensions.h"
#include "core/factory_bank.h"
#include "core/note_values.h"
#include "core/sync_parameters.h"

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

ClapPulsewane* self(const clap_plugin_t* plugin) { return ClapPulsewane::of(plugin); }

bool stateSave(const clap_plugin_t* plugin, const clap_ostream_t* stream) {
    auto* p = self(plugin);
    return p && p->saveState(stream);
}

bool stateLoad(const clap_plugin_t* plugin, const clap_istream_t* stream) {
    auto* p = self(plugin);
    return p && p->loadState(stream);
}

}  // namespace

const clap_plugin_state_t kStateExtension{stateSave, stateLoad};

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

std::optional<StateRecord> StateRecord::decode(const uint8_t* bytes, size_t size) {
    if (!bytes || size < 8 || std::memcmp(bytes, kMark, 4) != 0) return std::nullopt;
    const uint32_t version = wordAt(bytes + 4);
    const size_t expected = version == 1 ? kVersion1Size : version == kVersion ? kSize : 0;
    if (expected == 0 || size != expected) return std::nullopt;
    const size_t sum = expected - 4;
    if (wordAt(bytes + sum) != fnv1a(bytes, sum)) return std::nullopt;
    StateRecord record{};
    record.syncs[0] = record.syncs[1] = kNoteValueFree;
    if (version == kVersion) {
        for (int k = 0; k < 2; ++k) {
            const uint32_t entry = wordAt(bytes + kVersion1Size - 4 + 4 * k);
            if (entry >= static_cast<uint32_t>(kNumNoteValues)) return std::nullopt;
            record.syncs[k] = static_cast<int32_t>(entry);
        }
    }
    for (int i = 0; i < kKnobs; ++i) {
        float v = std::bit_cast<float>(wordAt(bytes + 8 + 4 * i));
        if (!(v >= 0.0f && v <= 1.0f)) return std::nullopt;
        record.values[i] = v;
    }
    record.program = static_cast<int32_t>(wordAt(bytes + 8 + 4 * kKnobs));
    if (record.program < 0 || record.program >= kNumFactoryPrograms) return std::nullopt;
    return record;
}

bool writeStateRecord(const clap_ostream_t* stream, const StateRecord& record) {
    if (!stream || !stream->write) return false;
    auto bytes = record.encode();
    uint64_t written = 0;
    while (written < bytes.size()) {
        uint64_t left = bytes.size() - written;
        int64_t n = stream->write(stream, bytes.data() + written, left);
        // Nothing taken is no progress: refusing beats waiting for ever.
        if (n <= 0 || static_cast<uint64_t>(n) > left) return false;
        written += static_cast<uint64_t>(n);
    }
    return true;
}

std::optional<StateRecord> readStateRecord(const clap_istream_t* stream) {
    if (!stream || !stream->read) return std::nullopt;
    // One byte more than the longest record: a stream that has it is too long.
    uint8_t bytes[StateRecord::kSize + 1];
    uint64_t got = 0;
    while (got < sizeof bytes) {
        uint64_t left = sizeof bytes - got;
        int64_t n = stream->read(stream, bytes + got, left);
        if (n == 0) break;
        if (n < 0 || static_cast<uint64_t>(n) > left) return std::nullopt;
        got += static_cast<uint64_t>(n);
    }
    return StateRecord::decode(bytes, got);
}

bool ClapPulsewane::saveState(const clap_ostream_t* stream) const {
    StateRecord record{};
    for (int32_t i = 0; i < static_cast<int32_t>(kClapKnobCount); ++i)
        record.values[i] = tremoloPanner.value(i);
    for (int32_t k = 0; k < kNumSyncParams; ++k)
        record.syncs[k] = tremoloPanner.sync(kSyncParameters[k].stage);
    record.program = program();
    return writeStateRecord(stream, record);
}

bool ClapPulsewane::loadState(const clap_istream_t* stream) {
    std::optional<StateRecord> record = readStateRecord(stream);
    if (!record) return false;
    setAllValues(record->values, record->syncs, record->program);
    return true;
}
