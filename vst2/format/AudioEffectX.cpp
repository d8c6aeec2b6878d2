/*
 * Answers the 2.x requests: one switch checks that the pointer or editor a request needs is there,
 * narrows the arguments, calls one virtual operation and turns its answer into the integer the
 * host reads. A request with no case here goes on to AudioEffect::dispatcher, so a subclass that
 * overrides dispatcher has to end in this one to keep both layers. resume works in the other
 * direction: it asks the effect's own canDo and may then send the host a request through
 * audioMaster.
 */
#include "vst2/format/AudioEffectX.h"

#include "vst2/format/AEffEditor.h"

namespace {

// Rebuilds a key record from the loose dispatcher arguments, for key down and key up alike. Only
// the low eight bits of value survive, so 0x101 arrives as virt 1; an opt of 6.0 becomes modifier
// 6.
VstKeyCode keyCodeOf(int32_t index, intptr_t value, float opt) {
    VstKeyCode key{};
    key.character = index;
    key.virt = static_cast<uint8_t>(value);
    // The modifier bits come in a float; anything that is not one of them
    // (NaN, infinities, out of range) counts as no modifier.
    key.modifier = (opt >= 0.0f && opt < 256.0f) ? static_cast<uint8_t>(opt) : 0;
    return key;
}

}  // namespace

void AudioEffectX::resume() {
    // canDo takes a writable char*, to which a string literal does not convert, hence the local
    // array.
    char receiveMidi[] = "receiveVstMidiEvent";
    // The comparison with 1 matters: -1 means "no" but would pass a plain truth test. An override
    // of resume must call this one, or the request is not sent.
    if (canDo(receiveMidi) == 1 || (cEffect.flags & effFlagsIsSynth)) wantEvents();
}

// True when the host answers non-zero; without a host callback nothing is sent. The filter travels
// in the value argument.
bool AudioEffectX::wantEvents(int32_t filter) {
    if (!audioMaster) return false;
    return audioMaster(&cEffect, audioMasterWantMidi, 0, filter, nullptr, 0.0f) != 0;
}

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effCanBeAutomated:
            return canParameterBeAutomated(index) ? 1 : 0;
        case effGetProgramNameIndexed:
            if (!text) return 0;
            // The request carries the category in value and the program in index, while the method
            // takes the category first.
            return getProgramNameIndexed(static_cast<int32_t>(value), index, text) ? 1 : 0;
        case effGetInputProperties:
            if (!ptr) return 0;
            return getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetOutputProperties:
            if (!ptr) return 0;
            return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetPlugCategory:
            return getPlugCategory();
        case effSetBlockSizeAndSampleRate:
            // One request sets both: value 512 with opt 48000 stores a block size of 512, then a
            // rate of 48000.
            setBlockSize(static_cast<int32_t>(value));
            setSampleRate(opt);
            return 0;
        case effSetBypass:
            return setBypass(value != 0) ? 1 : 0;
        case effGetEffectName:
            if (!text) return 0;
            return getEffectName(text) ? 1 : 0;
        case effGetVendorString:
            if (!text) return 0;
            return getVendorString(text) ? 1 : 0;
        case effGetProductString:
            if (!text) return 0;
            return getProductString(text) ? 1 : 0;
        case effGetVendorVersion:
            return getVendorVersion();
        case effVendorSpecific:
            // ptr is passed on even when null, so an override must check it before use.
            return vendorSpecific(index, value, ptr, opt);
        case effCanDo:
            if (!text) return 0;
            // Returned unconverted, because -1 and 0 mean different things to the host.
            return canDo(text);
        case effGetTailSize:
            return getTailSize();
        case effGetVstVersion:
            return getVstVersion();
        case effEditKeyDown:
            if (!editor) return 0;
            {
                // The braces end key's scope before the next case label; C++ rejects a jump past
                // an initialised variable.
                VstKeyCode key = keyCodeOf(index, value, opt);
                return editor->onKeyDown(key) ? 1 : 0;
            }
        case effEditKeyUp:
            if (!editor) return 0;
            {
                VstKeyCode key = keyCodeOf(index, value, opt);
                return editor->onKeyUp(key) ? 1 : 0;
            }
        case effSetEditKnobMode:
            if (!editor) return 0;
            return editor->setKnobMode(static_cast<int32_t>(value)) ? 1 : 0;
        case effGetMidiProgramName:
            if (!ptr) return 0;
            return getMidiProgramName(index, static_cast<MidiProgramName*>(ptr));
        case effGetCurrentMidiProgram:
            // -1 is this request's own "no program": 0 would name program 0.
            if (!ptr) return -1;
            return getCurrentMidiProgram(index, static_cast<MidiProgramName*>(ptr));
        case effGetMidiProgramCategory:
            if (!ptr) return 0;
            return getMidiProgramCategory(index, static_cast<MidiProgramCategory*>(ptr));
        case effHasMidiProgramsChanged:
            return hasMidiProgramsChanged(index) ? 1 : 0;
        case effGetMidiKeyName:
            if (!ptr) return 0;
            return getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)) ? 1 : 0;
        case effGetNumMidiInputChannels:
            return getNumMidiInputChannels();
        case effGetNumMidiOutputChannels:
            return getNumMidiOutputChannels();
        default:
            return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}
