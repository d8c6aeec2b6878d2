// The audio: a tremolo and then an auto-panner, in place on the output.
//
// The written order is "copy the block, run the tremolo over it, then the
// panner over the tremolo's result". Each output sample depends only on its
// own input sample and on the two oscillators' positions, so the passes are
// fused into one loop over groups of samples in vector registers (four in
// SSE, eight in AVX where the processor has it). The oscillators' float
// steps are taken on whole numbers (oscillator.h), which gives the same
// phases without a chain of float adds. Every product and sum is still the
// one the written steps make, in their order and in single precision, so
// the output is identical to the bit. Depths and mix are read for every
// sample, speeds and the rate factor once per block.
#include <bit>
#include <cstdint>
#include <type_traits>

#include "core/TremoloPanner.h"
#include "core/group_steps.h"
#include "core/lanes.h"
#include "core/oscillator.h"
#include "core/sample_steps.h"
#include "core/vector_width.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

using TremoloOscillator = Oscillator<TremoloPanner::kTremoloTableSize>;
using PannerOscillator = Oscillator<TremoloPanner::kPannerTableSize>;

using Shared = SampleShared;

// One sample through the stages as written (sample_steps.h); the vector
// loop computes exactly this for a group of samples at a time.
template <bool Tremolo, bool Panner>
inline void runSample(float& left, float& right, const Shared& shared, float tremoloEntry,
                      float pannerEntry) {
    runSampleSteps<Tremolo, Panner>(left, right, shared, tremoloEntry, pannerEntry);
}

// Samples one at a time with the written oscillator steps for any increment
// (one of a whole table length or more). `table` is the panner's; the
// tremolo's is its beginning.
template <bool Tremolo, bool Panner>
void runSamples(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                const Shared& shared, const float* table, TremoloOscillator& t,
                PannerOscillator& p) {
    for (int32_t i = 0; i < frames; ++i) {
        float left = inL[i];
        float right = inR[i];
        runSample<Tremolo, Panner>(left, right, shared, Tremolo ? table[t.index] : 0.0f,
                                   Panner ? table[p.index] : 0.0f);
        outL[i] = left;
        outR[i] = right;
        if constexpr (Tremolo) t.advanceAnyIncrement();
        if constexpr (Panner) p.advanceAnyIncrement();
    }
}

// A group whose reads of the depths and the mix did not all agree: each
// sample takes its own. `block` holds the three side by side; the loop
// passes the one address, which it keeps at hand anyway.
template <bool Tremolo, bool Panner, int Width>
[[gnu::noinline]] void groupWithOwnReads(const float* inL, const float* inR, float* outL,
                                         float* outR, const std::atomic<float>* block,
                                         const float* tremoloEntries, const float* pannerEntries) {
    const Shared shared{block[0], block[1], block[2]};
    for (int j = 0; j < Width; ++j) {
        float left = inL[j];
        float right = inR[j];
        runSample<Tremolo, Panner>(left, right, shared, Tremolo ? tremoloEntries[j] : 0.0f,
                                   Panner ? pannerEntries[j] : 0.0f);
        outL[j] = left;
        outR[j] = right;
    }
}

// A group's indices where the run cannot take its steps in one stride (the
// phase leaves its binade or wraps): the steps one at a time, and the run of
// the binade where they end. Kept out of line, so that the vector loop's
// registers are its own.
template <int32_t Length>
[[gnu::noinline]] void crossSteps(KeptOscillator<Length>& r, int64_t* index, int steps) {
    if (r.run.exact) {
        UlpRun<Length>& run = r.run;
        for (int k = 0; k < steps; ++k) {
            index[k] = run.position >> UlpRun<Length>::kPoint;
            if (run.position < run.below(1)) {
                run.position += run.step;
            } else {
                run.stepExactly();
                run.settle();
            }
        }
        return;
    }
    for (int k = 0; k < steps; ++k) {
        index[k] = r.oscillator.index;
        r.oscillator.advance();
    }
    r.run.takeUp(r.oscillator);
}

