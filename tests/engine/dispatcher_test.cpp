// The dispatcher layer: what it refuses before any operation sees the
// request, and where it sends the editor's requests.
#include <gtest/gtest.h>

#include <vector>

#include "vst2/VstXSynth.h"
#include "vst2/format/AEffEditor.h"

namespace {

intptr_t testHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Calls go through the descriptor's function pointer, as a host's would, so the tests cover the
// whole path from there and not just the C++ methods. The default ptr is null, which the refusal
// test relies on.
intptr_t dispatch(VstXSynth& effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                  void* ptr = nullptr, float opt = 0.0f) {
    AEffect* e = effect.getAeffect();
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

TEST(Dispatcher, RequestsWithoutTheirTextOrRecordAreRefused) {
    struct Case {
        int32_t opcode, index;
        intptr_t answer;
    };
    // Each of these needs ptr, as a place to write to or as the text or record to read. All are
    // sent with null, so an answer other than the listed one means the request got past the check.
    const Case cases[] = {
        {effSetProgramName, 0, 0},     {effGetProgramName, 0, 0},
        {effGetParamLabel, 0, 0},      {effGetParamDisplay, 0, 0},
        {effGetParamName, 0, 0},       {effGetChunk, 0, 0},
        {effSetChunk, 0, 0},           {effGetProgramNameIndexed, 0, 0},
        {effGetInputProperties, 0, 0}, {effGetOutputProperties, 0, 0},
        {effGetEffectName, 0, 0},      {effGetVendorString, 0, 0},
        {effGetProductString, 0, 0},   {effCanDo, 0, 0},
        {effGetMidiProgramName, 0, 0}, {effGetMidiProgramCategory, 0, 0},
        {effGetMidiKeyName, 0, 0},     {effEditGetRect, 0, 0},
        // -1 is this request's own "none": 0 would name program 0.
        {effGetCurrentMidiProgram, 0, -1},
    };
    VstXSynth effect(testHost);
    for (const auto& c : cases) EXPECT_EQ(dispatch(effect, c.opcode, c.index), c.answer) << c.opcode;
}

TEST(Dispatcher, UnknownAndUnansweredRequestsAnswerZero) {
    VstXSynth effect(testHost);
    // A real buffer is passed so that a 0 comes from the request having no answer, and not from
    // the refusal of a null pointer tested above.
    char text[256] = "";
    // The bare numbers at the end include a negative one and the largest int32_t, so looking an
    // opcode up without checking both bounds would show here.
    const int32_t opcodes[] = {effGetVu, effEditDraw, effEditMouse, effEditTop, effEditSleep,
                           effIdentify, effProcessEvents, effString2Parameter,
                           effGetNumProgramCategories, effCopyProgram, effConnectInput,
                           effGetErrorText, effVendorSpecific, effIdle, effGetIcon,
                           effGetParameterProperties, effKeysRequired, effBeginSetProgram,
                           effEndSetProgram, effGetSpeakerArrangement, effShellGetNextPlugin,
                           effStartProcess, effStopProcess, effSetProcessPrecision, 80, 1000,
                           -1, 0x7fffffff};
    for (int32_t opcode : opcodes)
        EXPECT_EQ(dispatch(effect, opcode, 0, 0, text), 0) << opcode;
}

TEST(Dispatcher, ProgramNumbersBeyondThirtyTwoBitsAreNoPrograms) {
    VstXSynth effect(testHost);
    // Program 3 differs from the starting program 0 and from the 1 that narrowing would give, so a
    // reset and a truncated number would both be noticed below.
    dispatch(effect, effSetProgram, 0, 3);
    EXPECT_EQ(dispatch(effect, effGetProgram), 3);
    // 2^32 + 1 would read as program 1 if it were narrowed.
    dispatch(effect, effSetProgram, 0, static_cast<intptr_t>((int64_t{1} << 32) + 1));
    EXPECT_EQ(dispatch(effect, effGetProgram), 3);
}

// An editor that notes which requests reach it.
class RecordingEditor : public AEffEditor {
public:
    // The log belongs to the test and is held by reference, so it has to outlive this editor.
    explicit RecordingEditor(AudioEffect* effect, std::vector<int>& log)
        : AEffEditor(effect), log(log) {}
    bool getRect(ERect** rect) override {
        log.push_back(effEditGetRect);
        *rect = &area;
        return true;
    }
    bool open(void* ptr) override {
        log.push_back(effEditOpen);
        openedWith = ptr;
        return true;
    }
    void close() override { log.push_back(effEditClose); }
    void idle() override { log.push_back(effEditIdle); }
    // The key is copied so that the test can look at its fields after the request has returned.
    bool onKeyDown(VstKeyCode& key) override {
        log.push_back(effEditKeyDown);
        lastKey = key;
        return true;
    }
    bool onKeyUp(VstKeyCode&) override {
        log.push_back(effEditKeyUp);
        return true;
    }
    bool setKnobMode(int32_t mode) override {
        log.push_back(effSetEditKnobMode);
        // Only mode 2 is accepted, so an answer of 1 also proves that the mode arrived unchanged.
        return mode == 2;
    }
    ERect area{0, 0, 400, 253};
    // Starts as a non-null value that is never dereferenced, so that a null handle passed to open
    // leaves a visible change.
    void* openedWith = reinterpret_cast<void*>(1);
    VstKeyCode lastKey{};
    std::vector<int>& log;
};

TEST(Dispatcher, EditorRequestsGoToTheEditor) {
    // Declared before the effect and so destroyed after it, which keeps the editor's reference
    // valid throughout.
    std::vector<int> log;
    VstXSynth effect(testHost);
    auto* editor = new RecordingEditor(&effect, log);
    effect.setEditor(editor);
    EXPECT_TRUE(effect.getAeffect()->flags & effFlagsHasEditor);

    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect, &editor->area);
    EXPECT_EQ(dispatch(effect, effEditOpen, 0, 0, nullptr), 1);  // a null handle is the editor's to judge
    EXPECT_EQ(editor->openedWith, nullptr);
    dispatch(effect, effEditIdle);
    // The key's parts travel in separate arguments: index carries the character, value the virtual
    // key and opt the modifier, so 4.0f has to arrive as the integer 4.
    EXPECT_EQ(dispatch(effect, effEditKeyDown, 'a', 3, nullptr, 4.0f), 1);
    EXPECT_EQ(editor->lastKey.character, 'a');
    EXPECT_EQ(editor->lastKey.virt, 3);
    EXPECT_EQ(editor->lastKey.modifier, 4);
    EXPECT_EQ(dispatch(effect, effEditKeyUp, 'a'), 1);
    EXPECT_EQ(dispatch(effect, effSetEditKnobMode, 0, 2), 1);
    // Close and idle return nothing from the editor, so their arrival is checked through the log
    // alone.
    dispatch(effect, effEditClose);
    const std::vector<int> expected = {effEditGetRect, effEditOpen,  effEditIdle,       effEditKeyDown,
                                       effEditKeyUp,   effSetEditKnobMode, effEditClose};
    // Comparing the whole list also catches a request that is delivered twice, out of order or to
    // the wrong method.
    EXPECT_EQ(log, expected);

    effect.setEditor(nullptr);
    EXPECT_FALSE(effect.getAeffect()->flags & effFlagsHasEditor);
    // The place for the rectangle is valid this time, so the 0 comes from the missing editor and
    // not from a null pointer.
    EXPECT_EQ(dispatch(effect, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(dispatch(effect, effEditOpen, 0, 0, nullptr), 0);
}

}  // namespace
