// A DAW's session with the plug-in, through the binary interface only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/host/PluginLoader.h"

namespace {

// Answers 0 to every callback, the version request included, as a host that reports no version
// would.
intptr_t versionZeroHost(AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

// Gives each test one fresh instance in `effect`, made but not opened: a test that needs effOpen
// sends it itself. Further instances a test makes are its own to close, since TearDown closes only
// `effect`.
class Session : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(loader.entry(), nullptr);
        effect = loader.create();
        ASSERT_NE(effect, nullptr);
    }
    void TearDown() override {
        // gtest runs TearDown even after an assertion in SetUp has failed, and then `effect` may
        // still be null.
        if (effect) {
            EXPECT_EQ(dispatch(effect, effClose), 1);
        }
    }

    // Processes one block of `frames` through the descriptor's pointer.
    void process(std::vector<float>& left, std::vector<float>& right, std::vector<float>& outL,
                 std::vector<float>& outR) {
        // The block length is taken from `left` alone, so the other three vectors must be at least
        // as long.
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outL.data(), outR.data()};
        effect->processReplacing(effect, in, out, static_cast<int32_t>(left.size()));
    }

    // TearDown runs before the members are destroyed, so the loader is still there when effClose
    // is sent.
    PluginLoader loader;
    AEffect* effect = nullptr;
};

// Calls the entry point without the fixture, because no instance may come out of it. A null
// callback must be refused before it is called.
TEST(Entry, RefusesAHostThatGivesNoVersion) {
    PluginLoader loader;
    ASSERT_NE(loader.entry(), nullptr);
    EXPECT_EQ(loader.entry()(versionZeroHost), nullptr);
    EXPECT_EQ(loader.entry()(nullptr), nullptr);
}

TEST_F(Session, DescriptorAsHostsReadIt) {
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->numPrograms, 10);
    EXPECT_EQ(effect->numParams, 6);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    // VST 2 hosts recognise a plug-in by this number, so changing it can leave saved sessions
    // unable to find the plug-in.
    EXPECT_EQ(effect->uniqueID, 0x504C5357);
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->initialDelay, 0);
    EXPECT_TRUE(effect->flags & effFlagsCanReplacing);
    EXPECT_TRUE(effect->flags & effFlagsHasEditor);
    // With this flag clear, a host saves the parameters one by one instead of asking for a chunk.
    // The effGetChunk request in the programs test must agree and answer 0.
    EXPECT_FALSE(effect->flags & effFlagsProgramChunks);
    EXPECT_FALSE(effect->flags & effFlagsCanDoubleReplacing);
    EXPECT_FALSE(effect->flags & effFlagsIsSynth);
    EXPECT_NE(effect->dispatcher, nullptr);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_NE(effect->setParameter, nullptr);
    EXPECT_NE(effect->getParameter, nullptr);
    EXPECT_NE(effect->object, nullptr);
}

// The counters are static, so only differences count. SetUp has already made the instance, which
// puts its version request in the "before" figure; from there on neither counter may move.
TEST_F(Session, TheOnlyRequestToTheHostIsTheVersionAtEntry) {
    int32_t versionsBefore = PluginLoader::versionRequests();
    int32_t othersBefore = PluginLoader::otherRequests();
    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effect, effSetBlockSize, 0, 512);
    dispatch(effect, effMainsChanged, 0, 1);
    for (int32_t p = 0; p < 10; ++p) dispatch(effect, effSetProgram, 0, p);
    for (int32_t i = 0; i < 6; ++i) effect->setParameter(effect, i, 0.5f);
    std::vector<float> l(64, 0.5f), r(64, 0.5f), ol(64), orr(64);
    process(l, r, ol, orr);
    dispatch(effect, effMainsChanged, 0, 0);
    EXPECT_EQ(PluginLoader::otherRequests(), othersBefore);
    EXPECT_EQ(PluginLoader::versionRequests(), versionsBefore);
}

