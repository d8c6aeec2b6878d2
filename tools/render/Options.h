// The command line of pulsewane-render, read into plain values.
//
// Only the shape of the command line is checked here: which options exist,
// that each has its value, that numbers are numbers. Whether a program or
// parameter name exists is for the plug-in to say once it is loaded, and
// whether a file can be read or written is for the file layer. Numbers are
// read in the C locale whatever the user's locale, so "0.8" always means
// eight tenths and "0,8" is never a number.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/render/Errors.h"

// One --set NAME=VALUE, kept as written until the plug-in can name it.
struct ParameterSetting {
    std::string parameter;  // a name ("Tremolo Depth") or an index ("0")
    float value = 0;
};

struct RenderOptions {
    bool help = false;
    bool info = false;
    std::optional<std::string> program;  // a number or a name
    std::vector<ParameterSetting> settings;  // in command-line order
    std::optional<std::string> pluginPath;
    int blockSize = 512;
    std::optional<int> bits;  // 16 or 24; absent: the format's default
    std::string inputPath;
    std::string outputPath;
};

// Reads argv[1..argc-1]; throws UsageError naming the option at fault.
RenderOptions parseOptions(int argc, const char* const* argv);

// The help text, for --help and after usage errors.
const char* usageText();
