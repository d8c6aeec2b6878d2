// Tempo sync as a VST 3 host drives it: the two list parameters under the
// CLAP edition's names and texts, and the song position from each block's
// ProcessContext. Synced output is held against the CLAP edition's for the
// same transport and values (both editions loaded, each through its own
// interface), and against itself cut into other blocks, with positions
// rounded to ticks beside an exact frame count, looped, stopped, fed
// nonsense or no context at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/clap/ClapHost.h"
#include "tests/vst3/Vst3Host.h"

using namespace vst3;
using namespace vst3test;

namespace {

constexpr double kRate = 48000.0;
constexpr ParamID kTremoloSync = 11;
constexpr ParamID kPannerSync = 12;
constexpr clap_id kClapSyncs[2] = {5, 6};
constexpr uint32_t kAll = ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid |
                          ProcessContext::kTempoValid;

// What a block's context says; no value at all is a null context.
struct Report {
    uint32_t state = kAll;
    double quarters = 0.0;
    double tempo = 120.0;
    int64_t frame = 0;  // projectTimeSamples: 0 for a host that leaves it so
};

// A sync change inside a block.
struct SyncChange {
    int32_t sync;  // 0 tremolo, 1 panner
    int32_t offset;
    int32_t entry;
};

struct Block {
    int32_t frames;
    std::optional<Report> report;
    std::optional<SyncChange> change = std::nullopt;
};

// Rolling from `quarters` at `bpm`, a report at each block's start.
std::vector<Block> roll(double quarters, double bpm, const std::vector<int32_t>& sizes,
                        uint32_t state = kAll) {
    std::vector<Block> blocks;
    int64_t done = 0;
    for (int32_t n : sizes) {
        blocks.push_back({n, Report{state, quarters + double(done) * bpm / (60.0 * kRate), bpm}});
        done += n;
    }
    return blocks;
}

// A host that counts frames exactly and rounds its positions to ticks of
// 1/1920 quarter, as Ardour does: a song at one tempo from frame `from` on.
std::vector<Block> tickRounded(int64_t from, double bpm, const std::vector<int32_t>& sizes) {
    std::vector<Block> blocks;
    int64_t frame = from;
    for (int32_t n : sizes) {
        const double quarters = std::round(double(frame) * bpm / (60.0 * kRate) * 1920.0) / 1920.0;
        blocks.push_back({n, Report{kAll, quarters, bpm, frame}});
        frame += n;
    }
    return blocks;
}

std::vector<int32_t> repeat(int32_t size, int count) { return std::vector<int32_t>(size_t(count), size); }

void append(std::vector<Block>& to, const std::vector<Block>& more) { to.insert(to.end(), more.begin(), more.end()); }

struct Stereo {
    std::vector<float> left, right;
    bool operator==(const Stereo&) const = default;
};

// The knobs every render starts from: both speeds away from their defaults,
// so that a free oscillator would be heard to differ.
constexpr double kKnobs[5] = {0.9, 0.3, 0.8, 0.45, 1.0};

// The ProcessContext and the CLAP transport record of a report: the CLAP
// record's fixed point position is the VST 3 position, so that both editions
// are told the very same song position.
clap_event_transport_t clapTransportOf(const Report& r) {
    uint32_t flags = 0;
    if (r.state & ProcessContext::kPlaying) flags |= CLAP_TRANSPORT_IS_PLAYING;
    if (r.state & ProcessContext::kProjectTimeMusicValid) flags |= CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
    if (r.state & ProcessContext::kTempoValid) flags |= CLAP_TRANSPORT_HAS_TEMPO;
    return claptest::transportAt(r.quarters, r.tempo, flags);
}

ProcessContext contextOf(const Report& r) {
    const clap_event_transport_t t = clapTransportOf(r);
    ProcessContext c{};
    c.state = r.state;
    c.sampleRate = kRate;
    c.projectTimeMusic = std::isfinite(r.quarters) && std::fabs(r.quarters) < 1e9
                             ? double(t.song_pos_beats) / double(CLAP_BEATTIME_FACTOR)
                             : r.quarters;
    c.tempo = r.tempo;
    c.projectTimeSamples = r.frame;
    // A bar position that is no bar start (Ardour's): it must not matter.
    c.barPositionMusic = 4.0 * 7;
    return c;
}

// The VST 3 edition's render; the syncs set through setParamNormalized or
// through points at offset 0 of the first block.
Stereo renderVst3(int32_t tremoloSync, int32_t pannerSync, const std::vector<Block>& blocks,
                  bool syncsThroughController = false) {
    std::string error;
    LoadedInstance l = loadInstance(PULSEWANE_VST3, error);
    EXPECT_TRUE(l.instance) << error;
    if (!l.instance || !l.instance->start(kRate, 8192)) return {};
    if (syncsThroughController) {
        EXPECT_EQ(l.instance->controller->setParamNormalized(kTremoloSync, tremoloSync / 16.0), kResultOk);
        EXPECT_EQ(l.instance->controller->setParamNormalized(kPannerSync, pannerSync / 16.0), kResultOk);
    }
    Stereo out;
    bool first = true;
    for (const Block& b : blocks) {
        ParameterChanges changes;
        if (first) {
            for (ParamID id = 0; id < 5; ++id) changes.add(id, 0, kKnobs[id]);
            if (!syncsThroughController) {
                changes.add(kTremoloSync, 0, tremoloSync / 16.0);
                changes.add(kPannerSync, 0, pannerSync / 16.0);
            }
        }
        if (b.change) changes.add(b.change->sync ? kPannerSync : kTremoloSync, b.change->offset, b.change->entry / 16.0);
        first = false;
        std::vector<float> inL(size_t(b.frames), 0.5f), inR(size_t(b.frames), -0.25f), outL(size_t(b.frames)),
            outR(size_t(b.frames));
        float* in[2] = {inL.data(), inR.data()};
        float* o[2] = {outL.data(), outR.data()};
        ProcessContext context{};
        if (b.report) context = contextOf(*b.report);
        EXPECT_EQ(l.instance->process(in, o, b.frames, &changes, nullptr, kRealtime, b.report ? &context : nullptr),
                  kResultOk);
        out.left.insert(out.left.end(), outL.begin(), outL.end());
        out.right.insert(out.right.end(), outR.begin(), outR.end());
    }
    return out;
}

Stereo renderClap(int32_t tremoloSync, int32_t pannerSync, const std::vector<Block>& blocks) {
    std::string error;
    auto module = claptest::ClapModule::load(PULSEWANE_CLAP, error);
    EXPECT_TRUE(module) << error;
    if (!module) return {};
    claptest::TestHost host;
    auto instance = claptest::Instance::create(*module, host);
    EXPECT_TRUE(instance);
    if (!instance) return {};
    claptest::EventList events;
    for (clap_id id = 0; id < 5; ++id) events.paramValue(0, id, kKnobs[id]);
    events.paramValue(0, kClapSyncs[0], tremoloSync);
    events.paramValue(0, kClapSyncs[1], pannerSync);
    instance->params()->flush(instance->plugin(), events.list(), nullptr);
    EXPECT_TRUE(instance->activate(kRate, 1, 8192));
    instance->startProcessing();
    Stereo out;
    for (const Block& b : blocks) {
        claptest::EventList change;
        if (b.change) change.paramValue(uint32_t(b.change->offset), kClapSyncs[b.change->sync], b.change->entry);
        std::vector<float> l(size_t(b.frames), 0.5f), r(size_t(b.frames), -0.25f);
        float* io[2] = {l.data(), r.data()};
        clap_event_transport_t t{};
        if (b.report) t = clapTransportOf(*b.report);
        instance->process(io, io, uint32_t(b.frames), change.list(), nullptr, b.report ? &t : nullptr);
        out.left.insert(out.left.end(), l.begin(), l.end());
        out.right.insert(out.right.end(), r.begin(), r.end());
    }
    return out;
}

TEST(Vst3Sync, TwoListsOfTheNoteValuesUnderTheClapEditionsNamesAndTexts) {
    std::string error;
    LoadedInstance l = loadInstance(PULSEWANE_VST3, error);
    ASSERT_TRUE(l.instance) << error;
    auto module = claptest::ClapModule::load(PULSEWANE_CLAP, error);
    ASSERT_TRUE(module) << error;
    claptest::TestHost host;
    auto clap = claptest::Instance::create(*module, host);
    ASSERT_TRUE(clap);
    IEditController* c = l.instance->controller;
    for (int32_t k = 0; k < 2; ++k) {
        ParameterInfo info{};
        ASSERT_EQ(c->getParameterInfo(6 + k, info), kResultOk);
        clap_param_info_t clapInfo{};
        ASSERT_TRUE(clap->params()->get_info(clap->plugin(), 5u + uint32_t(k), &clapInfo));
        EXPECT_EQ(info.id, k ? kPannerSync : kTremoloSync);
        EXPECT_EQ(narrow(info.title), clapInfo.name);
        EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsList);
        EXPECT_EQ(info.stepCount, 16);
        EXPECT_EQ(info.defaultNormalizedValue, 0.0);
        EXPECT_EQ(c->getParamNormalized(info.id), 0.0);
        for (int32_t entry = 0; entry <= 16; ++entry) {
            char clapText[256] = {};
            ASSERT_TRUE(clap->params()->value_to_text(clap->plugin(), clapInfo.id, entry, clapText, sizeof clapText));
            const std::string text = l.instance->parameterText(info.id, entry / 16.0);
            EXPECT_EQ(text, clapText) << entry;
            // Nearby values (a host's rounding) show the same entry.
            EXPECT_EQ(l.instance->parameterText(info.id, entry / 16.0 + 0.01), text) << entry;
            std::u16string w = wide(text);
            double back = -1.0;
            ASSERT_EQ(c->getParamValueByString(info.id, w.data(), back), kResultOk) << text;
            EXPECT_EQ(back, entry / 16.0) << text;
            EXPECT_EQ(c->normalizedParamToPlain(info.id, back), entry);
            EXPECT_EQ(c->plainParamToNormalized(info.id, entry), back);
            ASSERT_EQ(c->setParamNormalized(info.id, back), kResultOk);
            EXPECT_EQ(c->getParamNormalized(info.id), back);
        }
        // Other spellings the CLAP edition takes, and the entry's number.
        for (auto [typed, entry] : {std::pair{"free", 0}, {"1/8T", 0}, {"1/4.", 0}, {"7", 7}}) {
            double clapValue = -1.0;
            ASSERT_TRUE(clap->params()->text_to_value(clap->plugin(), clapInfo.id, typed, &clapValue)) << typed;
            std::u16string w = wide(typed);
            double back = -1.0;
            ASSERT_EQ(c->getParamValueByString(info.id, w.data(), back), kResultOk) << typed;
            EXPECT_EQ(back, clapValue / 16.0) << typed;
            if (entry) {
                EXPECT_EQ(clapValue, entry);
            }
        }
        double untouched = 0.5;
        for (const char* bad : {"", "1/3", "17", "-1", "fast"}) {
            std::u16string w = wide(bad);
            EXPECT_NE(c->getParamValueByString(info.id, w.data(), untouched), kResultOk) << bad;
        }
        EXPECT_EQ(untouched, 0.5);
        String128 none{};
        EXPECT_NE(c->getParamStringByValue(info.id, std::nan(""), none), kResultOk);
        EXPECT_NE(c->setParamNormalized(info.id, std::nan("")), kResultOk);
    }
}

