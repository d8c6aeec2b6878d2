// The processing with oscillators placed by the song position: Free is the
// free processing to the bit, a synced index is the position function's, and
// the song, not the blocks, decides every sample.
#include "core/TransportFollower.h"
#include "core/TremoloPanner.h"
#include "core/factory_bank.h"
#include "core/note_values.h"
#include "core/parameters.h"
#include "song_script.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Scales the step a free oscillator takes each frame: a speed of 0.2 moves the tremolo by (0.2 *
// 10) * 0.91875 = 1.8375 table entries.
constexpr float kFactor48k = 0.91875f;

// A stereo buffer that starts out holding the test input. The input depends on the frame number
// alone, so two buffers of one length begin identical: one can be processed in place while another
// serves as the untouched input, or two instances can be fed the same signal.
struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(int64_t frames) : left(frames), right(frames) {
        for (int64_t i = 0; i < frames; ++i) {
            left[i] = 0.5f + 0.001f * float(i % 97);
            right[i] = -0.25f - 0.0005f * float(i % 61);
        }
    }
    // Equality of bits, not of values: 0.0 and -0.0 differ. Comparing the left sizes is enough, as
    // the constructor gives both channels the same length.
    bool operator==(const Stereo& o) const {
        return left.size() == o.left.size() &&
               std::memcmp(left.data(), o.left.data(), left.size() * sizeof(float)) == 0 &&
               std::memcmp(right.data(), o.right.data(), right.size() * sizeof(float)) == 0;
    }
};

// Sets the knobs only; the sync of each stage is set apart from them, through setSync.
void setProgram(TremoloPanner& sound, const FactoryProgram& program) {
    for (int32_t index = 0; index < kNumKnobParams; ++index)
        sound.setValue(index, program.value(index));
}

// The song through `sound` in blocks of `block`, in place.
Stereo playThrough(TremoloPanner& sound, const Song& song, int32_t block) {
    // Holds the whole song, so `start`, which counts from the song's first frame, is directly the
    // offset of each stretch.
    Stereo audio(Song::kFrames);
    // playSong builds a new follower for each call, so nothing of the clock carries over between
    // plays. The state that does is in `sound`, and a caller that plays again must restart its
    // oscillators first.
    playSong(song, block, true, [&](int64_t start, int32_t frames, const SongClock& clock) {
        float* l = audio.left.data() + start;
        float* r = audio.right.data() + start;
        sound.process(l, r, l, r, frames, kFactor48k, clock);
    });
    return audio;
}

TEST(SyncedSound, BothOnFreeIsTheFreeProcessingToTheBit) {
    for (const FactoryProgram& program : kFactoryPrograms) {
        TremoloPanner plain, clocked;
        setProgram(plain, program);
        setProgram(clocked, program);
        // Synced and set back to Free before a frame is processed: the detour must leave no trace
        // in the output.
        clocked.setSync(TremoloPanner::kTremoloStage, 8);
        clocked.setSync(TremoloPanner::kTremoloStage, kNoteValueFree);
        clocked.setSync(TremoloPanner::kPannerStage, 99);  // outside the list: Free
        EXPECT_EQ(clocked.sync(TremoloPanner::kPannerStage), kNoteValueFree);
        Stereo a(20000), b(20000);
        SongClock clock;
        for (int64_t at = 0; at < 20000; at += 1000) {
            // The call without a clock is the reference that the call with one has to match.
            plain.process(&a.left[at], &a.right[at], &a.left[at], &a.right[at], 1000, kFactor48k);
            clocked.process(&b.left[at], &b.right[at], &b.left[at], &b.right[at], 1000, kFactor48k,
                            clock);
            // Moves the clock on by hand, as no follower is used here; each block then starts
            // where the last one ended.
            clock.framesSinceAnchor += 1000;
        }
        EXPECT_TRUE(a == b) << program.name;
    }
}

TEST(SyncedSound, EachSyncedSampleIsTheWrittenStepsOnThePositionFunctionsEntry) {
    // Full depth and mix: the tremolo's gain is the table entry itself, and
    // the panner's left gain 1 - entry on the right half of its sweep.
    for (int32_t note : {5, 8, 9, 12, 16}) {
        TremoloPanner sound;
        sound.setValue(kTremoloDepth, 1.0f);
        sound.setValue(kMix, 1.0f);
        sound.setValue(kTremoloSpeed, 0.37f);  // kept, and not used while synced
        sound.setSync(TremoloPanner::kTremoloStage, note);
        SongClock clock;
        // A place and a tempo other than the default clock's, so an implementation that ignored
        // either would fail.
        clock.anchorFrames = 12345.0;
        clock.tempo = 133.0;
        Stereo audio(9000), input(9000);
        sound.process(audio.left.data(), audio.right.data(), audio.left.data(),
                      audio.right.data(), 9000, kFactor48k, clock);
        for (int32_t i = 0; i < 9000; ++i) {
            // The expected index is worked out anew from each frame's song position and not by
            // adding a step to the last one, so no rounding error can build up over the 9000
            // frames.
            const int32_t k = syncedTableIndex(clock.quartersAt(i), quartersPerCycle(note),
                                               TremoloPanner::kTremoloTableSize);
            // The gain is written in the processing's own steps because the comparison below is
            // exact. The test for the limit is negated so that a NaN, for which g < 1 is false,
            // would also end up as 1.
            float g = 0.0f + sound.getTremoloTable()[k];
            if (!(g < 1.0f)) g = 1.0f;
            const float L = input.left[i], R = input.right[i];
            // At full mix the dry term is (1 - 1) * L, which is 0; it stays written out so that
            // the sum has the same form as the mix.
            ASSERT_EQ(audio.left[i], (L * g) * 1.0f + (1.0f - 1.0f) * L) << note << " " << i;
            ASSERT_EQ(audio.right[i], (g * R) * 1.0f + (1.0f - 1.0f) * R) << note << " " << i;
        }
        EXPECT_EQ(sound.value(kTremoloSpeed), 0.37f);
    }
}

