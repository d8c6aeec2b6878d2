// The transport follower: each frame's song position from a host's reports,
// the same whatever the block boundaries, through locates, loops, stops,
// tempo changes and nonsense.
#include "core/TransportFollower.h"
#include "song_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

HostTransport rollingAt(double quarters, double tempo) {
    return HostTransport{true, true, quarters, true, tempo};
}

HostTransport stoppedWith(double tempo) { return HostTransport{false, false, 0.0, true, tempo}; }

// Every frame's song position, played in blocks of `block` frames.
std::vector<double> follow(const Song& song, int32_t block, bool atBlockStarts) {
    std::vector<double> out;
    out.reserve(Song::kFrames);
    playSong(song, block, atBlockStarts, [&](int64_t, int32_t frames, const SongClock& clock) {
        for (int32_t i = 0; i < frames; ++i) out.push_back(clock.quartersAt(i));
    });
    return out;
}

TEST(TransportFollower, EveryBlockSizeGivesTheUnsplitPositionsToTheBit) {
    const Song song;
    const std::vector<double> whole = follow(song, Song::kFrames, false);
    ASSERT_EQ(whole.size(), size_t(Song::kFrames));
    // The song as followed: the start, the loop and the restart are the
    // host's positions exactly, and the stop runs on at the tempo.
    EXPECT_EQ(whole[1000], 0.0);
    EXPECT_EQ(whole[15000], 2.0);
    EXPECT_EQ(whole[26000], 1.5);
    EXPECT_NEAR(whole[20999], song.position(20999), 1e-12);
    EXPECT_NEAR(whole[23999], song.position(20999) + 3000 * 450.0 / Song::kFramesPerMinute, 1e-9);
    for (int32_t block = 1; block <= 4096; ++block) {
        const std::vector<double> split = follow(song, block, true);
        ASSERT_EQ(std::memcmp(split.data(), whole.data(), whole.size() * sizeof(double)), 0)
            << "block " << block;
    }
}

TEST(TransportFollower, ALocateTakesTheNewPositionAsItIs) {
    TransportFollower f;
    f.take(rollingAt(0.0, 120.0));
    f.advance(5000);
    f.take(rollingAt(16.0, 120.0));
    EXPECT_TRUE(f.locked());
    EXPECT_EQ(f.clock().quartersAt(0), 16.0);
    EXPECT_EQ(f.clock().quartersAt(24000), 17.0);
    // A locate backwards likewise, into the pre-roll.
    f.advance(700);
    f.take(rollingAt(-0.5, 120.0));
    EXPECT_EQ(f.clock().quartersAt(0), -0.5);
    EXPECT_EQ(f.clock().quartersAt(12000), 0.0);
}

TEST(TransportFollower, ALoopRepeatsTheFirstPassesPositionsToTheBit) {
    TransportFollower f;
    f.take(rollingAt(0.0, 120.0));
    std::vector<double> first, second;
    for (int i = 0; i < 72000; ++i) first.push_back(f.clock().quartersAt(i));
    f.advance(96000);  // to quarter 4, the loop's end
    f.take(rollingAt(1.0, 120.0));
    for (int i = 0; i < 48000; ++i) second.push_back(f.clock().quartersAt(i));
    EXPECT_EQ(std::memcmp(second.data(), first.data() + 24000, second.size() * sizeof(double)), 0);
}

TEST(TransportFollower, StoppedItRunsOnFromWhereItIsAndLocksWhenRollingAgain) {
    TransportFollower f;
    f.take(rollingAt(8.0, 90.0));
    f.advance(32000);
    const double here = f.clock().quartersAt(0);
    EXPECT_EQ(here, 9.0);
    f.take(HostTransport{false, true, 3.0, true, 90.0});  // a stopped host's position is not followed
    EXPECT_FALSE(f.locked());
    EXPECT_EQ(f.clock().quartersAt(0), here);
    EXPECT_EQ(f.clock().quartersAt(32000), 10.0);
    f.advance(16000);
    // A tempo while stopped: on from the same place at the new rate.
    f.take(stoppedWith(180.0));
    EXPECT_NEAR(f.clock().quartersAt(0), 9.5, 1e-12);
    EXPECT_NEAR(f.clock().quartersAt(16000), 10.5, 1e-12);
    EXPECT_EQ(f.tempo(), 180.0);
    f.advance(100);
    f.take(rollingAt(3.0, 180.0));
    EXPECT_TRUE(f.locked());
    EXPECT_EQ(f.clock().quartersAt(0), 3.0);
}

