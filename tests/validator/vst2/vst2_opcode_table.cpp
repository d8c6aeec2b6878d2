/*
 * Answers two questions about a dispatcher opcode: what its pointer argument is for, with the most
 * bytes that may be written there, and what to call it in a message. Both lookups depend on
 * nothing but the opcode and constant data, so they need no set-up and no order of calls. Both
 * accept any integer and fall back to a neutral answer. They are kept separately, so a new request
 * may need an entry in each.
 */
#include "tests/validator/vst2/vst2_opcode_table.h"

#include "vst2/format/aeffect.h"

namespace validator {

// Sizes of the records the interface defines (VstParameterProperties has no
// declaration in our layer: it is 152 bytes).
static constexpr int32_t kPinPropertiesBytes = sizeof(VstPinProperties);
static constexpr int32_t kParameterPropertiesBytes = 152;

// The span is an upper limit counted from the pointer, not the size a plug-in must fill. For
// example, effGetParamName yields textOut with 64 bytes.
OpcodeUse opcodeUse(int32_t opcode) {
    switch (opcode) {
    case effGetProgramName:
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
    case effGetProgramNameIndexed:
    case effGetEffectName:
    case effGetErrorText:
    case effGetVendorString:
    case effGetProductString:
    case effShellGetNextPlugin:
        return {PointerUse::textOut, kTextBufferBytes};
    case effGetInputProperties:
    case effGetOutputProperties:
        return {PointerUse::recordOut, kPinPropertiesBytes};
    case effGetParameterProperties:
        return {PointerUse::recordOut, kParameterPropertiesBytes};
    case effGetMidiProgramName:
    case effGetCurrentMidiProgram:
        return {PointerUse::recordOut, static_cast<int32_t>(sizeof(MidiProgramName))};
    case effGetMidiProgramCategory:
        return {PointerUse::recordOut, static_cast<int32_t>(sizeof(MidiProgramCategory))};
    case effGetMidiKeyName:
        return {PointerUse::recordOut, static_cast<int32_t>(sizeof(MidiKeyName))};
    case effEditGetRect:
    case effGetChunk:
    case effGetSpeakerArrangement:
        // The span covers the stored pointer itself, 8 bytes on a 64-bit host, and says nothing
        // about the memory it leads to.
        return {PointerUse::pointerOut, static_cast<int32_t>(sizeof(void*))};
    case effSetProgramName:
    case effEditOpen:
    case effEditDraw:
    case effSetChunk:
    case effProcessEvents:
    case effString2Parameter:
    case effSetSpeakerArrangement:
    case effVendorSpecific:
    case effCanDo:
    case effGetIcon:
    case effOfflineNotify:
    case effOfflinePrepare:
    case effOfflineRun:
    case effProcessVarIo:
        // A span of 0 means the host's data must come back unchanged; only the use distinguishes
        // this from a request without a pointer.
        return {PointerUse::input, 0};
    default:
        // Catches negative and unknown opcodes together with known ones that take no pointer, such
        // as effOpen, so a caller cannot tell these apart by the result.
        return {PointerUse::none, 0};
    }
}

// A name's position is its opcode, starting with effOpen at 0, so leaving one out or inserting one
// would misname all that follow. The returned text is static and must not be freed.
const char* opcodeName(int32_t opcode) {
    static const char* const names[] = {
        "effOpen", "effClose", "effSetProgram", "effGetProgram", "effSetProgramName",
        "effGetProgramName", "effGetParamLabel", "effGetParamDisplay", "effGetParamName",
        "effGetVu", "effSetSampleRate", "effSetBlockSize", "effMainsChanged", "effEditGetRect",
        "effEditOpen", "effEditClose", "effEditDraw", "effEditMouse", "effEditKey", "effEditIdle",
        "effEditTop", "effEditSleep", "effIdentify", "effGetChunk", "effSetChunk",
        "effProcessEvents", "effCanBeAutomated", "effString2Parameter",
        "effGetNumProgramCategories", "effGetProgramNameIndexed", "effCopyProgram",
        "effConnectInput", "effConnectOutput", "effGetInputProperties", "effGetOutputProperties",
        "effGetPlugCategory", "effGetCurrentPosition", "effGetDestinationBuffer",
        "effOfflineNotify", "effOfflinePrepare", "effOfflineRun", "effProcessVarIo",
        "effSetSpeakerArrangement", "effSetBlockSizeAndSampleRate", "effSetBypass",
        "effGetEffectName", "effGetErrorText", "effGetVendorString", "effGetProductString",
        "effGetVendorVersion", "effVendorSpecific", "effCanDo", "effGetTailSize", "effIdle",
        "effGetIcon", "effSetViewPosition", "effGetParameterProperties", "effKeysRequired",
        "effGetVstVersion", "effEditKeyDown", "effEditKeyUp", "effSetEditKnobMode",
        "effGetMidiProgramName", "effGetCurrentMidiProgram", "effGetMidiProgramCategory",
        "effHasMidiProgramsChanged", "effGetMidiKeyName", "effBeginSetProgram",
        "effEndSetProgram", "effGetSpeakerArrangement", "effShellGetNextPlugin",
        "effStartProcess", "effStopProcess", "effSetTotalSampleToProcess", "effSetPanLaw",
        "effBeginLoadBank", "effBeginLoadProgram", "effSetProcessPrecision",
        "effGetNumMidiInputChannels", "effGetNumMidiOutputChannels"};
    // The limit comes from the array itself: 80 names, so 79 is the last valid opcode and 80 is
    // unknown. The cast keeps the comparison signed, and the test for negative values prevents a
    // read before the table.
    if (opcode >= 0 && opcode < static_cast<int32_t>(sizeof names / sizeof names[0]))
        return names[opcode];
    return "unknown opcode";
}

}  // namespace validator
