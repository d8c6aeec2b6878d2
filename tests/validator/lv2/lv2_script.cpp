/*
 * Turns a string of bytes into a sequence of host calls on a plug-in and checks what each run
 * leaves in memory. Reader decodes the bytes into values, runLv2Script picks the calls, and
 * ScriptHost carries them out on port memory it owns. ScriptHost::run prepares that memory, runs
 * the block and compares the result with copies taken just before. The first broken expectation
 * goes into the outcome's violation text, which also ends the script, so later calls never
 * overwrite it.
 */
#include "tests/validator/lv2/lv2_script.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/validator/audio.h"
#include "tests/validator/lv2/lv2_host.h"
#include "tests/validator/lv2/lv2_ports.h"
#include "tests/validator/lv2/lv2_tempo_report.h"
#include "tests/validator/lv2/lv2_transport.h"
#include "tests/validator/script_bytes.h"

namespace validator {

namespace {

// The audio buffers are sized from this, so no frame count passed to ScriptHost::run may exceed
// it.
constexpr uint32_t kMaxFrames = 4096;
// Counts script steps, not runs: one step of the short-block kind makes up to eight runs.
constexpr size_t kMaxCalls = 2000;
// Must cover the highest index a shifted layout gives: buffer 3 plus a shift of 2 is 5.
constexpr int kBuffers = 6;
constexpr int kKnobSlots = 2;  // two places each knob port can be connected to
// Each output sample is its own input's sample times gains in 0..1, a few
// roundings each within 2^-24.
constexpr float kRounding = 1.0f + 1.0e-6f;

class Reader : public ScriptBytes {
public:
    using ScriptBytes::ScriptBytes;
    // One byte picks the kind of value. From 200 up, the next word's bits are taken as a float,
    // which can be anything; 100 to 199 spread evenly over 0 to 1, both ends included; below 100
    // the table is used, so 43 gives entry 3, which is 0.25.
    float real() {
        static const float table[] = {0.0f, 1.0f, 0.5f, 0.25f, 0.174999f, 0.63499f, 7.0f, 10.0f,
                                      -1.0f, std::nanf(""), INFINITY, -INFINITY, 1e30f, FLT_MAX, 1e-45f,
                                      2147483648.0f, -2147483904.0f, 0.999999f, 1.0000001f, -0.0f};
        uint8_t b = byte();
        if (b >= 200) return floatOf(word());
        if (b >= 100) return (b - 100) / 99.0f;
        return table[b % 20];
    }
    // Stays within 1 Hz to 1 MHz. Bytes from 128 up scale a whole word, where 0 gives 1.0 and the
    // largest word 1000000.0; lower bytes choose from the table.
    double rate() {
        static const double table[] = {44100.0, 48000.0, 88200.0, 96000.0, 22050.0, 32000.0,
                                       176400.0, 192000.0, 1.0, 1000000.0, 8000.0, 44099.99};
        uint8_t b = byte();
        if (b >= 128) return 1.0 + static_cast<double>(word()) / 4294967295.0 * 999999.0;
        return table[b % 12];
    }
    // Neither branch passes kMaxFrames. The word is reduced to 0..4096, and the largest byte below
    // 200 gives 199 * 16 + 3 = 3187. The added remainder makes many sizes that are not multiples
    // of 16, such as 85 for byte 5.
    uint32_t frames() {
        uint8_t b = byte();
        if (b >= 200) return word() % (kMaxFrames + 1);
        return b * 16u + b % 7u;
    }
};

// The host's memory: audio buffers any audio port may be connected to, and
// the control slots.
struct HostMemory {
    // Sized once in the constructor and not resized afterwards, because the plug-in holds pointers
    // into them from connectAudio.
    std::vector<float> buffers[kBuffers];
    float knobSlots[kKnobSlots][kKnobs] = {};
    float syncSlots[kKnobSlots][kSyncs] = {};
    float rateSlots[2] = {};
    float tempoSlots[2] = {};
    HostMemory() {
        for (auto& b : buffers) b.resize(kMaxFrames + StereoBuffer::kGuard);
    }
};

// Keeps its own record of which buffer and which slot each port was last connected to. run relies
// on that record to decide what to fill and what may change, so connections have to go through
// connectAudio and connectControls.
class ScriptHost {
public:
    ScriptHost(const LV2_Descriptor* d, const std::string& bundle, Lv2ScriptOutcome& outcome)
        : descriptor(d), bundle(bundle), outcome(outcome), transport(uris) {
        for (int32_t k = 0; k < kKnobs; ++k) knobs[k] = 0.5f;
    }

