#include "clap/ClapEditedEffect.h"

#include "clap/ClapParameters.h"
#include "clap/ClapPulsewane.h"
#include "core/parameters.h"

namespace {

bool isKnob(int32_t index) { return index >= 0 && index < static_cast<int32_t>(kClapKnobCount); }

}  // namespace

float ClapEditedEffect::getParameter(int32_t index) {
    if (index == kFaceRateCode) return static_cast<float>(plugin.rateCode());
    // The value the host has, or the one it is handed next: never the value
    // before the last step of a drag.
    return isKnob(index) ? plugin.editorValue(index) : 0.0f;
}

void ClapEditedEffect::setParameter(int32_t index, float value) {
    if (!isKnob(index)) return;
    if (index != held) {
        plugin.editorBeginGesture(index);
        plugin.editorSetValue(index, value);
        plugin.editorEndGesture(index);
        return;
    }
    plugin.editorSetValue(index, value);
}

void ClapEditedEffect::beginGesture(int32_t index) {
    if (!isKnob(index)) return;
    if (held >= 0) endGesture(held);
    held = index;
    plugin.editorBeginGesture(index);
}

void ClapEditedEffect::endGesture(int32_t index) {
    if (index != held) return;
    plugin.editorEndGesture(index);
    held = -1;
}