// A song of rolls, a locate, a tempo change, a stop, a null context and a
// sync changed mid-block: to the bit the CLAP edition's.
TEST(Vst3Sync, SyncedOutputIsTheClapEditionsForTheSameTransport) {
    std::vector<Block> song = roll(1.5, 120.0, repeat(512, 6));
    song[3].change = SyncChange{0, 300, 11};
    append(song, roll(33.25, 97.3, {700, 1, 333, 1024}));
    append(song, roll(40.0, 97.3, repeat(256, 3), ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid));
    song.push_back({400, std::nullopt, SyncChange{1, 17, 0}});
    append(song, roll(-2.0, 150.0, repeat(480, 4)));
    struct Case {
        int32_t tremolo, panner;
        bool throughController;
    };
    for (Case c : {Case{3, 0, false}, Case{0, 9, true}, Case{7, 14, false}, Case{16, 1, true}}) {
        const Stereo vst3 = renderVst3(c.tremolo, c.panner, song, c.throughController);
        const Stereo clap = renderClap(c.tremolo, c.panner, song);
        ASSERT_FALSE(vst3.left.empty());
        EXPECT_TRUE(vst3 == clap) << c.tremolo << " " << c.panner;
    }
}

TEST(Vst3Sync, BlockSplitsGiveTheSameOutput) {
    const Stereo whole = renderVst3(5, 12, roll(2.25, 131.0, repeat(1024, 8)));
    const Stereo cut = renderVst3(5, 12, roll(2.25, 131.0, {1, 100, 377, 64, 1, 2000, 999, 3000, 1650}));
    ASSERT_EQ(whole.left.size(), 8192u);
    EXPECT_TRUE(whole == cut);
}

