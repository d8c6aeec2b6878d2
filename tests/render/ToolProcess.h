// Runs pulsewane-render as a user would: a separate process with its own
// stdout and stderr, and the exit status it ends with.
//
// stderr goes to a pipe by default or, for the progress bar, to the slave
// side of a pseudo-terminal, so the tool sees a real terminal.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ToolResult {
    int exitCode = -1;     // the status passed to exit, -1 if killed
    int signal = 0;        // the signal that ended it, 0 if it exited
    std::string out;
    std::string err;
};

enum class StderrTo { Pipe, Terminal };

// Runs the tool with `args` (argv[0] added) and waits for it.
ToolResult runTool(const std::vector<std::string>& args, StderrTo stderrTo = StderrTo::Pipe);

// A run that the test ends itself: started, then signalled and waited for.
class RunningTool {
public:
    explicit RunningTool(const std::vector<std::string>& args);
    ~RunningTool();
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    void kill(int signal);
    ToolResult wait();

private:
    pid_t pid = -1;
    int errFd = -1;
};
