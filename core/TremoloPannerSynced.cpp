// The audio with one or both oscillators placed by the song position. Only
// where a table index comes from differs from the free processing
// (TremoloPannerProcess.cpp): each synced index is computed afresh from its frame's song
// position, so the samples go one at a time, through the same written steps
// of each sample, and a free oscillator beside a synced one takes its
// written float steps.
#include <cmath>

#include "core/TremoloPanner.h"
#include "core/note_values.h"
#include "core/oscillator.h"
#include "core/sample_steps.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// Where a synced oscillator's free steps go on from after the block: its
// phase at the next frame's song position, as the float the free oscillator
// keeps (never the table's length, which a phase just below it can round
// to).
template <int32_t Length>
void placeAt(Oscillator<Length>& o, double quarters, double cycle) {
    float phase = static_cast<float>(syncedPhase(quarters, cycle, Length));
    if (!(phase < static_cast<float>(Length))) phase = std::nextafter(static_cast<float>(Length), 0.0f);
    o.phase = phase;
    o.index = static_cast<int32_t>(phase);
}

}  // namespace

template <bool Tremolo, bool Panner>
void TremoloPanner::runSyncedBlock(const float* inL, const float* inR, float* outL, float* outR,
                                   int32_t frames, float tremoloIncrement, float pannerIncrement,
                                   double tremoloCycle, double pannerCycle,
                                   const SongClock& clock) {
    // The float state, brought up to date, is where each oscillator
    // stands; the kept runs are taken up again from it by the next free
    // block.
    forgetCourse();
    tremolo.settle();
    panner.settle();
    Oscillator<kTremoloTableSize> t{tremolo.oscillator.phase, tremolo.oscillator.index, tremoloIncrement};
    Oscillator<kPannerTableSize> p{panner.oscillator.phase, panner.oscillator.index, pannerIncrement};
    const bool tremoloSynced = tremoloCycle > 0.0;
    const bool pannerSynced = pannerCycle > 0.0;
    const float* tTable = table;
    const float* pTable = table;
    const SampleShared shared{knob(kTremoloDepth), knob(kPannerDepth), knob(kMix)};
    for (int32_t i = 0; i < frames; ++i) {
        float tremoloEntry = 0.0f;
        float pannerEntry = 0.0f;
        if (Tremolo || Panner) {
            const double quarters = tremoloSynced || pannerSynced ? clock.quartersAt(i) : 0.0;
            if constexpr (Tremolo)
                tremoloEntry = tTable[tremoloSynced
                                          ? syncedTableIndex(quarters, tremoloCycle, kTremoloTableSize)
                                          : t.index];
            if constexpr (Panner)
                pannerEntry = pTable[pannerSynced
                                         ? syncedTableIndex(quarters, pannerCycle, kPannerTableSize)
                                         : p.index];
        }
        float left = inL[i];
        float right = inR[i];
        runSampleSteps<Tremolo, Panner>(left, right, shared, tremoloEntry, pannerEntry);
        outL[i] = left;
        outR[i] = right;
        if constexpr (Tremolo)
            if (!tremoloSynced) t.advanceAnyIncrement();
        if constexpr (Panner)
            if (!pannerSynced) p.advanceAnyIncrement();
    }
    const double after = clock.quartersAt(frames);
    if (tremoloSynced) placeAt(t, after, tremoloCycle);
    if (pannerSynced) placeAt(p, after, pannerCycle);
    tremolo.oscillator.phase = t.phase;
    tremolo.oscillator.index = t.index;
    tremolo.held = false;
    panner.oscillator.phase = p.phase;
    panner.oscillator.index = p.index;
    panner.held = false;
}

void TremoloPanner::process(const float* inL, const float* inR, float* outL, float* outR,
                            int32_t frames, float f, const SongClock& clock) {
    const double tremoloCycle = quartersPerCycle(tremoloSync.load(relaxed));
    const double pannerCycle = quartersPerCycle(pannerSync.load(relaxed));
    if (tremoloCycle == 0.0 && pannerCycle == 0.0) {
        process(inL, inR, outL, outR, frames, f);
        return;
    }
    if (frames <= 0) return;

    // A free stage runs as in the free processing; a synced one whenever it
    // has a depth, its speed not being looked at.
    const float tSpeed = knob(kTremoloSpeed).load(relaxed);
    const float pSpeed = knob(kPannerSpeed).load(relaxed);
    const bool tremoloRuns =
        (tremoloCycle > 0.0 || tSpeed > 0.0f) && knob(kTremoloDepth).load(relaxed) > 0.0f;
    const bool pannerRuns =
        knob(kPannerDepth).load(relaxed) > 0.0f && (pannerCycle > 0.0 || pSpeed > 0.0f);
    const float tremoloIncrement = (tSpeed * 10.0f) * f;
    const float pannerIncrement = f * (pSpeed * 10.0f);
    if (tremoloRuns && pannerRuns)
        runSyncedBlock<true, true>(inL, inR, outL, outR, frames, tremoloIncrement,
                                   pannerIncrement, tremoloCycle, pannerCycle, clock);
    else if (tremoloRuns)
        runSyncedBlock<true, false>(inL, inR, outL, outR, frames, tremoloIncrement,
                                    pannerIncrement, tremoloCycle, pannerCycle, clock);
    else if (pannerRuns)
        runSyncedBlock<false, true>(inL, inR, outL, outR, frames, tremoloIncrement,
                                    pannerIncrement, tremoloCycle, pannerCycle, clock);
    else
        runSyncedBlock<false, false>(inL, inR, outL, outR, frames, tremoloIncrement,
                                     pannerIncrement, tremoloCycle, pannerCycle, clock);
}
