// The command line of pulsewane-face: --program NAME OUT.png, in either
// order. Parsing only; main does the work.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct FaceOptions {
    std::string program;
    std::string output;
};

// The options, or nothing with a message in `error`.
std::optional<FaceOptions> parseFaceOptions(const std::vector<std::string>& args,
                                            std::string& error);
