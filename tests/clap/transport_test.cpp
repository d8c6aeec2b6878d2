// The host's transport through the CLAP edition: at block starts
// (process's transport) and as events inside blocks, rolling and stopped,
// with and without a beats timeline, with a seconds timeline on whole frames
// beside beats rounded to ticks, every flag combination.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/clap/ClapHost.h"

using namespace claptest;

namespace {

constexpr double kRate = 48000.0;
constexpr uint32_t kRolling =
    CLAP_TRANSPORT_IS_PLAYING | CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
constexpr clap_id kTremoloSync = 5, kPannerSync = 6;

struct Stereo {
    std::vector<float> left, right;
    bool operator==(const Stereo& o) const {
        return left.size() == o.left.size() &&
               std::memcmp(left.data(), o.left.data(), left.size() * 4) == 0 &&
               std::memcmp(right.data(), o.right.data(), right.size() * 4) == 0;
    }
};

class Player {
public:
    // Full tremolo depth and mix, the panner at 0.8 when synced, a steady
    // tone of 0.5 and -0.25.
    Player(const ClapModule& module, double tremoloSync, double pannerSync = 0.0) {
        instance = Instance::create(module, host);
        EventList events;
        events.paramValue(0, 0, 1.0);
        events.paramValue(0, 1, 0.3);
        events.paramValue(0, 2, pannerSync > 0.0 ? 0.8 : 0.0);
        events.paramValue(0, 3, 0.4);
        events.paramValue(0, 4, 1.0);
        events.paramValue(0, kTremoloSync, tremoloSync);
        events.paramValue(0, kPannerSync, pannerSync);
        instance->params()->flush(instance->plugin(), events.list(), nullptr);
        instance->activate(kRate, 1, 8192);
        instance->startProcessing();
    }
    void run(uint32_t frames, const clap_event_transport_t* atStart, const EventList* events = nullptr) {
        std::vector<float> l(frames, 0.5f), r(frames, -0.25f);
        float* io[2] = {l.data(), r.data()};
        instance->process(io, io, frames, events ? events->list() : nullptr, nullptr, atStart);
        out.left.insert(out.left.end(), l.begin(), l.end());
        out.right.insert(out.right.end(), r.begin(), r.end());
    }
    // Rolls from `quarters` at `bpm` in blocks of `block`, the transport at
    // each block's start.
    void roll(double quarters, double bpm, uint32_t frames, uint32_t block, uint32_t flags = kRolling) {
        for (uint32_t done = 0; done < frames; done += block) {
            const uint32_t n = std::min(block, frames - done);
            clap_event_transport_t t = transportAt(quarters + done * bpm / (60.0 * kRate), bpm, flags);
            run(n, &t);
        }
    }
    TestHost host;
    std::unique_ptr<Instance> instance;
    Stereo out;
};

// A host that counts frames exactly (its seconds timeline on whole frames)
// and rounds its beats to ticks of 1/1920 quarter, as Ardour rounds its
// positions: the transport at `frame` of a song at one tempo.
clap_event_transport_t tickRoundedAt(int64_t frame, double bpm) {
    const double quarters = std::round(double(frame) * bpm / (60.0 * kRate) * 1920.0) / 1920.0;
    clap_event_transport_t t = transportAt(quarters, bpm, kRolling | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE);
    t.song_pos_seconds = std::llround(double(frame) / kRate * double(CLAP_SECTIME_FACTOR));
    return t;
}

// Plays frames [from, from + frames) of that host's song, in blocks of the
// sizes given, taken in turn.
void playTickRounded(Player& p, int64_t from, uint32_t frames, double bpm, const std::vector<uint32_t>& sizes) {
    size_t k = 0;
    for (uint32_t done = 0; done < frames; k = (k + 1) % sizes.size()) {
        const uint32_t n = std::min(sizes[k], frames - done);
        clap_event_transport_t t = tickRoundedAt(from + done, bpm);
        p.run(n, &t);
        done += n;
    }
}

class ClapTransport : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        module = ClapModule::load(PULSEWANE_CLAP, error);
        ASSERT_TRUE(module) << error;
    }
    std::unique_ptr<ClapModule> module;
};

TEST_F(ClapTransport, AQuarterAt120BpmDipsToSilenceOnEveryBeat) {
    Player p(*module, 8.0);  // 1/4
    p.roll(0.0, 120.0, 4 * 24000 + 1, 512);
    for (int beat = 0; beat <= 4; ++beat) {
        const size_t at = size_t(beat) * 24000;
        EXPECT_EQ(p.out.left[at], 0.0f) << beat;
        if (at > 0) {
            EXPECT_GT(p.out.left[at - 1], 0.0f) << beat;
        }
    }
    EXPECT_EQ(p.out.left[12000], 0.5f);
}