// Positions rounded to ticks, frames exact: whatever the blocks, the
// samples of the song's exact course (positions to the 31st bit, a frame
// count left at 0), from the song's start, from a later frame and from a
// pre-roll.
TEST(Vst3Sync, PositionsRoundedToTicksKeepTheExactCourseOfTheFrameCount) {
    const double bpm = 97.0;  // a tick is 15.5 frames
    for (int64_t start : {int64_t(0), int64_t(100000), int64_t(-768)}) {
        const Stereo exact = renderVst3(5, 12, roll(double(start) * bpm / (60.0 * kRate), bpm, repeat(1024, 12)));
        ASSERT_EQ(exact.left.size(), 12288u);
        EXPECT_TRUE(renderVst3(5, 12, tickRounded(start, bpm, repeat(1024, 12))) == exact) << "from frame " << start;
        EXPECT_TRUE(renderVst3(5, 12, tickRounded(start, bpm, {1, 100, 377, 64, 1, 2000, 999, 3000, 1650, 4096})) ==
                    exact)
            << "from frame " << start;
    }
}

// A loop back by frames replays the loop's samples to the bit, in other
// blocks than the first pass.
TEST(Vst3Sync, ALoopJumpWithPositionsRoundedToTicksReplaysTheLoopToTheBit) {
    std::vector<Block> song = tickRounded(0, 131.0, repeat(1024, 40));
    std::vector<int32_t> again;
    const int32_t sizes[3] = {700, 3, 1500};
    for (int32_t left = 40960 - 12345, k = 0; left > 0; ++k) {
        const int32_t n = std::min(left, sizes[k % 3]);
        again.push_back(n);
        left -= n;
    }
    append(song, tickRounded(12345, 131.0, again));
    const Stereo out = renderVst3(13, 9, song);
    ASSERT_EQ(out.left.size(), 40960u + 28615u);
    const auto first = out.left.begin() + 12345, second = out.left.begin() + 40960;
    EXPECT_TRUE(std::equal(second, out.left.end(), first));
    EXPECT_TRUE(std::equal(out.right.begin() + 40960, out.right.end(), out.right.begin() + 12345));
}

