#include "lv2/Lv2Plugin.h"

#include <cmath>
#include <bit>
#include <cstring>
#include <new>

#include "core/note_values.h"
#include "core/rate.h"
#include "lv2/Lv2Ports.h"

std::unique_ptr<Lv2Plugin> Lv2Plugin::create(double sampleRate,
                                             const LV2_Feature* const* features) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return nullptr;
    // The caller is a C entry point, so a lack of memory becomes null instead of an exception
    // crossing into the host.
    try {
        return std::unique_ptr<Lv2Plugin>(new Lv2Plugin(sampleRate, features));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Lv2Plugin::Lv2Plugin(double sampleRate, const LV2_Feature* const* features)
    : reader(features),
      factor(rateFactorForSampleRate(sampleRate)),
      code(rateCodeForSampleRate(sampleRate)),
      codeValue(static_cast<float>(code)),
      rateCodeOut(&discarded[0]),
      tempoOut(&discarded[1]) {
    for (int32_t k = 0; k < kNumKnobParams; ++k) knobs[k] = &heldKnobs[k];
    for (int32_t k = 0; k < kNumSyncParams; ++k) syncs[k] = &heldSyncs[k];
    follower.setSampleRate(sampleRate);
    tempoValue = static_cast<float>(follower.tempo());
}

void Lv2Plugin::connect(uint32_t port, void* data) {
    switch (port) {
        case kPortInLeft:
            inLeft = static_cast<const float*>(data);
            decideBlockWay();
            break;
        case kPortInRight:
            inRight = static_cast<const float*>(data);
            decideBlockWay();
            break;
        case kPortOutLeft:
            outLeft = static_cast<float*>(data);
            decideBlockWay();
            break;
        case kPortOutRight:
            outRight = static_cast<float*>(data);
            decideBlockWay();
            break;
        case kPortRateCode: rateCodeOut = data ? static_cast<float*>(data) : &discarded[0]; break;
        case kPortTremoloSync: connectValue(syncs[0], heldSyncs[0], syncTaken[0], data); break;
        case kPortPannerSync: connectValue(syncs[1], heldSyncs[1], syncTaken[1], data); break;
        case kPortTime:
            time = reader.canRead() ? static_cast<const LV2_Atom_Sequence*>(data) : nullptr;
            break;
        case kPortHostTempo: tempoOut = data ? static_cast<float*>(data) : &discarded[1]; break;
        default:
            if (int32_t knob = knobOfPort(port); knob >= 0)
                connectValue(knobs[knob], heldKnobs[knob], knobTaken[knob], data);
            break;
    }
}

void Lv2Plugin::activate() { sound.restartOscillators(); }

void Lv2Plugin::decideBlockWay() {
    audioConnected = inLeft && inRight && outLeft && outRight;
    plainBlocks = audioConnected && !anySynced;
}

namespace {

// A port's value as its bits, read as a whole number: a port that holds what
// it held at the last run has nothing new to set (a NaN too, and -0 apart
// from 0).
uint32_t bitsAt(const float* port) {
    uint32_t bits;
    std::memcpy(&bits, port, sizeof bits);
    return bits;
}

}  // namespace

void Lv2Plugin::connectValue(const float*& port, float& held, uint32_t taken, void* data) {
    if (data) {
        port = static_cast<const float*>(data);
        return;
    }
    held = std::bit_cast<float>(taken);
    port = &held;
}

void Lv2Plugin::processPart(uint32_t done, uint32_t frames) {
    for (const uint32_t last = done + frames; done < last;) {
        const uint32_t n = last - done < kLongestPart ? last - done : kLongestPart;
        // With both syncs on Free the clock is not read: the plain
        // processing is the same, without the call that finds that out.
        if (anySynced)
            sound.process(inLeft + done, inRight + done, outLeft + done, outRight + done,
                          static_cast<int32_t>(n), factor, follower.clock());
        else
            sound.process(inLeft + done, inRight + done, outLeft + done, outRight + done,
                          static_cast<int32_t>(n), factor);
        follower.advance(static_cast<int32_t>(n));
        done += n;
    }
}

// Out of line: most runs bring no event (hosts report the transport when
// it changes), and with the walk inlined every run paid for its registers.
[[gnu::noinline]] uint32_t Lv2Plugin::takeEvents(uint32_t frames, bool audio) {
    // The events of the transport port, each within the sequence's stated
    // size and padded to 8 bytes, in the order given; one dated before the
    // frame reached is taken there, one at or past the block's end after it.
    uint32_t done = 0;
    if (!reader.inFrames(time->body)) return done;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(&time->body + 1);
    const uint8_t* end = reinterpret_cast<const uint8_t*>(&time->body) + time->atom.size;
    while (end - at >= static_cast<ptrdiff_t>(sizeof(LV2_Atom_Event))) {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(at);
        const uint64_t size = event->body.size;
        const uint64_t room = static_cast<uint64_t>(end - at) - sizeof(LV2_Atom_Event);
        if (size > room) break;
        HostTransport report;
        if (reader.read(event->body, report)) {
            const int64_t when = event->time.frames;
            const uint32_t frame =
                when <= 0 ? 0 : (when >= int64_t{frames} ? frames : static_cast<uint32_t>(when));
            if (frame > done) {
                if (audio) processPart(done, frame - done);
                else follower.advance(static_cast<int32_t>(frame - done));
                done = frame;
            }
            follower.take(report);
            tempoValue = static_cast<float>(follower.tempo());
        }
        const uint64_t step = sizeof(LV2_Atom_Event) + ((size + 7) & ~uint64_t{7});
        if (step > static_cast<uint64_t>(end - at)) break;
        at += step;
    }
    return done;
}

// One test for all seven ports, which most blocks end at: a run whose
// ports stay put then makes no call but the processing's last one, and
// saves no registers for one.
inline bool Lv2Plugin::portsMoved() const {
    uint32_t moved = 0;
#pragma GCC unroll 8
    for (int32_t k = 0; k < kNumKnobParams; ++k) moved |= bitsAt(knobs[k]) ^ knobTaken[k];
#pragma GCC unroll 8
    for (int32_t k = 0; k < kNumSyncParams; ++k) moved |= bitsAt(syncs[k]) ^ syncTaken[k];
    return moved != 0;
}

void Lv2Plugin::run(uint32_t frames) {
    if (portsMoved()) [[unlikely]] {
        takePortsThenRun(frames);
        return;
    }
    runTaken(frames);
}

void Lv2Plugin::runHandle(void* handle, uint32_t frames) {
    static_cast<Lv2Plugin*>(handle)->run(frames);
}

inline void Lv2Plugin::runTaken(uint32_t frames) {
    *rateCodeOut = codeValue;

    // A sequence too short to hold one event has nothing to walk.
    if (time && time->atom.size >= sizeof(LV2_Atom_Sequence_Body) + sizeof(LV2_Atom_Event))
        [[unlikely]] {
        runWithEvents(frames, frames != 0 && audioConnected);
        return;
    }
    // No event moves the tempo: it is reported before the block, so that
    // the block is the last thing run does.
    *tempoOut = tempoValue;
    // The usual block (audio connected, both stages free, 1 to kLongestPart
    // frames, both ends in one compare): the song moves on past it before
    // it runs, since the plain processing reads no clock.
    if (plainBlocks && frames - 1 < kLongestPart) [[likely]] {
        follower.advance(static_cast<int32_t>(frames));
        sound.process(inLeft, inRight, outLeft, outRight, static_cast<int32_t>(frames), factor);
        return;
    }
    if (!audioConnected || frames == 0) {
        follower.advance(static_cast<int32_t>(frames));
        return;
    }
    processPart(0, frames);
}

[[gnu::noinline]] void Lv2Plugin::takePortsThenRun(uint32_t frames) {
    for (int32_t k = 0; k < kNumKnobParams; ++k) {
        const uint32_t bits = bitsAt(knobs[k]);
        if (bits == knobTaken[k]) continue;
        knobTaken[k] = bits;
        sound.setValue(k, std::bit_cast<float>(bits));
    }
    for (int32_t k = 0; k < kNumSyncParams; ++k) {
        const uint32_t bits = bitsAt(syncs[k]);
        if (bits == syncTaken[k]) continue;
        syncTaken[k] = bits;
        const int32_t noteValue = noteValueFromNumber(std::bit_cast<float>(bits));
        sound.setSync(kSyncParameters[k].stage, noteValue);
        anySynced = sound.sync(TremoloPanner::kTremoloStage) != kNoteValueFree ||
                    sound.sync(TremoloPanner::kPannerStage) != kNoteValueFree;
        decideBlockWay();
    }
    runTaken(frames);
}

[[gnu::noinline]] void Lv2Plugin::runWithEvents(uint32_t frames, bool audio) {
    const uint32_t done = takeEvents(frames, audio);
    if (done < frames) {
        if (audio) processPart(done, frames - done);
        else follower.advance(static_cast<int32_t>(frames - done));
    }
    *tempoOut = tempoValue;
}