TEST_F(ClapTransport, BlockStartsAndEventsInsideBlocksGiveTheSameSamples) {
    // The same song (quarter 2.5 on at 97 BPM, a locate to quarter 9 at
    // frame 30000, a tempo change to 140 at frame 45000) told three ways.
    auto position = [](uint32_t frame) {
        if (frame < 30000) return 2.5 + frame * 97.0 / (60.0 * kRate);
        if (frame < 45000) return 9.0 + (frame - 30000) * 97.0 / (60.0 * kRate);
        const double at45 = 9.0 + 15000 * 97.0 / (60.0 * kRate);
        return at45 + (frame - 45000) * 140.0 / (60.0 * kRate);
    };
    auto tempo = [](uint32_t frame) { return frame < 45000 ? 97.0 : 140.0; };
    const uint32_t total = 60000;

    // At every block start of 1000 frames (the changes fall on block starts).
    Player starts(*module, 11.0, 6.0);
    for (uint32_t at = 0; at < total; at += 1000) {
        clap_event_transport_t t = transportAt(position(at), tempo(at), kRolling);
        starts.run(1000, &t);
    }
    // Blocks of 4096, the transport at their starts, the changes as events.
    Player events(*module, 11.0, 6.0);
    for (uint32_t at = 0; at < total; at += 4096) {
        const uint32_t n = std::min(4096u, total - at);
        clap_event_transport_t t = transportAt(position(at), tempo(at), kRolling);
        EventList list;
        for (uint32_t change : {30000u, 45000u})
            if (change > at && change < at + n) list.transport(transportAt(position(change), tempo(change), kRolling, change - at));
        events.run(n, &t, &list);
    }
    // A host that gives no block transport at all, only events (one at the
    // start, then the changes), in blocks of 333.
    Player only(*module, 11.0, 6.0);
    for (uint32_t at = 0; at < total; at += 333) {
        const uint32_t n = std::min(333u, total - at);
        EventList list;
        for (uint32_t change : {0u, 30000u, 45000u})
            if (change >= at && change < at + n) list.transport(transportAt(position(change), tempo(change), kRolling, change - at));
        only.run(n, nullptr, &list);
    }
    EXPECT_TRUE(events.out == starts.out);
    EXPECT_TRUE(only.out == starts.out);
}

// Beats rounded to ticks, frames exact: whatever the blocks, the samples of
// the song's exact course (beats to the 31st bit, no seconds timeline),
// from the song's start, from a later frame, and from a pre-roll.
TEST_F(ClapTransport, BeatsRoundedToTicksKeepTheExactCourseOfTheSecondsTimeline) {
    const std::vector<uint32_t> odd{1, 100, 377, 64, 1, 2000, 999, 3000, 1650};
    for (int64_t start : {int64_t(0), int64_t(100000), int64_t(-768)}) {
        const double bpm = 97.0;  // a tick is 15.5 frames
        Player exact(*module, 12.0, 7.0);
        exact.roll(double(start) * bpm / (60.0 * kRate), bpm, 30000, 4096);
        Player cycles(*module, 12.0, 7.0), cut(*module, 12.0, 7.0);
        playTickRounded(cycles, start, 30000, bpm, {1024});
        playTickRounded(cut, start, 30000, bpm, odd);
        EXPECT_TRUE(cycles.out == exact.out) << "from frame " << start;
        EXPECT_TRUE(cut.out == exact.out) << "from frame " << start;
    }
}

// A loop back by frames replays the loop's samples to the bit, in other
// blocks than the first pass.
TEST_F(ClapTransport, ALoopJumpWithBeatsRoundedToTicksReplaysTheLoopToTheBit) {
    const double bpm = 131.0;
    Player p(*module, 13.0, 9.0);
    playTickRounded(p, 0, 40000, bpm, {1024});
    playTickRounded(p, 12345, 27655, bpm, {700, 3, 1500});
    ASSERT_EQ(p.out.left.size(), 67655u);
    const Stereo second{{p.out.left.begin() + 40000, p.out.left.end()}, {p.out.right.begin() + 40000, p.out.right.end()}};
    const Stereo first{{p.out.left.begin() + 12345, p.out.left.begin() + 40000},
                       {p.out.right.begin() + 12345, p.out.right.begin() + 40000}};
    EXPECT_TRUE(second == first);
}