// Stopped, or with no context, the clock runs on at the last tempo: the
// same sound as rolling on.
TEST(Vst3Sync, StoppedTransportRunsOn) {
    const Stereo rolling = renderVst3(8, 4, roll(3.0, 110.0, repeat(512, 10)));
    for (bool nullContext : {false, true}) {
        std::vector<Block> song = roll(3.0, 110.0, repeat(512, 4));
        const double stoppedAt = 3.0 + 4 * 512 * 110.0 / (60.0 * kRate);
        for (int i = 0; i < 6; ++i)
            song.push_back({512, nullContext ? std::nullopt
                                             : std::optional<Report>(Report{kAll & ~uint32_t(ProcessContext::kPlaying),
                                                                            stoppedAt, 110.0})});
        EXPECT_TRUE(renderVst3(8, 4, song) == rolling) << nullContext;
    }
}

TEST(Vst3Sync, TempoValuesThatMakeNoSenseAreIgnored) {
    const Stereo good = renderVst3(6, 10, roll(0.0, 100.0, repeat(512, 9)));
    std::vector<Block> song = roll(0.0, 100.0, repeat(512, 9));
    const double bad[] = {std::nan(""), 0.0, -3.0, 1e6, std::numeric_limits<double>::infinity(), 999.5};
    for (size_t i = 0; i < std::size(bad); ++i) song[i + 2].report->tempo = bad[i];
    EXPECT_TRUE(renderVst3(6, 10, song) == good);
    // Tempo valid unflagged: the value is not read.
    std::vector<Block> unflagged = roll(0.0, 100.0, repeat(512, 9));
    for (size_t i = 2; i < 8; ++i) {
        unflagged[i].report->state &= ~uint32_t(ProcessContext::kTempoValid);
        unflagged[i].report->tempo = 180.0;
    }
    EXPECT_TRUE(renderVst3(6, 10, unflagged) == good);
}