// GCC builds the plug-in and inlines the eight-lane loop whole into its AVX
// function; clang, which builds only the fuzzing target, gets four lanes.
// So does a build without optimization: GCC then inlines nothing, and the
// loop, compiled for any x86-64, would call the AVX operations with its
// vectors passed another way than they take them.
#if defined(__clang__) || !defined(__OPTIMIZE__)
constexpr bool kEightLanesBuilt = false;
#else
constexpr bool kEightLanesBuilt = true;
#endif

// Asked once, when the plug-in is loaded.
const bool processorHasAvx = [] {
    __builtin_cpu_init();
    return kEightLanesBuilt && __builtin_cpu_supports("avx") != 0;
}();

std::atomic<int32_t> lanesInUse{processorHasAvx ? Lanes8::kWidth : Lanes4::kWidth};

// The frames the free processing of a running stage leaves as they come.
[[gnu::noinline]] void copyThrough(const float* inL, const float* inR, float* outL, float* outR,
                                   int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        outL[i] = inL[i];
        outR[i] = inR[i];
    }
}

}  // namespace

// The vector loops of the free processing, one function for each width and
// each set of running stages, all of them reached through one table.
//
// A group of samples at a time: its table reads, its values' reads, then
// its arithmetic, in vector registers. The frames past the last whole group
// (the tail) are one more group. In a block of a group or more it is the
// whole group that ends with the block, which overlaps the one before it
// and gives the frames they share the same bits again. In a shorter block,
// and in the full loop, it is loaded with silence in the lanes past the
// tail and only the tail is stored. Either way the oscillators move on by
// exactly the block's steps, each frame gets the very sums and products a
// whole group's frame gets, and nothing is read or written past the
// caller's blocks.
//
// Each block first tries the plain loop, which has no call in it: it takes
// a block whose runs stay in their binades and inside the table to its end,
// checked once before it starts, and whose groups all read the values it
// read first. Where either fails, it hands the rest of the block, from the
// group where it stopped, to the full loop, which steps across binades and
// takes a group's own reads out of line. Until there every run moved by
// whole strides of its one step, so its position where the full loop takes
// over is known exactly, and handing on changes no sample.
struct FreeLoops {
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
    // Group `g` of a block in the lanes `L` (the loop's own, or, for a
    // tail of up to four frames in eight lanes, four: the same values for
    // half the work), its first `count` frames loaded and stored, in place
    // between. `mix` takes the loaded channels and answers whether it
    // computed them.
    template <class L, class Mix>
    static inline bool inPlace(const float* inL, const float* inR, float* outL, float* outR,
                               int64_t g, int count, int width, Mix&& mix) {
        const int64_t i = width * g;
        const bool whole = count == L::kWidth;
        auto left = whole ? L::load(inL + i) : L::loadFirst(inL + i, count);
        auto right = whole ? L::load(inR + i) : L::loadFirst(inR + i, count);
        if (!mix(left, right)) [[unlikely]]
            return false;
        if (whole) {
            L::store(outL + i, left);
            L::store(outR + i, right);
        } else {
            L::storeFirst(outL + i, left, count);
            L::storeFirst(outR + i, right, count);
        }
        return true;
    }

    // The tail of a block in `Lanes`: `tail` frames after `groups` whole
    // groups, through `group(tag, g, count)`.
    template <class Lanes, class Group>
    static inline bool tailThrough(int64_t groups, int tail, Group&& group) {
        if constexpr (Lanes::kWidth == 8) {
            if (tail <= 4) return group(Lanes4{}, groups, tail);
        }
        return group(Lanes{}, groups, tail);
    }

