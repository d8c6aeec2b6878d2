// The transport port through the DSP module as a host drives it: positions
// at their frames, the synced oscillators in step with the song whatever
// the block boundaries, and malformed atoms of every kind read safely.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/time/time.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "core/note_values.h"
#include "core/parameters.h"
#include "lv2/Lv2Ports.h"
#include "tests/lv2/DspHost.h"
#include "tests/lv2/PositionAtoms.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kQuarter = 8;  // the entry of 1/4

struct Stereo {
    std::vector<float> left, right;
    bool operator==(const Stereo& o) const {
        return left.size() == o.left.size() &&
               std::memcmp(left.data(), o.left.data(), left.size() * 4) == 0 &&
               std::memcmp(right.data(), o.right.data(), right.size() * 4) == 0;
    }
};

// An instance with full tremolo depth and mix, the panner still, and the
// given syncs, playing a steady tone of 0.5 (left) and -0.25 (right).
class Player {
public:
    Player(const DspModule& module, UridMap& map, float tremoloSync, float pannerSync = 0.0f,
           bool withMap = true)
        : plugin(module, kRate, withMap ? map.features() : nullptr), sequence(map) {
        knobs[kTremoloDepth] = 1.0f;
        knobs[kTremoloSpeed] = 0.3f;
        knobs[kPannerDepth] = pannerSync > 0.0f ? 0.8f : 0.0f;
        knobs[kPannerSpeed] = 0.5f;
        knobs[kMix] = 1.0f;
        syncs[0] = tremoloSync;
        syncs[1] = pannerSync;
        for (int32_t k = 0; k < kNumKnobParams; ++k) plugin.connect(knobPort(k), &knobs[k]);
        plugin.connect(kPortRateCode, &rateCode);
        plugin.connect(kPortTremoloSync, &syncs[0]);
        plugin.connect(kPortPannerSync, &syncs[1]);
        plugin.activate();
    }

    // `frames` frames, the transport port holding what `fill` adds (or
    // connected to nothing when `fill` is empty).
    void run(uint32_t frames, const std::function<void(Sequence&)>& fill = {}) {
        std::vector<float> l(frames, 0.5f), r(frames, -0.25f);
        plugin.connect(kPortInLeft, l.data());
        plugin.connect(kPortInRight, r.data());
        plugin.connect(kPortOutLeft, l.data());
        plugin.connect(kPortOutRight, r.data());
        sequence.clear();
        if (fill) {
            fill(sequence);
            plugin.connect(kPortTime, sequence.atom());
        } else {
            plugin.connect(kPortTime, nullptr);
        }
        plugin.run(frames);
        out.left.insert(out.left.end(), l.begin(), l.end());
        out.right.insert(out.right.end(), r.begin(), r.end());
    }

    // Rolls at `bpm` from `quarters` for `frames` frames in blocks of
    // `block`, reporting at every block start as Ardour does.
    void roll(double quarters, float bpm, int64_t frames, uint32_t block) {
        for (int64_t done = 0; done < frames; done += block) {
            const uint32_t n = uint32_t(std::min<int64_t>(block, frames - done));
            const double at = quarters + double(done) * bpm / (60.0 * kRate);
            run(n, [&](Sequence& s) { s.add(0, Position::rolling(at, bpm)); });
        }
    }

    DspInstance plugin;
    Sequence sequence;
    Stereo out;
    float knobs[kNumKnobParams] = {};
    float syncs[2] = {};
    float rateCode = 0.0f;
};

class Lv2Transport : public ::testing::Test {
protected:
    DspModule module;
    UridMap map;
};

TEST_F(Lv2Transport, BothFreeTheTransportChangesNoSample) {
    Player with(module, map, 0.0f), without(module, map, 0.0f);
    with.knobs[kPannerDepth] = without.knobs[kPannerDepth] = 0.7f;
    with.roll(3.0, 97.0f, 20000, 512);
    for (int i = 0; i < 40; ++i) without.run(500);
    EXPECT_TRUE(with.out == without.out);
}

TEST_F(Lv2Transport, AQuarterAt120BpmDipsToSilenceOnEveryBeat) {
    Player p(module, map, float(kQuarter));
    p.roll(0.0, 120.0f, 4 * 24000 + 1, 1024);
    for (int beat = 0; beat <= 4; ++beat) {
        const size_t at = size_t(beat) * 24000;
        EXPECT_EQ(p.out.left[at], 0.0f) << beat;
        EXPECT_EQ(p.out.right[at], -0.0f) << beat;
        // The table's first entry spans 1.33 frames: the silence starts on
        // the beat and is over two frames later.
        if (at > 0) {
            EXPECT_GT(p.out.left[at - 1], 0.0f) << beat;
        }
        if (beat < 4) {
            EXPECT_GT(p.out.left[at + 2], 0.0f) << beat;
        }
    }
    // Half way between beats the gain is the table's peak, sin 90 degrees.
    EXPECT_EQ(p.out.left[12000], 0.5f);
}

