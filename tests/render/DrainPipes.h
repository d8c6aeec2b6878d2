// A child's stdout and stderr read to their ends together, so that neither
// pipe fills while the other is waited on.
#pragma once

#include "tests/support/ChildDeadline.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

// Drains both descriptors (-1: none) until each reaches its end (or, for a
// terminal, reports EIO once the child has gone); closing them is the
// caller's. Answers false if the deadline came first.
inline bool drainPipes(int outFd, std::string* out, int errFd, std::string* err,
                       testsupport::Clock::time_point deadline =
                           testsupport::Clock::now() + testsupport::kChildDeadline) {
    struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* into[2] = {out, err};
    int open = (outFd >= 0) + (errFd >= 0);
    if (outFd < 0) fds[0].fd = -1;
    if (errFd < 0) fds[1].fd = -1;
    while (open > 0) {
        int ready = poll(fds, 2, testsupport::millisecondsLeft(deadline));
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (ready == 0) return false;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    return true;
}
