// Parameter fuzz: every parameter index a host could send, valid or not,
// with the floats that break careless code (NaN, infinities, huge,
// subnormal, negative), read back through getParameter and the three text
// requests, and processing after each.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tests/validator/audio.h"
#include "tests/validator/guarded_block.h"
#include "tests/validator/vst2/vst2_check.h"
#include "tests/validator/vst2/vst2_opcode_table.h"
#include "tests/validator/vst2/vst2_parameters.h"

namespace validator {

namespace {

// The exact texts a parameter must report, compared character by character.
struct ParameterText {
    const char* name;
    const char* label;
};
// Indexed by parameter number. A missing row would leave null pointers, which the strcmp in
// checkTexts cannot take.
const ParameterText kTexts[kParameters] = {
    {"Tremolo Depth", "amount"}, {"Tremolo Speed", "amount"}, {"Stereo Panner", "amount"},
    {"Panner Speed", "amount"},  {"Mix", "percent"},          {"Sample Rate", "Hz"},
};

// Holds the six valid indices, their neighbours -1 and 6, and the extremes, where index arithmetic
// could overflow.
const int32_t kIndices[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 127, 128, INT_MAX, INT_MIN};

// Gives 28 chosen values, 150 random bit patterns and 50 values within 100 of zero. Some of the
// chosen ones straddle the int32 range: 2147483520 is the largest float that fits and 2147483648
// does not; -2147483648 fits and -2147483904 does not.
std::vector<float> fuzzValues(std::mt19937& rng) {
    std::vector<float> v{
        std::nanf(""), -std::nanf(""), floatOf(0x7f800001u) /* signalling */, INFINITY, -INFINITY,
        -1.0f, -0.0f, 0.0f, 1e-45f, FLT_MIN / 2, FLT_MIN, 0.5f, 1.0f, 1.0000001f, 2.0f, 9.99f,
        10.0f, 11.0f, 127.9f, 1e6f, 2147483520.0f, 2147483648.0f, -2147483648.0f,
        -2147483904.0f, 1e30f, FLT_MAX, -FLT_MAX, -1e-45f};
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_real_distribution<float> wide(-100.0f, 100.0f);
    // Random bits reach every exponent and NaN payload, which a uniform range would hardly ever
    // do.
    for (int i = 0; i < 150; ++i) v.push_back(floatOf(bits(rng)));
    for (int i = 0; i < 50; ++i) v.push_back(wide(rng));
    return v;
}

bool isValidIndex(int32_t i) { return i >= 0 && i < kParameters; }

// Nine digits identify a finite float exactly; the hex form also shows the sign and payload of a
// NaN.
std::string describe(int32_t index, float value) {
    char text[96];
    std::snprintf(text, sizeof text, "setParameter(%d, %.9g [0x%08x])", index, value, bitsOf(value));
    return text;
}

// Expects the parameter to have been set already; the description of that call only goes into the
// messages. The rules for an invalid index differ: a display must be empty, while a name or label
// must not be written at all.
void checkTexts(Instance& instance, int32_t index, const std::string& after, Result& result) {
    GuardedBlock block;
    instance.dispatch(effGetParamDisplay, index, 0, block.data());
    if (isValidIndex(index)) {
        // Eight characters plus the terminator.
        result.expect(block.terminatedWithin(9),
                      "display of " + std::to_string(index) + " is longer than 8 characters after " + after);
        // lastWritten is an offset, so 63 is the last one allowed.
        result.expect(block.lastWritten() < kTextBufferBytes,
                      "display of " + std::to_string(index) + " wrote past 64 bytes after " + after);
    } else {
        // Offset 0 may be written, since an empty text needs its terminator.
        result.expect(block.text()[0] == 0 && block.lastWritten() <= 0,
                      "display of invalid index " + std::to_string(index) +
                          " is not the empty text after " + after);
    }
    for (bool name : {true, false}) {
        // Without the reset, bytes written by the previous request would count against this one.
        block.reset();
        instance.dispatch(name ? effGetParamName : effGetParamLabel, index, 0, block.data());
        const char* what = name ? "name" : "label";
        if (isValidIndex(index)) {
            const char* want = name ? kTexts[index].name : kTexts[index].label;
            // The cap of 64 in the message keeps it bounded when the text does not match.
            result.expect(std::strcmp(block.text(), want) == 0,
                          std::string(what) + " of " + std::to_string(index) + " reads \"" +
                              std::string(block.text(), strnlen(block.text(), 64)) + "\", not \"" + want + "\"");
            result.expect(block.lastWritten() < kTextBufferBytes,
                          std::string(what) + " of " + std::to_string(index) + " wrote past 64 bytes");
        } else {
            result.expect(block.untouched(), std::string(what) + " of invalid index " +
                                                 std::to_string(index) + " wrote into the host's text");
        }
    }
}

// The cases share one instance and run in order, so those marked NaN must precede any case that
// sets the same index.
void checkDisplayTable(Instance& instance, Result& result) {
    struct Case {
        int32_t index;
        float value;  // NaN: leave as created
        const char* shown;
    };
    // For the rate, codes from 7 are truncated (9.99 shows 9), while 0 to 1 is rounded to thirds:
    // 0.5 gives 2 thirds, shown as 8. A value outside both ranges, such as -3, shows 7.
    const Case cases[] = {
        {0, std::nanf(""), "0.634998"}, {5, std::nanf(""), "7"}, {0, 0.75f, "0.750000"},
        {1, 1.0f, "1.000000"},          {4, 0.0f, "0.000000"},   {5, 10.0f, "10"},
        {5, 9.99f, "9"},                {5, 0.5f, "8"},          {5, 0.0f, "10"},
        {5, 1.0f, "7"},                 {5, -3.0f, "7"},
    };
    GuardedBlock block;
    for (const auto& c : cases) {
        if (!std::isnan(c.value)) instance.setParameter(c.index, c.value);
        block.reset();
        instance.dispatch(effGetParamDisplay, c.index, 0, block.data());
        result.expect(std::strcmp(block.text(), c.shown) == 0,
                      "display of " + std::to_string(c.index) + " for " + std::to_string(c.value) +
                          " reads \"" + std::string(block.text(), strnlen(block.text(), 64)) +
                          "\", not \"" + c.shown + "\"");
    }
}

}  // namespace

void checkParameters(Vst2Context& context, Result& result) {
    auto instance = Instance::create(context.module->entry());
    if (!result.expect(instance != nullptr, "the entry answered null")) return;
    // Must come first, because two of its cases read the values the instance was created with.
    checkDisplayTable(*instance, result);

    // The same seed repeats the same values and noise, so a failure can be reproduced.
    std::mt19937 rng(static_cast<uint32_t>(context.seed) + 2);
    auto values = fuzzValues(rng);
    StereoBuffer io(64), inputCopy(64);
    int64_t calls = 0;
    for (int32_t index : kIndices) {
        for (float value : values) {
            float before[kParameters], after[kParameters];
            readParameters(*instance, before);
            instance->setParameter(index, value);
            readParameters(*instance, after);
            // One write and two readings of six parameters make 13 calls.
            calls += 1 + 2 * kParameters;
            std::string what = describe(index, value);
            for (int32_t i = 0; i < kParameters; ++i) {
                // An invalid index matches no i, so then all six parameters must be unchanged.
                if (i == index) continue;
                result.expect(sameValue(before[i], after[i]),
                              what + " changed parameter " + std::to_string(i));
            }
            if (index >= 0 && index < kRateParameter) {
                // Even NaN and infinities must come back without clamping; a plain == would reject
                // a NaN that was stored correctly.
                result.expect(sameValue(after[index], value),
                              what + " reads back " + std::to_string(after[index]) +
                                  " (values are stored as received)");
            } else if (index == kRateParameter) {
                // The rate parameter reads back the step it selected, not the value it received: 9
                // becomes 1/3.
                const float got = after[index], want = expectedRateStep(value);
                result.expect(sameValue(got, want), what + ": the rate parameter reads " +
                                                        std::to_string(got) + ", not " +
                                                        std::to_string(want));
            } else {
                float got = instance->getParameter(index);
                ++calls;
                result.expect(got == 0.0f, "getParameter(" + std::to_string(index) +
                                               ") answers " + std::to_string(got) + ", not 0");
            }
            checkTexts(*instance, index, what, result);
            // The display, name and label requests made by checkTexts.
            calls += 3;
            io.noise(rng, 64);
            // The output is not judged here, since the parameters may be far out of range; the
            // call only has to survive them.
            instance->process(io.channels(), io.channels(), 64);
            ++calls;
            // Stops a broken plug-in from flooding the report; the figures are then not set.
            if (result.failureTotal() > 50) return;
        }
        // Back inside the ranges, the oscillators must be inside their tables
        // again, whatever the wild values did to them.
        float sane[kParameters];
        randomParameters(rng, sane);
        // Fixed non-zero values for the first four parameters, so a random 0 cannot leave these at
        // rest; the mix and the rate stay random.
        sane[1] = sane[3] = 0.7f;
        sane[0] = sane[2] = 1.0f;
        applyParameters(*instance, sane);
        for (int block = 0; block < 4; ++block) {
            io.noise(rng, 64);
            // Processing in place overwrites the input, which outputFault needs for its
            // comparison.
            inputCopy.copyFrom(io, 64);
            instance->process(io.channels(), io.channels(), 64);
            std::string fault = outputFault(inputCopy, io, 64, true);
            result.expect(fault.empty(), fault + ", after the wild values for index " +
                                             std::to_string(index) + " were replaced by " +
                                             describeParameters(sane));
        }
    }
    char figures[160];
    std::snprintf(figures, sizeof figures, "%zu indices x %zu values, %lld calls",
                  sizeof kIndices / sizeof kIndices[0], values.size(), static_cast<long long>(calls));
    result.figures(figures);
}

}  // namespace validator