TEST_F(Lv2Transport, BlockSizesAndReportFramesChangeNoSample) {
    Player whole(module, map, float(kQuarter), 12.0f);
    whole.roll(1.25, 133.0f, 60000, 60000);
    for (uint32_t block : {1024u, 333u, 64u, 4096u}) {
        Player split(module, map, float(kQuarter), 12.0f);
        split.roll(1.25, 133.0f, 60000, block);
        EXPECT_TRUE(split.out == whole.out) << block;
    }
}

TEST_F(Lv2Transport, ArdoursRoundedPositionsWithItsFrameCountKeepTheExactCourse) {
    // Positions rounded to Ardour's ticks (up to 6 frames off at 120 BPM)
    // but frames counted exactly: the very samples of exact positions.
    Player exact(module, map, float(kQuarter)), ardour(module, map, float(kQuarter));
    exact.roll(0.0, 120.0f, 4 * 24000, 4 * 24000);
    for (int64_t at = 0; at < 4 * 24000; at += 1024) {
        const uint32_t n = uint32_t(std::min<int64_t>(1024, 4 * 24000 - at));
        ardour.run(n, [&](Sequence& s) { s.add(0, Position::ardour(at, double(at) / 24000.0, 120.0f)); });
    }
    EXPECT_TRUE(ardour.out == exact.out);
}

TEST_F(Lv2Transport, APositionInsideABlockTakesEffectAtItsFrame) {
    Player inside(module, map, 11.0f), cut(module, map, 11.0f);
    inside.run(4096, [](Sequence& s) {
        s.add(0, Position::rolling(0.0, 120.0f));
        s.add(1000, Position::rolling(8.3, 120.0f));  // a locate
        s.add(3000, Position::rolling(8.3 + 2000.0 / 24000.0, 90.0f));  // a tempo change
    });
    cut.run(1000, [](Sequence& s) { s.add(0, Position::rolling(0.0, 120.0f)); });
    cut.run(2000, [](Sequence& s) { s.add(0, Position::rolling(8.3, 120.0f)); });
    cut.run(1096, [](Sequence& s) { s.add(0, Position::rolling(8.3 + 2000.0 / 24000.0, 90.0f)); });
    EXPECT_TRUE(inside.out == cut.out);
    Player unmoved(module, map, 11.0f);
    unmoved.run(4096, [](Sequence& s) { s.add(0, Position::rolling(0.0, 120.0f)); });
    EXPECT_EQ(std::memcmp(inside.out.left.data(), unmoved.out.left.data(), 1000 * 4), 0);
    EXPECT_NE(inside.out.left[1001], unmoved.out.left[1001]);
}

TEST_F(Lv2Transport, StartingAtBarThreeGivesTheSamplesOfStartingAtBarOne) {
    // As an export does: the second starts stopped, with a pre-roll, and its
    // cycles fall elsewhere in the song.
    Player bar1(module, map, 7.0f, 5.0f), bar3(module, map, 7.0f, 5.0f);
    bar1.roll(0.0, 120.0f, 12 * 24000, 1024);
    Position stopped = Position::rolling(7.968, 120.0f);
    stopped.speed = 0.0f;
    bar3.run(768, [&](Sequence& s) { s.add(0, stopped); });
    bar3.roll(8.0, 120.0f, 4 * 24000, 1024);
    const size_t from = 8 * 24000;
    EXPECT_EQ(std::memcmp(bar1.out.left.data() + from, bar3.out.left.data() + 768, 96000 * 4), 0);
    EXPECT_EQ(std::memcmp(bar1.out.right.data() + from, bar3.out.right.data() + 768, 96000 * 4), 0);
}

TEST_F(Lv2Transport, StoppedTheOscillatorRunsOnAtTheLastTempo) {
    Player stops(module, map, float(kQuarter)), rolls(module, map, float(kQuarter));
    stops.run(1000, [](Sequence& s) { s.add(0, Position::rolling(0.0, 90.0f)); });
    stops.run(40000, [](Sequence& s) {
        Position p = Position::rolling(1000.0 / 32000.0, 90.0f);
        p.speed = 0.0f;
        s.add(0, p);
    });
    rolls.roll(0.0, 90.0f, 41000, 41000);
    EXPECT_TRUE(stops.out == rolls.out);
}

