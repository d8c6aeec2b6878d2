// TremoloPanner: the sound of Pulsewane, with no plug-in format around it.
// A tremolo (a half-wave sine oscillator on the loudness of both channels)
// followed by an auto-panner (a full-wave sine oscillator moving the sound
// between left and right), each blended with its own input by the mix.
// Every edition (VST 2, LV2, CLAP, VST 3) holds one per instance and calls
// the same process, so all of them give the same audio to the bit.
//
// Threads: process runs on the host's audio thread; the value setters may
// be called on any thread meanwhile. The knobs' values are atomic with
// relaxed order and nothing takes a lock; a setter that changes a speed or
// moves a depth across 0 also counts the change, for the block's choice of
// loop, after storing the value. Depths and mix are read for every sample,
// speeds once per block (a change a setter makes while a block begins
// counts as one that came just after). The oscillators' phases and indices
// belong to the thread that processes. process allocates nothing and calls
// nothing; the sine is looked up, never computed.
//
// The sine table is one per loaded module, shared by all its instances
// (core/sine_table.h): the first instance builds it, later ones find it, so
// an instance holds only its values and its oscillators.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

#include "core/oscillator.h"
#include "core/parameters.h"
#include "core/song_position.h"

class TremoloPanner {
public:
    static constexpr int32_t kTremoloTableSize = 18002;
    static constexpr int32_t kPannerTableSize = 36004;

    // All the knobs' values start at 0 and both oscillators at the table's start.
    // The first instance in the module builds the sine table (about 0.4 ms);
    // any later one only points at it. Allocates nothing.
    TremoloPanner();
    ~TremoloPanner();
    TremoloPanner(const TremoloPanner&) = delete;
    TremoloPanner& operator=(const TremoloPanner&) = delete;

    // A knob's value by parameter index (core/parameters.h), stored as
    // given (no clamping: the processing copes with any float); any other
    // index is ignored. Any thread.
    void setValue(int32_t index, float value);
    // The stored value of a knob; 0 for any other index. Any thread.
    float value(int32_t index) const;

    // The note value (core/note_values.h) an oscillator follows: 0 (Free)
    // lets its speed drive it; any other entry places it by the song
    // position. Any thread; read once per block. An entry outside the list
    // is Free.
    enum Stage : int32_t { kTremoloStage = 0, kPannerStage = 1 };
    void setSync(Stage stage, int32_t noteValue);
    int32_t sync(Stage stage) const {
        return (stage == kTremoloStage ? tremoloSync : pannerSync).load(std::memory_order_relaxed);
    }

    // One block: the input copied to the output and both stages run in place
    // on it, their speeds scaled by `rateFactor` (core/rate.h). Input and
    // output may be the same buffers. Nothing happens for frames <= 0.
    //
    // Inline: a block that goes on as the last went (no speed changed, no
    // depth crossed 0, the same rate factor) goes straight into the loop
    // the last one took; any other is planned out of line.
    void process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                 float rateFactor) {
        const uint32_t changes = courseChanges.load(std::memory_order_acquire);
        const uint64_t rest = uint64_t{std::bit_cast<uint32_t>(rateFactor)} | kPlanned;
        if (frames > 0 && changes == course.changes && rest == course.rest) [[likely]] {
            course.loops[blockShape(frames, course.width)](*this, inL, inR, outL, outR,
                                                           static_cast<uint32_t>(frames));
            return;
        }
        // The count and factor this block is planned for.
        course.changes = changes;
        course.rest = rest & ~kPlanned;
        processAnew(inL, inR, outL, outR, frames, rateFactor);
    }

    // The same block with `clock` giving the song position of its frames,
    // for the oscillators that are synced: each of their table indices is
    // syncedTableIndex of its frame's position; the arithmetic after the
    // table read is the same. With both on Free this is the process above,
    // to the bit. A synced oscillator's phase is left where the song
    // position of the frame after the block puts it, so that going back to
    // Free continues from there.
    void process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                 float rateFactor, const SongClock& clock);

    // The frequency a speed parameter's oscillator runs at, in hertz: its
    // table steps per sample, as process computes them in single precision,
    // times the sample rate, over the table's length. Any thread.
    static double speedInHertz(int32_t parameter, float speed, float rateFactor,
                               double sampleRate);

    // Both oscillators back to their start, as in a new instance. Only when
    // no one processes.
    void restartOscillators();

    // The tables and the oscillator state as the processing left it, for
    // tests and tools. Read them only on the thread that processes, or when
    // no one processes.
    const float* getTremoloTable() const { return table; }
    const float* getPannerTable() const { return table; }
    int32_t getTremoloIndex() const { return tremolo.index(); }
    int32_t getPannerIndex() const { return panner.index(); }
    float getTremoloPhase() const { return tremolo.phase(); }
    float getPannerPhase() const { return panner.phase(); }