    // The plain loop for a block with the stages that run compiled in,
    // their runs prepared, of the block shape `Shape`
    // (TremoloPanner::blockShape): the frame from which the full loop is to
    // take the block, or `frames` when it is done.
    template <class Lanes, bool Tremolo, bool Panner, int32_t Shape>
    static inline uint32_t plainGroups(TremoloPanner& sound, const float* inL, const float* inR,
                                       float* outL, float* outR, uint32_t frames) {
        using namespace group_steps;
        constexpr int W = Lanes::kWidth;
        constexpr int tPoint = UlpRun<TremoloPanner::kTremoloTableSize>::kPoint;
        constexpr int pPoint = UlpRun<TremoloPanner::kPannerTableSize>::kPoint;
        constexpr bool Short = Shape == TremoloPanner::kShorterThanAGroup;
        constexpr bool Tail = Shape == TremoloPanner::kGroupsAndTail;
        const int64_t groups = Short ? 0 : frames / W;
        const int tail = static_cast<int>(Short ? frames : frames % W);
        // The steps the block's groups read, a short block's whole group:
        // while the position after the last of them is below the run's
        // end, every group's lanes read entries inside the run.
        const int64_t steps = Short ? W : int64_t{frames};
        auto& tremolo = sound.tremolo;
        auto& panner = sound.panner;
        if constexpr (Tremolo)
            if (!tremolo.run.stays(steps)) return 0;
        if constexpr (Panner)
            if (!panner.run.stays(steps)) return 0;

        const std::atomic<float>* const block = sound.values;
        const float* table = sound.table;
        GroupValues<Lanes> values;
        values.take(block);
        const int64_t tStep = Tremolo ? tremolo.run.step : 0;
        const int64_t pStep = Panner ? panner.run.step : 0;
        int64_t tPosition = Tremolo ? tremolo.run.position : 0;
        int64_t pPosition = Panner ? panner.run.position : 0;

        // Group `g` in the lanes `tag` names, its first `count` frames
        // stored: false where its reads disagree with the values'.
        auto group = [&](auto tag, int64_t g, int count) {
            using L = decltype(tag);
            GroupEntries<L> e{L::zero(), L::zero()};
            if constexpr (Tremolo)
                readEntries<L, tPoint>(table, tPosition, tStep, count, e.tremolo);
            if constexpr (Panner) readEntries<L, pPoint>(table, pPosition, pStep, count, e.panner);
            return inPlace<L>(inL, inR, outL, outR, g, count, W, [&](auto& left, auto& right) {
                if (!readTheSame<Lanes, L, Tremolo, Panner>(block, values.expected)) return false;
                mixGroup<Lanes, L, Tremolo, Panner>(values, left, right, e);
                return true;
            });
        };
        // The runs moved back to where group `g` started, its `count` steps
        // taken, and its first frame.
        auto stopAt = [&](int64_t g, int count) {
            if constexpr (Tremolo) tremolo.run.position = tPosition - count * tStep;
            if constexpr (Panner) panner.run.position = pPosition - count * pStep;
            return static_cast<uint32_t>(W * g);
        };

        // With a tail, the last whole group is taken after the loop, so
        // that the block's last group can read its input before it writes.
        const int64_t looped = Tail ? groups - 1 : groups;
        for (int64_t g = 0; g < looped; ++g)
            if (!group(Lanes{}, g, W)) [[unlikely]]
                return stopAt(g, W);
        if constexpr (Short) {
            if (!tailThrough<Lanes>(0, tail, group)) [[unlikely]]
                return stopAt(0, tail);
        } else if constexpr (Tail) {
            // A block of a group or more ends in a whole group that takes
            // its last frames, so that no lane of it is loaded or stored
            // masked: it overlaps the group before, and computes the frames
            // they share again from the same input, entries and values,
            // which gives the same bits. Its input is read before the group
            // before writes, as the output may be the input's buffers.
            const auto lastLeft = Lanes::load(inL + frames - W);
            const auto lastRight = Lanes::load(inR + frames - W);
            if (!group(Lanes{}, groups - 1, W)) [[unlikely]]
                return stopAt(groups - 1, W);
            // That group, in the lanes `tag` names, ending with the tail's
            // `count` frames: false where its reads disagree with the
            // values', the runs then left where the tail starts.
            auto last = [&](auto tag, int64_t, int count) {
                using L = decltype(tag);
                constexpr int K = L::kWidth;
                const int64_t again = K - count;
                int64_t t = tPosition - again * tStep;
                int64_t p = pPosition - again * pStep;
                GroupEntries<L> e{L::zero(), L::zero()};
                if constexpr (Tremolo) readEntries<L, tPoint>(table, t, tStep, K, e.tremolo);
                if constexpr (Panner) readEntries<L, pPoint>(table, p, pStep, K, e.panner);
                auto left = Lanes::template lastAs<L>(lastLeft);
                auto right = Lanes::template lastAs<L>(lastRight);
                if (!readTheSame<Lanes, L, Tremolo, Panner>(block, values.expected)) return false;
                mixGroup<Lanes, L, Tremolo, Panner>(values, left, right, e);
                L::store(outL + frames - K, left);
                L::store(outR + frames - K, right);
                tPosition = t;
                pPosition = p;
                return true;
            };
            if (!tailThrough<Lanes>(groups, tail, last)) [[unlikely]]
                return stopAt(groups, 0);
        }
        if constexpr (Tremolo) tremolo.run.position = tPosition;
        if constexpr (Panner) panner.run.position = pPosition;
        return frames;
    }

