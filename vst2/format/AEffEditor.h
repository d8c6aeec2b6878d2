// The editor side of the VST 2 interface: the requests a host sends about a
// plug-in's user interface (rectangle, open, close, idle, keys, knob mode).
//
// AudioEffect's dispatcher routes the editor opcodes here. The base answers
// every request as "not handled"; AEffGUIEditor.h adds the rectangle and the
// parameter hook that the system's editor builds on.
#pragma once

#include <cstdint>

#include "vst2/format/aeffect.h"

class AudioEffect;

struct VstKeyCode {
    int32_t character;
    uint8_t virt;
    uint8_t modifier;
};

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual AudioEffect* getEffect() { return effect; }
    virtual bool getRect(ERect** rect) {
        if (rect) *rect = nullptr;
        return false;
    }
    virtual bool open(void* ptr) {
        systemWindow = ptr;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode&) { return false; }
    virtual bool onKeyUp(VstKeyCode&) { return false; }
    virtual bool setKnobMode(int32_t) { return false; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
