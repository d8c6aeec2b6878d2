// The command line of pulsewane-face: --program NAME [--scale 1|2] OUT.png,
// in any order; the scale is 2 unless given. Parsing only; main does the work.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct FaceOptions {
    std::string program;
    std::string output;
    int scale = 2;  // pixels per point
};

// The options, or nothing with a message in `error`.
std::optional<FaceOptions> parseFaceOptions(const std::vector<std::string>& args,
                                            std::string& error);
