// The CLAP instance as the face edits it (face/EditedEffect.h).
//
// The face re-sends all five knobs on every step of a drag, each as the
// hundredths its knob shows. The CLAP edition passes on only the knob under
// the user's hand (the gesture's parameter), and only when its value
// changed: the other knobs keep their exact values, and the host records
// automation for the control the user moved and no other. A change that
// comes outside any gesture is passed on between a beginning and an end of
// its own. The rate buttons show the host's rate and take no clicks.
#pragma once

#include <cstdint>

#include "face/EditedEffect.h"

class ClapPulsewane;

class ClapEditedEffect : public EditedEffect {
public:
    explicit ClapEditedEffect(ClapPulsewane& plugin) : plugin(plugin) {}

    float getParameter(int32_t index) override;
    void setParameter(int32_t index, float value) override;
    void beginGesture(int32_t index) override;
    void endGesture(int32_t index) override;
    bool canPickRate() const override { return false; }

private:
    ClapPulsewane& plugin;
    int32_t held = -1;       // the knob under the user's hand, or -1
    float lastSent = 0.0f;   // the held knob's value as last passed on
};
