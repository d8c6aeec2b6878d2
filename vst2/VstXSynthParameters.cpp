// The six parameters and the program bank as the host and the editor use them.
#include <cstdint>

#include "core/rate.h"
#include "vst2/VstXSynth.h"
#include "vst2/format/vststring.h"
#include "vst2/rate_parameter.h"
#include "vst2/vseditor10.h"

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

// The table entry of a parameter: a knob's, or the rate code's.
const ParameterInfo& infoOf(int32_t index) {
    return index == kSampleRate ? rateCodeInfo() : *parameterInfo(index);
}

}  // namespace

std::atomic<float>* ProgramRecord::knob(int32_t parameter) {
    switch (parameter) {
        case kTremoloDepth: return &tremoloDepth;
        case kTremoloSpeed: return &tremoloSpeed;
        case kPannerDepth: return &pannerDepth;
        case kPannerSpeed: return &pannerSpeed;
        case kMix: return &mix;
        default: return nullptr;
    }
}

ProgramRecord& VstXSynth::currentRecord() {
    int32_t program = curProgram.load(relaxed);
    if (program < 0 || program >= kNumPrograms) program = 0;
    return programs[program];
}

void VstXSynth::setParameter(int32_t index, float value) {
    sound.setValue(index, value);
    ProgramRecord& record = currentRecord();
    float shown = value;
    if (std::atomic<float>* knob = record.knob(index)) {
        knob->store(value, relaxed);
    } else if (index == kSampleRate) {
        int32_t code = rateCodeForParameter(value);
        rateCode.store(code, relaxed);
        record.rateCode.store(code, relaxed);
        // The face's buttons know codes, not the host's 0..1 steps.
        shown = static_cast<float>(code);
    }
    reportToEditor(index, shown);
}

void VstXSynth::setParameterFromEditor(int32_t index, float value) {
    editorWriter.store(std::this_thread::get_id(), relaxed);
    editorUpdating.store(true, relaxed);
    setParameter(index, value);
    editorUpdating.store(false, relaxed);
}

// The editor's own changes are not handed back to it. They are told apart by
// the thread as well as by editorUpdating: the flag alone would hold back a
// host's change that comes on the audio thread while the editor writes, and
// the face would show a stale value.
void VstXSynth::reportToEditor(int32_t index, float value) {
    auto* gui = static_cast<vseditor10*>(editor);
    if (!gui || !gui->editorOpen.load(relaxed)) return;
    bool own = editorUpdating.load(relaxed) &&
               editorWriter.load(relaxed) == std::this_thread::get_id();
    if (!own) gui->setParameter(index, value);
}

float VstXSynth::getParameter(int32_t index) {
    if (index == kSampleRate) return rateParameterForCode(rateCode.load(relaxed));
    return sound.value(index);
}

void VstXSynth::getParameterName(int32_t index, char* text) {
    if (isParameter(index)) vst_strncpy(text, infoOf(index).name, kNameLimit);
}

void VstXSynth::getParameterLabel(int32_t index, char* label) {
    if (isParameter(index)) vst_strncpy(label, infoOf(index).label, kNameLimit);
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