TEST(TransportFollower, WithoutATempoEverItRunsAt120) {
    TransportFollower f;
    EXPECT_EQ(f.tempo(), 120.0);
    EXPECT_EQ(f.clock().quartersAt(24000), 1.0);
    // Rolling with neither a position nor a tempo (jalv without a timebase
    // master) runs on too.
    f.advance(48000);
    f.take(HostTransport{true, false, 0.0, false, 0.0});
    EXPECT_FALSE(f.locked());
    EXPECT_EQ(f.clock().quartersAt(0), 2.0);
    // A position without a tempo locks at the tempo in use.
    f.take(HostTransport{true, true, 5.0, false, 0.0});
    EXPECT_TRUE(f.locked());
    EXPECT_EQ(f.clock().quartersAt(24000), 6.0);
}

TEST(TransportFollower, ATempoChangeInsideABlockChangesTheRateFromItsFrame) {
    TransportFollower f;
    f.take(rollingAt(0.0, 120.0));
    f.advance(100);
    f.take(rollingAt(100.0 / 24000.0, 60.0));
    EXPECT_EQ(f.clock().tempo, 60.0);
    EXPECT_NEAR(f.clock().quartersAt(48000) - f.clock().quartersAt(0), 1.0, 1e-12);
}

TEST(TransportFollower, AReportWithinHalfAFrameOfThePredictionChangesNothing) {
    const double frame = 120.0 / (60.0 * 48000.0);
    for (const auto& [offFrames, moves] :
         std::vector<std::pair<double, bool>>{{0.0, false}, {0.4, false}, {-0.4, false},
                                              {0.6, true}, {-0.6, true}, {1000.0, true}}) {
        TransportFollower f;
        f.take(rollingAt(2.0, 120.0));
        f.advance(333);
        const SongClock before = f.clock();
        const double reported = before.quartersAt(0) + offFrames * frame;
        f.take(rollingAt(reported, 120.0));
        if (moves)
            EXPECT_EQ(f.clock().quartersAt(0), reported) << offFrames;
        else
            EXPECT_EQ(std::memcmp(&f.clock(), &before, sizeof before), 0) << offFrames;
    }
}

TEST(TransportFollower, NonsenseFromTheHostIsIgnoredAndTheLastGoodValueStays) {
    for (double tempo : {0.0, -1.0, -120.0, kNaN, kInf, -kInf, 999.001, 1000.0, 1e300}) {
        TransportFollower f;
        f.take(rollingAt(4.0, 100.0));
        f.advance(480);
        const double here = f.clock().quartersAt(0);
        f.take(rollingAt(here, tempo));
        EXPECT_EQ(f.tempo(), 100.0) << tempo;
        EXPECT_EQ(f.clock().quartersAt(0), here) << tempo;
        f.take(stoppedWith(tempo));
        EXPECT_EQ(f.tempo(), 100.0) << tempo;
    }
    for (double quarters : {kNaN, kInf, -kInf, 1.5e9, -1e300}) {
        TransportFollower f;
        f.take(rollingAt(4.0, 100.0));
        f.advance(480);
        const double here = f.clock().quartersAt(0);
        f.take(rollingAt(quarters, 100.0));
        EXPECT_FALSE(f.locked()) << quarters;
        EXPECT_EQ(f.clock().quartersAt(0), here) << quarters;
        EXPECT_TRUE(std::isfinite(f.clock().quartersAt(4096)));
    }
    TransportFollower f;
    f.take(rollingAt(0.0, 999.0));
    EXPECT_EQ(f.tempo(), 999.0);
    f.setSampleRate(0.0);
    f.setSampleRate(-48000.0);
    f.setSampleRate(kNaN);
    f.setSampleRate(kInf);
    EXPECT_EQ(f.clock().framesPerMinute, 60.0 * 48000.0);
}

// As Ardour reports: the position rounded to its ticks (1/1920 beat), the
// frame count exact.
HostTransport ardourAt(int64_t frame, double quarters, double tempo) {
    HostTransport t = rollingAt(std::round(quarters * 1920.0) / 1920.0, tempo);
    t.hasFrame = true;
    t.frame = frame;
    return t;
}

