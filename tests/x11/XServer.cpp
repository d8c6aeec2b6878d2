/*
 * Starts and stops a private Xvfb and runs outside programs against it. The constructor forks the
 * server, waits on a pipe for its display number and puts that into DISPLAY, which later
 * connections and child programs pick up, so the server has to exist before them. Programs run
 * afterwards are polled rather than waited for, so that the caller's idle function keeps running
 * on the same thread; screenshots are one such program.
 */
#include "tests/x11/XServer.h"

#include "tests/support/ChildDeadline.h"

#include <signal.h>
#include <sys/prctl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

constexpr auto kIdlePeriod = std::chrono::milliseconds(40);
constexpr auto kStartDeadline = std::chrono::seconds(120);

pid_t spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) != 0) return -1;
    return pid;
}

// The server ends with the test program, however that ends: a test that
// dies on a signal must not leave a server holding ctest's output pipe open
// (ctest would wait on it until its own limit). Only async-signal-safe calls
// between fork and exec.
pid_t spawnServer(const std::vector<std::string>& argv, int closeFd) {
    // Built before the fork, because allocating memory in the child is not async-signal-safe.
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0) return pid;
    // Linux sends this signal when the thread that forked ends, so the server must be started from
    // a thread that lasts as long as it is needed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before the prctl call, no signal would ever come; a changed parent id
    // shows that case.
    if (getppid() != parent) _exit(1);
    close(closeFd);
    execvp(args[0], args.data());
    // Reached only when exec fails; the constructor recognises 127 as a server that could not be
    // run.
    _exit(127);
}

}  // namespace

XServer::XServer(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid = spawnServer({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                       std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten",
                       "tcp", "-noreset"},
                      fds[0]);
    // The parent's copy of the write end must go, or the pipe would never report its end when the
    // server fails.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        throw std::runtime_error("cannot start Xvfb (is the xvfb package installed?)");
    }
    // The server writes its display number once it accepts connections; one
    // that fails closes the pipe, one that hangs is given up on.
    std::string number;
    bool answered = testsupport::readUntil(fds[0], number, testsupport::Clock::now() + kStartDeadline, true);
    close(fds[0]);
    while (!number.empty() && number.back() == '\n') number.pop_back();
    if (number.empty()) {
        // The destructor does not run when a constructor throws, so the child is ended and reaped
        // here. A child that has already exited keeps its own status, so the 127 check still
        // works.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            throw std::runtime_error("cannot start Xvfb (is the xvfb package installed?)");
        throw std::runtime_error(answered ? "Xvfb did not start"
                                          : "Xvfb gave no display number within 120 s");
    }
    displayString = ":" + number;
    setenv("DISPLAY", displayString.c_str(), 1);
}

XServer::~XServer() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

int runWhileIdling(const std::vector<std::string>& argv, const std::function<void()>& idle) {
    pid_t pid = spawn(argv, nullptr);
    if (pid < 0) return -1;
    int status = 0;
    auto deadline = testsupport::Clock::now() + testsupport::kChildDeadline;
    for (;;) {
        // Returns 0 while the program runs, which leads on to the deadline check and another idle
        // call.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1;
        if (testsupport::Clock::now() >= deadline) {
            std::fprintf(stderr, "%s did not end within %lld s; killed\n", argv[0].c_str(),
                         static_cast<long long>(testsupport::kChildDeadline.count()));
            testsupport::waitUntil(pid, status, deadline);
            return -1;
        }
        idle();
        std::this_thread::sleep_for(kIdlePeriod);
    }
    // A program ended by a signal has no exit status and counts as -1, so a comparison with 0
    // fails.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void idleFor(int milliseconds, const std::function<void()>& idle) {
    // The time is checked before each call: 120 ms gives about three calls when idling is quick,
    // and 0 gives none. The last sleep may run past the end.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        idle();
        std::this_thread::sleep_for(kIdlePeriod);
    }
}

bool screenshot(const std::string& path, const std::function<void()>& idle) {
    return runWhileIdling({"import", "-window", "root", "png:" + path}, idle) == 0;
}