    // Replaces the current instance, releasing the old one first. The connections go back to
    // buffers 0 to 3 and slot 0, while the knob values, syncs, transport content and noise state
    // carry over. The new instance is left inactive for run or toggleActive to activate. On
    // failure no instance remains, and the violation set here stops the script before anything
    // uses it.
    bool instantiate(double rate) {
        instance.reset();
        instance = Lv2Instance::create(descriptor, rate, bundle, uris.features());
        ++outcome.instances;
        if (!instance) {
            char text[80];
            std::snprintf(text, sizeof text, "instantiate answered null at %.17g Hz", rate);
            outcome.violation = text;
            return false;
        }
        this->rate = rate;
        // Connected before activate, as lilv's hosts do.
        for (uint32_t p = 0; p < 4; ++p) connectAudio(p, static_cast<int>(p));
        connectControls(0);
        return true;
    }
    void connectAudio(uint32_t port, int buffer) {
        audioBuffer[port] = buffer;
        instance->connect(port, memory.buffers[buffer].data());
    }
    // `addedUnconnected`: the ports after the first release's connected to
    // null, as a host that knows only that release leaves them.
    void connectControls(int slot, bool addedUnconnected = false) {
        // run writes the knobs into this slot and guards its two report places, so it must name
        // the slot connected below.
        knobSlot = slot;
        addedPortsNull = addedUnconnected;
        for (uint32_t k = 0; k < kKnobs; ++k)
            instance->connect(portFirstKnob + k, &memory.knobSlots[slot][k]);
        instance->connect(portRateCode, &memory.rateSlots[slot % 2]);
        if (addedUnconnected) {
            for (uint32_t port = kFirstReleasePorts; port < portCount; ++port)
                instance->connect(port, static_cast<void*>(nullptr));
            return;
        }
        instance->connect(portHostTempo, &memory.tempoSlots[slot % 2]);
        for (uint32_t k = 0; k < kSyncs; ++k)
            instance->connect(portTremoloSync + k, &memory.syncSlots[slot][k]);
        instance->connect(portTransport, static_cast<void*>(transport.sequence()));
    }
    void setKnob(int32_t k, float v) { knobs[k] = v; }
    void setSync(int32_t k, float v) { syncs[k] = v; }
    TransportBuffer& transportBuffer() { return transport; }
    void toggleActive() {
        if (instance->active())
            instance->deactivate();
        else
            instance->activate();
    }
    void run(uint32_t frames);

private:
    bool isOutputBuffer(int b) const { return audioBuffer[2] == b || audioBuffer[3] == b; }
    bool isInputBuffer(int b) const { return audioBuffer[0] == b || audioBuffer[1] == b; }

