// Automation as a host plays it back: 32-frame sub-blocks, up to ten
// parameter changes before each, program changes through the whole bank.
// A shadow of the bank (what the host has sent) tells what every parameter
// must read back: edits stay in the current program, a program change
// applies the program's five values and keeps the rate code.
#include <cmath>
#include <cstdio>

#include "tests/validator/audio.h"
#include "tests/validator/vst2/vst2_check.h"
#include "tests/validator/vst2/vst2_parameters.h"

namespace validator {

namespace {

struct ShadowBank {
    float programs[kPrograms][5];
    float current[kParameters];
    int32_t program = 0;

    void set(int32_t index, float value) {
        if (index == kRateParameter) {
            current[index] = expectedRateStep(value);
        } else {
            current[index] = value;
            programs[program][index] = value;
        }
    }
    void select(int32_t p) {
        program = p;
        for (int i = 0; i < 5; ++i) current[i] = programs[p][i];
    }
};

}  // namespace

void checkAutomation(Vst2Context& context, Result& result) {
    constexpr int32_t kBlocks = 10000;
    constexpr int32_t kFrames = 32;
    auto instance = Instance::create(context.module->entry());
    if (!result.expect(instance != nullptr, "the entry answered null")) return;
    instance->startLikeAHost(44100.0f, kFrames);

    // The factory bank as the plug-in reports it; program 0 last so the run
    // starts where a new instance does.
    ShadowBank bank;
    for (int32_t p = kPrograms - 1; p >= 0; --p) {
        instance->dispatch(effSetProgram, 0, p);
        for (int32_t i = 0; i < 5; ++i) bank.programs[p][i] = instance->getParameter(i);
    }
    bank.select(0);
    bank.current[kRateParameter] = instance->getParameter(kRateParameter);

    std::mt19937 rng(static_cast<uint32_t>(context.seed) + 1);
    std::uniform_int_distribution<int> changes(0, 10), index(0, kParameters - 1), code(7, 10);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    StereoBuffer io(kFrames), inputCopy(kFrames);
    int64_t parameterChanges = 0, programChanges = 0;
    char where[200];

    for (int32_t block = 0; block < kBlocks && result.failureTotal() < 50; ++block) {
        if (block % 100 == 99) {
            int32_t p = (block / 100) % kPrograms;
            instance->dispatch(effSetProgram, 0, p);
            bank.select(p);
            ++programChanges;
        }
        for (int n = changes(rng); n > 0; --n) {
            int32_t i = index(rng);
            // The rate code as the editor's buttons send it; now and then a
            // value in 0..1, as a host's generic slider sends it.
            float v = i != kRateParameter ? unit(rng) : (n % 4 == 0 ? unit(rng) : float(code(rng)));
            instance->setParameter(i, v);
            bank.set(i, v);
            ++parameterChanges;
        }
        std::snprintf(where, sizeof where, "block %d, program %d (%s)", block, bank.program,
                      describeParameters(bank.current).c_str());
        result.expect(instance->dispatch(effGetProgram) == bank.program,
                      std::string("effGetProgram disagrees, ") + where);
        for (int32_t i = 0; i < kParameters; ++i) {
            float got = instance->getParameter(i);
            if (!sameValue(got, bank.current[i])) {
                result.fail("parameter " + std::to_string(i) + " reads " + std::to_string(got) +
                            ", host sent " + std::to_string(bank.current[i]) + ", " + where);
            }
        }
        io.noise(rng, kFrames);
        inputCopy.copyFrom(io, kFrames);
        instance->process(io.channels(), io.channels(), kFrames);
        std::string fault = outputFault(inputCopy, io, kFrames, true);
        result.expect(fault.empty(), fault + ", " + where);
    }
    char figures[200];
    std::snprintf(figures, sizeof figures,
                  "%d blocks of %d frames, %lld parameter changes, %lld program changes",
                  kBlocks, kFrames, static_cast<long long>(parameterChanges),
                  static_cast<long long>(programChanges));
    result.figures(figures);
}

}  // namespace validator
