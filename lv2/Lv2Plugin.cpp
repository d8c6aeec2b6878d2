#include "lv2/Lv2Plugin.h"

#include <cmath>
#include <new>

#include "core/rate.h"
#include "lv2/Lv2Ports.h"

std::unique_ptr<Lv2Plugin> Lv2Plugin::create(double sampleRate) {
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return nullptr;
    try {
        return std::unique_ptr<Lv2Plugin>(new Lv2Plugin(sampleRate));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Lv2Plugin::Lv2Plugin(double sampleRate)
    : factor(rateFactorForSampleRate(sampleRate)), code(rateCodeForSampleRate(sampleRate)) {}

void Lv2Plugin::connect(uint32_t port, void* data) {
    switch (port) {
        case kPortInLeft: inLeft = static_cast<const float*>(data); break;
        case kPortInRight: inRight = static_cast<const float*>(data); break;
        case kPortOutLeft: outLeft = static_cast<float*>(data); break;
        case kPortOutRight: outRight = static_cast<float*>(data); break;
        case kPortRateCode: rateCodeOut = static_cast<float*>(data); break;
        default:
            if (int32_t knob = knobOfPort(port); knob >= 0)
                knobs[knob] = static_cast<const float*>(data);
            break;
    }
}

void Lv2Plugin::activate() { sound.restartOscillators(); }

void Lv2Plugin::run(uint32_t frames) {
    for (int32_t k = 0; k < kNumKnobParams; ++k)
        if (knobs[k]) sound.setValue(k, *knobs[k]);
    if (rateCodeOut) *rateCodeOut = static_cast<float>(code);
    if (frames == 0 || !inLeft || !inRight || !outLeft || !outRight) return;
    // The processing counts frames in a signed 32-bit integer: a longer
    // block (no host sends one) goes in pieces.
    constexpr uint32_t kLongest = 1u << 30;
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = frames - done < kLongest ? frames - done : kLongest;
        sound.process(inLeft + done, inRight + done, outLeft + done, outRight + done,
                      static_cast<int32_t>(n), factor);
        done += n;
    }
}