    const LV2_Descriptor* descriptor;
    // A reference, like outcome below, so both must outlive the host.
    const std::string& bundle;
    Lv2ScriptOutcome& outcome;
    std::unique_ptr<Lv2Instance> instance;
    HostMemory memory;
    // Each buffer's block and guard zone as they stood just before the run, for the comparison
    // afterwards.
    std::vector<float> before[kBuffers];
    double rate = 0.0;
    int audioBuffer[4] = {0, 1, 2, 3};
    int knobSlot = 0;
    bool addedPortsNull = false;
    float knobs[kKnobs];
    float syncs[kSyncs] = {};
    // Must stay declared ahead of transport, which is constructed from it.
    HostUridMap uris;
    TransportBuffer transport;
    // Goes on from run to run and starts at 1, so replaying a script feeds the plug-in the same
    // audio.
    uint32_t noiseState = 1;
};

// Fills the connected memory, runs one block, then checks in turn stray writes, control inputs,
// the transport, the two reports and, for knobs in range, the samples. The first failed check sets
// the violation and returns, so later checks can assume the earlier ones held.
void ScriptHost::run(uint32_t frames) {
    // A script may have deactivated the instance or just created it, and LV2 allows run only on an
    // active one.
    if (!instance->active()) instance->activate();
    std::memcpy(memory.knobSlots[knobSlot], knobs, sizeof knobs);
    std::memcpy(memory.syncSlots[knobSlot], syncs, sizeof syncs);
    const std::vector<uint8_t> transportBefore = transport.snapshot();
    float& rateCode = memory.rateSlots[knobSlot % 2];
    // A NaN, which matches none of the codes, so a report left unwritten shows up below.
    rateCode = guardValue();
    float& tempo = memory.tempoSlots[knobSlot % 2];
    tempo = guardValue();
    // The block and the guard zone behind it, in every buffer.
    const uint32_t span = frames + StereoBuffer::kGuard;
    for (int b = 0; b < kBuffers; ++b) {
        auto& buffer = memory.buffers[b];
        for (uint32_t i = 0; i < span; ++i) {
            // A buffer that is also an output still gets noise, as in-place processing needs. An
            // output-only buffer holds the guard, so a frame left unwritten turns up as NaN in the
            // sample check.
            if (i < frames && isInputBuffer(b)) {
                // The unsigned product wraps, and reading it as signed and dividing by 2^31 gives
                // -1 to 1. From state 1 the first step is 1015568748, or about 0.473.
                noiseState = noiseState * 1664525u + 1013904223u;
                buffer[i] = static_cast<int32_t>(noiseState) / 2147483648.0f;
            } else {
                buffer[i] = guardValue();
            }
        }
        before[b].assign(buffer.begin(), buffer.begin() + span);
    }
    instance->run(frames);

    std::string& bad = outcome.violation;
    char text[200];
    for (int b = 0; b < kBuffers && bad.empty(); ++b) {
        const auto& buffer = memory.buffers[b];
        const bool output = isOutputBuffer(b);
        // An output buffer may change inside the block, so only its guard zone is compared; the
        // others are compared from frame 0. The comparison is by bits because the guard is a NaN,
        // which never equals itself as a float.
        for (uint32_t i = output ? frames : 0; i < span; ++i)
            if (bitsOf(buffer[i]) != bitsOf(before[b][i])) {
                std::snprintf(text, sizeof text, "run(%u) wrote frame %u of a buffer %s", frames, i,
                              output ? "past the block" : "connected only to an input");
                bad = text;
                break;
            }
    }
    if (!bad.empty()) return;
    if (std::memcmp(memory.knobSlots[knobSlot], knobs, sizeof knobs) != 0 ||
        std::memcmp(memory.syncSlots[knobSlot], syncs, sizeof syncs) != 0) {
        bad = "run(" + std::to_string(frames) + ") wrote into a control input port";
        return;
    }
    if (transport.snapshot() != transportBefore) {
        bad = "run(" + std::to_string(frames) + ") wrote into the transport input port";
        return;
    }
    if (bitsOf(rateCode) != bitsOf(expectedRateCode(rate))) {
        std::snprintf(text, sizeof text,
                      "after run(%u) at %.17g Hz the rate-code port reads %.9g, not %.9g", frames, rate,
                      rateCode, expectedRateCode(rate));
        bad = text;
        return;
    }
    // Connected to null, the tempo output leaves the memory it had before
    // alone; connected, it stays a tempo whatever the transport port held.
    if (addedPortsNull) {
        // The guard was written into this slot at the start of the run, so any other bits mean the
        // plug-in still used an old address.
        if (bitsOf(tempo) != bitsOf(guardValue())) {
            std::snprintf(text, sizeof text,
                          "run(%u) wrote %.9g into the host-tempo memory it was connected to before "
                          "being connected to null",
                          frames, tempo);
            bad = text;
            return;
        }
    } else if (std::string fault = hostTempoOutOfBounds(tempo); !fault.empty()) {
        std::snprintf(text, sizeof text, "after run(%u) at %.17g Hz ", frames, rate);
        bad = text + fault;
        return;
    }
    // The loudness bound holds only for gains in 0..1, so one knob outside that range ends the
    // checks here. The negated test also catches NaN, for which both comparisons are false.
    for (float k : knobs)
        if (!(k >= 0.0f && k <= 1.0f)) return;
    // Each output channel comes from its own input; where buffers are
    // shared the last write is one of the two, so the louder input bounds it.
    const float* inL = before[audioBuffer[0]].data();
    // Both inputs come from the copy, since in place the run has already overwritten the buffer
    // itself.
    const float* inR = before[audioBuffer[1]].data();
    for (int port = 2; port < 4; ++port) {
        const float* out = memory.buffers[audioBuffer[port]].data();
        for (uint32_t i = 0; i < frames; ++i) {
            float o = out[i];
            float bound = std::fmax(std::fabs(inL[i]), std::fabs(inR[i])) * kRounding;
            // NaN has to be tested by itself, because NaN > bound is false and would pass. A
            // subnormal is reported even though it lies within the bound.
            const char* what = std::isnan(o)                        ? "NaN"
                               : std::isinf(o)                      ? "infinity"
                               : std::fpclassify(o) == FP_SUBNORMAL ? "subnormal"
                               : std::fabs(o) > bound               ? "louder than input"
                                                                    : nullptr;
            if (what) {
                std::snprintf(
                    text, sizeof text,
                    "%s at frame %u of %u on port %d (buffers %d %d %d %d), knobs %.9g %.9g %.9g %.9g "
                    "%.9g, %.17g Hz",
                    what, i, frames, port, audioBuffer[0], audioBuffer[1], audioBuffer[2], audioBuffer[3],
                    knobs[0], knobs[1], knobs[2], knobs[3], knobs[4], rate);
                bad = text;
                return;
            }
        }
    }
}

// What the transport port holds for the runs from here on: nothing,
// positions as Ardour sends them (fields left out or mistyped, nonsense
// numbers, at frames inside and beyond the block), an atom of any type, or
// bytes of no meaning under a stated size of any length the buffer holds.
void fillTransport(TransportBuffer& transport, Reader& in) {
    HostUridMap& uris = transport.uris();
    switch (in.byte() % 4) {
    case 0:
        transport.clear();
        break;
    case 1: {
        transport.clear();
        const int n = in.byte() % 4 + 1;
        for (int i = 0; i < n; ++i) {
            PositionFields f;
            // Most bits leave a field out when set, so 0 gives a rolling position with everything
            // but withBeat, and 33 drops speed and tempo.
            const uint8_t flags = in.byte();
            f.withSpeed = !(flags & 1);
            f.withBar = !(flags & 2);
            f.withBarBeat = !(flags & 4);
            f.withBeat = flags & 8;
            f.withBeatUnit = !(flags & 16);
            f.withTempo = !(flags & 32);
            f.mistyped = flags & 64;
            f.rolling = !(flags & 128);
            f.quarters = double(in.real()) * 64.0;
            // An even byte leads to a plain tempo of 60, 100, 140 or 180; an odd one scales
            // real(), which can be negative, infinite or NaN.
            f.bpm = in.byte() % 2 ? in.real() * 300.0f : float(in.byte() % 4) * 40.0f + 60.0f;
            // The word form runs from -1000 to far beyond any block; the byte form gives multiples
            // of 16 up to 4080.
            const int64_t frame = in.byte() % 2 ? int64_t(in.word()) - 1000 : in.byte() * 16;
            // Stops at the first position the buffer does not take.
            if (!transport.addPosition(frame, f)) break;
        }
        break;
    }
    case 2: {
        transport.clear();
        static const char* const types[] = {"urn:nobody:knows", LV2_ATOM__Object, LV2_ATOM__Long,
                                            "http://lv2plug.in/ns/ext/time#Position",
                                            LV2_ATOM__Blank, LV2_ATOM__Float};
        uint8_t body[64];
        // At most 64, the size of body, so every byte handed on has been filled.
        const uint32_t size = in.byte() % 65;
        for (uint32_t i = 0; i < size && i < sizeof body; ++i) body[i] = in.byte();
        transport.addAtom(in.byte() * 8, uris.map(types[in.byte() % 6]), body, size);
        break;
    }
    case 3: {
        uint8_t bytes[512];
        // At most 510, which fits the array.
        const uint32_t count = in.byte() * 2u;
        for (uint32_t i = 0; i < count; ++i) bytes[i] = in.byte();
        // Drawn separately from count, so the stated size can be larger or smaller than the bytes
        // supplied.
        const uint32_t stated = in.word() % (TransportBuffer::kCapacity + 64);
        const uint32_t unit = in.byte() % 2 ? uris.map(LV2_ATOM__frameTime) : in.word();
        transport.fillRaw(bytes, count, stated, unit);
        break;
    }
    }
}

}  // namespace

// The first bytes choose the rate; after that each step takes one byte for the kind of call and
// more for its arguments. It ends when the bytes run out, a check fails or kMaxCalls is reached.
Lv2ScriptOutcome runLv2Script(const LV2_Descriptor* descriptor, const std::string& bundlePath,
                              const uint8_t* data, size_t size) {
    Lv2ScriptOutcome outcome;
    Reader in(data, size);
    ScriptHost host(descriptor, bundlePath, outcome);
    if (!host.instantiate(in.rate())) return outcome;
    // The layouts hosts use: separate, in place, all on one buffer,
    // outputs on each other's input.
    static const int layouts[4][4] = {{0, 1, 2, 3}, {0, 1, 0, 1}, {0, 0, 0, 0}, {0, 1, 1, 0}};
    while (in.more() && outcome.violation.empty() && static_cast<size_t>(outcome.calls) < kMaxCalls) {
        ++outcome.calls;
        switch (in.byte() % 10) {
        case 0:
            host.setKnob(in.byte() % kKnobs, in.real());
            break;
        case 1:
            host.run(in.frames());
            break;
        case 2: {
            uint32_t port = in.byte() % 4;
            host.connectAudio(port, in.byte() % kBuffers);
            break;
        }
        case 3: {
            const int* layout = layouts[in.byte() % 4];
            // Moves the whole layout up by 0 to 2 buffers, so separate buffers with shift 2 use 2
            // to 5, and the plug-in meets new addresses in the same arrangement.
            int shift = in.byte() % 3;
            for (uint32_t p = 0; p < 4; ++p) host.connectAudio(p, layout[p] + shift);
            break;
        }
        case 4: {
            // Now and then as a host that knows only the first release.
            const uint8_t b = in.byte();
            // Byte 241, for example, connects slot 1 with the later ports at null, while 3
            // connects slot 1 in full.
            host.connectControls(b % kKnobSlots, b >= 240);
            break;
        }
        case 5:
            host.toggleActive();
            break;
        case 6:
            host.instantiate(in.rate());
            // The result can be ignored: a failure sets the violation, which ends the loop.
            break;
        case 7: {
            int n = in.byte() % 8 + 1;
            // A burst of up to eight blocks of 0 to 64 frames with nothing changed between them,
            // cut short by the first violation.
            for (int i = 0; i < n && outcome.violation.empty(); ++i) host.run(in.byte() % 65);
            break;
        }
        // The whole-number form gives 0 to 19, so 17 to 19 lie just past the last note value.
        case 8:
            // Any float: the port is an enumeration, but hosts write what they like.
            host.setSync(in.byte() % kSyncs, in.byte() % 2 ? in.real() : float(in.byte() % 20));
            break;
        case 9:
            fillTransport(host.transportBuffer(), in);
            break;
        }
    }
    return outcome;
}

}  // namespace validator
