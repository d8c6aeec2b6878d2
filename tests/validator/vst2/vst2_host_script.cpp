/*
 * Turns a string of bytes into host calls on a plug-in instance and reports a broken rule as text.
 * Reader maps bytes to arguments, mixing edge cases with raw words; runHostScript takes one of
 * eight actions per step and checks most of them at once. It stops at the first step that breaks a
 * rule, when the bytes run out or after kMaxCalls steps. The bytes are read in sequence, so
 * adding, dropping or moving a read changes what the rest of a stored input means.
 */
#include "tests/validator/vst2/vst2_host_script.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tests/validator/audio.h"
#include "tests/validator/guarded_block.h"
#include "tests/validator/script_bytes.h"
#include "tests/validator/vst2/vst2_opcode_table.h"

namespace validator {

namespace {

// The size of the audio buffers, so Reader::frames() must not answer more than this.
constexpr int32_t kMaxFrames = 4096;
constexpr size_t kMaxCalls = 2000;

class Reader : public ScriptBytes {
public:
    using ScriptBytes::ScriptBytes;
    // Bytes 0..239 cover the 16 entries evenly, 15 bytes each, so a table of another length needs
    // both 16 and 240 looked at again. From 240 on, a raw word can give any index.
    int32_t index() {
        static const int32_t table[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 16, 127, 128, INT_MAX, INT_MIN};
        uint8_t b = byte();
        if (b >= 240) return static_cast<int32_t>(word());
        return table[b % 16];
    }
    // Bytes below 100 pick an edge value, 100..199 step evenly from 0 to 1 (149 gives 49/99, about
    // 0.495), and the rest take any bit pattern. 2147483648 and -2147483904 are the nearest floats
    // outside the int32_t range on either side.
    float real() {
        static const float table[] = {0.0f, 1.0f, 0.5f, 0.25f, 7.0f, 8.0f, 9.0f, 10.0f, -1.0f,
                                      std::nanf(""), INFINITY, -INFINITY, 1e30f, FLT_MAX, 1e-45f,
                                      2147483648.0f, -2147483904.0f, 0.999999f, 9.99f, -0.0f};
        uint8_t b = byte();
        if (b >= 200) return floatOf(word());
        if (b >= 100) return (b - 100) / 99.0f;
        return table[b % 20];
    }
    // Mostly -1..10, for example byte 23 gives 23 % 12 - 1 = 10. From 250 on, a word is
    // sign-extended, so large negative values occur too.
    intptr_t value() {
        uint8_t b = byte();
        if (b >= 250) return static_cast<intptr_t>(static_cast<int32_t>(word()));
        return static_cast<intptr_t>(b % 12) - 1;
    }
    // Bytes below 200 give at most 199 * 16 + 3 = 3187 frames, and the remainder evens out at
    // kMaxFrames, so a positive count fits the buffers. Adding b % 7 yields counts that are not
    // multiples of 16. Two bytes are kept for negative counts.
    int32_t frames() {
        uint8_t b = byte();
        if (b == 255) return -1;
        if (b == 254) return INT_MIN;
        if (b >= 200) return static_cast<int32_t>(word() % (kMaxFrames + 1));
        return b * 16 + (b % 7);
    }
};

// Looks at the five parameters with a 0..1 range and leaves out the sixth, the rate code. The
// negated test also turns away NaN, which fails both comparisons.
bool inRange(const float v[6]) {
    for (int i = 0; i < 5; ++i)
        if (!(v[i] >= 0.0f && v[i] <= 1.0f)) return false;
    return true;
}

std::string describeCall(int32_t op, int32_t index, intptr_t value) {
    char text[120];
    std::snprintf(text, sizeof text, "%s (%d) index %d value %lld", opcodeName(op), op, index,
                  static_cast<long long>(value));
    return text;
}

}  // namespace

ScriptOutcome runHostScript(EntryProc entry, const uint8_t* data, size_t size) {
    ScriptOutcome outcome;
    Reader in(data, size);
    auto instance = Instance::create(entry);
    ++outcome.instances;
    if (!instance) {
        outcome.violation = "the entry answered null";
        return outcome;
    }
    StereoBuffer input(kMaxFrames), output(kMaxFrames), inputCopy(kMaxFrames);
    GuardedBlock block;
    // A fixed start makes the noise depend on the script alone, so the same bytes replay the same
    // audio.
    uint32_t noiseState = 1;
    std::string& bad = outcome.violation;

    while (in.more() && bad.empty() && static_cast<size_t>(outcome.calls) < kMaxCalls) {
        ++outcome.calls;
        switch (in.byte() % 8) {
        case 0: {
            int32_t index = in.index();
            float v = in.real();
            instance->setParameter(index, v);
            // Index 5 is left out because the rate code reads back as a step, not as the value
            // sent.
            if (index >= 0 && index < 5 && !sameValue(instance->getParameter(index), v))
                bad = "parameter " + std::to_string(index) + " does not read back what was set";
            break;
        }
        case 1: {
            int32_t index = in.index();
            float got = instance->getParameter(index);
            if ((index < 0 || index > 5) && got != 0.0f)
                bad = "getParameter(" + std::to_string(index) + ") is not 0";
            break;
        }
        case 2: {
            int32_t op = static_cast<int32_t>(in.byte() % 90);
            // The byte gives requests 0..88; 89 stands for a whole word, which reaches opcodes far
            // outside the table.
            if (op == 89) op = static_cast<int32_t>(in.word());
            int32_t index = in.index();
            intptr_t value = in.value();
            uint8_t kind = in.byte() % 3;
            float opt = in.real();
            void* ptr = nullptr;
            if (kind) {
                block.reset(kind == 1 ? GuardedBlock::zeroed : GuardedBlock::patterned);
                ptr = block.data();
            }
            // effClose ends the instance, so the script carries on with a new one. Without it, the
            // next step would use a descriptor that is gone.
            if (op == effClose) {
                instance->closeWith(index, value, ptr, opt);
                instance = Instance::create(entry);
                ++outcome.instances;
                if (!instance) {
                    bad = "the entry answered null after effClose";
                    return outcome;
                }
                break;
            }
            instance->dispatch(op, index, value, ptr, opt);
            // Undoes the open at once; steps that leave an editor open come from case 6.
            if (op == effEditOpen) instance->dispatch(effEditClose);
            OpcodeUse use = opcodeUse(op);
            if (kind && block.lastWritten() >= use.writeSpan)
                bad = describeCall(op, index, value) + " wrote byte " + std::to_string(block.lastWritten()) +
                      ", the request allows " + std::to_string(use.writeSpan);
            else if (kind && use.use == PointerUse::textOut && block.lastWritten() >= 0 &&
                     !block.terminatedWithin(kTextBufferBytes))
                bad = describeCall(op, index, value) + " left its text without a terminator";
            break;
        }
        case 3: {
            int32_t frames = in.frames();
            bool inPlace = in.byte() & 1;
            // The plug-in gets the raw count, while the buffers and the checks use 0 for a
            // negative one.
            int32_t n = frames > 0 ? frames : 0;
            for (int c = 0; c < 2; ++c)
                for (int32_t i = 0; i < n; ++i) {
                    // Wraps modulo 2^32, and the signed reading scales to -1..1: the first state
                    // is 1015568748, a sample of about 0.473.
                    noiseState = noiseState * 1664525u + 1013904223u;
                    input.channel(c)[i] = static_cast<int32_t>(noiseState) / 2147483648.0f;
                }
            // Kept apart because an in-place call overwrites its own input, which outputFault()
            // needs for comparison.
            inputCopy.copyFrom(input, n);
            output.fillGuardZone(n);
            if (inPlace) {
                output.copyFrom(input, n);
                instance->process(output.channels(), output.channels(), frames);
            } else {
                instance->process(input.channels(), output.channels(), frames);
            }
            float values[6];
            for (int32_t i = 0; i < 6; ++i) values[i] = instance->getParameter(i);
            if (!output.guardZoneIntact(n))
                bad = "processReplacing(" + std::to_string(frames) + ") wrote past the block";
            else if (inRange(values)) {
                std::string fault = outputFault(inputCopy, output, n, true);
                if (!fault.empty()) bad = fault + " with " + describeParameters(values);
            }
            break;
        }
        case 4: {
            int32_t index = in.index();
            for (int32_t op : {effGetParamDisplay, effGetParamName, effGetParamLabel}) {
                block.reset(GuardedBlock::patterned);
                instance->dispatch(op, index, 0, block.data());
                // Writing nothing is accepted for any index; what is written must end within the
                // text buffer.
                if (block.lastWritten() >= kTextBufferBytes ||
                    (block.lastWritten() >= 0 && !block.terminatedWithin(kTextBufferBytes)))
                    bad = describeCall(op, index, 0) + " broke its text buffer";
            }
            break;
        }
        case 5:
            instance->dispatch(effSetProgram, 0, in.value());
            break;
        case 6: {
            // The editor requests come in whatever order the script gives, so idle or close may
            // arrive without an open, and an editor may stay open through later steps.
            static const int32_t editorOps[] = {effEditOpen, effEditIdle, effEditClose, effEditGetRect};
            int32_t op = editorOps[in.byte() % 4];
            ERect* rect = nullptr;
            instance->dispatch(op, 0, 0, op == effEditGetRect ? static_cast<void*>(&rect) : nullptr);
            break;
        }
        case 7: {
            static const int32_t midiOps[] = {effGetMidiProgramName, effGetCurrentMidiProgram,
                                              effGetMidiProgramCategory, effGetMidiKeyName};
            int32_t op = midiOps[in.byte() % 4];
            int32_t channel = in.index();
            block.reset(GuardedBlock::patterned);
            // The script chooses the record's first four bytes. They go in before commit(), so
            // that they are not taken for a write by the plug-in.
            uint32_t first = in.word();
            std::memcpy(block.data(), &first, sizeof first);
            block.commit();
            instance->dispatch(op, channel, 0, block.data());
            if (block.lastWritten() >= opcodeUse(op).writeSpan)
                bad = describeCall(op, channel, 0) + " wrote past its record";
            break;
        }
        }
    }
    return outcome;
}

}  // namespace validator