TEST(TransportFollower, AHostsFrameCountKeepsTheCourseThroughRoundedPositions) {
    TransportFollower exact, rounded;
    exact.take(rollingAt(3.0, 120.0));
    std::vector<double> a, b;
    const int64_t start = 1000000;  // the host's frame count where the song is at quarter 3
    for (int64_t at = 0; at < 200000; at += 1024) {
        rounded.take(ardourAt(start + at, 3.0 + double(at) / 24000.0 + 0.00013, 120.0));
        for (int i = 0; i < 1024; ++i) {
            a.push_back(exact.clock().quartersAt(i));
            b.push_back(rounded.clock().quartersAt(i));
        }
        exact.advance(1024);
        rounded.advance(1024);
    }
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0);
    // A loop back by frames within the tempo: the very positions of the
    // first pass, whatever the rounding of the reported one.
    rounded.take(ardourAt(start + 24000, 4.0 + 0.0009, 120.0));
    EXPECT_EQ(rounded.clock().quartersAt(0), 4.0);
    EXPECT_EQ(rounded.clock().quartersAt(1234), a[24000 + 1234]);
    // A jump whose reported position the frame count does not explain (a
    // tempo map edit, a host that counts frames its own way) takes the position.
    rounded.advance(100);
    rounded.take(ardourAt(start + 96000, 40.0, 120.0));
    EXPECT_EQ(rounded.clock().quartersAt(0), 40.0);
    // Stopped and rolling again: the report's own position, its frame anew.
    rounded.take(HostTransport{false, false, 0.0, true, 120.0, true, start});
    rounded.advance(5000);
    rounded.take(ardourAt(start + 7, 2.0, 120.0));
    EXPECT_EQ(rounded.clock().quartersAt(0), 2.0);
}

// A frame count that stands still while the song rolls (a host that leaves
// the field at 0) counts nothing: the positions are those of a host that
// gives none. Stopped and rolling again from the frame it stopped at, the
// count is believed again once it moves.
TEST(TransportFollower, AFrameCountThatStandsStillCountsNothing) {
    TransportFollower without, stuck;
    std::vector<double> a, b;
    for (int64_t at = 0; at < 100000; at += 1000) {
        HostTransport report = rollingAt(2.25 + double(at) * 131.0 / 2880000.0, 131.0);
        without.take(report);
        report.hasFrame = true;
        stuck.take(report);
        for (int32_t i : {0, 500, 999}) {
            a.push_back(without.clock().quartersAt(i));
            b.push_back(stuck.clock().quartersAt(i));
        }
        without.advance(1000);
        stuck.advance(1000);
    }
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0);
    TransportFollower restarted;
    restarted.take(ardourAt(48000, 2.0, 120.0));
    restarted.advance(1024);
    restarted.take(HostTransport{false, false, 0.0, true, 120.0, true, 49024});
    restarted.advance(5000);
    restarted.take(ardourAt(49024, 49024.0 / 24000.0, 120.0));
    restarted.advance(1024);
    // Rounded to ticks, frames on: the course of the frame count.
    restarted.take(ardourAt(50048, 50048.0 / 24000.0 + 0.0002, 120.0));
    EXPECT_EQ(restarted.clock().quartersAt(0), 50048.0 / 24000.0);
}

TEST(TransportFollower, StartedAnywhereInASongAtOneTempoItFollowsTheCourseFromTheStart) {
    // Playback from the song's start and from frame 192,007 (not on a tick:
    // the reported position is rounded by a third of a frame) of the same
    // song at 120 BPM, whose frame count starts with the song.
    TransportFollower fromStart, later;
    fromStart.take(ardourAt(0, 0.0, 120.0));
    fromStart.advance(192007);
    later.take(ardourAt(192007, 192007.0 / 24000.0, 120.0));
    for (int32_t i : {0, 1, 999, 24000})
        EXPECT_EQ(later.clock().quartersAt(i), fromStart.clock().quartersAt(i)) << i;
    // Where the frame count does not explain the position (a song whose
    // tempo changed), the reported position is taken.
    TransportFollower changed;
    changed.take(ardourAt(192007, 9.5, 120.0));
    EXPECT_EQ(changed.clock().quartersAt(0), std::round(9.5 * 1920.0) / 1920.0);
}

TEST(TransportFollower, ANewSampleRateKeepsTheSongPosition) {
    TransportFollower f;
    f.take(rollingAt(3.0, 120.0));
    f.advance(12000);
    f.setSampleRate(96000.0);
    EXPECT_EQ(f.clock().quartersAt(0), 3.5);
    EXPECT_EQ(f.clock().quartersAt(48000), 4.5);
    f.take(rollingAt(4.5, 120.0));  // predicted: nothing moves
    f.advance(48000);
    EXPECT_EQ(f.clock().quartersAt(0), 5.5);
}

}  // namespace
