// One LV2 instance with the port memory a host keeps for it: the five knob
// values, the rate code and tempo the plug-in reports, and each block's
// audio buffers. Ardour connects every port again before each run (from its
// process thread); jalv connects them once and writes the values into the
// same memory between runs (and an audio port again only when its buffer
// changes). The player does either.
//
// Connected every run, the knob values are copied before each run into one
// of several slots, a different one each time, and the two outputs are set
// to a guard value (a NaN) before every run, connected every run or once: a
// plug-in that kept a location it was given earlier reads stale values or
// leaves a report unwritten, and the checks see it.
#pragma once

#include <lv2/atom/atom.h>

#include <memory>

#include "tests/validator/lv2/lv2_host.h"
#include "tests/validator/lv2/lv2_ports.h"

namespace validator {

class Lv2Player {
public:
    enum class Connect { everyRun, once };

    // Instantiated at `sampleRate` and activated, knobs at program 0's
    // values; null when instantiate answers null.
    static std::unique_ptr<Lv2Player> create(const Lv2Module& module, double sampleRate,
                                             Connect connect = Connect::everyRun,
                                             const LV2_Feature* const* features = kNoFeatures);

    // Host-side values, taken up at the next run.
    void setKnob(int32_t knob, float value) { knobs[knob] = value; }
    void setKnobs(const float values[kKnobs]);
    float knob(int32_t knob) const { return knobs[knob]; }
    // The sync ports' values (0 Free, 1..16 a note value), and the transport
    // port's sequence (null: connected to nothing), taken up the same way.
    void setSync(int32_t sync, float value) { syncs[sync] = value; }
    void setTransport(const LV2_Atom_Sequence* sequence) { transport = sequence; }
    // From the next run on, the ports added after the first release (the
    // syncs, the transport, the host tempo) connected to null, as a host
    // that knows only the first release leaves them: each is connection
    // optional. The tempo then stays unreported.
    void leaveAddedPortsUnconnected() {
        addedPortsUnconnected = true;
        controlsConnected = false;
    }

    // One block: connectPorts, then runConnected. The four buffers may be
    // the same or overlap in any way a host lets them (in place, or all
    // four on one buffer).
    void run(const float* inL, const float* inR, float* outL, float* outR, uint32_t frames) {
        connectPorts(inL, inR, outL, outR);
        runConnected(frames);
    }
    // The host's half of a block before run: the knob values into their
    // slot, the rate-code and host-tempo ports set to a guard value, and
    // every port connected (each time, or where it is new).
    void connectPorts(const float* inL, const float* inR, float* outL, float* outR);
    void runConnected(uint32_t frames) { in->run(frames); }

    // What the rate-code port held after the last run.
    float reportedRateCode() const { return slots[slot].rateCode; }
    // What the host-tempo port held after the last run.
    float reportedTempo() const { return slots[slot].hostTempo; }
    // False when the last run wrote into a control input.
    bool knobsIntact() const;

    Lv2Instance& instance() { return *in; }
    double sampleRate() const { return in->sampleRate(); }

private:
    static constexpr int kSlots = 3;
    struct Slot {
        float knobs[kKnobs];
        float syncs[kSyncs];
        float rateCode;
        float hostTempo;
    };

    Lv2Player(std::unique_ptr<Lv2Instance> in, Connect connect) : in(std::move(in)), mode(connect) {}
    std::unique_ptr<Lv2Instance> in;
    Connect mode;
    const float* audioConnected[4] = {};
    bool controlsConnected = false;
    bool addedPortsUnconnected = false;
    float knobs[kKnobs];
    float syncs[kSyncs] = {};
    const LV2_Atom_Sequence* transport = nullptr;
    const LV2_Atom_Sequence* transportConnected = nullptr;
    Slot slots[kSlots] = {};
    int slot = 0;
};

}  // namespace validator
