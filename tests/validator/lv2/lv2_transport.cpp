/*
 * Plays the host's side of URID mapping and builds atom sequences in one fixed buffer. The map
 * numbers each URI on first sight, and the forge takes its atom types from that same map, so the
 * map must outlive the buffer. clear() opens a sequence that is never popped, which lets each
 * later append grow the size in its header.
 */
#include "tests/validator/lv2/lv2_transport.h"

#include <lv2/time/time.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace validator {

HostUridMap::HostUridMap() {
    feature.handle = this;
    feature.map = &HostUridMap::callback;
    entry.URI = LV2_URID__map;
    entry.data = &feature;
    // list[1] stays null and ends the feature array. These pointers lead into the object itself,
    // so a copy would still refer to the original.
    list[0] = &entry;
}

LV2_URID HostUridMap::map(const char* uri) {
    auto found = ids.find(uri);
    if (found != ids.end()) return found->second;
    // Ids start at 1 because LV2 reserves 0 for no URID; nothing is erased, so size plus one is
    // always unused.
    const auto id = static_cast<LV2_URID>(ids.size() + 1);
    ids.emplace(uri, id);
    return id;
}

LV2_URID HostUridMap::callback(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<HostUridMap*>(handle)->map(uri);
}

TransportBuffer::TransportBuffer(HostUridMap& map) : map(map) {
    lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(
                                    static_cast<const LV2_URID_Map*>(map.features()[0]->data)));
    clear();
}

void TransportBuffer::clear() {
    std::memset(words, 0, sizeof words);
    // Also resets the forge's write offset and its stack of open frames, so the sequence head
    // lands at the start of the buffer.
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(words), sizeof words);
    lv2_atom_forge_sequence_head(&forge, &frame, map.map(LV2_ATOM__frameTime));
}

bool TransportBuffer::addPosition(int64_t at, const PositionFields& f) {
    auto text = [&](double value) {
        char digits[32];
        const int n = std::snprintf(digits, sizeof digits, "%.9g", value);
        return lv2_atom_forge_string(&forge, digits, static_cast<uint32_t>(n)) != 0;
    };
    if (!lv2_atom_forge_frame_time(&forge, at)) return false;
    LV2_Atom_Forge_Frame object;
    if (!lv2_atom_forge_object(&forge, &object, 0, map.map(LV2_TIME__Position))) return false;
    // A position beyond what a bar count holds (infinity, NaN) goes into
    // the beat of bar 0 as it is.
    const bool counted = std::fabs(f.quarters) < 1e15;
    // 9.5 quarters give bar 2, beat 1.5. Floor keeps the beat from going negative before the
    // start: -1 gives bar -1, beat 3.
    const int64_t bar = counted ? static_cast<int64_t>(std::floor(f.quarters / 4.0)) : 0;
    const double barBeat = counted ? f.quarters - 4.0 * static_cast<double>(bar) : f.quarters;
    bool room = true;
    // Once an append fails, room stays false and every later key and value is skipped, so no value
    // lands without its key.
    auto key = [&](const char* uri) { room = room && lv2_atom_forge_key(&forge, map.map(uri)); };
    if (f.withSpeed) {
        key(LV2_TIME__speed);
        room = room && (f.mistyped ? text(f.rolling) : lv2_atom_forge_float(&forge, f.rolling ? 1.0f : 0.0f));
    }
    if (f.withBar) {
        key(LV2_TIME__bar);
        room = room && (f.mistyped ? text(double(bar)) : lv2_atom_forge_long(&forge, bar));
    }
    if (f.withBarBeat) {
        key(LV2_TIME__barBeat);
        room = room && (f.mistyped ? text(barBeat) : lv2_atom_forge_float(&forge, float(barBeat)));
    }
    if (f.withBeat) {
        key(LV2_TIME__beat);
        room = room && (f.mistyped ? text(f.quarters) : lv2_atom_forge_double(&forge, f.quarters));
    }
    if (f.withBeatUnit) {
        key(LV2_TIME__beatUnit);
        room = room && (f.mistyped ? text(4) : lv2_atom_forge_int(&forge, 4));
    }
    if (f.withBeatsPerBar) {
        key(LV2_TIME__beatsPerBar);
        room = room && (f.mistyped ? text(4) : lv2_atom_forge_float(&forge, 4.0f));
    }
    if (f.withTempo) {
        key(LV2_TIME__beatsPerMinute);
        room = room && (f.mistyped ? text(f.bpm) : lv2_atom_forge_float(&forge, f.bpm));
    }
    // Reached even when room ran out, since the forge must not keep a pointer to this local frame.
    lv2_atom_forge_pop(&forge, &object);
    return room;
}

bool TransportBuffer::addAtom(int64_t at, LV2_URID type, const uint8_t* body, uint32_t size) {
    if (!lv2_atom_forge_frame_time(&forge, at)) return false;
    if (!lv2_atom_forge_atom(&forge, size, type)) return false;
    // An empty atom is its header alone, so body may be null then.
    if (size && !lv2_atom_forge_write(&forge, body, size)) return false;
    lv2_atom_forge_pad(&forge, size);
    return true;
}

void TransportBuffer::fillRaw(const uint8_t* bytes, uint32_t count, uint32_t statedSize,
                              uint32_t unit) {
    clear();
    LV2_Atom_Sequence* seq = sequence();
    const uint32_t room = kCapacity - sizeof(LV2_Atom_Sequence);
    if (count > room) count = room;
    std::memcpy(seq + 1, bytes, count);
    // The atom's size leaves out its own 8-byte header but counts the 8 bytes of unit and padding:
    // at most 2040, against 2032 for the raw bytes.
    const uint32_t largest = kCapacity - sizeof(LV2_Atom);
    seq->atom.size = statedSize > largest ? largest : statedSize;
    seq->body.unit = unit;
}

std::vector<uint8_t> TransportBuffer::snapshot() const {
    const auto* b = reinterpret_cast<const uint8_t*>(words);
    return std::vector<uint8_t>(b, b + sizeof words);
}

}  // namespace validator