TEST(SyncedSound, AFreeStageBesideASyncedOneIsTheFreeProcessingsOwn) {
    // The synced tremolo at depth 0 sounds nothing: what is left is the free
    // panner, which must be today's to the bit.
    TremoloPanner plain, mixed;
    setProgram(plain, kFactoryPrograms[9]);
    setProgram(mixed, kFactoryPrograms[9]);
    // Depth 0 is set in both instances, so the only difference between them is the sync of the
    // tremolo.
    plain.setValue(kTremoloDepth, 0.0f);
    mixed.setValue(kTremoloDepth, 0.0f);
    mixed.setSync(TremoloPanner::kTremoloStage, 11);
    Stereo a(12000), b(12000);
    SongClock clock;
    for (int64_t at = 0; at < 12000; at += 3000) {
        plain.process(&a.left[at], &a.right[at], &a.left[at], &a.right[at], 3000, kFactor48k);
        mixed.process(&b.left[at], &b.right[at], &b.left[at], &b.right[at], 3000, kFactor48k,
                      clock);
        clock.framesSinceAnchor += 3000;
    }
    EXPECT_TRUE(a == b);
}

TEST(SyncedSound, EveryBlockSizeGivesTheUnsplitRenderToTheBit) {
    const Song song;
    // Both synced at every block size; each synced beside a free one at
    // the small sizes and those around powers of two.
    std::vector<int32_t> everySize, someSizes;
    // Runs all 4096 sizes for the first pair of syncs. The shorter list holds 55 of them: 1 to 40,
    // the seven powers of two from 64 to 4096, the seven sizes one below those, and 1000.
    for (int32_t block = 1; block <= 4096; ++block) {
        everySize.push_back(block);
        if (block <= 40 || std::has_single_bit(uint32_t(block)) ||
            std::has_single_bit(uint32_t(block + 1)) || block == 1000)
            someSizes.push_back(block);
    }
    // The rows refer to the size lists and do not copy them, so the lists must outlive this array.
    const struct {
        int32_t tremolo, panner;
        const std::vector<int32_t>& sizes;
    } syncs[] = {{8, 12, everySize}, {10, kNoteValueFree, someSizes}, {kNoteValueFree, 6, someSizes}};
    for (const auto& [tremolo, panner, sizes] : syncs) {
        TremoloPanner sound;
        setProgram(sound, kFactoryPrograms[9]);
        sound.setSync(TremoloPanner::kTremoloStage, tremolo);
        sound.setSync(TremoloPanner::kPannerStage, panner);
        // One block as long as the song. It is still cut at the song's events, into seven
        // stretches, since a report within a block changes the clock from its own frame on.
        const Stereo unsplit = playThrough(sound, song, Song::kFrames);
        for (int32_t block : sizes) {
            // The same instance plays every size. Without the restart a free stage would go on
            // from the phase the last play left, and the comparison would fail for a reason other
            // than the block size.
            sound.restartOscillators();
            ASSERT_TRUE(playThrough(sound, song, block) == unsplit)
                << "block " << block << " syncs " << tremolo << "/" << panner;
        }
    }
}

