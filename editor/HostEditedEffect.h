// An EditedEffect for the editions whose host records what the user does
// (CLAP, VST 3): the edition tells its host of a gesture's beginning, the
// values and its end, its own way.
//
// The face re-sends all five knobs on every step of a drag, each as the
// hundredths its knob shows. Only the knob under the user's hand (the
// gesture's parameter) is passed on, and only when its value changed: the
// other knobs keep their exact values, and the host records automation for
// the control the user moved and no other. A change that comes outside any
// gesture is passed on between a beginning and an end of its own. The rate
// buttons show the host's rate and take no clicks.
#pragma once

#include <cstdint>

#include "editor/EditedEffect.h"

class HostEditedEffect : public EditedEffect {
public:
    float getParameter(int32_t index) final;
    void setParameter(int32_t index, float value) final;
    void beginGesture(int32_t index) final;
    void endGesture(int32_t index) final;
    bool canPickRate() const final { return false; }

protected:
    // The edition's side, for knob indices 0..4.
    virtual float knobValue(int32_t index) = 0;
    // The VST 2 rate code of the host's rate (7..10), 0 for any other.
    virtual int32_t hostRateCode() = 0;
    virtual void tellBegin(int32_t index) = 0;
    virtual void tellValue(int32_t index, float value) = 0;
    virtual void tellEnd(int32_t index) = 0;

private:
    int32_t held = -1;      // the knob under the user's hand, or -1
    float lastSent = 0.0f;  // the held knob's value as last passed on
};
