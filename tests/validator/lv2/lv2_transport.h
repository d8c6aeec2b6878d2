// The host's half of the LV2 transport port (lv2_ports.h): a URID map as a
// host keeps one, offered as urid:map, and an atom sequence buffer the
// checks and the fuzzer's scripts fill with time:Position objects as Ardour
// writes them, with positions whose fields are missing or mistyped, with
// atoms of other types, or with bytes of no meaning at all. The sequence's
// stated size never exceeds its buffer, as a host guarantees; what it
// states inside is anything.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace validator {

class HostUridMap {
public:
    HostUridMap();
    HostUridMap(const HostUridMap&) = delete;
    HostUridMap& operator=(const HostUridMap&) = delete;
    LV2_URID map(const char* uri);
    const LV2_Feature* const* features() const { return list; }

private:
    static LV2_URID callback(LV2_URID_Map_Handle handle, const char* uri);
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map feature{};
    LV2_Feature entry{};
    const LV2_Feature* list[2] = {};
};

// What goes into one time:Position: each field present or not, and of the
// atom type Ardour uses or another.
struct PositionFields {
    bool rolling = true;
    double quarters = 0.0;  // 4/4: bar and barBeat from it
    float bpm = 120.0f;
    bool withSpeed = true, withBar = true, withBarBeat = true, withBeat = false;
    bool withBeatUnit = true, withBeatsPerBar = true, withTempo = true;
    // Every field written as an atom:String instead of its number.
    bool mistyped = false;
};

class TransportBuffer {
public:
    static constexpr uint32_t kCapacity = 2048;  // bytes, the sequence's header included

    explicit TransportBuffer(HostUridMap& map);
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(words); }

    // An empty sequence in frames.
    void clear();
    // Events, in the order added; false when there is no room left.
    bool addPosition(int64_t frame, const PositionFields& fields);
    bool addAtom(int64_t frame, LV2_URID type, const uint8_t* body, uint32_t size);
    // The buffer's bytes after the sequence header replaced by `bytes`,
    // and the header's size set to `statedSize` (at most what the buffer
    // holds).
    void fillRaw(const uint8_t* bytes, uint32_t count, uint32_t statedSize, uint32_t unit);

    // A copy of the whole buffer, to tell whether anyone wrote into it.
    std::vector<uint8_t> snapshot() const;

    HostUridMap& uris() { return map; }

private:
    HostUridMap& map;
    alignas(8) uint64_t words[kCapacity / 8] = {};
    LV2_Atom_Forge forge{};
    LV2_Atom_Forge_Frame frame{};
};

}  // namespace validator