TEST(SyncedSound, TheSamePositionGivesTheSameSoundWhateverCameBefore) {
    // One instance rolls from the song's start and is located to quarter 6;
    // another starts at quarter 6 after a long pre-roll. From there on both
    // sound the same.
    auto make = [] {
        auto s = std::make_unique<TremoloPanner>();
        setProgram(*s, kFactoryPrograms[9]);
        s->setSync(TremoloPanner::kTremoloStage, 7);
        s->setSync(TremoloPanner::kPannerStage, 2);
        return s;
    };
    auto located = make();
    auto started = make();
    TransportFollower a, b;
    // Shared by both warm-up runs and never compared; they are there for the state they leave in
    // the instances.
    Stereo scratch(30000);
    a.take(HostTransport{true, true, 0.0, true, 120.0});
    located->process(scratch.left.data(), scratch.right.data(), scratch.left.data(),
                     scratch.right.data(), 30000, kFactor48k, a.clock());
    a.advance(30000);
    // After 30000 frames at 120 BPM the song is at quarter 1.25, so a report of quarter 6 is a
    // jump and not a small correction.
    a.take(HostTransport{true, true, 6.0, true, 120.0});
    // A stopped host with neither position nor tempo: this follower runs on at its default 120
    // BPM. The pre-roll is 12345 frames against the other's 30000, so the two instances reach
    // quarter 6 with different pasts.
    b.take(HostTransport{false, false, 0.0, false, 0.0});
    started->process(scratch.left.data(), scratch.right.data(), scratch.left.data(),
                     scratch.right.data(), 12345, kFactor48k, b.clock());
    b.advance(12345);
    b.take(HostTransport{true, true, 6.0, true, 120.0});
    Stereo x(20000), y(20000);
    located->process(x.left.data(), x.right.data(), x.left.data(), x.right.data(), 20000,
                     kFactor48k, a.clock());
    started->process(y.left.data(), y.right.data(), y.left.data(), y.right.data(), 20000,
                     kFactor48k, b.clock());
    // Holds only because both stages are synced; a free one would keep the phase its own past gave
    // it.
    EXPECT_TRUE(x == y);
}

TEST(SyncedSound, BackToFreeTheOscillatorGoesOnFromTheSongsPlace) {
    TremoloPanner sound;
    sound.setValue(kTremoloDepth, 1.0f);
    sound.setValue(kTremoloSpeed, 0.2f);
    sound.setValue(kMix, 1.0f);
    sound.setSync(TremoloPanner::kTremoloStage, 8);
    SongClock clock;  // 120 BPM at 48 kHz: a quarter is 24000 frames
    Stereo audio(6000);
    sound.process(audio.left.data(), audio.right.data(), audio.left.data(), audio.right.data(),
                  6000, kFactor48k, clock);
    // The frame after the block is a quarter of the way through the beat.
    EXPECT_EQ(sound.getTremoloIndex(), TremoloPanner::kTremoloTableSize / 4);
    // The phase keeps the fraction that the index drops: a quarter of the 18002 entries is 4500.5,
    // and the index is 4500.
    EXPECT_EQ(sound.getTremoloPhase(), 4500.5f);
    sound.setSync(TremoloPanner::kTremoloStage, kNoteValueFree);
    sound.process(audio.left.data(), audio.right.data(), audio.left.data(), audio.right.data(), 1,
                  kFactor48k, clock);
    // One free frame adds one step at the knob's speed to the phase the sync left: 4500.5 +
    // 1.8375. The brackets matter, as another grouping could round differently and the comparison
    // is exact.
    EXPECT_EQ(sound.getTremoloPhase(), 4500.5f + (0.2f * 10.0f) * kFactor48k);
}

TEST(SyncedSound, AClockOfNonsenseNeverGivesNonsenseOrMoreThanTheInput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Clocks made by hand, since a follower refuses such tempos and sample rates and would never
    // pass them on. In order: an anchor that is NaN, an infinite one, a tempo of 0, a huge anchor
    // with one frame to the minute, and no frames to the minute.
    for (const SongClock clock : {SongClock{nan, 0, 120.0, 2880000.0}, SongClock{inf, 0, 120.0, 2880000.0},
                                  SongClock{0.0, 0, 0.0, 2880000.0}, SongClock{1e300, 0, 999.0, 1.0},
                                  SongClock{0.0, 0, 120.0, 0.0}}) {
        TremoloPanner sound;
        setProgram(sound, kFactoryPrograms[9]);
        sound.setSync(TremoloPanner::kTremoloStage, 16);
        sound.setSync(TremoloPanner::kPannerStage, 1);
        Stereo audio(4096), input(4096);
        sound.process(audio.left.data(), audio.right.data(), audio.left.data(),
                      audio.right.data(), 4096, kFactor48k, clock);
        for (int i = 0; i < 4096; ++i) {
            ASSERT_TRUE(std::isfinite(audio.left[i]) && std::isfinite(audio.right[i]));
            // The gains may only lower the signal, so each output sample is bounded by the input
            // sample of its own channel and frame.
            ASSERT_LE(std::fabs(audio.left[i]), std::fabs(input.left[i]));
            ASSERT_LE(std::fabs(audio.right[i]), std::fabs(input.right[i]));
        }
        // The index selects a table entry, so it must stay from 0 to the size less one even when
        // the position means nothing.
        EXPECT_GE(sound.getTremoloIndex(), 0);
        EXPECT_LT(sound.getTremoloIndex(), TremoloPanner::kTremoloTableSize);
        // Also fails for a NaN phase, because every ordered comparison with NaN is false.
        EXPECT_LT(sound.getPannerPhase(), float(TremoloPanner::kPannerTableSize));
    }
}

}  // namespace
