/*
 * Sees that values reach the edition only between a begin and an end for their knob. `held` picks
 * the path: at -1 setParameter supplies both itself, otherwise beginGesture and endGesture do.
 */
#include "editor/HostEditedEffect.h"

#include <bit>

#include "core/parameters.h"

namespace {

bool isKnob(int32_t index) { return index >= 0 && index < kNumKnobParams; }

// By bits, a NaN equals itself and is not sent again and again, while 0.0 and -0.0 differ.
bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

}  // namespace

float HostEditedEffect::getParameter(int32_t index) {
    if (index == kSampleRate) return static_cast<float>(hostRateCode());
    return isKnob(index) ? knobValue(index) : 0.0f;
}

void HostEditedEffect::setParameter(int32_t index, float value) {
    if (!isKnob(index)) return;
    if (held < 0) {
        if (sameBits(value, knobValue(index))) return;
        tellBegin(index);
        tellValue(index, value);
        tellEnd(index);
        return;
    }
    if (index != held || sameBits(value, lastSent)) return;
    tellValue(index, value);
    lastSent = value;
}

void HostEditedEffect::beginGesture(int32_t index) {
    if (!isKnob(index)) return;
    // A gesture still open ends first, so begins and ends stay paired.
    if (held >= 0) endGesture(held);
    held = index;
    lastSent = knobValue(index);
    tellBegin(index);
}

void HostEditedEffect::endGesture(int32_t index) {
    if (index != held) return;
    tellEnd(index);
    held = -1;
}
