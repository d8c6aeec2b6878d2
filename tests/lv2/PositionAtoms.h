// A host's side of the LV2 transport port for tests: a URID map as hosts
// keep one, and atom sequences of time:Position objects (and of anything
// else, well formed or not) written with LV2's forge, as Ardour writes them.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class UridMap {
public:
    UridMap();
    LV2_URID map(const std::string& uri);
    // The feature list to instantiate with: urid:map only.
    const LV2_Feature* const* features() const { return list; }

private:
    static LV2_URID mapCallback(LV2_URID_Map_Handle handle, const char* uri);
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map mapFeature{};
    LV2_Feature feature{};
    const LV2_Feature* list[2] = {};
};

// One time:Position, each field left out unless set, with the atom types
// Ardour uses (Long bar and frame, Float speed, barBeat, beatsPerBar,
// beatsPerMinute, Int beatUnit).
struct Position {
    std::optional<int64_t> frame;
    std::optional<float> speed;
    std::optional<int64_t> bar;
    std::optional<float> barBeat;
    std::optional<double> beat;
    std::optional<int32_t> beatUnit;
    std::optional<float> beatsPerBar;
    std::optional<float> beatsPerMinute;

    // What Ardour sends while rolling in 4/4 at `bpm`, at `quarters` into the song.
    static Position rolling(double quarters, float bpm);
    // The same as Ardour 7.3 really sends it: barBeat rounded to its ticks
    // (1/1920 beat), and the transport's frame.
    static Position ardour(int64_t frame, double quarters, float bpm);
};

// An atom sequence in a buffer of its own, 8-byte aligned, with room for
// what is added.
class Sequence {
public:
    explicit Sequence(UridMap& map, size_t capacity = 4096);
    void add(int64_t frame, const Position& position);
    // Any atom at all: `type` and `body` as given, the size the body's.
    void addRaw(int64_t frame, LV2_URID type, const std::vector<uint8_t>& body);
    // An object of otype `otype` with one property of any type and body.
    void addObject(int64_t frame, LV2_URID otype, LV2_URID key, LV2_URID type,
                   const std::vector<uint8_t>& body);
    void clear();

    LV2_Atom_Sequence* atom() { return reinterpret_cast<LV2_Atom_Sequence*>(buffer.data()); }
    std::vector<uint8_t> bytes() const;  // the sequence as the host would leave it
    UridMap& uris() { return map; }

private:
    UridMap& map;
    std::vector<uint64_t> buffer;
    LV2_Atom_Forge forge{};
    LV2_Atom_Forge_Frame frame{};
};
