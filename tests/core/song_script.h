// A host's song for tests of the synced oscillators: a tempo map with a
// start, a tempo change, a loop jump, a stop, a tempo change while stopped
// and a restart elsewhere, played in blocks of any size as a host plays it.
#pragma once

#include "core/TransportFollower.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// What the host knows at each frame. It reports this at every block start
// and, at the frames where something happens, in the block.
struct Song {
    struct Event {
        int64_t frame;
        bool rolling;
        double quarters;  // at the event's frame
        double tempo;
    };
    std::vector<Event> events = {
        {0, false, 0.0, 0.0},         // stopped, no tempo yet
        {1000, true, 0.0, 600.0},     // rolls from the song's start
        {9000, true, 0.0, 450.0},     // a tempo change (its position filled in below)
        {15000, true, 2.0, 450.0},    // a loop jump back to quarter 2
        {21000, false, 0.0, 450.0},   // stops
        {24000, false, 0.0, 300.0},   // a tempo change while stopped
        {26000, true, 1.5, 300.0},    // rolls again from elsewhere
    };
    static constexpr int64_t kFrames = 30000;
    static constexpr double kFramesPerMinute = 60.0 * 48000.0;

    Song() { events[2].quarters = 8000 * 600.0 / kFramesPerMinute; }

    const Event& eventAt(int64_t frame) const {
        const Event* last = &events[0];
        for (const Event& e : events)
            if (e.frame <= frame) last = &e;
        return *last;
    }
    double position(int64_t frame) const {
        const Event& e = eventAt(frame);
        return e.quarters + double(frame - e.frame) * e.tempo / kFramesPerMinute;
    }
    HostTransport report(int64_t frame) const {
        const Event& e = eventAt(frame);
        HostTransport t;
        t.rolling = e.rolling;
        t.hasPosition = e.rolling;
        // As a CLAP host has it: in fixed point, 2^31 to a quarter note.
        t.quarters = e.rolling ? std::round(position(frame) * 0x1p31) * 0x1p-31 : 0.0;
        t.hasTempo = e.tempo > 0.0;
        t.tempo = e.tempo;
        return t;
    }
};

// The song played in blocks of `block` frames, the host reporting at each
// block start (when `atBlockStarts`) and at each event: `render(start,
// frames, clock)` for each stretch between two reports.
template <class Render>
void playSong(const Song& song, int32_t block, bool atBlockStarts, Render render) {
    TransportFollower follower;
    size_t next = 0;
    for (int64_t start = 0; start < Song::kFrames; start += block) {
        const int64_t end = std::min<int64_t>(start + block, Song::kFrames);
        if (atBlockStarts) follower.take(song.report(start));
        int64_t at = start;
        while (at < end) {
            while (next < song.events.size() && song.events[next].frame < at) ++next;
            int64_t until = end;
            if (next < song.events.size() && song.events[next].frame < end) {
                if (song.events[next].frame == at) {
                    follower.take(song.report(at));
                    ++next;
                    continue;
                }
                until = song.events[next].frame;
            }
            render(at, int32_t(until - at), follower.clock());
            follower.advance(int32_t(until - at));
            at = until;
        }
    }
}