    // The full loop for a block, or the rest of one, with the stages that
    // run compiled in, their runs prepared: any run, any reads. A group
    // whose steps leave their binade or wrap takes them one at a time, and
    // one whose reads disagree computes each sample with its own, both out
    // of line.
    template <class Lanes, bool Tremolo, bool Panner>
    static inline void fullGroups(TremoloPanner& sound, const float* inL, const float* inR,
                                  float* outL, float* outR, uint32_t frames) {
        using namespace group_steps;
        constexpr int W = Lanes::kWidth;
        const int64_t groups = frames / W;
        const int tail = static_cast<int>(frames % W);
        const std::atomic<float>* const block = sound.values;
        const float* table = sound.table;
        auto& tremolo = sound.tremolo;
        auto& panner = sound.panner;
        GroupValues<Lanes> values;
        values.take(block);

        // A group's table entries, and the run moved on past its first
        // `count` samples (a whole group's, or a tail's fewer). While the
        // position is below `below`, all W steps stay in the binade and
        // inside the table, so the lanes past `count` read entries that
        // exist; past it, they read entry 0.
        auto entries = [table](auto tag, auto& r, int64_t& position, int64_t& step, int64_t& below,
                               int count, auto& out) {
            using L = decltype(tag);
            constexpr int point = std::remove_reference_t<decltype(r.run)>::kPoint;
            if (position < below) [[likely]] {
                readEntries<L, point>(table, position, step, count, out);
                return;
            }
            int64_t k[L::kWidth];
            r.run.position = position;
            crossSteps(r, k, count);
            for (int j = count; j < L::kWidth; ++j) k[j] = 0;
            position = r.run.position;
            step = r.run.step;
            below = r.run.below(W);
            out = L::gather(table, k);
        };

        // Only a running stage's run is read and written back.
        int64_t tPosition = 0, tStep = 0, tBelow = 0, pPosition = 0, pStep = 0, pBelow = 0;
        if constexpr (Tremolo) {
            tPosition = tremolo.run.position;
            tStep = tremolo.run.step;
            tBelow = tremolo.run.below(W);
        }
        if constexpr (Panner) {
            pPosition = panner.run.position;
            pStep = panner.run.step;
            pBelow = panner.run.below(W);
        }

        auto group = [&](auto tag, int64_t g, int count) {
            using L = decltype(tag);
            GroupEntries<L> e{L::zero(), L::zero()};
            if constexpr (Tremolo)
                entries(tag, tremolo, tPosition, tStep, tBelow, count, e.tremolo);
            if constexpr (Panner) entries(tag, panner, pPosition, pStep, pBelow, count, e.panner);
            return inPlace<L>(inL, inR, outL, outR, g, count, W, [&](auto& left, auto& right) {
                if (readTheSame<Lanes, L, Tremolo, Panner>(block, values.expected)) [[likely]] {
                    mixGroup<Lanes, L, Tremolo, Panner>(values, left, right, e);
                    return true;
                }
                alignas(32) float l[L::kWidth], r[L::kWidth], t[L::kWidth], p[L::kWidth];
                L::store(l, left);
                L::store(r, right);
                L::store(t, e.tremolo);
                L::store(p, e.panner);
                groupWithOwnReads<Tremolo, Panner, L::kWidth>(l, r, l, r, block, t, p);
                left = L::load(l);
                right = L::load(r);
                values.take(block);
                return true;
            });
        };

        for (int64_t g = 0; g < groups; ++g) group(Lanes{}, g, W);
        if (tail > 0) tailThrough<Lanes>(groups, tail, group);
        if constexpr (Tremolo) tremolo.run.position = tPosition;
        if constexpr (Panner) panner.run.position = pPosition;
    }