TEST_F(ClapTransport, StoppedOrWithoutABeatsTimelineItRunsOnAtTheLastTempo) {
    Player rolls(*module, 9.0);
    rolls.roll(1.0, 90.0, 48000, 48000);
    for (uint32_t flags : {uint32_t(CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE),
                           uint32_t(CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_IS_PLAYING),
                           uint32_t(CLAP_TRANSPORT_IS_PLAYING), 0u}) {
        Player p(*module, 9.0);
        p.roll(1.0, 90.0, 8000, 8000);
        // Stopped, or rolling without beats: the position given is not
        // followed (here a wrong one), the tempo where it is given is 90.
        p.roll(123.0, 90.0, 40000, 1000, flags);
        EXPECT_TRUE(p.out == rolls.out) << "flags " << flags;
    }
    // A free-running host (no transport ever) runs at 120 BPM from song position 0.
    Player free(*module, 9.0), at120(*module, 9.0);
    for (int i = 0; i < 10; ++i) free.run(2000, nullptr);
    at120.roll(0.0, 120.0, 20000, 20000);
    EXPECT_TRUE(free.out == at120.out);
}

TEST_F(ClapTransport, ASyncChangedOnceBlocksRanFreeTakesEffectByEventOrByState) {
    Player changing(*module, 0.0), synced(*module, 8.0);  // Free, 1/4
    synced.roll(0.0, 120.0, 96000, 512);
    // A quarter is 24000 frames: the song at frame f is at f / 24000.
    auto rollTo = [&](uint32_t frame) {
        const auto from = static_cast<uint32_t>(changing.out.left.size());
        changing.roll(from / 24000.0, 120.0, frame - from, 512);
    };
    auto blockWith = [&](clap_id id, double value, uint32_t at) {
        const auto from = static_cast<uint32_t>(changing.out.left.size());
        EventList change;
        change.paramValue(at, id, value);
        const clap_event_transport_t t = transportAt(from / 24000.0, 120.0, kRolling);
        changing.run(1024, &t, &change);
    };
    rollTo(24000);
    blockWith(kTremoloSync, 8.0, 100);  // on from frame 24100
    rollTo(48000);
    blockWith(kTremoloSync, 0.0, 200);  // Free from frame 48200
    rollTo(72000);
    MemoryIStream state(savedState(*synced.instance));
    ASSERT_TRUE(changing.instance->state()->load(changing.instance->plugin(), state.stream()));
    rollTo(96000);
    const auto same = [&](size_t from, size_t to) {
        return std::memcmp(changing.out.left.data() + from, synced.out.left.data() + from,
                           (to - from) * 4) == 0 &&
               std::memcmp(changing.out.right.data() + from, synced.out.right.data() + from,
                           (to - from) * 4) == 0;
    };
    // A synced oscillator's samples are the song position's alone.
    EXPECT_FALSE(same(0, 24100));
    EXPECT_TRUE(same(24100, 48200));
    EXPECT_FALSE(same(48200, 72000));
    EXPECT_TRUE(same(72000, 96000));
}

TEST_F(ClapTransport, BothFreeTheTransportChangesNoSample) {
    Player with(*module, 0.0), without(*module, 0.0);
    with.roll(7.0, 133.0, 20000, 500);
    for (int i = 0; i < 40; ++i) without.run(500, nullptr);
    EXPECT_TRUE(with.out == without.out);
}

TEST_F(ClapTransport, EveryFlagCombinationAndNonsenseIsSafe) {
    const double tempos[] = {0.0, -120.0, std::nan(""), INFINITY, 1000.0, 999.0, 1e-300, 120.0};
    const double positions[] = {0.0, -1e9, 1e12, 3.7, -0.001};
    for (uint32_t flags = 0; flags < 256; ++flags) {
        Player p(*module, double(flags % 17), double((flags / 17) % 17));
        for (int block = 0; block < 8; ++block) {
            clap_event_transport_t t = transportAt(positions[block % 5], tempos[block], flags);
            EventList list;
            list.transport(transportAt(positions[(block + 2) % 5], tempos[(block + 3) % 8], flags, 100));
            clap_event_transport_t shortEvent = transportAt(1.0, 60.0, flags, 200);
            shortEvent.header.size = 64;  // too short to be read
            list.raw(&shortEvent, 64);
            p.run(256, &t, &list);
        }
        for (size_t i = 0; i < p.out.left.size(); ++i) {
            ASSERT_TRUE(std::fabs(p.out.left[i]) <= 0.5f) << flags << " " << i;
            ASSERT_TRUE(std::fabs(p.out.right[i]) <= 0.25f) << flags << " " << i;
        }
    }
}

}  // namespace
