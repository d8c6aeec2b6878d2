/*
 * Turns the face's edits into begin, value and end calls on the edition, with held deciding
 * whether a value joins the open gesture.
 */
#include "face/HostEditedEffect.h"

namespace {

bool isKnob(int32_t index) { return index >= 0 && index < kNumKnobParams; }
bool isSync(int32_t sync) { return sync >= 0 && sync < 2; }

}  // namespace

float HostEditedEffect::getParameter(int32_t index) {
    if (index == kFaceRateCode) return static_cast<float>(hostRateCode());
    return isKnob(index) ? knobValue(index) : 0.0f;
}

void HostEditedEffect::setParameter(int32_t index, float value) {
    if (!isKnob(index)) return;
    // With knob 2 held, a value for knob 3 gets its own begin and end while knob 2's gesture stays
    // open.
    if (index != held) {
        tellBegin(index);
        tellValue(index, value);
        tellEnd(index);
        return;
    }
    tellValue(index, value);
}

void HostEditedEffect::beginGesture(int32_t index) {
    if (!isKnob(index)) return;
    // The old knob's end must go out before held is overwritten, since endGesture ignores any
    // other index.
    if (held >= 0) endGesture(held);
    held = index;
    tellBegin(index);
}

void HostEditedEffect::endGesture(int32_t index) {
    if (index != held) return;
    tellEnd(index);
    held = -1;
}

int32_t HostEditedEffect::syncValue(int32_t sync) {
    return isSync(sync) ? hostSyncValue(sync) : kNoteValueFree;
}

void HostEditedEffect::pickSync(int32_t sync, int32_t noteValue) {
    // A pick out of range is dropped silently.
    if (isSync(sync) && noteValue >= 0 && noteValue < kNumNoteValues) tellSync(sync, noteValue);
}
