/*
 * Relays between the controller and the effect: a control's report goes out to the effect, and a
 * change in the effect goes in to the controller. Most of the calls then ask for a redraw, but the
 * gesture calls change nothing visible and do not. Either end may be absent, before awakeFromNib
 * or without an effect, and the relay is then skipped.
 */
#include "face/VossenUiView10.h"

#include "face/controls/KnobDelegate10.h"
#include "face/EditedEffect.h"

std::shared_ptr<VossenUiView10> VossenUiView10::initWithFrame(tk::Rect frame, EditedEffect* effect) {
    return std::make_shared<VossenUiView10>(frame, effect);
}

VossenUiView10::VossenUiView10(tk::Rect frame, EditedEffect* effect)
    : tk::View(frame), _effect(effect) {}

// The controls hold plain pointers to the controller; they go with the base
// view's children after it, and none of them calls it while going.
VossenUiView10::~VossenUiView10() = default;

// The controller reads the effect while it is built, to decide on selectors and opening values, so
// the effect has to be set before this call.
void VossenUiView10::awakeFromNib() { KnobView = std::make_unique<KnobDelegate10>(this); }

void VossenUiView10::updateParameters(int32_t index, float value) {
    // An index outside 0..kFaceValues-1 is dropped here, whereas knobMoved and the gesture calls
    // pass theirs on unchecked.
    if (_effect && index >= 0 && index < kFaceValues) _effect->setParameter(index, value);
    setNeedsDisplay(true);
}

void VossenUiView10::knobMoved(int32_t index, const std::array<float, kNumKnobParams>& knobs) {
    if (_effect) _effect->knobMoved(index, knobs);
    setNeedsDisplay(true);
}

void VossenUiView10::beginGesture(int32_t index) {
    if (_effect) _effect->beginGesture(index);
}

void VossenUiView10::endGesture(int32_t index) {
    if (_effect) _effect->endGesture(index);
}

void VossenUiView10::pickSync(int32_t sync, int32_t noteValue) {
    if (_effect) _effect->pickSync(sync, noteValue);
    setNeedsDisplay(true);
}

void VossenUiView10::updateSync(int32_t sync, int32_t noteValue) {
    if (KnobView) KnobView->updateSync(sync, noteValue);
    setNeedsDisplay(true);
}

void VossenUiView10::tempoChanged() {
    if (KnobView) KnobView->tempoChanged();
    setNeedsDisplay(true);
}

void VossenUiView10::updateView(int32_t index, float value) {
    if (KnobView) KnobView->updateControllers(index, value);
    setNeedsDisplay(true);
}
