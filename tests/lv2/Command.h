// Runs one of the ecosystem's command-line tools (lilv-utils, sordi, serdi)
// or one of ours as a separate process and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct CommandResult {
    bool started = false;  // false: no such program (its package is missing)
    int exitCode = -1;     // -1 when a signal ended it
    std::string out;
    std::string err;
};

// `args[0]` is looked up in PATH; `environment` entries NAME=VALUE are set
// on top of this process's environment.
CommandResult runCommand(const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {});

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);
