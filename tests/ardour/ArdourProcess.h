// Runs one of Ardour's programs as its own process: in the environment the
// caller gives (nothing inherited), under `timeout`, with its stdout and
// stderr together in a log file.
//
// Debian's Ardour 7.3 aborts now and then by itself ("double free or
// corruption", sometimes halfway through a file), with or without any
// plug-in, and on a busy machine its export sometimes deadlocks after
// opening its file. A run that Ardour ends that way (a crash signal, the
// shell's status for one, or the timeout) left nothing to judge and is run
// again, up to kArdourAttempts times in all. A run that finished is never
// run again, whatever its status: its result is judged as it is.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

using Environment = std::map<std::string, std::string>;

struct ArdourRun {
    std::string program;
    int exitCode = -1;  // the status it exited with; -1 when a signal ended it
    int signal = 0;     // the signal that ended it, 0 when it exited
    int attempts = 0;
    double seconds = 0;  // wall time of the last attempt
    std::string log;     // stdout and stderr of the last attempt
    std::vector<std::string> earlierEnds;  // how each aborted attempt ended

    bool succeeded() const { return signal == 0 && exitCode == 0; }
    bool timedOut() const;
    // "exit 0", "signal 6 (Aborted)", ... with the attempts made.
    std::string describe() const;
};

// True for an end that Ardour's own aborts produce.
bool abortedByArdour(int exitCode, int signal);
// True for a run that did not finish: aborted, or ended by the timeout.
bool unfinished(const ArdourRun& run);

// On this machine's kind, with sixteen Ardour exports at once, more than
// half of them abort; one at a time, hardly any.
constexpr int kArdourAttempts = 8;

// Runs `command` (its first word the program) with exactly `environment`,
// killed after `timeoutSeconds`. `beforeEachAttempt` runs first every time,
// to clear what an aborted attempt left. `logFile` receives the output.
ArdourRun runArdour(const std::vector<std::string>& command, const Environment& environment,
                    int timeoutSeconds, const std::string& logFile,
                    const std::function<void()>& beforeEachAttempt = {});
