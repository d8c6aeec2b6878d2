// Lv2Plugin: one instance of the LV2 edition, the LV2 face of the same
// processing the VST 2 effect holds (core/TremoloPanner.h).
//
// It knows the host's sample rate from the start, so the oscillators follow
// it: the rate factor is fixed at creation (core/rate.h) and the rate code it
// names is reported on an output port. The host connects buffers to ports
// (lv2/Lv2Ports.h) whenever it likes, often before every run; each run reads
// the five knob ports as they are (the processing copes with any float, as
// the VST 2 edition does) and the two sync ports (rounded to a note value;
// anything outside the list is Free), and processes the block, split at the
// frames where the host's transport port brings a time:Position
// (lv2/Lv2TransportReader.h), which the synced oscillators follow; the
// tempo they follow at the block's end is reported on an output port, for
// the UI.
//
// Threads (LV2's classes): create, activate and the destructor never overlap
// anything else on the instance; connect and run come from the audio
// thread. connect and run allocate nothing, lock nothing and call nothing
// that can block.
#pragma once

#include <cstdint>
#include <memory>

#include "core/TransportFollower.h"
#include "core/TremoloPanner.h"
#include "core/parameters.h"
#include "core/sync_parameters.h"
#include "lv2/Lv2TransportReader.h"

class Lv2Plugin {
public:
    // An instance at `sampleRate` Hz, any finite rate above 0; null for a
    // rate that names none (0, negative, NaN, infinite) or when the memory
    // cannot be had. `features` (the host's list, may be null) can give
    // urid:map, without which the transport port is not read and synced
    // oscillators run at 120 BPM.
    static std::unique_ptr<Lv2Plugin> create(double sampleRate,
                                             const LV2_Feature* const* features = nullptr);

    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    // Points a port at the host's buffer (or value), or at nothing. An
    // unknown port is ignored.
    void connect(uint32_t port, void* data);

    // Both oscillators back to their start: from here on the output is a
    // fresh instance's. The last tempo and song position the host reported
    // stay (hosts report them only when they change).
    void activate();

    // One block of `frames`. A knob port connected to nothing keeps its last
    // value. With frames 0, or an audio port connected to nothing, no audio
    // is touched and the oscillators stay where they are. Input and output
    // may share buffers.
    void run(uint32_t frames);
    // run as the descriptor's entry, `handle` an instance: the instance's
    // run within it, so that a host's call reaches the block with no jump
    // between.
    static void runHandle(void* handle, uint32_t frames);

    float rateFactor() const { return factor; }
    int32_t rateCode() const { return code; }
    const TransportFollower& transport() const { return follower; }

private:
    Lv2Plugin(double sampleRate, const LV2_Feature* const* features);
    // Whether any knob or sync port holds other bits than run took last.
    bool portsMoved() const;
    // The knob and sync ports' values into the processing, those that
    // changed since the last run; then the block, as runTaken runs it.
    void takePortsThenRun(uint32_t frames);
    // The block, with the ports' values taken.
    void runTaken(uint32_t frames);
    // A knob or sync port at the host's value, or, for nothing, at `held`
    // holding the bits run took last.
    static void connectValue(const float*& port, float& held, uint32_t taken, void* data);
    // `frames` frames from `done`, at the transport's clock, in parts of at
    // most kLongestPart: the processing counts frames in a signed 32-bit
    // integer, so a longer block (no host sends one) goes in pieces.
    static constexpr uint32_t kLongestPart = 1u << 30;
    void processPart(uint32_t done, uint32_t frames);
    // audioConnected and plainBlocks from the audio ports and anySynced.
    void decideBlockWay();
    // A run whose transport port holds events: the block cut at them.
    void runWithEvents(uint32_t frames, bool audio);
    // The transport port's events taken, the frames before each processed
    // (or, without `audio`, advanced over); returns the frames done.
    uint32_t takeEvents(uint32_t frames, bool audio);

    TremoloPanner sound;
    TransportFollower follower;
    Lv2TransportReader reader;
    const float factor;
    const int32_t code;
    // The code as the output port carries it, converted once rather than at
    // every run; the tempo followed likewise, converted when the host
    // reports one.
    const float codeValue;
    float tempoValue = 0.0f;

    // Set by connect, read by run, both on the audio thread. A knob, sync
    // or output port connected to nothing points at a place of the
    // instance's own instead (`held`, `discarded`), so that run reads and
    // writes every one of them without asking: a held value is the one run
    // took last, so it changes nothing.
    const float* inLeft = nullptr;
    const float* inRight = nullptr;
    float* outLeft = nullptr;
    float* outRight = nullptr;
    const float* knobs[kNumKnobParams];
    float* rateCodeOut;
    const float* syncs[kNumSyncParams];
    // The transport port, or null where its events cannot be understood
    // (no urid:map): a run then never looks at it.
    const LV2_Atom_Sequence* time = nullptr;
    float* tempoOut;
    float heldKnobs[kNumKnobParams] = {};
    float heldSyncs[kNumSyncParams] = {};
    float discarded[2] = {};

    // The bits of each knob and sync port's value as run last took it: at
    // first those of 0, which the processing starts from (and which is
    // Free for a sync), so that a port that still holds 0 sets nothing. And
    // whether either stage follows the song; the audio thread's alone.
    uint32_t knobTaken[kNumKnobParams] = {};
    uint32_t syncTaken[kNumSyncParams] = {};
    bool anySynced = false;
    // Whether all four audio ports are connected, and whether a block may
    // take the usual way (audio connected and both stages free): kept where
    // either changes, so that a run tests one flag.
    bool audioConnected = false;
    bool plainBlocks = false;
};
