// TremoloPanner: the sound of Pulsewane, with no plug-in format around it.
// A tremolo (a half-wave sine oscillator on the loudness of both channels)
// followed by an auto-panner (a full-wave sine oscillator moving the sound
// between left and right), each blended with its own input by the mix.
// Every edition (VST 2, LV2, CLAP) holds one per instance and calls the same
// process, so all of them give the same audio to the bit.
//
// Threads: process runs on the host's audio thread; the value setters may
// be called on any thread meanwhile. The five values are atomic with
// relaxed order and nothing takes a lock. Depths and mix are read for every
// sample, speeds once per block. The oscillators' phases and indices belong
// to the thread that processes. process allocates nothing and calls
// nothing; the sine is looked up, never computed.
//
// The sine table is one per loaded module, shared by all its instances
// (core/sine_table.h): the first instance builds it, later ones find it, so
// an instance holds only its values and its oscillators.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/oscillator.h"

#include "core/song_position.h"

class TremoloPanner {
public:
    static constexpr int32_t kTremoloTableSize = 18002;
    static constexpr int32_t kPannerTableSize = 36004;

    // All five values start at 0 and both oscillators at the table's start.
    // The first instance in the module builds the sine table (about 0.4 ms);
    // any later one only points at it. Allocates nothing.
    TremoloPanner();
    ~TremoloPanner();
    TremoloPanner(const TremoloPanner&) = delete;
    TremoloPanner& operator=(const TremoloPanner&) = delete;

    // A knob's value by parameter index 0..4 (core/parameters.h), stored as
    // given (no clamping: the processing copes with any float). Any thread.
    void setValue(int32_t index, float value);
    // The stored value of 0..4; 0 for any other index. Any thread.
    float value(int32_t index) const;

    // The note value (core/note_values.h) an oscillator follows: 0 (Free)
    // lets its speed drive it; any other entry places it by the song
    // position. Any thread; read once per block. An entry outside the list
    // is Free.
    enum Stage : int32_t { kTremoloStage = 0, kPannerStage = 1 };
    void setSync(Stage stage, int32_t noteValue);
    int32_t sync(Stage stage) const;

    // One block: the input copied to the output and both stages run in place
    // on it, their speeds scaled by `rateFactor` (core/rate.h). Input and
    // output may be the same buffers. Nothing happens for frames <= 0.
    void process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                 float rateFactor);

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
    int32_t getTremoloIndex() const { return tremolo.oscillator.index; }
    int32_t getPannerIndex() const { return panner.oscillator.index; }
    float getTremoloPhase() const { return tremolo.oscillator.phase; }
    float getPannerPhase() const { return panner.oscillator.phase; }

private:
    // The loop with the stages that run compiled in (process.cpp).
    template <bool Tremolo, bool Panner>
    void runSyncedBlock(const float* inL, const float* inR, float* outL, float* outR,
                        int32_t frames, float tremoloIncrement, float pannerIncrement,
                        double tremoloCycle, double pannerCycle, const SongClock& clock);
    template <bool Tremolo, bool Panner>
    void runBlock(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                  float tremoloIncrement, float pannerIncrement);

    // Both oscillators at these phases (each inside its table), their
    // indices the phases truncated. Only when no one processes.
    void placeOscillators(float tremoloPhase, float pannerPhase);

    // kPannerTableSize entries; the tremolo's kTremoloTableSize are its
    // beginning (core/sine_table.h). Shared, never written.
    const float* table;
    // The oscillators as the last block left them: the float phase and
    // index, and the whole-number run the vector loop steps them with, kept
    // from block to block while the increment stays the same.
    KeptOscillator<kTremoloTableSize> tremolo;
    KeptOscillator<kPannerTableSize> panner;

    // The three values the processing reads for every sample, side by side
    // in one aligned block of 16 bytes, in this order (process.cpp reads
    // them together).
    alignas(16) std::atomic<float> tremoloDepth{0.0f};
    std::atomic<float> pannerDepth{0.0f};
    std::atomic<float> mix{0.0f};
    std::atomic<float> tremoloSpeed{0.0f};
    std::atomic<float> pannerSpeed{0.0f};
    std::atomic<int32_t> tremoloSync{0};
    std::atomic<int32_t> pannerSync{0};
};