TEST_F(Lv2Transport, ASyncPortChangedInPlaceTakesEffectAtTheNextRunEitherWay) {
    // The port's memory stays where it was connected, as a host that
    // connects once keeps it; only the value in it moves.
    Player changing(module, map, 0.0f), free(module, map, 0.0f), synced(module, map, float(kQuarter));
    changing.roll(0.0, 120.0f, 24000, 1024);
    changing.syncs[0] = float(kQuarter);
    changing.roll(1.0, 120.0f, 48000, 1024);
    changing.syncs[0] = 0.0f;
    changing.roll(3.0, 120.0f, 24000, 1024);
    free.roll(0.0, 120.0f, 96000, 1024);
    synced.roll(0.0, 120.0f, 96000, 1024);
    const auto same = [](const Stereo& a, const Stereo& b, size_t from, size_t frames) {
        return std::memcmp(a.left.data() + from, b.left.data() + from, frames * 4) == 0 &&
               std::memcmp(a.right.data() + from, b.right.data() + from, frames * 4) == 0;
    };
    EXPECT_TRUE(same(changing.out, free.out, 0, 24000));
    // A synced oscillator's samples are the song position's alone.
    EXPECT_TRUE(same(changing.out, synced.out, 24000, 48000));
    EXPECT_FALSE(same(changing.out, synced.out, 72000, 24000));
}

// What a malformed or unknown atom must leave: the output of no report at
// all (a synced oscillator at 120 BPM from song position 0), finite and
// never louder than the input.
struct Garbage {
    const char* what;
    std::function<void(Sequence&, UridMap&)> fill;
};

