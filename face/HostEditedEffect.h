// An EditedEffect for the editions whose host records what the user does
// (CLAP, VST 3): the edition tells its host of a gesture's beginning, the
// values and its end, its own way.
//
// The face sends the knob the user moved, as the hundredths it shows, inside
// the gesture on it, so the host records automation for that control and
// no other. A change that comes outside a gesture on its knob is passed on
// between a beginning and an end of its own. The rate buttons show the
// host's rate and take no clicks.
#pragma once

#include <cstdint>

#include "face/EditedEffect.h"

class HostEditedEffect : public EditedEffect {
public:
    float getParameter(int32_t index) final;
    void setParameter(int32_t index, float value) final;
    void beginGesture(int32_t index) final;
    void endGesture(int32_t index) final;
    bool canPickRate() const final { return false; }

protected:
    // The edition's side, for knob indices 0..4: the value the face shows
    // (the host's, or the one it is handed next).
    virtual float knobValue(int32_t index) = 0;
    // The VST 2 rate code of the host's rate (7..10), 0 for any other.
    virtual int32_t hostRateCode() = 0;
    virtual void tellBegin(int32_t index) = 0;
    virtual void tellValue(int32_t index, float value) = 0;
    virtual void tellEnd(int32_t index) = 0;

private:
    int32_t held = -1;  // the knob under the user's hand, or -1
};