private:
    // The vector loops of the free processing (TremoloPannerProcess.cpp)
    // work on the members below.
    friend struct FreeLoops;
    using Loop = void (*)(TremoloPanner&, const float*, const float*, float*, float*, uint32_t);

    // The loops of each width and stages come in three shapes, by the
    // block's length against the group's `width` (4 or 8): whole groups
    // only, whole groups and a tail, or shorter than a group. Each keeps
    // at hand only what its blocks need.
    static constexpr int32_t kWholeGroups = 0;
    static constexpr int32_t kGroupsAndTail = 1;
    static constexpr int32_t kShorterThanAGroup = 2;
    static constexpr int32_t kBlockShapes = 3;
    static int32_t blockShape(int32_t frames, int32_t width) {
        if (frames < width) return kShorterThanAGroup;
        return (frames & (width - 1)) != 0 ? kGroupsAndTail : kWholeGroups;
    }

    // A free block's way through, kept for the blocks after it while
    // nothing that decides it changes: the speeds (their bits), whether
    // each depth is above 0 (which stages run, given the speeds) and the
    // rate factor. The knobs' setters count every change of the first two
    // in `courseChanges`; the course holds the count and the factor's bits
    // (with a mark that it is planned) it was planned for, the loops it
    // chose for each shape of block, and the group's width.
    struct Course {
        uint32_t changes = 0;
        uint64_t rest = 0;
        Loop loops[kBlockShapes] = {};
        int32_t width = 0;
    };
    static constexpr uint64_t kPlanned = uint64_t{1} << 32;
    // Planned when a block takes the vector loop on runs held from block to
    // block; forgotten wherever a run stops being held.
    Course course;
    void forgetCourse() { course.rest = 0; }
    // Moved on (release) after a setter changed a speed's bits or a depth
    // across 0; read (acquire) before the values a course is planned from.
    std::atomic<uint32_t> courseChanges{0};

    // Any other block: planned from the values as they are now, and the
    // course (its count and factor set, not marked planned) marked so
    // where the next block may follow.
    void processAnew(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                     float rateFactor);

    // The loop with the stages that run compiled in (TremoloPannerSynced.cpp).
    template <bool Tremolo, bool Panner>
    void runSyncedBlock(const float* inL, const float* inR, float* outL, float* outR,
                        int32_t frames, float tremoloIncrement, float pannerIncrement,
                        double tremoloCycle, double pannerCycle, const SongClock& clock);

    // Both oscillators at these phases (each inside its table), their
    // indices the phases truncated. Only when no one processes.
    void placeOscillators(float tremoloPhase, float pannerPhase);

    // kPannerTableSize entries; the tremolo's kTremoloTableSize are its
    // beginning (core/sine_table.h). Shared, never written.
    const float* table;
    // The oscillators as the last block left them: the whole-number run
    // the vector loop steps them with, kept from block to block while the
    // increment stays the same, and the float phase and index, brought up
    // to date from the run only where a path of float steps or a getter
    // needs them.
    KeptOscillator<kTremoloTableSize> tremolo;
    KeptOscillator<kPannerTableSize> panner;

    // Where each knob's value lies in `values`, by parameter index: the
    // three the processing reads for every sample (tremolo depth, panner
    // depth, mix) first, side by side in one aligned block of 16 bytes
    // (the parameters' own order has the speeds between them), then the
    // rest. A new knob is one more entry here and in the parameter table.
    static constexpr int32_t kSlot[kNumKnobParams] = {
        0,  // kTremoloDepth
        3,  // kTremoloSpeed
        1,  // kPannerDepth
        4,  // kPannerSpeed
        2,  // kMix
    };
    static constexpr int32_t kSampleValues = 3;  // slots 0..2, read together
    alignas(16) std::atomic<float> values[kNumKnobParams] = {};
    const std::atomic<float>& knob(int32_t parameter) const { return values[kSlot[parameter]]; }
    std::atomic<int32_t> tremoloSync{0};
    std::atomic<int32_t> pannerSync{0};
};