std::vector<uint8_t> bytesOf(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

// The host_tempo output tells an out-of-process UI the tempo the synced
// oscillators follow: 120 before any report, the reported one after (a
// change inside a block counts at the block's end), and the last good one
// after a report that makes no sense.
TEST_F(Lv2Transport, TheHostTempoPortReportsTheTempoFollowed) {
    Player p(module, map, float(kQuarter));
    float tempo = -1.0f;
    p.plugin.connect(kPortHostTempo, &tempo);
    struct Step {
        const char* what;
        std::function<void(Sequence&)> fill;
        float expected;
    };
    const float zero = 0.0f;
    const Step steps[] = {
        {"no report yet", {}, 120.0f},
        {"rolling at 90", [](Sequence& s) { s.add(0, Position::rolling(0.0, 90.0f)); }, 90.0f},
        {"138 inside the block",
         [](Sequence& s) {
             s.add(0, Position::rolling(0.0, 90.0f));
             s.add(700, Position::rolling(1.0, 138.0f));
         },
         138.0f},
        {"a tempo of 0",
         [&](Sequence& s) {
             s.addObject(10, map.map(LV2_TIME__Position), map.map(LV2_TIME__beatsPerMinute),
                         map.map(LV2_ATOM__Float), bytesOf(&zero, 4));
         },
         138.0f},
        {"no transport port", {}, 138.0f},
    };
    for (const Step& step : steps) {
        p.run(1024, step.fill);
        EXPECT_EQ(tempo, step.expected) << step.what;
    }
}

TEST_F(Lv2Transport, MalformedAndUnknownAtomsAreIgnored) {
    const LV2_URID position = map.map(LV2_TIME__Position);
    const LV2_URID bar = map.map(LV2_TIME__bar);
    const LV2_URID bpm = map.map(LV2_TIME__beatsPerMinute);
    const LV2_URID atomLong = map.map(LV2_ATOM__Long);
    const LV2_URID atomFloat = map.map(LV2_ATOM__Float);
    const LV2_URID atomString = map.map(LV2_ATOM__String);
    const int64_t eight = 8;
    const float nan = std::nanf("");
    const float zero = 0.0f;
    const std::vector<Garbage> cases = {
        {"an unknown atom type", [&](Sequence& s, UridMap& m) {
             s.addRaw(10, m.map("urn:nobody:knows"), {1, 2, 3, 4, 5, 6, 7, 8, 9});
         }},
        {"a Long that is no object", [&](Sequence& s, UridMap&) {
             s.addRaw(10, atomLong, bytesOf(&eight, 8));
         }},
        {"an object of another class", [&](Sequence& s, UridMap& m) {
             s.addObject(10, m.map("urn:nobody:class"), bar, atomLong, bytesOf(&eight, 8));
         }},
        {"a bar of two bytes", [&](Sequence& s, UridMap&) {
             s.addObject(10, position, bar, atomLong, {1, 2});
         }},
        {"a bar as a string", [&](Sequence& s, UridMap&) {
             s.addObject(10, position, bar, atomString, {'8', 0});
         }},
        {"a tempo of NaN", [&](Sequence& s, UridMap&) {
             s.addObject(10, position, bpm, atomFloat, bytesOf(&nan, 4));
         }},
        {"a tempo of 0", [&](Sequence& s, UridMap&) {
             s.addObject(10, position, bpm, atomFloat, bytesOf(&zero, 4));
         }},
        {"a bar without its beat", [&](Sequence& s, UridMap&) {
             Position p;
             p.speed = 1.0f;
             p.bar = 3;
             s.add(10, p);
         }},
        {"rolling without position or tempo", [&](Sequence& s, UridMap&) {
             Position p;
             p.speed = 1.0f;
             s.add(10, p);
         }},
        {"a position of infinity", [&](Sequence& s, UridMap&) {
             Position p;
             p.speed = 1.0f;
             p.beat = INFINITY;
             s.add(10, p);
         }},
        {"a sequence shorter than its header", [&](Sequence& s, UridMap&) {
             s.add(10, Position::rolling(5.0, 100.0f));
             s.atom()->atom.size = 4;
         }},
        {"an event larger than the sequence", [&](Sequence& s, UridMap&) {
             s.add(10, Position::rolling(5.0, 100.0f));
             s.atom()->atom.size = sizeof(LV2_Atom_Sequence_Body) + sizeof(LV2_Atom_Event) + 8;
         }},
        {"an object larger than its event", [&](Sequence& s, UridMap&) {
             s.add(10, Position::rolling(5.0, 100.0f));
             auto* event = reinterpret_cast<LV2_Atom_Event*>(s.atom() + 1);
             event->body.size = 0xFFFFFFF0u;
         }},
        {"a property larger than its object", [&](Sequence& s, UridMap&) {
             s.add(10, Position::rolling(5.0, 100.0f));
             auto* event = reinterpret_cast<LV2_Atom_Event*>(s.atom() + 1);
             auto* object = reinterpret_cast<LV2_Atom_Object*>(&event->body);
             auto* property = reinterpret_cast<LV2_Atom_Property_Body*>(&object->body + 1);
             property->value.size = 4000;
         }},
        {"times in beats", [&](Sequence& s, UridMap& m) {
             s.add(10, Position::rolling(5.0, 100.0f));
             s.atom()->body.unit = m.map(LV2_ATOM__beatTime);
         }},
    };
    Player reference(module, map, float(kQuarter));
    reference.run(4096);
    for (const Garbage& g : cases) {
        Player p(module, map, float(kQuarter));
        p.run(4096, [&](Sequence& s) { g.fill(s, map); });
        EXPECT_TRUE(p.out == reference.out) << g.what;
        for (size_t i = 0; i < p.out.left.size(); ++i) {
            ASSERT_TRUE(std::fabs(p.out.left[i]) <= 0.5f) << g.what;
            ASSERT_TRUE(std::fabs(p.out.right[i]) <= 0.25f) << g.what;
        }
    }
    // Without urid:map no atom is understood, however well formed.
    Player unmapped(module, map, float(kQuarter), 0.0f, false);
    unmapped.run(4096, [](Sequence& s) { s.add(0, Position::rolling(5.0, 100.0f)); });
    EXPECT_TRUE(unmapped.out == reference.out);
}

TEST_F(Lv2Transport, ASequenceWhoseUnitIsNoneOfOursCountsInFrames) {
    // Ardour 7.3 leaves the sequence's unit unset now and then: its events
    // are in frames all the same.
    for (LV2_URID unit : {LV2_URID{0}, LV2_URID{151662641}, LV2_URID{21910}}) {
        Player p(module, map, float(kQuarter));
        p.run(8000, [&](Sequence& s) {
            s.add(100, Position::rolling(4.5, 90.0f));
            s.atom()->body.unit = unit;
        });
        Player reference(module, map, float(kQuarter));
        reference.run(8000, [&](Sequence& s) { s.add(100, Position::rolling(4.5, 90.0f)); });
        EXPECT_TRUE(p.out == reference.out) << unit;
        Player none(module, map, float(kQuarter));
        none.run(8000);
        EXPECT_FALSE(p.out == none.out) << unit;
    }
}

TEST_F(Lv2Transport, BeatsAndMetersAreCountedInQuarterNotes) {
    // 6/8 at 180 eighths a minute is 90 quarters a minute; bar 1, beat 3
    // (0-based) is quarter 3 + 1.5.
    Player eighths(module, map, float(kQuarter)), quarters(module, map, float(kQuarter));
    Position p;
    p.speed = 1.0f;
    p.bar = 1;
    p.barBeat = 3.0f;
    p.beatUnit = 8;
    p.beatsPerBar = 6.0f;
    p.beatsPerMinute = 180.0f;
    eighths.run(8000, [&](Sequence& s) { s.add(0, p); });
    quarters.run(8000, [](Sequence& s) { s.add(0, Position::rolling(4.5, 90.0f)); });
    EXPECT_TRUE(eighths.out == quarters.out);
    // time:beat alone counts from the song's start.
    Player byBeat(module, map, float(kQuarter));
    Position b;
    b.speed = 1.0f;
    b.beat = 4.5;
    b.beatsPerMinute = 90.0f;
    byBeat.run(8000, [&](Sequence& s) { s.add(0, b); });
    EXPECT_TRUE(byBeat.out == quarters.out);
}

}  // namespace
