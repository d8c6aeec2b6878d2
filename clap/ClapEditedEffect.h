// The CLAP instance as the face edits it (face/EditedEffect.h).
//
// The face sends the knob the user moved, as the hundredths it shows, inside
// the gesture on it, so the host records automation for that control and
// no other. A change that comes outside a gesture on its knob is passed on
// between a beginning and an end of its own. The rate buttons show the
// host's rate and take no clicks.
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
    int32_t held = -1;  // the knob under the user's hand, or -1
};
