// The extended effect base of the VST 2 interface (the 2.x requests):
// identity, capabilities, pins, indexed program names, MIDI program names,
// tail, bypass and the interface version. Every request answers "not
// supported" (false, 0) unless a subclass overrides it; getVstVersion
// answers 2400.
#pragma once

#include "vst2/format/AudioEffect.h"

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(HostCallback audioMaster, int32_t numPrograms, int32_t numParams)
        : AudioEffect(audioMaster, numPrograms, numParams) {}
    ~AudioEffectX() override = default;

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                        float opt) override;

    // Asks the host for MIDI when the effect can receive it or is a synth.
    void resume() override;

    // Identity.
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual int32_t getVendorVersion() { return 0; }
    virtual VstPlugCategory getPlugCategory() { return kPlugCategUnknown; }
    // 1 yes, -1 no, 0 don't know.
    virtual int32_t canDo(char* /*text*/) { return 0; }
    virtual int32_t getVstVersion() { return 2400; }
    virtual int32_t getTailSize() { return 0; }
    virtual bool setBypass(bool /*onOff*/) { return false; }
    virtual bool canParameterBeAutomated(int32_t /*index*/) { return true; }
    // A message of the host's own kind (effVendorSpecific), with the
    // dispatcher's arguments as they came; 0 when not taken.
    virtual intptr_t vendorSpecific(int32_t /*index*/, intptr_t /*value*/, void* /*ptr*/,
                                    float /*opt*/) {
        return 0;
    }

    // Pins.
    virtual bool getInputProperties(int32_t /*index*/, VstPinProperties* /*properties*/) {
        return false;
    }
    virtual bool getOutputProperties(int32_t /*index*/, VstPinProperties* /*properties*/) {
        return false;
    }

    // Programs by index.
    virtual bool getProgramNameIndexed(int32_t /*category*/, int32_t /*index*/, char* /*text*/) {
        return false;
    }

    // MIDI.
    virtual int32_t getNumMidiInputChannels() { return 0; }
    virtual int32_t getNumMidiOutputChannels() { return 0; }
    virtual int32_t getMidiProgramName(int32_t /*channel*/, MidiProgramName* /*name*/) { return 0; }
    virtual int32_t getCurrentMidiProgram(int32_t /*channel*/, MidiProgramName* /*current*/) {
        return -1;
    }
    virtual int32_t getMidiProgramCategory(int32_t /*channel*/, MidiProgramCategory* /*category*/) {
        return 0;
    }
    virtual bool hasMidiProgramsChanged(int32_t /*channel*/) { return false; }
    virtual bool getMidiKeyName(int32_t /*channel*/, MidiKeyName* /*keyName*/) { return false; }

protected:
    // Host requests made by the base itself.
    bool wantEvents(int32_t filter = 1);
};
