/*
 * Runs the render tool as a child process and gathers what it printed and how it ended. runTool
 * does this in one call, while RunningTool splits start from wait so that a test can signal the
 * child in between. Both spawn, close their own write ends, drain, and only then reap: a child
 * blocked on a full pipe would never exit.
 */
#include "ToolProcess.h"

#include "tests/render/DrainPipes.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace {

// The pointers lead into `storage`, which must stay alive and unchanged until the spawn has
// returned.
std::vector<char*> argvFor(std::vector<std::string>& storage) {
    std::vector<char*> argv;
    for (auto& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

pid_t spawnTool(const std::vector<std::string>& args, int outFd, int errFd, int closeInChild[],
                int closeCount) {
    std::vector<std::string> storage{RENDER_TOOL};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv = argvFor(storage);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        // The actions run in the order added. dup2 leaves the copy without close-on-exec, so
        // descriptors 1 and 2 survive the exec although the pipe ends they come from do not.
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    for (int i = 0; i < closeCount; ++i) posix_spawn_file_actions_addclose(&actions, closeInChild[i]);
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno, so anything but 0 is a
    // failure.
    int failed = posix_spawn(&pid, RENDER_TOOL, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " RENDER_TOOL);
    return pid;
}


// A tool that outlives the deadline is killed, and its stderr says so.
void collectStatus(pid_t pid, ToolResult& result, bool drained) {
    int status = 0;
    // A drain that timed out has used up the child's time, so the wait gets no more; otherwise it
    // has a full kChildDeadline of its own.
    auto deadline = testsupport::Clock::now() + (drained ? testsupport::kChildDeadline
                                                         : std::chrono::seconds(0));
    if (!testsupport::waitUntil(pid, status, deadline) || !drained)
        result.err += "\n[test] " RENDER_TOOL " did not end within the deadline; killed\n";
    // At most one of these holds, and the other field keeps its default.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace

ToolResult runTool(const std::vector<std::string>& args, StderrTo stderrTo) {
    int outPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    int errRead = -1, errWrite = -1;
    if (stderrTo == StderrTo::Terminal) {
        struct termios raw {};
        // Raw mode turns off output processing, so a "\n" from the tool is not read back as
        // "\r\n".
        cfmakeraw(&raw);
        if (openpty(&errRead, &errWrite, nullptr, &raw, nullptr) != 0) {
            throw std::runtime_error("openpty");
        }
        // openpty takes no close-on-exec flag, unlike pipe2, so it is set afterwards.
        fcntl(errRead, F_SETFD, FD_CLOEXEC);
    } else {
        int errPipe[2];
        if (pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        errRead = errPipe[0];
        errWrite = errPipe[1];
    }
    int closeInChild[] = {outPipe[0], errRead};
    pid_t pid = spawnTool(args, outPipe[1], errWrite, closeInChild, 2);
    // The parent's write ends must go before draining: a pipe reports its end only once the last
    // writer has closed.
    close(outPipe[1]);
    close(errWrite);

    ToolResult result;
    bool drained = drainPipes(outPipe[0], &result.out, errRead, &result.err);
    close(outPipe[0]);
    close(errRead);
    collectStatus(pid, result, drained);
    return result;
}

RunningTool::RunningTool(const std::vector<std::string>& args) {
    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    int closeInChild[] = {errPipe[0]};
    pid = spawnTool(args, -1, errPipe[1], closeInChild, 1);
    close(errPipe[1]);
    errFd = errPipe[0];
}

RunningTool::~RunningTool() {
    // pid stays positive until wait() has reaped the child, so a finished one is not signalled
    // again. Collecting the status after the kill leaves no zombie.
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ToolResult ignored;
        collectStatus(pid, ignored, true);
    }
    if (errFd >= 0) close(errFd);
}

// Belongs before wait(), which gives up the pid.
void RunningTool::kill(int signal) { ::kill(pid, signal); }

ToolResult RunningTool::wait() {
    ToolResult result;
    bool drained = drainPipes(-1, nullptr, errFd, &result.err);
    close(errFd);
    // The -1 here and in pid tell the destructor that nothing is left to close or kill.
    errFd = -1;
    collectStatus(pid, result, drained);
    pid = -1;
    return result;
}
