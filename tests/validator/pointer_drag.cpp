/*
 * Builds one xdotool command line that presses button 1, moves and releases, then spawns it
 * without waiting, so the caller has to reap the pid.
 */
#include "tests/validator/pointer_drag.h"

#include <spawn.h>

#include <string>
#include <vector>

extern char** environ;

namespace validator {

pid_t startDragging(::Window window) {
    const std::string id = std::to_string(window);
    std::vector<std::string> argv = {"xdotool", "mousemove", "--window", id, "72", "174", "mousedown", "1"};
    // k % 10 takes y from 174 to 147 in steps of 3, then back to 174, three times over, in about
    // 0.3 s of sleeps.
    for (int k = 0; k < 30; ++k)
        for (const std::string& word : {std::string("mousemove"), std::string("--window"), id, std::string("72"),
                                        std::to_string(174 - 3 * (k % 10)), std::string("sleep"), std::string("0.01")})
            argv.push_back(word);
    argv.push_back("mouseup");
    argv.push_back("1");
    std::vector<char*> args;
    // Pointers are taken once argv has stopped growing, since a reallocation could leave them
    // dangling.
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, args.data(), environ) != 0) return -1;
    return pid;
}

}  // namespace validator