    // The loops at each width, each a function of its own so that nothing
    // it keeps in registers has to survive a call: every call in it is
    // inlined (flatten) but those to the rare paths and, from the plain
    // loop, the one to the full loop, its last step. The eight-lane ones
    // are compiled for AVX as a whole; the rare paths are compiled for any
    // x86-64.
    template <bool Tremolo, bool Panner>
    [[gnu::noinline, gnu::flatten]] static void fullGroupsOfFour(TremoloPanner& sound,
                                                                 const float* inL, const float* inR,
                                                                 float* outL, float* outR,
                                                                 uint32_t frames) {
        fullGroups<Lanes4, Tremolo, Panner>(sound, inL, inR, outL, outR, frames);
    }

    template <bool Tremolo, bool Panner>
    [[gnu::noinline, gnu::flatten, gnu::target("avx")]] static void fullGroupsOfEight(
        TremoloPanner& sound, const float* inL, const float* inR, float* outL, float* outR,
        uint32_t frames) {
        fullGroups<Lanes8, Tremolo, Panner>(sound, inL, inR, outL, outR, frames);
    }

    template <bool Tremolo, bool Panner, int32_t Shape>
    [[gnu::noinline, gnu::flatten]] static void groupsOfFour(TremoloPanner& sound, const float* inL,
                                                             const float* inR, float* outL,
                                                             float* outR, uint32_t frames) {
        const uint32_t done =
            plainGroups<Lanes4, Tremolo, Panner, Shape>(sound, inL, inR, outL, outR, frames);
        if (done < frames) [[unlikely]]
            fullGroupsOfFour<Tremolo, Panner>(sound, inL + done, inR + done, outL + done,
                                              outR + done, frames - done);
    }

    template <bool Tremolo, bool Panner, int32_t Shape>
    [[gnu::noinline, gnu::flatten, gnu::target("avx")]] static void groupsOfEight(
        TremoloPanner& sound, const float* inL, const float* inR, float* outL, float* outR,
        uint32_t frames) {
        const uint32_t done =
            plainGroups<Lanes8, Tremolo, Panner, Shape>(sound, inL, inR, outL, outR, frames);
        if (done < frames) [[unlikely]]
            fullGroupsOfEight<Tremolo, Panner>(sound, inL + done, inR + done, outL + done,
                                               outR + done, frames - done);
    }
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

    using Loop = TremoloPanner::Loop;
    template <bool Tremolo, bool Panner, int32_t Shape>
    static constexpr Loop kEight = kEightLanesBuilt ? groupsOfEight<Tremolo, Panner, Shape>
                                                    : groupsOfFour<Tremolo, Panner, Shape>;
    // By width (four lanes, eight), by the stages that run (the tremolo,
    // the panner, both) and by the block's shape (its value in
    // TremoloPanner: whole groups, groups and a tail, shorter than a group).
    static constexpr Loop kLoops[2][3][TremoloPanner::kBlockShapes] = {
        {{groupsOfFour<true, false, 0>, groupsOfFour<true, false, 1>, groupsOfFour<true, false, 2>},
         {groupsOfFour<false, true, 0>, groupsOfFour<false, true, 1>, groupsOfFour<false, true, 2>},
         {groupsOfFour<true, true, 0>, groupsOfFour<true, true, 1>, groupsOfFour<true, true, 2>}},
        {{kEight<true, false, 0>, kEight<true, false, 1>, kEight<true, false, 2>},
         {kEight<false, true, 0>, kEight<false, true, 1>, kEight<false, true, 2>},
         {kEight<true, true, 0>, kEight<true, true, 1>, kEight<true, true, 2>}},
    };
};

