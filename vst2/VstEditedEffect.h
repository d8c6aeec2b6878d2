// The VST 2 effect as the face edits it: a change is the effect's
// setParameterFromEditor, which does not hand it back to the editor; the
// host is not told of it, and gestures mean nothing to it.
#pragma once

#include "face/EditedEffect.h"

class VstXSynth;

class VstEditedEffect : public EditedEffect {
public:
    explicit VstEditedEffect(VstXSynth* synth = nullptr) : synth(synth) {}

    float getParameter(int32_t index) override;
    void setParameter(int32_t index, float value) override;
    // Every knob's value, whichever moved, in the order 0, 2, 1, 3, 4.
    void knobMoved(int32_t index, const std::array<float, kNumKnobParams>& knobs) override;
    void beginGesture(int32_t) override {}
    void endGesture(int32_t) override {}
    // The factor of the rate code the effect holds.
    float rateFactor() override;
    // The current program's value in the factory bank.
    float factoryValue(int32_t index) override;

private:
    VstXSynth* synth;
};
