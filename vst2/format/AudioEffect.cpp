#include "vst2/format/AudioEffect.h"

#include <limits>

#include "vst2/format/AEffEditor.h"
#include "vst2/format/thunks.h"

namespace {

bool fitsInt32(intptr_t value) {
    return value >= std::numeric_limits<int32_t>::min() &&
           value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

AudioEffect::AudioEffect(HostCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = vst2thunks::dispatcher;
    cEffect.process = vst2thunks::process;
    cEffect.setParameter = vst2thunks::setParameter;
    cEffect.getParameter = vst2thunks::getParameter;
    cEffect.processReplacing = vst2thunks::processReplacing;
    cEffect.processDoubleReplacing = vst2thunks::processDoubleReplacing;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    // Hosts of the 2.4 interface reject a plug-in without replacing
    // processing, and processReplacing is the one every effect implements.
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
    cEffect.version = 1;
}

AudioEffect::~AudioEffect() { delete editor; }

void AudioEffect::setEditor(AEffEditor* newEditor) {
    if (newEditor == editor) return;
    delete editor;
    editor = newEditor;
    if (editor)
        cEffect.flags |= effFlagsHasEditor;
    else
        cEffect.flags &= ~effFlagsHasEditor;
}

void AudioEffect::canProcessReplacing(bool state) {
    if (state)
        cEffect.flags |= effFlagsCanReplacing;
    else
        cEffect.flags &= ~effFlagsCanReplacing;
}

void AudioEffect::canDoubleReplacing(bool state) {
    if (state)
        cEffect.flags |= effFlagsCanDoubleReplacing;
    else
        cEffect.flags &= ~effFlagsCanDoubleReplacing;
}

void AudioEffect::programsAreChunks(bool state) {
    if (state)
        cEffect.flags |= effFlagsProgramChunks;
    else
        cEffect.flags &= ~effFlagsProgramChunks;
}

void AudioEffect::isSynth(bool state) {
    if (state)
        cEffect.flags |= effFlagsIsSynth;
    else
        cEffect.flags &= ~effFlagsIsSynth;
}

int32_t AudioEffect::getMasterVersion() {
    if (!audioMaster) return 0;
    return static_cast<int32_t>(audioMaster(&cEffect, audioMasterVersion, 0, 0, nullptr, 0.0f));
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt) {
    // Requests that carry a text or record are invalid without one: they are
    // answered 0 here, so no operation below ever sees a null buffer.
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effOpen:
            open();
            return 0;
        case effClose:
            // The dispatcher thunk deletes the instance after this returns.
            close();
            return 1;
        case effSetProgram:
            // A number that does not even fit the operation's type is no
            // program of any bank; a narrowing cast could turn it into one.
            if (fitsInt32(value)) setProgram(static_cast<int32_t>(value));
            return 0;
        case effGetProgram:
            return getProgram();
        case effSetProgramName:
            if (!text) return 0;
            setProgramName(text);
            return 0;
        case effGetProgramName:
            if (!text) return 0;
            getProgramName(text);
            return 0;
        case effGetParamLabel:
            if (!text) return 0;
            getParameterLabel(index, text);
            return 0;
        case effGetParamDisplay:
            if (!text) return 0;
            getParameterDisplay(index, text);
            return 0;
        case effGetParamName:
            if (!text) return 0;
            getParameterName(index, text);
            return 0;
        case effSetSampleRate:
            setSampleRate(opt);
            return 0;
        case effSetBlockSize:
            if (fitsInt32(value)) setBlockSize(static_cast<int32_t>(value));
            return 0;
        case effMainsChanged:
            if (value)
                resume();
            else
                suspend();
            return 0;
        case effEditGetRect:
            if (!editor || !ptr) return 0;
            return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        case effEditOpen:
            // A null handle is one of the kinds a host may pass: the editor
            // decides what it means.
            if (!editor) return 0;
            return editor->open(ptr) ? 1 : 0;
        case effEditClose:
            if (!editor) return 0;
            editor->close();
            return 0;
        case effEditIdle:
            if (!editor) return 0;
            editor->idle();
            return 0;
        case effGetChunk:
            if (!ptr) return 0;
            return getChunk(static_cast<void**>(ptr), index != 0);
        case effSetChunk:
            if (!ptr || !fitsInt32(value)) return 0;
            return setChunk(ptr, static_cast<int32_t>(value), index != 0);
        default:
            return 0;
    }
}