// Both free, the transport changes nothing: the sound without a context,
// which the other tests hold against the VST 2 edition's.
TEST(Vst3Sync, BothFreeIgnoresTheTransport) {
    std::vector<Block> plain;
    for (int i = 0; i < 6; ++i) plain.push_back({512, std::nullopt});
    const Stereo without = renderVst3(0, 0, plain);
    std::vector<Block> song = roll(5.0, 90.0, repeat(512, 3));
    append(song, roll(64.0, 170.0, repeat(512, 3)));
    EXPECT_TRUE(renderVst3(0, 0, song) == without);
}

// A sync set once blocks ran with both stages on Free, each way a host sets
// one: a point at its offset, setParamNormalized between blocks, a
// processor state; and back to Free. A synced oscillator's samples are the
// song position's alone: from each change on, those of an instance synced
// from the start, and after a return to Free no longer.
TEST(Vst3Sync, ASyncSetOnceBlocksRanFreeTakesEffectEveryWay) {
    constexpr int32_t kBlock = 500, kQuarterFrames = 24000;
    const std::vector<Block> song = roll(0.0, 120.0, repeat(kBlock, 6 * kQuarterFrames / kBlock));
    const Stereo synced = renderVst3(8, 0, song);
    std::string error;
    LoadedInstance l = loadInstance(PULSEWANE_VST3, error);
    ASSERT_TRUE(l.instance) << error;
    ASSERT_TRUE(l.instance->start(kRate, 8192));
    Stereo out;
    std::vector<uint8_t> syncedState;
    for (size_t b = 0; b < song.size(); ++b) {
        const int32_t at = int32_t(b) * kBlock;
        ParameterChanges changes;
        if (b == 0)
            for (ParamID id = 0; id < 5; ++id) changes.add(id, 0, kKnobs[id]);
        if (at == 1 * kQuarterFrames) changes.add(kTremoloSync, 100, 8 / 16.0);
        if (at == 2 * kQuarterFrames) changes.add(kTremoloSync, 200, 0.0);
        if (at == 3 * kQuarterFrames) {
            EXPECT_EQ(l.instance->controller->setParamNormalized(kTremoloSync, 8 / 16.0), kResultOk);
            syncedState = l.instance->componentState();
        }
        if (at == 4 * kQuarterFrames) {
            EXPECT_EQ(l.instance->controller->setParamNormalized(kTremoloSync, 0.0), kResultOk);
        }
        if (at == 5 * kQuarterFrames) {
            MemoryStream state(syncedState);
            EXPECT_EQ(l.instance->component->setState(&state), kResultOk);
        }
        std::vector<float> inL(kBlock, 0.5f), inR(kBlock, -0.25f), outL(kBlock), outR(kBlock);
        float* in[2] = {inL.data(), inR.data()};
        float* o[2] = {outL.data(), outR.data()};
        ProcessContext context = contextOf(*song[b].report);
        ASSERT_EQ(l.instance->process(in, o, kBlock, &changes, nullptr, kRealtime, &context), kResultOk);
        out.left.insert(out.left.end(), outL.begin(), outL.end());
        out.right.insert(out.right.end(), outR.begin(), outR.end());
    }
    const auto same = [&](size_t from, size_t to) {
        return std::equal(out.left.begin() + from, out.left.begin() + to, synced.left.begin() + from) &&
               std::equal(out.right.begin() + from, out.right.begin() + to, synced.right.begin() + from);
    };
    ASSERT_EQ(out.left.size(), synced.left.size());
    EXPECT_FALSE(same(0, 24100));
    EXPECT_TRUE(same(24100, 48200));
    EXPECT_FALSE(same(48200, 72000));
    EXPECT_TRUE(same(72000, 96000));
    EXPECT_FALSE(same(96000, 120000));
    EXPECT_TRUE(same(120000, 144000));
}

TEST(Vst3Sync, AsksForTempoPositionAndTransportState) {
    std::string error;
    LoadedInstance l = loadInstance(PULSEWANE_VST3, error);
    ASSERT_TRUE(l.instance) << error;
    IProcessContextRequirements* needs = nullptr;
    ASSERT_EQ(l.instance->component->queryInterface(kIProcessContextRequirementsIid.tuid(), reinterpret_cast<void**>(&needs)),
              kResultOk);
    ASSERT_TRUE(needs);
    EXPECT_EQ(needs->getProcessContextRequirements(), uint32_t(kNeedProjectTimeMusic | kNeedTempo | kNeedTransportState));
    needs->release();
}

}  // namespace
