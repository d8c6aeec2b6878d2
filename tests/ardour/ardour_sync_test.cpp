// Tremolo Sync of the LV2 and VST 3 editions in a real Ardour 7, headless: a session at
// 120 BPM in 4/4, the tremolo at full depth synced to 1/4 on a steady
// input, exported. The pulse's lowest points fall on the song's beats,
// every 24,000 frames at 48 kHz; an export from bar 3 is the export from
// bar 1 over the bars both cover, to the bit; a tempo change to 90 BPM at
// bar 3 in the session's tempo map moves the pulse with it. Ardour's own
// view of the two new parameters is printed for the record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/ardour/ArdourChecks.h"
#include "tests/ardour/Editions.h"
#include "tests/ardour/SteadyPulse.h"

#if defined(PULSEWANE_HAS_LV2) || defined(PULSEWANE_HAS_VST3)

namespace {

// An edition with the syncs, and what Ardour 7.3 makes of them. The number
// it gives Tremolo Sync among its parameters (Panner Sync is the next): the
// LV2 edition's sixth control input comes after the rate-code output, which
// Ardour counts; the VST 3 edition's program selector is no parameter to
// Ardour. Whether it lists the entries as scale points: for an LV2 port it
// reads them from the ports' lv2:scalePoint; for a VST 3 list it makes none
// (it shows the plug-in's own text of each value) and so, having no points,
// does not call the parameter an enumeration.
struct SyncEdition {
    const Edition* edition;
    int tremoloSyncParameter;
    bool listsScalePoints;
};

void PrintTo(const SyncEdition& sync, std::ostream* out) { *out << sync.edition->name; }

std::vector<SyncEdition> syncEditions() {
    std::vector<SyncEdition> editions;
#ifdef PULSEWANE_HAS_LV2
    editions.push_back({&lv2Edition(), 6, true});
#endif
#ifdef PULSEWANE_HAS_VST3
    editions.push_back({&vst3Edition(), 5, false});
#endif
    return editions;
}

constexpr int64_t kBar = 4 * 24000;  // 4/4 at 120 BPM
constexpr int64_t kFrames = 7 * kBar;
constexpr float kQuarterSync = 8.0f;  // the entry of 1/4

ArdourJob syncedJob(const Edition& edition) {
    ArdourJob job;
    job.edition = &edition;
    job.input = steadyInput(kFrames);
    // Tremolo depth 1, panner depth 0, mix 1, Tremolo Sync 1/4 (control
    // input 5 of either edition: make_session.lua counts inputs only).
    job.settings = {{0, 1.0f}, {2, 0.0f}, {4, 1.0f}, {5, kQuarterSync}};
    return job;
}

// The frame of the quietest millisecond of the tone (right channel) in
// [from, to), by its peak: the envelope as an ear follows it.
int64_t quietestToneIn(const Audio& audio, int64_t from, int64_t to) {
    const std::vector<float>& right = audio.channels[1];
    int64_t best = from;
    float bestPeak = INFINITY;
    for (int64_t start = from; start + 48 <= to && start + 48 <= int64_t(right.size()); start += 48) {
        float peak = 0.0f;
        for (int64_t i = start; i < start + 48; ++i) peak = std::max(peak, std::fabs(right[i]));
        if (peak < bestPeak) bestPeak = peak, best = start;
    }
    return best;
}

void printLowest(const char* what, const Audio& audio, const std::vector<int64_t>& beats,
                 int64_t exportStart) {
    std::cout << what << ": lowest points at frames";
    for (size_t k = 0; k < beats.size(); ++k) {
        const int64_t before = k > 0 ? (beats[k] - beats[k - 1]) / 2 : 0;
        const int64_t after = k + 1 < beats.size() ? (beats[k + 1] - beats[k]) / 2 : 12000;
        const int64_t at = lowestIn(audio, beats[k] - before, beats[k] + after);
        std::cout << " " << at + exportStart << " (" << audio.channels[0][at] << ")";
    }
    std::cout << "\n" << what << ": the tone's quietest millisecond starts at frames";
    for (size_t k = 1; k < beats.size(); ++k)
        std::cout << " " << quietestToneIn(audio, beats[k] - 12000, beats[k] + 12000) + exportStart;
    std::cout << "\n";
}

std::vector<int64_t> beatsEvery(int64_t first, int64_t step, int64_t end) {
    std::vector<int64_t> beats;
    for (int64_t b = first; b < end; b += step) beats.push_back(b);
    return beats;
}

// The export from bar 1 at 120 BPM, made once per edition and shared by
// the cases of that edition that run in one process.
class ArdourSync : public ::testing::TestWithParam<SyncEdition> {
protected:
    static const ArdourResult& fromBar1() {
        static std::map<std::string, std::unique_ptr<ArdourResult>> made;
        const Edition& edition = *GetParam().edition;
        std::unique_ptr<ArdourResult>& result = made[edition.name];
        if (!result) {
            ArdourHome home;
            ArdourJob job = syncedJob(edition);
            job.inspectScript = "sync_parameters.lua";
            result = std::make_unique<ArdourResult>(renderInArdour(home, job));
            logRun(*result);
            std::cout << "Ardour's view of the " << edition.name << " edition's control inputs:\n";
            for (const std::string& line : result->scriptReport) std::cout << "  " << line << "\n";
        }
        return *result;
    }
};

// Ardour's view: both syncs as integers 0..16 after the five knobs, with
// the note values as scale points where it lists them. Its Lua binding of
// the scale points answers only a part of them, a different part now and
// then: each it does answer must be ours.
TEST_P(ArdourSync, ArdourListsBothSyncsAsIntegerListsOfTheNoteValues) {
    const char* labels[17] = {"Free",  "4/1",   "2/1",    "1/1",  "1/2 D",  "1/2",
                              "1/2 T", "1/4 D", "1/4",    "1/4 T", "1/8 D", "1/8",
                              "1/8 T", "1/16 D", "1/16", "1/16 T", "1/32"};
    const int first = GetParam().tremoloSyncParameter;
    const std::string enumeration = GetParam().listsScalePoints ? "true" : "false";
    const std::pair<std::string, const char*> expected[2] = {
        {std::to_string(first) + "|Tremolo Sync|0|16|" + enumeration + "|true|", "Tremolo Sync"},
        {std::to_string(first + 1) + "|Panner Sync|0|16|" + enumeration + "|true|", "Panner Sync"}};
    std::vector<std::string> syncs;
    for (const std::string& line : fromBar1().scriptReport)
        if (line.find("Sync|") != std::string::npos) syncs.push_back(line);
    ASSERT_EQ(syncs.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        const std::string head = expected[k].first;
        ASSERT_EQ(syncs[k].substr(0, head.size()), head) << syncs[k];
        std::string points = syncs[k].substr(head.size());
        size_t listed = 0;
        for (size_t at = 0; at < points.size();) {
            size_t comma = points.find(',', at);
            if (comma == std::string::npos) comma = points.size();
            const std::string point = points.substr(at, comma - at);
            const size_t eq = point.rfind('=');
            ASSERT_NE(eq, std::string::npos) << point;
            const int value = std::stoi(point.substr(eq + 1));
            ASSERT_TRUE(value >= 0 && value <= 16) << point;
            EXPECT_EQ(point.substr(0, eq), labels[value]) << expected[k].second;
            ++listed;
            at = comma + 1;
        }
        if (GetParam().listsScalePoints) {
            EXPECT_GE(listed, 8u) << syncs[k];
        } else {
            EXPECT_EQ(listed, 0u) << syncs[k];
        }
    }
}

TEST_P(ArdourSync, TheLowestPointsFallOnTheBeatsEvery24000Frames) {
    const Audio& audio = fromBar1().exported;
    ASSERT_EQ(audio.frames(), size_t(kFrames));
    const std::vector<int64_t> beats = beatsEvery(0, 24000, kFrames);
    printLowest("120 BPM from bar 1", audio, beats, 0);
    // The table's first entry (silence) spans the beat's frame and the next.
    for (size_t k = 0; k < beats.size(); ++k) {
        const int64_t offset = offsetsFromBeats(audio, beats)[k];
        EXPECT_TRUE(offset == 0 || offset == 1) << "beat " << k << " lowest at " << beats[k] + offset;
        EXPECT_LE(std::fabs(audio.channels[0][beats[k]]), kExportTolerance) << "beat " << k;
    }
    // Half way between beats, the whole input.
    EXPECT_NEAR(audio.channels[0][12000 + 3 * 24000], 0.5f, kExportTolerance);
}

TEST_P(ArdourSync, AnExportFromBar3IsTheExportFromBar1OverTheSharedBarsToTheBit) {
    ArdourHome home;
    ArdourJob job = syncedJob(*GetParam().edition);
    job.rangeStart = 2 * kBar;  // bar 3
    ArdourResult fromBar3 = renderInArdour(home, job);
    logRun(fromBar3);
    const Audio& whole = fromBar1().exported;
    const Audio& later = fromBar3.exported;
    ASSERT_EQ(later.frames(), size_t(kFrames - 2 * kBar));
    printLowest("120 BPM from bar 3", later, beatsEvery(0, 24000, int64_t(later.frames())), 2 * kBar);
    for (int c = 0; c < 2; ++c) {
        size_t differ = 0;
        for (size_t i = 0; i < later.frames(); ++i)
            if (std::memcmp(&later.channels[c][i], &whole.channels[c][i + 2 * kBar], 4) != 0) ++differ;
        EXPECT_EQ(differ, 0u) << "channel " << c << ": frames that differ from the export from bar 1";
    }
}

TEST_P(ArdourSync, ATempoChangeTo90AtBar3MovesThePulse) {
    ArdourHome home;
    ArdourJob job = syncedJob(*GetParam().edition);
    job.tempoChangeBar = 3;
    job.tempoChangeBpm = 90.0;
    ArdourResult result = renderInArdour(home, job);
    logRun(result);
    const Audio& audio = result.exported;
    ASSERT_EQ(audio.frames(), size_t(kFrames));
    // 24,000 frames a beat before bar 3, 32,000 from there on.
    std::vector<int64_t> beats = beatsEvery(0, 24000, 2 * kBar);
    for (int64_t b : beatsEvery(2 * kBar, 32000, kFrames)) beats.push_back(b);
    printLowest("120 then 90 BPM", audio, beats, 0);
    // Ardour 7.3 sends no position at the tempo change inside its cycle;
    // the next cycle's, rounded to its ticks (1/1920 beat, 16.7 frames at
    // 90 BPM), places the pulse from there on: every beat after the change
    // is off by the same few frames, at most half a tick. (Its frame count
    // cannot place it better: past a tempo change the count no longer says
    // where the song is. Seen: the report at frame 192,512 says 8 quarters
    // and 31 ticks where the song is at 30.72, 4.7 frames ahead.)
    const std::vector<int64_t> offsets = offsetsFromBeats(audio, beats);
    const size_t change = size_t(2 * kBar / 24000);
    for (size_t k = 0; k < beats.size(); ++k) {
        if (k <= change) {
            EXPECT_TRUE(offsets[k] == 0 || offsets[k] == 1)
                << "beat at " << beats[k] << ": lowest at " << beats[k] + offsets[k];
        } else {
            EXPECT_LE(std::abs(offsets[k]), 9) << "beat at " << beats[k] << ": lowest at " << beats[k] + offsets[k];
            EXPECT_LE(std::abs(offsets[k] - offsets[change + 1]), 1)
                << "beat at " << beats[k] << ": lowest at " << beats[k] + offsets[k];
        }
    }
    std::cout << "after the change the lowest points lie " << offsets[change + 1]
              << " frames from the beats at 90 BPM\n";
    // Before the change, the export at 120 BPM throughout, to the bit.
    EXPECT_EQ(std::memcmp(audio.channels[0].data(), fromBar1().exported.channels[0].data(),
                          2 * kBar * sizeof(float)),
              0);
}

INSTANTIATE_TEST_SUITE_P(Editions, ArdourSync, ::testing::ValuesIn(syncEditions()),
                         [](const auto& info) { return info.param.edition->name; });

}  // namespace

#endif
