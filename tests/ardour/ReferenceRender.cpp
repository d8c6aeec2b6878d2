/*
 * Makes the reference audio by running the command-line renderer on the silence and input that
 * Ardour would feed the plug-in. Input and output pass through WAV files in the caller's folder,
 * and excerpt then cuts a stereo stretch out of such a result for comparison.
 */
#include "tests/ardour/ReferenceRender.h"

#include <cstdio>
#include <stdexcept>

#include "tests/render/ToolProcess.h"

Audio renderReference(const std::string& folder, const Audio& input, int64_t leadIn,
                      const std::string& program, const std::vector<ControlSetting>& settings) {
    Audio fed;
    fed.sampleRate = input.sampleRate;
    for (const auto& channel : input.channels) {
        // The same lead-in goes before every channel, since the oscillators run through the
        // silence and their phase at the first input frame depends on its length.
        std::vector<float> samples(static_cast<size_t>(leadIn), 0.0f);
        samples.insert(samples.end(), channel.begin(), channel.end());
        fed.channels.push_back(std::move(samples));
    }
    writeAudio(folder + "/reference-in.wav", fed);

    std::vector<std::string> args{"--block", "1024"};
    if (!program.empty()) args.insert(args.end(), {"--program", program});
    for (const ControlSetting& setting : settings) {
        char value[32];
        // Nine significant digits are enough to bring any 32-bit float back exactly.
        std::snprintf(value, sizeof value, "%.9g", setting.value);
        args.insert(args.end(), {"--set", std::to_string(setting.control) + "=" + value});
    }
    args.insert(args.end(), {folder + "/reference-in.wav", folder + "/reference-out.wav"});
    ToolResult result = runTool(args);
    if (result.exitCode != 0) throw std::runtime_error("pulsewane-render failed:\n" + result.err);
    return readAudio(folder + "/reference-out.wav");
}

Audio excerpt(const Audio& audio, int64_t first, size_t frames, size_t channel) {
    // Channel 2 needs at least four channels, as the pair is 2 and 3.
    if (audio.channels.size() < channel + 2 || audio.frames() < first + frames)
        throw std::out_of_range("the audio is too short for the excerpt");
    Audio part;
    part.sampleRate = audio.sampleRate;
    for (size_t c = channel; c < channel + 2; ++c) {
        part.channels.emplace_back(audio.channels[c].begin() + first,
                                   audio.channels[c].begin() + first + frames);
    }
    return part;
}
