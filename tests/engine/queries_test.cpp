/*
 * Checks what a VstXSynth answers when a host asks for its identity, its output pins and its MIDI
 * programs. In the record queries the host passes the index inside the record and the effect fills
 * in the rest, so a test sets the index after filling the record and before the call. The usual
 * fill is 0x5A, which tells a field that was written, even with 0, from one left alone. Where a
 * request must be refused, the whole record is compared with a copy taken before the call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "vst2/VstXSynth.h"

namespace {

// The unnamed namespace keeps this function local, so the testHost of another test file can be
// linked into the same program.
intptr_t testHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(Queries, IdentityAndCapabilities) {
    VstXSynth effect(testHost);
    // The buffer is reused, so each text must end itself: "Brennick Music" is two characters
    // shorter than the name before it, and without a terminator it would read "Brennick Musicit".
    char text[80];
    EXPECT_TRUE(effect.getEffectName(text));
    EXPECT_STREQ(text, "Pulsewane 32-Bit");
    EXPECT_TRUE(effect.getVendorString(text));
    EXPECT_STREQ(text, "Brennick Music");
    EXPECT_TRUE(effect.getProductString(text));
    EXPECT_STREQ(text, "Brennick's Tremolo");
    EXPECT_EQ(effect.getVendorVersion(), 1000);
    EXPECT_EQ(effect.getPlugCategory(), kPlugCategEffect);
    EXPECT_EQ(effect.getNumMidiInputChannels(), 0);
    EXPECT_EQ(effect.getNumMidiOutputChannels(), 0);
    EXPECT_EQ(effect.getVstVersion(), 2400);
    EXPECT_EQ(effect.getTailSize(), 0);
    VstPinProperties pin{};
    EXPECT_FALSE(effect.getInputProperties(0, &pin));
    void* chunk = nullptr;
    EXPECT_EQ(effect.getChunk(&chunk, false), 0);
    for (const char* what : {"receiveVstMidiEvent", "sendVstMidiEvent", "bypass", "plugAsChannelInsert", ""}) {
        // canDo takes a writable char*, so the literal is copied first. The expected -1 is a firm
        // no in VST 2, where 0 would mean "don't know".
        std::string copy = what;
        EXPECT_EQ(effect.canDo(copy.data()), -1) << what;
    }
}

TEST(Queries, OutputPinsAreNamedAndStereo) {
    VstXSynth effect(testHost);
    for (int32_t index : {0, 1}) {
        VstPinProperties pin;
        std::memset(&pin, 0x5A, sizeof(pin));
        EXPECT_TRUE(effect.getOutputProperties(index, &pin));
        // Pin indices count from 0 but labels from 1, so index 0 is "Vstx 1".
        EXPECT_EQ(std::string(pin.label), "Vstx " + std::to_string(index + 1));
        EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
        EXPECT_EQ(pin.arrangementType, 0x5A5A5A5A);  // left as it was
        EXPECT_EQ(pin.shortLabel[0], 0x5A);
    }
    for (int32_t index : {2, -1, 100}) {
        VstPinProperties pin, before;
        std::memset(&pin, 0x5A, sizeof(pin));
        before = pin;
        EXPECT_FALSE(effect.getOutputProperties(index, &pin));
        EXPECT_EQ(std::memcmp(&pin, &before, sizeof(pin)), 0) << index;
    }
}

// The answer is the number of programs on the channel: 128, or 1 on channel 9, the drum channel.
struct ProgramNameCase {
    int32_t channel, program;
    const char* name;
    int32_t midiProgram, category, answer;
};

TEST(Queries, MidiProgramNamesAreTheGeneralMidiSet) {
    const ProgramNameCase cases[] = {
        {0, 0, "Acoustic Grand Piano", 0, 0, 128},
        {0, 6, "Harpsichord", 6, 0, 128},
        {0, 7, "Clavi", 7, 1, 128},
        {3, 15, "Dulcimer", 15, 1, 128},
        {3, 16, "Drawbar Organ", 16, 2, 128},
        {15, 24, "Acoustic Guitar (nylon)", 24, 3, 128},
        {1, 40, "Violin", 40, 5, 128},
        {1, 80, "Lead 1 (square)", 80, 10, 128},
        {1, 95, "Pad 8 (sweep)", 95, 11, 128},
        {2, 119, "Reverse Cymbal", 119, 14, 128},
        {2, 120, "Guitar Fret Noise", 120, 15, 128},
        {0, 127, "Gunshot", 127, 15, 128},
        {9, 40, "Standard", 0, 0, 1},
        {9, 0, "Standard", 0, 0, 1},
    };
    VstXSynth effect(testHost);
    for (const auto& c : cases) {
        MidiProgramName record;
        std::memset(&record, 0x5A, sizeof(record));
        record.thisProgramIndex = c.program;
        EXPECT_EQ(effect.getMidiProgramName(c.channel, &record), c.answer) << c.program;
        EXPECT_STREQ(record.name, c.name);
        EXPECT_EQ(record.midiProgram, c.midiProgram);
        // The category can't be computed as program / 8: that would put program 7 in category 0,
        // but it belongs to 1.
        EXPECT_EQ(record.parentCategoryIndex, c.category) << c.program;
        EXPECT_EQ(record.midiBankMsb, -1);
        EXPECT_EQ(record.midiBankLsb, -1);
        EXPECT_EQ(record.reserved, 0);
        EXPECT_EQ(record.flags, 0);
        // The index asked for stays in the record even where another program is reported: on
        // channel 9, program 40 gives "Standard" with midiProgram 0 and index 40.
        EXPECT_EQ(record.thisProgramIndex, c.program);
    }
}

TEST(Queries, EveryGeneralMidiProgramHasItsOwnNameAndOneCategory) {
    VstXSynth effect(testHost);
    std::set<std::string> names;
    int32_t previousCategory = 0;
    for (int32_t p = 0; p < 128; ++p) {
        MidiProgramName record{};
        record.thisProgramIndex = p;
        ASSERT_EQ(effect.getMidiProgramName(0, &record), 128);
        ASSERT_GT(std::strlen(record.name), 0u);
        names.insert(record.name);
        // Categories 0..15 in ascending runs: none skipped, none repeated.
        ASSERT_TRUE(record.parentCategoryIndex == previousCategory ||
                    record.parentCategoryIndex == previousCategory + 1)
            << p;
        previousCategory = record.parentCategoryIndex;
    }
    // A set drops duplicates, so 128 entries mean that no two programs share a name.
    EXPECT_EQ(names.size(), 128u);
    // The category rises by at most one per program, so ending at 15 means that none was passed
    // over.
    EXPECT_EQ(previousCategory, 15);
}

TEST(Queries, MidiProgramOutsideTheSetWritesNothing) {
    VstXSynth effect(testHost);
    for (int32_t program : {128, -1, 100000}) {
        MidiProgramName record, before;
        std::memset(&record, 0x5A, sizeof(record));
        record.thisProgramIndex = program;
        // Copied only after the index is set, so that any difference found later comes from the
        // call.
        before = record;
        EXPECT_EQ(effect.getMidiProgramName(0, &record), 0);
        EXPECT_EQ(std::memcmp(&record, &before, sizeof(record)), 0) << program;
    }
}

TEST(Queries, CurrentMidiProgramOfEachChannel) {
    VstXSynth effect(testHost);
    for (int32_t channel = 0; channel < 16; ++channel) {
        MidiProgramName record;
        std::memset(&record, 0x5A, sizeof(record));
        int32_t answer = effect.getCurrentMidiProgram(channel, &record);
        ASSERT_GE(answer, 0);
        ASSERT_LT(answer, 128);
        EXPECT_EQ(record.thisProgramIndex, answer);
        // Asks for the same program by its index. Both calls must describe it alike, also on
        // channel 9.
        MidiProgramName named{};
        named.thisProgramIndex = answer;
        effect.getMidiProgramName(channel, &named);
        EXPECT_STREQ(record.name, named.name) << channel;
        EXPECT_EQ(record.parentCategoryIndex, named.parentCategoryIndex);
        EXPECT_EQ(record.midiBankMsb, -1);
    }
    for (int32_t channel : {16, -1}) {
        MidiProgramName record, before;
        std::memset(&record, 0x5A, sizeof(record));
        before = record;
        EXPECT_EQ(effect.getCurrentMidiProgram(channel, &record), -1);
        EXPECT_EQ(std::memcmp(&record, &before, sizeof(record)), 0);
    }
    // A null record is refused even on a valid channel.
    EXPECT_EQ(effect.getCurrentMidiProgram(0, nullptr), -1);
}

struct CategoryCase {
    int32_t channel, index;
    const char* name;
    int32_t answer;
};

// An unknown category still gets a record, with an empty name, and the usual count, whereas an
// unknown program writes nothing and answers 0. The count of 17 covers indices 0 to 16, the last
// being "DrumSets"; on channel 9 any index gives "Drums" and a count of 1.
TEST(Queries, MidiProgramCategories) {
    const CategoryCase cases[] = {
        {3, 0, "Piano", 17},  {3, 1, "Percussion", 17}, {0, 11, "SynthPad", 17},
        {0, 15, "Effects", 17}, {3, 16, "DrumSets", 17}, {3, 17, "", 17},
        {3, -1, "", 17},      {9, 0, "Drums", 1},       {9, 16, "Drums", 1},
        {9, 99, "Drums", 1},
    };
    VstXSynth effect(testHost);
    for (const auto& c : cases) {
        MidiProgramCategory record;
        std::memset(&record, 0x5A, sizeof(record));
        record.thisCategoryIndex = c.index;
        EXPECT_EQ(effect.getMidiProgramCategory(c.channel, &record), c.answer);
        EXPECT_STREQ(record.name, c.name) << c.channel << " " << c.index;
        EXPECT_EQ(record.parentCategoryIndex, -1);
        EXPECT_EQ(record.flags, 0);
    }
}

TEST(Queries, NoMidiKeyNamesAndNoChanges) {
    VstXSynth effect(testHost);
    MidiKeyName key;
    std::memset(&key, 0x5A, sizeof(key));
    // The answer is false, yet the record must be cleared, so a caller that ignores the answer
    // finds an empty name.
    EXPECT_FALSE(effect.getMidiKeyName(0, &key));
    EXPECT_EQ(key.keyName[0], 0);
    EXPECT_EQ(key.reserved, 0);
    EXPECT_EQ(key.flags, 0);
    for (int32_t channel : {0, 9, 15, 16, -1}) EXPECT_FALSE(effect.hasMidiProgramsChanged(channel));
}

}  // namespace
