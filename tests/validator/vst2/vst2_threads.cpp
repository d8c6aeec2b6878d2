// The threads a host runs at once: the audio thread processing 32-frame
// blocks, another thread automating every parameter and selecting programs,
// and (when the plug-in has an editor) the user-interface thread that opened
// the editor with a null handle and pumps its idle request, reading texts
// between pumps. Under ThreadSanitizer every unsynchronised access shows as
// a report, which the suite counts on this check's line.
#include <atomic>
#include <cstdio>
#include <thread>

#include "tests/validator/audio.h"
#include "tests/validator/guarded_block.h"
#include "tests/validator/vst2/vst2_check.h"
#include "tests/validator/vst2/vst2_parameters.h"

namespace validator {

void checkThreads(Vst2Context& context, Result& result) {
    const int64_t calls = 500000 / context.slowdown;
    constexpr int32_t kFrames = 32;
    auto instance = Instance::create(context.module->entry());
    if (!result.expect(instance != nullptr, "the entry answered null")) return;
    instance->startLikeAHost(48000.0f, kFrames);
    const bool hasEditor = instance->effect()->flags & effFlagsHasEditor;

    std::atomic<bool> editorReady{!hasEditor};
    std::atomic<bool> workDone{false};
    std::atomic<int64_t> badBlocks{0};
    std::string firstFault;
    int64_t pumps = 0;

    std::thread ui([&] {
        if (!hasEditor) return;
        instance->dispatch(effEditOpen, 0, 0, nullptr);
        editorReady.store(true);
        GuardedBlock text;
        while (!workDone.load()) {
            instance->dispatch(effEditIdle);
            text.reset();
            instance->dispatch(effGetParamDisplay, static_cast<int32_t>(pumps % kParameters), 0, text.data());
            instance->dispatch(effGetProgramName, 0, 0, text.data());
            ++pumps;
        }
        instance->dispatch(effEditIdle);
        instance->dispatch(effEditClose);
    });
    while (!editorReady.load()) std::this_thread::yield();

    std::thread audio([&] {
        StereoBuffer io(kFrames), inputCopy(kFrames);
        std::mt19937 rng(static_cast<uint32_t>(context.seed) + 4);
        for (int64_t n = 0; n < calls; ++n) {
            if (n % 64 == 0) inputCopy.noise(rng, kFrames);
            io.copyFrom(inputCopy, kFrames);
            instance->process(io.channels(), io.channels(), kFrames);
            std::string fault = outputFault(inputCopy, io, kFrames, true);
            if (!fault.empty() && badBlocks.fetch_add(1) == 0) firstFault = fault;
        }
    });
    std::thread automation([&] {
        std::mt19937 rng(static_cast<uint32_t>(context.seed) + 5);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int64_t n = 0; n < calls; ++n) {
            if (n % 100 == 99) {
                instance->dispatch(effSetProgram, 0, (n / 100) % kPrograms);
            } else {
                int32_t index = static_cast<int32_t>(n % kParameters);
                instance->setParameter(index, index == kRateParameter ? float(7 + n % 4) : unit(rng));
            }
        }
    });
    audio.join();
    automation.join();
    workDone.store(true);
    ui.join();

    result.expect(badBlocks.load() == 0, std::to_string(badBlocks.load()) +
                                             " blocks with faulty output; first: " + firstFault);
    std::string editorText = hasEditor ? "editor open, " + std::to_string(pumps) + " idle pumps" : "no editor";
    char figures[200];
    std::snprintf(figures, sizeof figures, "%lld blocks, %lld automation calls, %s%s",
                  static_cast<long long>(calls), static_cast<long long>(calls), editorText.c_str(),
                  context.slowdown > 1 ? " (counts divided by --slowdown)" : "");
    result.figures(figures);
}

}  // namespace validator
