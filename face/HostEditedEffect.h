// An EditedEffect for the editions whose host records what the user does
// (CLAP, VST 3): the edition tells its host of a gesture's beginning, the
// values and its end, its own way.
//
// The face sends the knob the user moved, as the hundredths it shows, inside
// the gesture on it, so the host records automation for that control and
// no other. A change that comes outside a gesture on its knob is passed on
// between a beginning and an end of its own. The rate buttons show the
// host's rate and take no clicks. Both editions follow the song's tempo: a
// note value the user picks is one gesture on its sync's parameter.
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
    bool syncs() const final { return true; }
    int32_t syncValue(int32_t sync) final;
    void pickSync(int32_t sync, int32_t noteValue) final;
    double hostTempo() final { return tempoOfHost(); }

protected:
    // The edition's side, for knob indices 0..4: the value the face shows
    // (the host's, or the one it is handed next).
    virtual float knobValue(int32_t index) = 0;
    // The VST 2 rate code of the host's rate (7..10), 0 for any other.
    virtual int32_t hostRateCode() = 0;
    virtual void tellBegin(int32_t index) = 0;
    virtual void tellValue(int32_t index, float value) = 0;
    virtual void tellEnd(int32_t index) = 0;
    // For syncs 0..1 and note values 0..16: the one the host has (or is
    // handed next), and the user's pick told as one gesture.
    virtual int32_t hostSyncValue(int32_t sync) = 0;
    virtual void tellSync(int32_t sync, int32_t noteValue) = 0;
    // The tempo the processing last took from the host (lock-free).
    virtual double tempoOfHost() = 0;

private:
    int32_t held = -1;  // the knob under the user's hand, or -1
};
