/*
 * Spawns a program with a merged environment and gathers its stdout, stderr and exit code.
 * Arguments and environment are first copied into strings that outlive the spawn, because the
 * pointer arrays refer into them. Both pipes are then drained before the child is waited for, so
 * it can't block on a full pipe. A failure up to and including the spawn returns with `started`
 * still false.
 */
#include "Command.h"

#include "tests/render/DrainPipes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

extern char** environ;

CommandResult runCommand(const std::vector<std::string>& args,
                         const std::vector<std::string>& environment) {
    CommandResult result;
    std::vector<std::string> storage = args;
    std::vector<char*> argv;
    for (auto& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStorage;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const auto& own : environment) {
            // The '=' is part of the comparison, so an own "LANG=C" replaces an inherited "LANG="
            // entry but not "LANGUAGE=". Each own entry must therefore contain one.
            size_t name = own.find('=') + 1;  // "NAME=" compared
            if (entry.compare(0, name, own, 0, name) == 0) replaced = true;
        }
        if (!replaced) envStorage.push_back(entry);
    }
    envStorage.insert(envStorage.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (auto& entry : envStorage) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies dup2 makes at 1 and
    // 2 don't inherit the flag.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends before draining, or the reads would never see end of
    // file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (failed) {
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    result.started = true;
    bool drained = drainPipes(outPipe[0], &result.out, errPipe[0], &result.err);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    // A command that outlives the deadline is killed, and its stderr says so.
    auto deadline = testsupport::Clock::now() + (drained ? testsupport::kChildDeadline
                                                         : std::chrono::seconds(0));
    if (!testsupport::waitUntil(pid, status, deadline) || !drained)
        result.err += "\n[test] " + args[0] + " did not end within the deadline; killed\n";
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// "a\n\nb\n" gives "a", "" and "b": blank lines are kept, but a final line end adds none.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
