/*
 * Turns a host's time:Position object into a HostTransport counted in quarter notes. The
 * constructor asks the host's map once for the ids that later reads compare against, so reading
 * does no string work. A read first collects the properties in whatever order they come and
 * converts them afterwards. Meter and rolling state are remembered from one report to the next,
 * because a report may carry just part of them; so reports must be read in the order they were
 * sent.
 */
#include "lv2/Lv2TransportReader.h"

#include <lv2/time/time.h>

#include <cmath>
#include <cstring>

namespace {

// The list ends with a null pointer. An entry with the right URI but null data is passed over and
// the search goes on.
const LV2_URID_Map* findMap(const LV2_Feature* const* features) {
    if (!features) return nullptr;
    for (const LV2_Feature* const* f = features; *f; ++f)
        if ((*f)->URI && std::strcmp((*f)->URI, LV2_URID__map) == 0 && (*f)->data)
            return static_cast<const LV2_URID_Map*>((*f)->data);
    return nullptr;
}

}  // namespace

Lv2TransportReader::Lv2TransportReader(const LV2_Feature* const* features) {
    const LV2_URID_Map* map = findMap(features);
    if (!map || !map->map) return;
    auto m = [map](const char* uri) { return map->map(map->handle, uri); };
    urid.atomObject = m(LV2_ATOM__Object);
    urid.atomBlank = m(LV2_ATOM__Blank);
    urid.atomLong = m(LV2_ATOM__Long);
    urid.atomInt = m(LV2_ATOM__Int);
    urid.atomFloat = m(LV2_ATOM__Float);
    urid.atomDouble = m(LV2_ATOM__Double);
    urid.atomBool = m(LV2_ATOM__Bool);
    urid.atomBeatTime = m(LV2_ATOM__beatTime);
    urid.position = m(LV2_TIME__Position);
    urid.frame = m(LV2_TIME__frame);
    urid.speed = m(LV2_TIME__speed);
    urid.bar = m(LV2_TIME__bar);
    urid.barBeat = m(LV2_TIME__barBeat);
    urid.beat = m(LV2_TIME__beat);
    urid.beatUnit = m(LV2_TIME__beatUnit);
    urid.beatsPerBar = m(LV2_TIME__beatsPerBar);
    urid.beatsPerMinute = m(LV2_TIME__beatsPerMinute);
    // Without these two ids no position object could be recognised, so read refuses everything.
    mapped = urid.atomObject != 0 && urid.position != 0;
}

bool Lv2TransportReader::inFrames(const LV2_Atom_Sequence_Body& body) const {
    // Ardour 7.3 leaves the unit as it finds it (seen: 0, and now and then
    // numbers that are no URID of its map): only a sequence that says it
    // counts in beats is not in frames.
    return body.unit != urid.atomBeatTime;
}

