// The answers a host gets: identity and capability queries, and every answer
// the interface gives to an invalid request (an index, program, channel or
// record outside its range, or no record at all): the right value, and the
// host's buffer left as it was where nothing is to be written.
#include <climits>
#include <cstdio>
#include <cstring>

#include "tests/validator/audio.h"
#include "tests/validator/guarded_block.h"
#include "tests/validator/vst2/vst2_check.h"
#include "tests/validator/vst2/vst2_opcode_table.h"
#include "tests/validator/vst2/vst2_parameters.h"

namespace validator {

namespace {

// Indexed by program number. The order matters: programs() compares each index with its own entry,
// and later relies on entry 4 being the program after the one it renames.
const char* const kProgramNames[kPrograms] = {
    "Wurli Classic", "Waves",       "Warble",       "SlowHand", "Undulate",
    "The Gentleman", "Ghosts",      "New Morning",  "Mystery Spot", "Rotary"};

// Both sides of the valid range 0..9: -1 and 10 are the nearest misses, INT_MIN and INT_MAX the
// furthest.
const int32_t kBadIndices[] = {-1, 10, 127, 128, INT_MAX, INT_MIN};

// The length is capped at 64, so that an answer without a terminator still gives a string for the
// failure message and does not run on through the block.
std::string textOf(GuardedBlock& block, int32_t offset = 0) {
    const char* t = block.text() + offset;
    return std::string(t, strnlen(t, 64));
}

// Must run on a fresh instance, before programs(): it expects effGetProgram to answer 0, and
// programs() leaves program 3 selected.
void identity(Instance& in, Result& result) {
    struct Text {
        int32_t opcode;
        const char* want;
        int32_t maxBytes;  // terminator included
    };
    const Text texts[] = {{effGetEffectName, "Pulsewane 32-Bit", 33},
                          {effGetVendorString, "Brennick Music", 65},
                          {effGetProductString, "Brennick's Tremolo", 65}};
    GuardedBlock block;
    for (const auto& t : texts) {
        block.reset();
        intptr_t answer = in.dispatch(t.opcode, 0, 0, block.data());
        result.expect(answer == 1 && textOf(block) == t.want,
                      std::string(opcodeName(t.opcode)) + " answers " + std::to_string(answer) +
                          " \"" + textOf(block) + "\", not 1 \"" + t.want + "\"");
        // The limit counts the terminator, so 33 allows offsets 0 to 32: at most 32 characters and
        // the closing zero.
        result.expect(block.lastWritten() < t.maxBytes,
                      std::string(opcodeName(t.opcode)) + " wrote past its limit");
    }
    struct Number {
        int32_t opcode;
        intptr_t want;
    };
    const Number numbers[] = {{effGetVendorVersion, 1000}, {effGetPlugCategory, kPlugCategEffect},
                              {effGetVstVersion, 2400},    {effGetTailSize, 0},
                              {effGetNumMidiInputChannels, 0}, {effGetNumMidiOutputChannels, 0},
                              {effGetProgram, 0}};
    for (const auto& n : numbers) {
        intptr_t answer = in.dispatch(n.opcode);
        result.expect(answer == n.want, std::string(opcodeName(n.opcode)) + " answers " +
                                            std::to_string(answer) + ", not " + std::to_string(n.want));
    }
    // The chunk opcode takes the address of a pointer for the plug-in to fill, so a real pointer
    // variable is passed; the size it answers must be 0.
    void* chunk = &block;
    result.expect(in.dispatch(effGetChunk, 0, 0, &chunk) == 0, "effGetChunk answers a chunk");
    // In VST 2, -1 is a definite no, while 0 would mean "don't know". An empty question and an
    // unknown word must get the same -1 as the known capability names.
    for (const char* can : {"receiveVstMidiEvent", "sendVstEvents", "bypass", "", "x"}) {
        block.reset();
        std::strcpy(block.text(), can);
        // Committed after the test's own write, so that untouched() judges only what the plug-in
        // does to the question's text.
        block.commit();
        intptr_t answer = in.dispatch(effCanDo, 0, 0, block.data());
        result.expect(answer == -1, std::string("effCanDo \"") + can + "\" answers " +
                                        std::to_string(answer) + ", not -1");
        result.expect(block.untouched(), std::string("effCanDo \"") + can + "\" wrote into its text");
    }
}

// Checks the names first, then that bad indices change nothing, then renames a program. The rename
// comes last because the first loop needs the built-in names; it also leaves the instance with
// program 3 selected and renamed.
void programs(Instance& in, Result& result) {
    GuardedBlock block;
    for (int32_t p = 0; p < kPrograms; ++p) {
        block.reset();
        intptr_t answer = in.dispatch(effGetProgramNameIndexed, p, -1, block.data());
        result.expect(answer == 1 && textOf(block) == kProgramNames[p],
                      "program " + std::to_string(p) + " is \"" + textOf(block) + "\" (answer " +
                          std::to_string(answer) + "), not \"" + kProgramNames[p] + "\"");
        result.expect(block.lastWritten() < 25, "program name " + std::to_string(p) +
                                                    " wrote past 24 characters and terminator");
    }
    // Program 3 is neither the first nor the last, so a bad index that fell back to 0 or was
    // clamped to 9 would show as a changed program.
    in.dispatch(effSetProgram, 0, 3);
    float before[kParameters];
    readParameters(in, before);
    for (int32_t bad : kBadIndices) {
        block.reset();
        intptr_t answer = in.dispatch(effGetProgramNameIndexed, bad, 0, block.data());
        result.expect(answer == 0 && block.untouched(),
                      "effGetProgramNameIndexed(" + std::to_string(bad) + ") answers " +
                          std::to_string(answer) + (block.untouched() ? "" : " and wrote the text"));
        // The program number travels in the value argument here, while the name query above takes
        // it as the index. This opcode's own answer is not looked at; its effect is read back
        // through the parameters and effGetProgram.
        in.dispatch(effSetProgram, 0, bad);
        float after[kParameters];
        readParameters(in, after);
        bool same = true;
        for (int i = 0; i < kParameters; ++i) same &= sameValue(before[i], after[i]);
        result.expect(same && in.dispatch(effGetProgram) == 3,
                      "effSetProgram(" + std::to_string(bad) + ") changed the program or a parameter");
    }
    // A long name is cut to 23 characters and touches no other program.
    char name[64];
    std::memset(name, 'n', 30);
    name[30] = 0;
    // Renames the selected program, which is still 3 when every bad index above was ignored; 30
    // characters go in and 23 must come back.
    in.dispatch(effSetProgramName, 0, 0, name);
    block.reset();
    in.dispatch(effGetProgramName, 0, 0, block.data());
    result.expect(textOf(block) == std::string(23, 'n'),
                  "a 30-character program name reads back as \"" + textOf(block) + "\"");
    block.reset();
    // Program 4 directly follows the renamed one and must still have its built-in name.
    in.dispatch(effGetProgramNameIndexed, 4, 0, block.data());
    result.expect(textOf(block) == kProgramNames[4], "setting program 3's name changed program 4's");
}

// Only output pins 0 and 1 have properties. All other output pins, and every input pin asked for,
// must answer 0 and leave the record alone.
void pins(Instance& in, Result& result) {
    GuardedBlock block;
    for (int32_t pin = 0; pin < 2; ++pin) {
        block.reset();
        intptr_t answer = in.dispatch(effGetOutputProperties, pin, 0, block.data());
        // The record is copied out of the raw block into a real struct, which avoids reading the
        // bytes through a pointer of another type. The other records below are read the same way.
        VstPinProperties props;
        std::memcpy(&props, block.data(), sizeof props);
        // Pins count from 0 but their labels from 1: pin 0 is "Vstx 1" and pin 1 is "Vstx 2".
        std::string want = "Vstx " + std::to_string(pin + 1);
        result.expect(answer == 1 && std::string(props.label) == want &&
                          props.flags == (kVstPinIsActive | kVstPinIsStereo),
                      "output pin " + std::to_string(pin) + " answers " + std::to_string(answer) +
                          " \"" + textOf(block) + "\" flags " + std::to_string(props.flags));
        // The label takes 64 bytes and the flags 4, so offsets 0 to 67 may be written and the rest
        // of the record must stay as it was.
        result.expect(block.lastWritten() < 68, "output pin " + std::to_string(pin) +
                                                    " wrote fields beyond label and flags");
    }
    for (int32_t bad : {2, 5, 6, 9, 10, 127, 128, INT_MAX, -1}) {
        block.reset();
        intptr_t answer = in.dispatch(effGetOutputProperties, bad, 0, block.data());
        result.expect(answer == 0 && block.untouched(),
                      "effGetOutputProperties(" + std::to_string(bad) + ") answers " +
                          std::to_string(answer) + (block.untouched() ? "" : " and wrote the record"));
    }
    // Pins 0 and 1 are refused here too, although the same numbers are valid for outputs.
    for (int32_t pin : {0, 1, 2, -1}) {
        block.reset();
        intptr_t answer = in.dispatch(effGetInputProperties, pin, 0, block.data());
        result.expect(answer == 0 && block.untouched(),
                      "effGetInputProperties(" + std::to_string(pin) + ") answers " + std::to_string(answer));
    }
}

// Walks the MIDI naming queries, which refuse in different ways: a bad program number answers 0, a
// bad channel for the current program answers -1, and a bad category index still answers the
// category count with an empty name. Each query is therefore held to its own rule.
void midiNames(Instance& in, Result& result) {
    GuardedBlock block;
    // Asks for one program's record. The channel goes in as the index argument and the program
    // number in the record's first four bytes, as the plug-in expects to find it. The block is
    // captured by reference, so after a call the caller can still ask whether the plug-in wrote to
    // it.
    auto programName = [&](int32_t channel, int32_t program) {
        block.reset();
        int32_t index = program;
        std::memcpy(block.data(), &index, sizeof index);
        block.commit();
        intptr_t answer = in.dispatch(effGetMidiProgramName, channel, 0, block.data());
        MidiProgramName record;
        std::memcpy(&record, block.data(), sizeof record);
        return std::make_pair(answer, record);
    };
    // The answer is the number of programs on the channel, 128 here, and not the number asked for;
    // the record says which program was described.
    auto [answer, record] = programName(0, 7);
    result.expect(answer == 128 && std::string(record.name) == "Clavi" && record.midiProgram == 7 &&
                      record.parentCategoryIndex == 1 && record.midiBankMsb == -1 &&
                      record.midiBankLsb == -1 && record.flags == 0,
                  "effGetMidiProgramName channel 0 program 7 answers " + std::to_string(answer) +
                      " \"" + std::string(record.name, strnlen(record.name, 64)) + "\"");
    // Channel 9 has a single program: asking for 40, a number within 0..127, still answers a count
    // of 1 and describes program 0, "Standard".
    std::tie(answer, record) = programName(9, 40);
    result.expect(answer == 1 && std::string(record.name) == "Standard" && record.midiProgram == 0 &&
                      record.parentCategoryIndex == 0,
                  "effGetMidiProgramName channel 9 answers " + std::to_string(answer) + " \"" +
                      std::string(record.name, strnlen(record.name, 64)) + "\"");
    for (int32_t channel : {0, 9, -1, 16, INT_MAX}) {
        // A program number outside 0..127 is refused on every channel tried, whether the channel
        // itself is in range (0 and 9) or not (-1, 16 and INT_MAX).
        for (int32_t bad : {-1, 128, 1000, INT_MAX, INT_MIN}) {
            std::tie(answer, record) = programName(channel, bad);
            result.expect(answer == 0 && block.untouched(),
                          "effGetMidiProgramName channel " + std::to_string(channel) + " program " +
                              std::to_string(bad) + " answers " + std::to_string(answer) +
                              (block.untouched() ? "" : " and wrote the record"));
        }
    }
    // Refusal is -1 and not 0 here, because 0 is a valid current program.
    for (int32_t bad : {-1, 16, 127, 128, INT_MAX, INT_MIN}) {
        block.reset();
        intptr_t current = in.dispatch(effGetCurrentMidiProgram, bad, 0, block.data());
        result.expect(current == -1 && block.untouched(),
                      "effGetCurrentMidiProgram channel " + std::to_string(bad) + " answers " +
                          std::to_string(current) + (block.untouched() ? "" : " and wrote the record"));
    }
    // A missing record is refused like a bad channel, even though channel 0 itself is valid.
    intptr_t noRecord = in.dispatch(effGetCurrentMidiProgram, 0, 0, nullptr);
    result.expect(noRecord == -1,
                  "effGetCurrentMidiProgram without a record answers " + std::to_string(noRecord) + ", not -1");
    block.reset(GuardedBlock::zeroed);
    intptr_t current = in.dispatch(effGetCurrentMidiProgram, 0, 0, block.data());
    MidiProgramName currentRecord;
    std::memcpy(&currentRecord, block.data(), sizeof currentRecord);
    // No particular program is demanded: any number in 0..127 will do, as long as the record names
    // the same one as the answer and nothing is written past its end.
    result.expect(current >= 0 && current <= 127 && currentRecord.thisProgramIndex == current &&
                      block.lastWritten() < static_cast<int32_t>(sizeof(MidiProgramName)),
                  "effGetCurrentMidiProgram channel 0 answers " + std::to_string(current));

    struct Category {
        int32_t channel, index;
        intptr_t answer;
        const char* name;
    };
    // The answer is the number of categories: 17 on ordinary channels, where index 16, "DrumSets",
    // is the last, and 1 on channel 9. Indices 17, -1 and INT_MAX keep the count but get an empty
    // name. Channel 9 gives "Drums" even for index 5, and channel -1 is answered like an ordinary
    // one.
    const Category categories[] = {{3, 16, 17, "DrumSets"}, {3, 17, 17, ""},  {3, -1, 17, ""},
                                   {3, INT_MAX, 17, ""},    {0, 0, 17, "Piano"}, {9, 5, 1, "Drums"},
                                   {-1, 1, 17, "Percussion"}};
    for (const auto& c : categories) {
        block.reset();
        // The category index is passed in the record's first four bytes, as the program number is
        // above, and committed so that lastWritten() leaves out the test's own write.
        std::memcpy(block.data(), &c.index, sizeof c.index);
        block.commit();
        intptr_t got = in.dispatch(effGetMidiProgramCategory, c.channel, 0, block.data());
        MidiProgramCategory cat;
        std::memcpy(&cat, block.data(), sizeof cat);
        result.expect(got == c.answer && std::string(cat.name) == c.name &&
                          cat.parentCategoryIndex == -1 && cat.flags == 0,
                      "effGetMidiProgramCategory channel " + std::to_string(c.channel) + " index " +
                          std::to_string(c.index) + " answers " + std::to_string(got) + " \"" +
                          std::string(cat.name, strnlen(cat.name, 64)) + "\"");
        result.expect(block.lastWritten() < static_cast<int32_t>(sizeof(MidiProgramCategory)),
                      "effGetMidiProgramCategory wrote past its record");
    }
    // Neither query depends on the channel, so valid and invalid ones must get the same answers.
    for (int32_t channel : {0, 9, -1, 16, INT_MAX}) {
        result.expect(in.dispatch(effHasMidiProgramsChanged, channel) == 0,
                      "effHasMidiProgramsChanged answers true");
        block.reset();
        intptr_t got = in.dispatch(effGetMidiKeyName, channel, 0, block.data());
        MidiKeyName key;
        std::memcpy(&key, block.data(), sizeof key);
        // Here 0 comes with an emptied record, not an untouched one: the key name, reserved field
        // and flags must all read zero.
        result.expect(got == 0 && key.keyName[0] == 0 && key.reserved == 0 && key.flags == 0,
                      "effGetMidiKeyName channel " + std::to_string(channel) + " answers " +
                          std::to_string(got) + " without emptying the record");
        result.expect(block.lastWritten() < static_cast<int32_t>(sizeof(MidiKeyName)),
                      "effGetMidiKeyName wrote past its record");
    }
}

}  // namespace

// Runs all four groups on one instance, so state carries over from one to the next and identity()
// has to come first. Without an instance nothing else can be asked, so the check ends at that
// failure; later failures are only noted, and the remaining questions are still put.
void checkAnswers(Vst2Context& context, Result& result) {
    auto instance = Instance::create(context.module->entry());
    if (!result.expect(instance != nullptr, "the entry answered null")) return;
    identity(*instance, result);
    programs(*instance, result);
    pins(*instance, result);
    midiNames(*instance, result);
    result.figures("identity, 10 program names, invalid programs/pins/MIDI channels/records");
}

}  // namespace validator
