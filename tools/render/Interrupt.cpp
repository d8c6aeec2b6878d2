/*
 * Removes one registered temporary file when a terminating signal arrives. Handler and registering
 * code share two path buffers and an atomic index, where -1 means there is nothing to remove.
 */
#include "tools/render/Interrupt.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Two fixed buffers, so that the handler never sees one half written: the
// path is completed in the spare one before it is published.
constexpr size_t kMaxPath = 4096;
char paths[2][kMaxPath];
std::atomic<int> current{-1};

void onSignal(int signal) {
    int which = current.load();
    if (which >= 0) unlink(paths[which]);
    ::signal(signal, SIG_DFL);
    // The signal is blocked while its handler runs, so this one is delivered on return and meets
    // the default action.
    raise(signal);
}

}  // namespace

void installInterruptCleanup() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int createTemporaryFile(std::string& pattern) {
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, signal);
    // A signal arriving between creation and registration stays pending until the old mask
    // returns.
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    int fd = mkstemp(pattern.data());
    int error = errno;
    if (fd >= 0) setInterruptCleanupPath(pattern);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return fd;
}

void setInterruptCleanupPath(const std::string& path) {
    // The terminator needs a byte, so 4095 is the longest path kept.
    if (path.empty() || path.size() >= kMaxPath) {
        current.store(-1);
        return;
    }
    int spare = current.load() == 0 ? 1 : 0;
    std::memcpy(paths[spare], path.c_str(), path.size() + 1);
    current.store(spare);
}
