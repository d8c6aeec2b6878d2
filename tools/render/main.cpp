// pulsewane-render: runs audio files through the Pulsewane plug-in the way a
// host does, without a DAW. See usageText() in Options.cpp for the options.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tools/render/AudioFile.h"
#include "tools/render/Errors.h"
#include "tools/render/Info.h"
#include "tools/render/Interrupt.h"
#include "tools/render/Options.h"
#include "tools/render/PluginHost.h"
#include "tools/render/Render.h"

namespace {

int run(int argc, char** argv) {
    RenderOptions options = parseOptions(argc, argv);
    if (options.help) {
        std::fputs(usageText(), stdout);
        return kExitOk;
    }
    // This goes in before the output file is opened further down, so the clean-up is already in
    // place when there is something to clean up.
    installInterruptCleanup();

    // Every fault that needs no plug-in is found before it is loaded.
    std::optional<OutputFormat> format;
    std::unique_ptr<AudioReader> input;
    if (!options.info) {
        // Format and input are filled only when --info is absent. The dereferences at the end of
        // this function rely on that, and are reached only after the info branch has returned.
        format = outputFormatFor(options.outputPath, options.bits);
        input = std::make_unique<AudioReader>(options.inputPath);
    }

    std::string pluginPath = options.pluginPath.value_or(PluginHost::defaultPluginPath());
    // Only the default path is checked here; a path given with --plugin goes straight to load.
    if (!options.pluginPath && !std::filesystem::exists(pluginPath)) {
        throw ToolError("no plug-in bundle at " + pluginPath + "; name one with --plugin");
    }
    auto plugin = PluginHost::load(pluginPath);
    // With --info there is no input, so the rate is 0 and the rate code stays as it is; a 48000 Hz
    // input selects code 8.
    configurePlugin(*plugin, options, input ? input->sampleRate() : 0, stderr);
    if (options.info) {
        printInfo(*plugin, stdout);
        return kExitOk;
    }

    // The writer is built only after set-up has succeeded, so an unknown program or parameter
    // throws before it exists.
    AudioWriter output(options.outputPath, *format, input->sampleRate());
    renderFile(*plugin, *input, output, options.blockSize, stderr);
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "pulsewane-render: %s\n", error.what());
        std::fprintf(stderr, "Try 'pulsewane-render --help'.\n");
        return error.status();
    } catch (const ToolError& error) {
        std::fprintf(stderr, "pulsewane-render: %s\n", error.what());
        return error.status();
    } catch (const std::exception& error) {
        // Other standard exceptions, such as a failed allocation, carry no exit status of their
        // own.
        std::fprintf(stderr, "pulsewane-render: %s\n", error.what());
        return kExitFailure;
    }
}
