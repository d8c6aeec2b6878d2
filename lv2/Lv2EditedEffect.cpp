#include "lv2/Lv2EditedEffect.h"

#include "lv2/Lv2Ports.h"

namespace {

bool isKnob(int32_t index) { return index >= 0 && index < kNumKnobParams; }

}  // namespace

Lv2EditedEffect::Lv2EditedEffect(LV2UI_Write_Function write, LV2UI_Controller controller,
                                 const LV2UI_Touch* touch)
    : write_(write), controller_(controller), touch_(touch) {
    for (int32_t index = 0; index < kNumKnobParams; ++index)
        values_[index] = parameterInfo(index)->defaultValue;
    values_[kSampleRate] = 0.0f;
}

Lv2EditedEffect::~Lv2EditedEffect() { endOpenGestures(); }

float Lv2EditedEffect::getParameter(int32_t index) {
    return index >= 0 && index < kNumParams ? values_[index] : 0.0f;
}

void Lv2EditedEffect::setParameter(int32_t index, float value) {
    // The rate code is the plug-in's to report, never ours to write.
    if (!isKnob(index)) return;
    values_[index] = value;
    lastWritten_[index] = value;
    if (write_)
        write_(controller_, knobPort(index), sizeof(float), 0,
               &value);
}

void Lv2EditedEffect::beginGesture(int32_t index) {
    if (!isKnob(index) || held_[index]) return;
    held_[index] = true;
    touch(index, true);
}

void Lv2EditedEffect::endGesture(int32_t index) {
    if (!isKnob(index) || !held_[index]) return;
    held_[index] = false;
    touch(index, false);
}

void Lv2EditedEffect::endOpenGestures() {
    for (int32_t index = 0; index < kNumKnobParams; ++index) endGesture(index);
}

void Lv2EditedEffect::touch(int32_t index, bool grabbed) {
    if (touch_ && touch_->touch)
        touch_->touch(touch_->handle, knobPort(index), grabbed);
}

bool Lv2EditedEffect::takeHostValue(int32_t index, float value) {
    if (index == kSampleRate) {
        values_[index] = value;
        return true;
    }
    if (!isKnob(index)) return false;
    values_[index] = value;
    if (held_[index]) return false;
    if (lastWritten_[index] && *lastWritten_[index] == value) return false;
    // A value of the host's own: from now on an equal one is no echo.
    lastWritten_[index].reset();
    return true;
}