TEST_F(Session, ParametersByNameLabelDisplayAndValue) {
    struct Row {
        const char *name, *label, *display;
        float value;
    };
    // The float nearest to 0.634999 lies slightly below it, and the display is expected to cut
    // after six decimals instead of rounding: hence 0.634998. The same goes for 0.174998.
    const Row rows[] = {
        {"Tremolo Depth", "amount", "0.634998", 0.634999f},
        {"Tremolo Speed", "amount", "0.174998", 0.174999f},
        {"Stereo Panner", "amount", "0.000000", 0.0f},
        {"Panner Speed", "amount", "0.000000", 0.0f},
        {"Mix", "percent", "1.000000", 1.0f},
        {"Sample Rate", "Hz", "7", 1.0f},
    };
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(textOf(effect, effGetParamName, i), rows[i].name);
        EXPECT_EQ(textOf(effect, effGetParamLabel, i), rows[i].label);
        EXPECT_EQ(textOf(effect, effGetParamDisplay, i), rows[i].display);
        EXPECT_EQ(effect->getParameter(effect, i), rows[i].value);
        EXPECT_EQ(dispatch(effect, effCanBeAutomated, i), 1);
    }
    // A raw code is cut to its whole part, so 9.99 becomes 9 and not 10. It reads back within
    // 0..1: the values here fit (10 - code) / 3, which gives 1 for code 7 and 1/3 for code 9.
    effect->setParameter(effect, 5, 9.99f);
    EXPECT_EQ(effect->getParameter(effect, 5), 1.0f / 3.0f);
    EXPECT_EQ(textOf(effect, effGetParamDisplay, 5), "9");
    effect->setParameter(effect, 0, 0.75f);
    EXPECT_EQ(textOf(effect, effGetParamDisplay, 0), "0.750000");
    // Index 6 is one past the last parameter: the text stays empty and the value is 0.
    EXPECT_EQ(textOf(effect, effGetParamDisplay, 6), "");
    EXPECT_EQ(effect->getParameter(effect, 6), 0.0f);
}

TEST_F(Session, ProgramsAndTheirNames) {
    const char* names[] = {"Wurli Classic", "Waves",       "Warble",       "SlowHand", "Undulate",
                           "The Gentleman", "Ghosts",      "New Morning",  "Mystery Spot",
                           "Rotary"};
    EXPECT_EQ(dispatch(effect, effGetProgram), 0);
    for (int32_t p = 0; p < 10; ++p) {
        char text[256] = "";
        // This opcode takes the program number in the index argument, while effSetProgram takes it
        // in the value argument.
        EXPECT_EQ(dispatch(effect, effGetProgramNameIndexed, p, 0, text), 1);
        EXPECT_STREQ(text, names[p]);
    }
    char text[256] = "untouched";
    // A refused index must leave the caller's buffer as it was, not merely return 0.
    EXPECT_EQ(dispatch(effect, effGetProgramNameIndexed, 10, 0, text), 0);
    EXPECT_STREQ(text, "untouched");

    dispatch(effect, effSetProgram, 0, 9);
    EXPECT_EQ(dispatch(effect, effGetProgram), 9);
    EXPECT_EQ(textOf(effect, effGetProgramName), "Rotary");
    // Rotary's speed is 0.63499, not the 0.634999 of the default depth. The comparison is exact,
    // so the two constants can't be merged.
    EXPECT_EQ(effect->getParameter(effect, 1), 0.63499f);
    char renamed[] = "Spinning Leslie Cabinet Deluxe";
    dispatch(effect, effSetProgramName, 0, 0, renamed);
    // Names are cut to 23 characters, which with the closing null fill 24 bytes: here "Spinning
    // Leslie Cabinet" remains.
    EXPECT_EQ(textOf(effect, effGetProgramName), std::string(renamed, 23));
    // A program number past the last one is ignored, so the current program stays 9 and does not
    // wrap or clamp.
    dispatch(effect, effSetProgram, 0, 12);
    EXPECT_EQ(dispatch(effect, effGetProgram), 9);
    void* chunk = nullptr;
    EXPECT_EQ(dispatch(effect, effGetChunk, 0, 0, &chunk), 0);
}

