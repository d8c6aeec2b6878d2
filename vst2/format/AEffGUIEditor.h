// The editor base that binds an editor object to its effect.
//
// Constructing it registers the editor with the effect (which then carries
// effFlagsHasEditor). It holds the editor rectangle handed to the host and a
// frame reference that this system never fills, so idle() does nothing.
// setParameter is the hook through which the effect reports changes.
#pragma once

#include "vst2/format/AEffEditor.h"
#include "vst2/format/AudioEffect.h"

class AEffGUIEditor : public AEffEditor {
public:
    explicit AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {
        if (effect) effect->setEditor(this);
    }
    ~AEffGUIEditor() override = default;

    bool getRect(ERect** ppRect) override {
        if (!ppRect) return false;
        *ppRect = &rect;
        return true;
    }
    void idle() override {
        if (frame) { /* a frame of the kit would be redrawn here */ }
    }
    virtual void setParameter(int32_t /*index*/, float /*value*/) {}

protected:
    ERect rect{};             // written by the editor's open
    void* frame = nullptr;    // stays empty: no kit frame is ever built
};