// The caller must have checked that the bytes the atom's size claims are there, as Lv2Plugin::run
// does. On false, neither the report nor the remembered values have changed.
bool Lv2TransportReader::read(const LV2_Atom& atom, HostTransport& report) {
    if (!mapped) return false;
    if (atom.type != urid.atomObject && atom.type != urid.atomBlank) return false;
    if (atom.size < sizeof(LV2_Atom_Object_Body)) return false;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&atom);
    if (object->body.otype != urid.position) return false;

    // A number of any of LV2's numeric types, when its size holds it.
    auto number = [this](const LV2_Atom& value, double& out) {
        const void* body = &value + 1;
        if (value.type == urid.atomDouble && value.size >= sizeof(double)) {
            std::memcpy(&out, body, sizeof(double));
        } else if (value.type == urid.atomFloat && value.size >= sizeof(float)) {
            float f;
            std::memcpy(&f, body, sizeof f);
            out = f;
        } else if (value.type == urid.atomLong && value.size >= sizeof(int64_t)) {
            int64_t n;
            std::memcpy(&n, body, sizeof n);
            out = static_cast<double>(n);
        } else if ((value.type == urid.atomInt || value.type == urid.atomBool) &&
                   value.size >= sizeof(int32_t)) {
            int32_t n;
            std::memcpy(&n, body, sizeof n);
            out = n;
        } else {
            return false;
        }
        // NaN and infinity are refused even though out has been written by then, so out counts
        // only when the answer is true.
        return std::isfinite(out);
    };

    bool hasSpeed = false, hasBar = false, hasBarBeat = false, hasBeat = false, hasTempo = false;
    bool hasFrame = false;
    int64_t frame = 0;
    double speed = 0.0, bar = 0.0, barBeat = 0.0, beat = 0.0, tempo = 0.0;
    // Both start from the last meter heard, so a report that leaves it out is still converted by
    // it.
    double unit = beatUnit, perBar = beatsPerBar;
    // The properties, each a key, a context and an atom, padded to 8 bytes,
    // within the size the object states.
    const uint8_t* at = reinterpret_cast<const uint8_t*>(&object->body + 1);
    // An atom's size leaves out its own header, so the end is counted from the start of the
    // object's body.
    const uint8_t* end = reinterpret_cast<const uint8_t*>(&object->body) + atom.size;
    while (end - at >= static_cast<ptrdiff_t>(sizeof(LV2_Atom_Property_Body))) {
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*>(at);
        const uint64_t valueSize = property->value.size;
        // A value that claims more than is left ends the loop; the properties gathered so far are
        // still used.
        if (valueSize > static_cast<uint64_t>(end - at) - sizeof(LV2_Atom_Property_Body)) break;
        const LV2_URID key = property->key;
        // The frame count whole, as the host counts it.
        if (key == urid.frame && property->value.type == urid.atomLong && valueSize >= sizeof(int64_t)) {
            // Copied as an integer, because a double cannot hold every count above 2^53.
            std::memcpy(&frame, &property->value + 1, sizeof frame);
            hasFrame = true;
        }
        double x = 0.0;
        if (number(property->value, x)) {
            // The meter is collected here and applied after the loop, so it may come before or
            // after the position it belongs to. The lower limit on the unit keeps a zero out of
            // the division below.
            if (key == urid.speed) hasSpeed = true, speed = x;
            else if (key == urid.bar) hasBar = true, bar = x;
            else if (key == urid.barBeat) hasBarBeat = true, barBeat = x;
            else if (key == urid.beat) hasBeat = true, beat = x;
            else if (key == urid.beatsPerMinute) hasTempo = true, tempo = x;
            else if (key == urid.beatUnit && x >= 1.0 && x <= 256.0) unit = x;
            else if (key == urid.beatsPerBar && x > 0.0 && x <= 256.0) perBar = x;
        }
        // A 4-byte float is padded to 8, so the step is 16 + 8 = 24.
        const uint64_t step = sizeof(LV2_Atom_Property_Body) + ((valueSize + 7) & ~uint64_t{7});
        if (step > static_cast<uint64_t>(end - at)) break;
        at += step;
    }

    beatUnit = unit;
    beatsPerBar = perBar;
    // Any speed but zero counts as rolling, a negative one included; a report without a speed
    // keeps the last state.
    if (hasSpeed) rolling = speed != 0.0;
    report = HostTransport{};
    report.rolling = rolling;
    // With a beat unit of 8, one beat is 4 / 8 = 0.5 quarters.
    const double quartersPerBeat = 4.0 / unit;
    // The bar with its beat is preferred; if either is missing, the running beat count serves, and
    // without that the report has no position.
    if (hasBar && hasBarBeat) {
        report.hasPosition = true;
        // Bar 2, beat 3 in 6/8 gives (2 * 6 + 3) * 0.5 = 7.5 quarters.
        report.quarters = (bar * perBar + barBeat) * quartersPerBeat;
    } else if (hasBeat) {
        report.hasPosition = true;
        report.quarters = beat * quartersPerBeat;
    }
    if (hasTempo) {
        report.hasTempo = true;
        // The tempo counts beats of the same unit: 120 eighths a minute become 60 quarters.
        report.tempo = tempo * quartersPerBeat;
    }
    report.hasFrame = hasFrame;
    report.frame = frame;
    return true;
}