TEST_F(Session, IdentityPinsAndMidiNames) {
    EXPECT_EQ(textOf(effect, effGetEffectName), "Pulsewane 32-Bit");
    EXPECT_EQ(textOf(effect, effGetVendorString), "Brennick Music");
    EXPECT_EQ(textOf(effect, effGetProductString), "Brennick's Tremolo");
    EXPECT_EQ(dispatch(effect, effGetVendorVersion), 1000);
    EXPECT_EQ(dispatch(effect, effGetVstVersion), 2400);
    EXPECT_EQ(dispatch(effect, effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(dispatch(effect, effGetTailSize), 0);
    EXPECT_EQ(dispatch(effect, effGetNumMidiInputChannels), 0);
    EXPECT_EQ(dispatch(effect, effGetNumMidiOutputChannels), 0);
    char what[] = "receiveVstMidiEvent";
    // In VST 2 a canDo answer of -1 is a definite no, whereas 0 means "don't know".
    EXPECT_EQ(dispatch(effect, effCanDo, 0, 0, what), -1);

    VstPinProperties pin{};
    EXPECT_EQ(dispatch(effect, effGetOutputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Vstx 2");
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    // Two outputs make index 2 the first invalid one. Input pins get no description at all, not
    // even index 0, although the plug-in has two inputs.
    EXPECT_EQ(dispatch(effect, effGetOutputProperties, 2, 0, &pin), 0);
    EXPECT_EQ(dispatch(effect, effGetInputProperties, 0, 0, &pin), 0);

    MidiProgramName name{};
    // The record works both ways: the caller sets the index it asks about and the plug-in fills in
    // the name. The dispatcher's index argument is the MIDI channel, and the return value is the
    // number of programs there.
    name.thisProgramIndex = 7;
    EXPECT_EQ(dispatch(effect, effGetMidiProgramName, 0, 0, &name), 128);
    EXPECT_STREQ(name.name, "Clavi");
    // Channel 9 counts from zero, so it is General MIDI's drum channel 10. It has a single
    // program, and asking for index 40 still yields that one.
    name.thisProgramIndex = 40;
    EXPECT_EQ(dispatch(effect, effGetMidiProgramName, 9, 0, &name), 1);
    EXPECT_STREQ(name.name, "Standard");
    MidiProgramCategory category{};
    // 16 is the last valid index, as the 17 categories run from 0 to 16.
    category.thisCategoryIndex = 16;
    EXPECT_EQ(dispatch(effect, effGetMidiProgramCategory, 3, 0, &category), 17);
    EXPECT_STREQ(category.name, "DrumSets");
    MidiProgramName current{};
    // Channels run from 0 to 15. The refusal is -1 because 0 would be a valid program number.
    EXPECT_EQ(dispatch(effect, effGetCurrentMidiProgram, 16, 0, &current), -1);
    EXPECT_GE(dispatch(effect, effGetCurrentMidiProgram, 0, 0, &current), 0);
    EXPECT_EQ(dispatch(effect, effHasMidiProgramsChanged, 0), 0);
    MidiKeyName key{};
    EXPECT_EQ(dispatch(effect, effGetMidiKeyName, 0, 0, &key), 0);
}

TEST_F(Session, EveryTextOrRecordRequestWithoutItsPointerIsRefused) {
    const int32_t opcodes[] = {
        effSetProgramName,      effGetProgramName,         effGetParamLabel,
        effGetParamDisplay,     effGetParamName,           effEditGetRect,
        effGetChunk,            effSetChunk,               effGetProgramNameIndexed,
        effGetInputProperties,  effGetOutputProperties,    effGetEffectName,
        effGetVendorString,     effGetProductString,       effCanDo,
        effGetMidiProgramName,  effGetMidiProgramCategory, effGetMidiKeyName,
    };
    for (int32_t opcode : opcodes) EXPECT_EQ(dispatch(effect, opcode), 0) << opcode;
    EXPECT_EQ(dispatch(effect, effGetCurrentMidiProgram), -1);
    // Opcodes the plug-in doesn't handle get 0 as well; the negative one matters if opcodes ever
    // index a table.
    for (int32_t opcode : {80, 5000, -1}) EXPECT_EQ(dispatch(effect, opcode), 0) << opcode;
}

// Both instances get the same program and the same blocks in step, so their modulation stays equal
// and only the buffer layout differs. In place, an output sample overwrites an input, so whatever
// a frame needs from either channel must be read before its first write.
TEST_F(Session, ProcessesInPlaceAsItDoesBetweenBuffers) {
    dispatch(effect, effSetProgram, 0, 9);
    AEffect* twin = loader.create();
    ASSERT_NE(twin, nullptr);
    dispatch(twin, effSetProgram, 0, 9);
    // 1031 is 1024 + 7, so a loop working in groups of a power of two is left with a remainder.
    const int32_t frames = 1031;
    std::vector<float> l(frames), r(frames), ol(frames), orr(frames);
    for (int32_t i = 0; i < frames; ++i) {
        l[i] = std::sin(0.01f * i);
        r[i] = std::cos(0.013f * i);
    }
    for (int32_t block = 0; block < 3; ++block) {
        process(l, r, ol, orr);
        // The twin overwrites its buffers, so it gets copies and `l` and `r` stay intact for the
        // next block.
        std::vector<float> lInPlace(l.begin(), l.end()), rInPlace(r.begin(), r.end());
        float* buffers[2] = {lInPlace.data(), rInPlace.data()};
        twin->processReplacing(twin, buffers, buffers, frames);
        EXPECT_EQ(lInPlace, ol);
        EXPECT_EQ(rInPlace, orr);
    }
    EXPECT_EQ(dispatch(twin, effClose), 1);
}

TEST_F(Session, FirstSampleOfAFreshInstanceThroughTheInterface) {
    std::vector<float> l{0.5f}, r{-0.25f}, ol(1), orr(1);
    process(l, r, ol, orr);
    // At the default settings the first gain is 1 - depth, about 0.365, which turns 0.5 into about
    // 0.1825. The match is exact, so reordering the plug-in's float arithmetic can break it.
    EXPECT_EQ(ol[0], 0.5f * (1.0f - 0.634999f));
    EXPECT_EQ(orr[0], -0.25f * (1.0f - 0.634999f));
}

TEST_F(Session, MissingBuffersAndEmptyBlocksWriteNothing) {
    // The outputs start at 9, far from anything the 0.5 input would plausibly give, so a stray
    // write shows.
    std::vector<float> l(16, 0.5f), r(16, 0.5f), ol(16, 9.0f), orr(16, 9.0f);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    float* halfOut[2] = {ol.data(), nullptr};
    effect->processReplacing(effect, nullptr, out, 16);
    effect->processReplacing(effect, in, nullptr, 16);
    // One missing output channel must silence the whole call: the valid left buffer stays
    // unwritten too.
    effect->processReplacing(effect, in, halfOut, 16);
    effect->processReplacing(effect, in, out, 0);
    // A negative count is treated as empty; converted to unsigned it would run far past the
    // buffers.
    effect->processReplacing(effect, in, out, -16);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(ol[i], 9.0f);
        EXPECT_EQ(orr[i], 9.0f);
    }
}

// State held in statics instead of the instance would show here: `other` must keep its default
// depth and program 0 while `effect` changes, and closing it must leave `effect` at program 4.
TEST_F(Session, InstancesKeepTheirOwnState) {
    AEffect* other = loader.create();
    ASSERT_NE(other, nullptr);
    effect->setParameter(effect, 0, 0.1f);
    dispatch(effect, effSetProgram, 0, 4);
    EXPECT_EQ(other->getParameter(other, 0), 0.634999f);
    EXPECT_EQ(dispatch(other, effGetProgram), 0);
    EXPECT_EQ(dispatch(other, effClose), 1);
    EXPECT_EQ(dispatch(effect, effGetProgram), 4);
}

}  // namespace
