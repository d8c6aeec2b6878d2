// EditedEffect: all that the face (the main view, its controller and its
// controls) knows of the effect it edits. Each edition supplies one: the
// VST 2 edition's sets the effect's parameters directly and tells the host
// nothing; the LV2 and CLAP editions' turn changes into the host's port
// writes or parameter events, with the gestures around them.
//
// Indices are the parameter table's (core/parameters.h): 0..4 the knobs,
// 5 the sample-rate code. Every call comes on the user-interface thread.
#pragma once

#include <cstdint>

class EditedEffect {
public:
    virtual ~EditedEffect() = default;

    // The value the face shows when it is built; 0 for an unknown index.
    virtual float getParameter(int32_t index) = 0;
    // A change the user made in the face.
    virtual void setParameter(int32_t index, float value) = 0;
    // The user took hold of a control, and let it go: changes between the
    // two are one gesture (a host records automation from them).
    virtual void beginGesture(int32_t index) = 0;
    virtual void endGesture(int32_t index) = 0;
    // Whether the user picks the sample-rate code with the rate buttons. An
    // edition whose host decides the rate says no: its buttons only show the
    // code the effect reports and take no clicks.
    virtual bool canPickRate() const { return true; }
};
