/*
 * Starts a command, waits for it and decides from the way it ended whether to start it again.
 * runArdour() holds the loop and passes one ArdourRun to runOnce(), which overwrites exit code,
 * signal, time and log on each attempt. unfinished() therefore judges the latest attempt, while
 * earlier ends survive only as text in earlierEnds. A run that still fails is returned, not
 * thrown, so the caller has to check succeeded().
 */
#include "tests/ardour/ArdourProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "tests/render/AudioFixtures.h"

namespace {

const char* kTimeout = "/usr/bin/timeout";
// GNU timeout's own statuses: timed out, and timed out then killed.
constexpr int kTimedOut = 124;
// SIGKILL is 9 on Linux, which makes this 137.
constexpr int kKilledAfterTimeout = 128 + SIGKILL;

std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> list;
    for (auto& word : words) list.push_back(word.data());
    list.push_back(nullptr);
    return list;
}

void runOnce(const std::vector<std::string>& command, const Environment& environment,
             int timeoutSeconds, const std::string& logFile, ArdourRun& run) {
    std::vector<std::string> argv{kTimeout, "--kill-after=10", std::to_string(timeoutSeconds)};
    argv.insert(argv.end(), command.begin(), command.end());
    std::vector<std::string> envp;
    for (const auto& [name, value] : environment) envp.push_back(name + "=" + value);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Truncated at each start, so the log holds the output of one attempt only.
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    // The temporary pointer lists last until the end of this statement, long enough for
    // posix_spawn; the strings they point into belong to argv and envp.
    int failed = posix_spawn(&pid, kTimeout, &actions, nullptr, pointers(argv).data(),
                             pointers(envp).data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error(std::string("cannot start ") + kTimeout);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Exactly one of the two tells the end: a signal leaves exitCode at -1, an exit leaves signal
    // at 0.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.log = fileBytes(logFile);
}

std::string endOf(int exitCode, int signal) {
    if (signal) return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return "exit " + std::to_string(exitCode);
}

}  // namespace

bool abortedByArdour(int exitCode, int signal) {
    // timeout passes the program's signal on by raising it itself; a shell
    // between them reports it as 128 + the signal.
    if (!signal && exitCode > 128) signal = exitCode - 128;
    // An exit of 134 becomes 6, SIGABRT, and counts; 137 becomes SIGKILL, which is not listed here
    // and is recognised by timedOut() instead.
    return signal == SIGABRT || signal == SIGSEGV || signal == SIGBUS || signal == SIGILL ||
           signal == SIGFPE;
}

bool unfinished(const ArdourRun& run) {
    return abortedByArdour(run.exitCode, run.signal) || run.timedOut();
}

bool ArdourRun::timedOut() const {
    return signal == 0 && (exitCode == kTimedOut || exitCode == kKilledAfterTimeout);
}

// Reads for example "ardour: exit 0, attempt 2; an earlier attempt ended with signal 6 (Aborted)",
// with the program as it was given.
std::string ArdourRun::describe() const {
    std::string text = program + ": " + endOf(exitCode, signal);
    if (timedOut()) text += " (timed out)";
    text += ", attempt " + std::to_string(attempts);
    for (const auto& end : earlierEnds) text += "; an earlier attempt ended with " + end;
    return text;
}

ArdourRun runArdour(const std::vector<std::string>& command, const Environment& environment,
                    int timeoutSeconds, const std::string& logFile,
                    const std::function<void()>& beforeEachAttempt) {
    ArdourRun run;
    // at() throws std::out_of_range for an empty command, before anything is started.
    run.program = command.at(0);
    for (run.attempts = 1;; ++run.attempts) {
        if (beforeEachAttempt) beforeEachAttempt();
        runOnce(command, environment, timeoutSeconds, logFile, run);
        // Leaving before the push keeps the final end out of earlierEnds: after eight unfinished
        // attempts, attempts is 8 and earlierEnds holds seven.
        if (!unfinished(run) || run.attempts == kArdourAttempts) break;
        run.earlierEnds.push_back(endOf(run.exitCode, run.signal) +
                                  (run.timedOut() ? " (timed out)" : ""));
    }
    return run;
}
