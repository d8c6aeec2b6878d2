// Waiting on another process with a clock: a test that starts a server, a
// tool or a child host must not hang when that process does. The deadlines
// are generous (an instrumented build on two loaded cores is slow) and stay
// well below ctest's own limit, so a hang is reported by what hung.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

using Clock = std::chrono::steady_clock;

// How long a child host, a tool run or a server start may take at most.
constexpr std::chrono::seconds kChildDeadline{600};

// Milliseconds left until `deadline`, for poll(); 0 once it has passed.
inline int millisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads `fd` to its end into `text`, or up to the first '\n' when
// `oneLine`; answers false if the deadline passed first.
inline bool readUntil(int fd, std::string& text, Clock::time_point deadline, bool oneLine = false) {
    for (;;) {
        struct pollfd p {fd, POLLIN, 0};
        int ready = poll(&p, 1, millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[4096];
        ssize_t got = read(fd, buffer, oneLine ? 1 : sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return true;
        text.append(buffer, static_cast<size_t>(got));
        if (oneLine && buffer[0] == '\n') return true;
    }
}

// Waits for `pid` to end; past the deadline it is killed (and reaped) and
// the answer is false. `status` is waitpid's.
inline bool waitUntil(pid_t pid, int& status, Clock::time_point deadline) {
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return true;
        if (done < 0 && errno != EINTR) return true;
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

}  // namespace testsupport
