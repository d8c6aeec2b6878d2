/*
 * Builds the atom sequences a host would hand to a plug-in's transport port. UridMap numbers the
 * URIs, and Sequence uses those numbers both for its own keys and, through the feature, for the
 * forge's atom types, so the plug-in under test must be given the same map. Events are appended
 * straight into the buffer in call order, without sorting, so callers add them by rising frame.
 */
#include "tests/lv2/PositionAtoms.h"

#include <lv2/time/time.h>

#include <cmath>
#include <cstring>

UridMap::UridMap() {
    // The features point into this very object, so it must not be copied or moved once built.
    mapFeature.handle = this;
    mapFeature.map = &UridMap::mapCallback;
    feature.URI = LV2_URID__map;
    feature.data = &mapFeature;
    list[0] = &feature;
    list[1] = nullptr;
}

LV2_URID UridMap::map(const std::string& uri) {
    auto found = ids.find(uri);
    if (found != ids.end()) return found->second;
    // Numbering starts at 1 because LV2 reserves URID 0 for "not mapped".
    const LV2_URID id = static_cast<LV2_URID>(ids.size() + 1);
    ids.emplace(uri, id);
    return id;
}

LV2_URID UridMap::mapCallback(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<UridMap*>(handle)->map(uri);
}

Position Position::rolling(double quarters, float bpm) {
    Position p;
    p.speed = 1.0f;
    // At 9.5 quarters this gives bar 2 and barBeat 1.5. The cast cuts toward zero, so positions
    // are expected from 0 up.
    const int64_t bar = static_cast<int64_t>(quarters / 4.0);
    p.bar = bar;
    p.barBeat = static_cast<float>(quarters - 4.0 * double(bar));
    p.beatUnit = 4;
    p.beatsPerBar = 4.0f;
    p.beatsPerMinute = bpm;
    return p;
}

Position Position::ardour(int64_t frame, double quarters, float bpm) {
    // Rounding comes before the split into bars: 3.9999 quarters becomes 4.0, thus bar 1 at beat
    // 0, and barBeat never reaches 4.
    Position p = rolling(std::round(quarters * 1920.0) / 1920.0, bpm);
    p.frame = frame;
    return p;
}

// Whole 8-byte words give the alignment atoms need; a capacity of 10 makes 2 words, 16 bytes.
Sequence::Sequence(UridMap& uridMap, size_t capacity) : map(uridMap), buffer(capacity / 8 + 1) {
    LV2_URID_Map* m = const_cast<LV2_URID_Map*>(
        static_cast<const LV2_URID_Map*>(uridMap.features()[0]->data));
    lv2_atom_forge_init(&forge, m);
    clear();
}

void Sequence::clear() {
    std::memset(buffer.data(), 0, buffer.size() * 8);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(buffer.data()), buffer.size() * 8);
    // The sequence's frame is left open, so each later write also grows the size in the sequence
    // header.
    lv2_atom_forge_sequence_head(&forge, &frame, map.map(LV2_ATOM__frameTime));
}

void Sequence::add(int64_t at, const Position& p) {
    lv2_atom_forge_frame_time(&forge, at);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object(&forge, &object, 0, map.map(LV2_TIME__Position));
    // Tests presence, not value: a frame of 0 is still written.
    if (p.frame) {
        lv2_atom_forge_key(&forge, map.map(LV2_TIME__frame));
        lv2_atom_forge_long(&forge, *p.frame);
    }
    if (p.speed) {
        lv2_atom_forge_key(&forge, map.map(LV2_TIME__speed));
        lv2_atom_forge_float(&forge, *p.speed);
    }
    if (p.bar) {
        lv2_atom_forge_key(&forge, map.map(LV2_TIME__bar));
        lv2_atom_forge_long(&forge, *p.bar);
    }
    if (p.barBeat) {
        lv2_atom_forge_key(&forge, map.map(LV2_TIME__barBeat));
        lv2_atom_forge_float(&forge, *p.barBeat);
    }
    if (p.beat) {
        lv2_atom_forge_key(&forge, map.map(LV2_TIME__beat));
        lv2_atom_forge_double(&forge, *p.beat);
    }
    if (p.beatUnit) {
        lv2_atom_forge_key(&forge, map.map(LV2_TIME__beatUnit));
        lv2_atom_forge_int(&forge, *p.beatUnit);
    }
    if (p.beatsPerBar) {
        lv2_atom_forge_key(&forge, map.map(LV2_TIME__beatsPerBar));
        lv2_atom_forge_float(&forge, *p.beatsPerBar);
    }
    if (p.beatsPerMinute) {
        lv2_atom_forge_key(&forge, map.map(LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float(&forge, *p.beatsPerMinute);
    }
    // Without this pop, later events would be counted into this object's size.
    lv2_atom_forge_pop(&forge, &object);
}

void Sequence::addRaw(int64_t at, LV2_URID type, const std::vector<uint8_t>& body) {
    lv2_atom_forge_frame_time(&forge, at);
    lv2_atom_forge_atom(&forge, static_cast<uint32_t>(body.size()), type);
    lv2_atom_forge_write(&forge, body.data(), static_cast<uint32_t>(body.size()));
    // A 5-byte body gets 3 bytes of padding so that the next event starts aligned; its header
    // still says 5.
    lv2_atom_forge_pad(&forge, static_cast<uint32_t>(body.size()));
}

void Sequence::addObject(int64_t at, LV2_URID otype, LV2_URID key, LV2_URID type,
                         const std::vector<uint8_t>& body) {
    lv2_atom_forge_frame_time(&forge, at);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object(&forge, &object, 0, otype);
    lv2_atom_forge_key(&forge, key);
    lv2_atom_forge_atom(&forge, static_cast<uint32_t>(body.size()), type);
    lv2_atom_forge_write(&forge, body.data(), static_cast<uint32_t>(body.size()));
    lv2_atom_forge_pad(&forge, static_cast<uint32_t>(body.size()));
    lv2_atom_forge_pop(&forge, &object);
}

std::vector<uint8_t> Sequence::bytes() const {
    const auto* seq = reinterpret_cast<const LV2_Atom_Sequence*>(buffer.data());
    const auto* begin = reinterpret_cast<const uint8_t*>(buffer.data());
    // The atom's size leaves out its own header, so that is added; unused capacity isn't copied.
    return std::vector<uint8_t>(begin, begin + sizeof(LV2_Atom) + seq->atom.size);
}
