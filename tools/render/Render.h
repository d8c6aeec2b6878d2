// The render: the plug-in set up as the command line asks, then the input
// streamed through it block by block into the output.
//
// Set-up order: the sample-rate code from the input's rate, then the
// program, then each --set in command-line order, so that a --set always
// wins over the program and can even override the rate code.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tools/render/AudioFile.h"
#include "tools/render/Options.h"
#include "tools/render/PluginHost.h"

// The plug-in's rate code for a sample rate (44100, 48000, 88200, 96000 give
// 7, 8, 9, 10), or 0 for any other rate.
int32_t rateCodeForSampleRate(int sampleRate);
constexpr int32_t kFallbackRateCode = 7;
constexpr int kFallbackRate = 44100;

// Selects the rate code for `sampleRate` (0: leave it as it is), the
// program and the settings; throws UsageError for a program or parameter
// the plug-in does not have. Warnings go to `diagnostics`.
void configurePlugin(PluginHost& plugin, const RenderOptions& options, int sampleRate,
                     std::FILE* diagnostics);

// Streams all of `input` through the plug-in into `output` and commits it.
void renderFile(PluginHost& plugin, AudioReader& input, AudioWriter& output, int32_t blockSize,
                std::FILE* progressOut);