int32_t processingLanes() { return lanesInUse.load(relaxed); }

bool setProcessingLanes(int32_t lanes) {
    if (lanes != Lanes4::kWidth && !(lanes == Lanes8::kWidth && processorHasAvx)) return false;
    lanesInUse.store(lanes, relaxed);
    return true;
}

// A block off the course the last one set: a speed, a depth's side of 0 or
// the rate factor changed, or a path of float steps or the synced
// processing ran in between. Its values are read after the count of changes
// the course is set for, so that a change this block does not see moves the
// count past it.
void TremoloPanner::processAnew(const float* inL, const float* inR, float* outL, float* outR,
                                int32_t frames, float f) {
    if (frames <= 0) return;
    const float tSpeed = knob(kTremoloSpeed).load(relaxed);
    const bool tremoloRuns = tSpeed > 0.0f && knob(kTremoloDepth).load(relaxed) > 0.0f;
    const float pSpeed = knob(kPannerSpeed).load(relaxed);
    const bool pannerRuns = knob(kPannerDepth).load(relaxed) > 0.0f && pSpeed > 0.0f;
    const float tremoloIncrement = (tSpeed * 10.0f) * f;
    const float pannerIncrement = f * (pSpeed * 10.0f);

    const bool ordinary =
        (!tremoloRuns || tremoloIncrement < static_cast<float>(kTremoloTableSize)) &&
        (!pannerRuns || pannerIncrement < static_cast<float>(kPannerTableSize));
    if (!ordinary) {
        // The written steps one sample at a time, on the float phases
        // brought up to date; the runs are taken up again from wherever
        // they leave them.
        tremolo.settle();
        panner.settle();
        TremoloOscillator& t = tremolo.oscillator;
        PannerOscillator& p = panner.oscillator;
        t.increment = tremoloIncrement;
        p.increment = pannerIncrement;
        tremolo.held = false;
        panner.held = false;
        const Shared shared{knob(kTremoloDepth), knob(kPannerDepth), knob(kMix)};
        if (tremoloRuns && pannerRuns)
            runSamples<true, true>(inL, inR, outL, outR, frames, shared, table, t, p);
        else if (tremoloRuns)
            runSamples<true, false>(inL, inR, outL, outR, frames, shared, table, t, p);
        else
            runSamples<false, true>(inL, inR, outL, outR, frames, shared, table, t, p);
        return;
    }
    if (!tremoloRuns && !pannerRuns) {
        copyThrough(inL, inR, outL, outR, frames);
        return;
    }
    // Only a running stage is taken up: one that does not run may hold any
    // increment (an infinite speed behind a depth of 0). A run that cannot
    // take whole-number steps (`exact` false) goes through the loop on its
    // float steps, and is taken up again at every block: no course is set.
    if (tremoloRuns) tremolo.prepare(tremoloIncrement);
    if (pannerRuns) panner.prepare(pannerIncrement);
    const int32_t stages = (tremoloRuns ? 1 : 0) + (pannerRuns ? 2 : 0) - 1;
    const int32_t lanes = lanesInUse.load(relaxed);
    const int32_t wide = lanes == Lanes8::kWidth ? 1 : 0;
    const Loop(&loops)[kBlockShapes] = FreeLoops::kLoops[wide][stages];
    if ((!tremoloRuns || tremolo.runLeads()) && (!pannerRuns || panner.runLeads())) {
        course.rest |= kPlanned;
        for (int32_t shape = 0; shape < kBlockShapes; ++shape) course.loops[shape] = loops[shape];
        course.width = lanes;
    }
    loops[blockShape(frames, lanes)](*this, inL, inR, outL, outR, static_cast<uint32_t>(frames));
}
