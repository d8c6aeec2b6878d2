/*
 * Prepares a plug-in from the command-line options and streams an audio file through it.
 * configurePlugin() resolves all names, then applies the rate code, the program and the single
 * settings, in that order. renderFile() then moves blocks from reader to plug-in to writer and
 * commits the output only after the last one. Configuration is expected before rendering, as
 * renderFile() changes no parameter itself.
 */
#include "tools/render/Render.h"

#include <vector>

#include "tools/render/Numbers.h"
#include "tools/render/Progress.h"

namespace {

constexpr const char* kRateParameterName = "Sample Rate";

bool setsParameter(PluginHost& plugin, const RenderOptions& options, int32_t index) {
    for (const auto& setting : options.settings) {
        // Compares resolved indices, because a setting may name the parameter by number or in
        // another case.
        if (plugin.findParameter(setting.parameter) == index) return true;
    }
    return false;
}

}  // namespace

// Answers 0 for a rate without a code; the caller takes that as the cue to fall back.
int32_t rateCodeForSampleRate(int sampleRate) {
    switch (sampleRate) {
        case 44100: return 7;
        case 48000: return 8;
        case 88200: return 9;
        case 96000: return 10;
        default: return 0;
    }
}

void configurePlugin(PluginHost& plugin, const RenderOptions& options, int sampleRate,
                     std::FILE* diagnostics) {
    // Checked before anything is set, so that a bad name fails the run
    // before any work is done.
    int32_t program = -1;
    if (options.program) {
        program = plugin.findProgram(*options.program);
        if (program < 0) {
            throw UsageError("option --program: the plug-in has no program \"" + *options.program +
                             "\" (see --info for the " + std::to_string(plugin.numPrograms()) +
                             " programs)");
        }
    }
    std::vector<int32_t> indices;
    for (const auto& setting : options.settings) {
        int32_t index = plugin.findParameter(setting.parameter);
        if (index < 0) {
            throw UsageError("option --set: the plug-in has no parameter \"" + setting.parameter +
                             "\" (see --info for the " + std::to_string(plugin.numParameters()) +
                             " parameters)");
        }
        indices.push_back(index);
    }

    int32_t rateIndex = plugin.findParameter(kRateParameterName);
    // A rate of zero or less, or a plug-in without this parameter, skips the step.
    if (sampleRate > 0 && rateIndex >= 0) {
        int32_t code = rateCodeForSampleRate(sampleRate);
        if (code == 0) {
            code = kFallbackRateCode;
            // No warning when the user sets this parameter, since that value is applied last and
            // replaces the fallback. For 22050 Hz against 44.1 kHz the message says 0.5 times.
            if (!setsParameter(plugin, options, rateIndex)) {
                std::fprintf(diagnostics,
                             "pulsewane-render: warning: %d Hz has no sample-rate code; using "
                             "code %d (44.1 kHz), so the oscillators run at %s times their "
                             "nominal speed\n",
                             sampleRate, code,
                             formatGeneral(double(sampleRate) / kFallbackRate).c_str());
            }
        }
        plugin.setParameter(rateIndex, static_cast<float>(code));
    }
    if (program >= 0) plugin.setProgram(program);
    // Settings follow the program so that loading it cannot overwrite them. They keep command-line
    // order, so the later of two for one parameter wins.
    for (size_t i = 0; i < indices.size(); ++i) {
        plugin.setParameter(indices[i], options.settings[i].value);
    }
}

void renderFile(PluginHost& plugin, AudioReader& input, AudioWriter& output, int32_t blockSize,
                std::FILE* progressOut) {
    std::vector<float> inLeft(blockSize), inRight(blockSize), outLeft(blockSize),
        outRight(blockSize);
    float* inputs[2] = {inLeft.data(), inRight.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};

    Progress progress(progressOut, input.frames(), input.sampleRate());
    plugin.start(static_cast<float>(input.sampleRate()), blockSize);
    int64_t done = 0;
    // A read of 0 frames ends the loop. A short block leaves old samples in the buffers' tails, so
    // `frames`, not blockSize, is passed on. Nothing is processed after the input ends, so the
    // output gets as many frames as were read.
    while (int32_t frames = input.read(inLeft.data(), inRight.data(), blockSize)) {
        plugin.process(inputs, outputs, frames);
        output.write(outLeft.data(), outRight.data(), frames);
        done += frames;
        progress.update(done);
    }
    plugin.stop();
    // An exception in the loop skips this, leaving the output uncommitted. The final progress line
    // comes afterwards, so it appears only once the commit has returned.
    output.commit();
    progress.finish(done);
}
