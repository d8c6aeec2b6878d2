// Lv2TransportReader: what an LV2 host's time:Position objects say, as the
// transport follower takes it (core/TransportFollower.h).
//
// LV2 counts a position in the meter's beats: time:bar (from 0) and
// time:barBeat within it, or time:beat from the song's start, with
// time:beatUnit naming the note a beat is (4: a quarter). Ardour sends bar
// and barBeat but never time:beat; both are read, bar and barBeat first,
// and turned into quarter notes from song position 0 as if the meter of the
// report had held since then (the song position a meter change leaves
// behind is not in an LV2 position). time:beatsPerMinute counts the meter's
// beats too. time:frame, the host's count of the transport's frames, tells
// a report that goes on from the last from a jump (Ardour rounds bar and
// barBeat to its ticks but counts frames exactly). A report may leave fields out: the meter and the rolling state
// of the last report that had them stay. Every atom is read only after its
// type and size are checked; nothing in a malformed sequence is followed
// beyond the sizes it states.
//
// Threads: the constructor on the instantiating thread, the rest on the
// audio thread, where it allocates nothing.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>

#include "core/TransportFollower.h"

class Lv2TransportReader {
public:
    // Maps the URIs it reads with the host's urid:map, if the host gave one.
    explicit Lv2TransportReader(const LV2_Feature* const* features);

    // Whether the host gave urid:map: without it no atom can be understood.
    bool canRead() const { return mapped; }

    // Whether a sequence's event times are frames (the only unit read): all
    // but those whose unit is atom:beatTime.
    bool inFrames(const LV2_Atom_Sequence_Body& body) const;

    // The report in an event's atom (`size` bytes of body after the header,
    // as the sequence bounds it), when it is a time:Position object.
    bool read(const LV2_Atom& atom, HostTransport& report);

private:
    bool mapped = false;
    struct {
        LV2_URID atomObject, atomBlank, atomLong, atomInt, atomFloat, atomDouble, atomBool;
        LV2_URID atomBeatTime, position, frame, speed, bar, barBeat, beat, beatUnit,
            beatsPerBar, beatsPerMinute;
    } urid{};
    // The last report's meter and rolling state, for reports that leave them out.
    double beatUnit = 4.0;
    double beatsPerBar = 4.0;
    bool rolling = false;
};
