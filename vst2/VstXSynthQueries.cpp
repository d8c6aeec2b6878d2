// Identity, capabilities, output pins and the MIDI program-name queries.
#include <cstring>

#include "core/identity.h"
#include "vst2/vseditor10.h"
#include "vst2/VstXSynth.h"
#include "vst2/gm_names.h"
#include "vst2/format/vststring.h"

namespace {

// Channels count from 0, so 9 is MIDI channel 10, the General MIDI drum channel.
constexpr int32_t kDrumChannel = 9;
constexpr int32_t kMidiNameLimit = kVstMaxLabelLen - 1;  // the records' name fields hold 64

// Callers must pass a program within the General MIDI table, as it indexes the names unchecked.
// The drum channel ignores it and always gets the single entry "Standard". A bank byte of -1 means
// no bank select.
void fillProgramName(int32_t channel, int32_t program, MidiProgramName* record) {
    record->midiBankMsb = -1;
    record->midiBankLsb = -1;
    record->reserved = 0;
    record->flags = 0;
    if (channel == kDrumChannel) {
        vst_strncpy(record->name, "Standard", kMidiNameLimit);
        record->midiProgram = 0;
        record->parentCategoryIndex = 0;
    } else {
        vst_strncpy(record->name, kGmProgramNames[program], kMidiNameLimit);
        record->midiProgram = static_cast<int8_t>(program);
        record->parentCategoryIndex = gmCategoryOf(program);
    }
}

}  // namespace

bool VstXSynth::getEffectName(char* name) {
    vst_strncpy(name, kIdentity.vst2EffectName, kVstMaxEffectNameLen);
    return true;
}

bool VstXSynth::getVendorString(char* text) {
    vst_strncpy(text, kIdentity.vendor, kVstMaxVendorStrLen);
    return true;
}

bool VstXSynth::getProductString(char* text) {
    vst_strncpy(text, kIdentity.vst2ProductName, kVstMaxProductStrLen);
    return true;
}

int32_t VstXSynth::getVendorVersion() { return kIdentity.vst2VendorVersion; }

// In VST 2, -1 is a definite no, whereas 0 would mean "don't know"; every capability asked about
// gets the same answer.
int32_t VstXSynth::canDo(char* /*text*/) { return -1; }

intptr_t VstXSynth::vendorSpecific(int32_t index, intptr_t value, void*, float opt) {
    constexpr int32_t kPreS = fourCharCode('P', 'r', 'e', 'S');
    constexpr intptr_t kAeCs = fourCharCode('A', 'e', 'C', 's');
    auto* gui = static_cast<vseditor10*>(editor);
    // Both codes must match and an editor must exist, otherwise the scale is left untouched. The
    // cast above holds because the constructor registers a vseditor10.
    if (index != kPreS || value != kAeCs || !gui) return 0;
    gui->setScaleFactor(opt);
    return 1;
}

VstPlugCategory VstXSynth::getPlugCategory() { return kPlugCategEffect; }

bool VstXSynth::getOutputProperties(int32_t index, VstPinProperties* properties) {
    if (index < 0 || index > 1) return false;
    char label[kVstMaxLabelLen] = "Vstx ";
    char number[16];
    // Pins count from 0 but labels from 1, so pins 0 and 1 read "Vstx 1" and "Vstx 2".
    int2string(index + 1, number, 10);
    vst_strncat(label, number, kVstMaxLabelLen - 1);
    vst_strncpy(properties->label, label, kVstMaxLabelLen - 1);
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

int32_t VstXSynth::getNumMidiInputChannels() { return 0; }

int32_t VstXSynth::getNumMidiOutputChannels() { return 0; }

int32_t VstXSynth::getMidiProgramName(int32_t channel, MidiProgramName* midiProgramName) {
    // The host puts the program it asks about in the record itself. An index outside the table
    // returns 0 and leaves the record unchanged; otherwise the result is the number of programs on
    // the channel, 1 for drums.
    int32_t program = midiProgramName->thisProgramIndex;
    if (program < 0 || program >= kNumGmPrograms) return 0;
    fillProgramName(channel, program, midiProgramName);
    return channel == kDrumChannel ? 1 : kNumGmPrograms;
}

int32_t VstXSynth::getCurrentMidiProgram(int32_t channel, MidiProgramName* currentProgram) {
    // Refusal is -1 here because 0 is a valid program number. The channel check also guards the
    // 16-entry array below, which starts out zeroed.
    if (channel < 0 || channel >= 16 || !currentProgram) return -1;
    int32_t program = channelPrograms[channel];
    currentProgram->thisProgramIndex = program;
    fillProgramName(channel, program, currentProgram);
    return program;
}

int32_t VstXSynth::getMidiProgramCategory(int32_t channel, MidiProgramCategory* category) {
    // A parent of -1 marks a top-level category, so the categories form a flat list.
    category->parentCategoryIndex = -1;
    category->flags = 0;
    if (channel == kDrumChannel) {
        vst_strncpy(category->name, "Drums", kMidiNameLimit);
        return 1;
    }
    int32_t index = category->thisCategoryIndex;
    // An index out of range yields an empty name, yet the category count is still returned.
    const char* name = (index >= 0 && index < kNumGmCategories) ? kGmCategoryNames[index] : "";
    vst_strncpy(category->name, name, kMidiNameLimit);
    return kNumGmCategories;
}

bool VstXSynth::hasMidiProgramsChanged(int32_t /*channel*/) { return false; }

bool VstXSynth::getMidiKeyName(int32_t /*channel*/, MidiKeyName* keyName) {
    // The record is cleared even though the answer is false, so a host that ignores the result
    // reads an empty name.
    keyName->keyName[0] = 0;
    keyName->reserved = 0;
    keyName->flags = 0;
    return false;
}
