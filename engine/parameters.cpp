// The six parameters and the program bank as the host and the editor use them.
#include <cstdint>

#include "editor/vseditor10.h"
#include "engine/VstXSynth.h"
#include "engine/rate_parameter.h"
#include "vst2/vststring.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// Names and labels are longer than the traditional 8-character parameter
// text, and every host allocates far more than that: they are copied whole,
// within the 24 characters plus terminator that even the most frugal hosts
// provide. Display texts keep the traditional 8.
constexpr int32_t kNameLimit = 24;
constexpr int32_t kDisplayLimit = kVstMaxParamStrLen;
constexpr int32_t kProgramNameChars = 23;  // a record's name field is 24 with its terminator

bool isParameter(int32_t index) { return index >= 0 && index < kNumParams; }

}  // namespace

ProgramRecord& VstXSynth::currentRecord() {
    int32_t program = curProgram.load(relaxed);
    if (program < 0 || program >= kNumPrograms) program = 0;
    return programs[program];
}

void VstXSynth::setParameter(int32_t index, float value) {
    sound.setValue(index, value);
    ProgramRecord& record = currentRecord();
    float shown = value;
    switch (index) {
        case kTremoloDepth: record.tremoloDepth.store(value, relaxed); break;
        case kTremoloSpeed: record.tremoloSpeed.store(value, relaxed); break;
        case kPannerDepth: record.pannerDepth.store(value, relaxed); break;
        case kPannerSpeed: record.pannerSpeed.store(value, relaxed); break;
        case kMix: record.mix.store(value, relaxed); break;
        case kSampleRate: {
            int32_t code = rateCodeForParameter(value);
            rateCode.store(code, relaxed);
            record.rateCode.store(code, relaxed);
            // The face's buttons know codes, not the host's 0..1 steps.
            shown = static_cast<float>(code);
            break;
        }
        default: break;
    }
    reportToEditor(index, shown);
}

// The editor's own changes (editorUpdating set) are not handed back to it.
void VstXSynth::reportToEditor(int32_t index, float value) {
    auto* gui = static_cast<vseditor10*>(editor);
    if (gui && gui->editorOpen.load(relaxed) && !editorUpdating.load(relaxed))
        gui->setParameter(index, value);
}

float VstXSynth::getParameter(int32_t index) {
    if (index == kSampleRate) return rateParameterForCode(rateCode.load(relaxed));
    return sound.value(index);
}

void VstXSynth::getParameterName(int32_t index, char* text) {
    if (isParameter(index)) vst_strncpy(text, parameterInfo(index)->name, kNameLimit);
}

void VstXSynth::getParameterLabel(int32_t index, char* label) {
    if (isParameter(index)) vst_strncpy(label, parameterInfo(index)->label, kNameLimit);
}

void VstXSynth::getParameterDisplay(int32_t index, char* text) {
    text[0] = 0;
    if (index == kSampleRate)
        int2string(rateCode.load(relaxed), text, kDisplayLimit);
    else if (isParameter(index))
        float2string(getParameter(index), text, kDisplayLimit);
}

void VstXSynth::setProgram(int32_t program) {
    if (program < 0 || program >= kNumPrograms) return;
    curProgram.store(program, relaxed);
    applyProgramValues(programs[program]);
}

// The rate code stays as it is: a program carries one, but the host's sample
// rate does not change with the program.
void VstXSynth::applyProgramValues(ProgramRecord& record) {
    setParameter(kPannerDepth, record.pannerDepth.load(relaxed));
    setParameter(kPannerSpeed, record.pannerSpeed.load(relaxed));
    setParameter(kTremoloSpeed, record.tremoloSpeed.load(relaxed));
    setParameter(kTremoloDepth, record.tremoloDepth.load(relaxed));
    setParameter(kMix, record.mix.load(relaxed));
}

void VstXSynth::setProgramName(char* name) {
    vst_strncpy(currentRecord().name, name, kProgramNameChars);
}

void VstXSynth::getProgramName(char* name) {
    vst_strncpy(name, currentRecord().name, kVstMaxProgNameLen);
}

bool VstXSynth::getProgramNameIndexed(int32_t /*category*/, int32_t index, char* text) {
    if (index < 0 || index >= kNumPrograms) return false;
    vst_strncpy(text, programs[index].name, kVstMaxProgNameLen);
    return true;
}
