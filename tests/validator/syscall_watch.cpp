/*
 * Counts the system calls of a piece of work by running it on its own thread under a seccomp
 * filter that holds each x86-64 call until a supervisor answers. run starts that thread, waits for
 * the listener descriptor to arrive through an atomic, then serves notifications on the calling
 * thread until poll reports a hang-up. Calls are let through unchanged, and counted only while the
 * watch's window is set.
 */
#include "tests/validator/syscall_watch.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

namespace validator {

namespace {

// A system call that goes through no library function (and so through
// nothing the interposer or a sanitizer wraps).
long rawSyscall(long n, long a = 0, long b = 0, long c = 0, long d = 0) {
    long result;
    // The kernel takes the fourth argument in r10, and the syscall instruction overwrites rcx and
    // r11. Errors come back as a negative number and errno stays untouched, hence the comparison
    // with -EINTR in serve.
    register long r10 asm("r10") = d;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(n), "D"(a), "S"(b), "d"(c), "r"(r10)
                 : "rcx", "r11", "memory");
    return result;
}

}  // namespace

struct SyscallSupervisor {
    // The buffers come from the caller: allocating here could wait for the
    // heap's lock, held by the watched thread inside a counted call.
    static void serve(SyscallWatch& watch, int fd, std::vector<unsigned char>& notifBuffer,
                      std::vector<unsigned char>& respBuffer) {
        auto* notif = reinterpret_cast<seccomp_notif*>(notifBuffer.data());
        auto* resp = reinterpret_cast<seccomp_notif_resp*>(respBuffer.data());
        const size_t notifSize = notifBuffer.size(), respSize = respBuffer.size();
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            // Set afresh on each pass, because the raw ppoll writes the remaining time back into
            // it.
            timespec timeout{0, 100 * 1000 * 1000};
            long ready = rawSyscall(SYS_ppoll, reinterpret_cast<long>(&p), 1, reinterpret_cast<long>(&timeout), 0);
            if (ready < 0 && ready != -EINTR) break;
            if (ready <= 0) continue;
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) break;  // the watched thread is gone
            // The kernel refuses a receive buffer that is not zeroed.
            std::memset(notif, 0, notifSize);
            if (rawSyscall(SYS_ioctl, fd, static_cast<long>(SECCOMP_IOCTL_NOTIF_RECV),
                           reinterpret_cast<long>(notif)) < 0)
                continue;
            if (watch.window.load()) {
                // fetch_add answers the count before this call, so the first call fills slot 0.
                // Past kKept calls are still counted, but their numbers are dropped.
                int64_t n = watch.calls.fetch_add(1);
                if (n < SyscallWatch::kKept) watch.firstNumbers[n].store(notif->data.nr);
            }
            std::memset(resp, 0, respSize);
            resp->id = notif->id;
            // Has the kernel carry out the held call itself; the watched thread stays blocked
            // until this reply is sent.
            resp->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            rawSyscall(SYS_ioctl, fd, static_cast<long>(SECCOMP_IOCTL_NOTIF_SEND), reinterpret_cast<long>(resp));
        }
        rawSyscall(SYS_close, fd);
    }
};

// On false, work has not run and why tells the reason. The watch is local to this function, so
// work must read its results before it returns.
bool SyscallWatch::run(const std::function<void(SyscallWatch&)>& work, std::string& why) {
    seccomp_notif_sizes sizes{};
    if (syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) {
        why = std::string("no seccomp user notification: ") + std::strerror(errno);
        return false;
    }
    SyscallWatch watch;
    // Sized by the kernel's answer, since its structures may be larger than those in the headers,
    // and allocated before the filter exists.
    std::vector<unsigned char> notifBuffer(sizes.seccomp_notif), respBuffer(sizes.seccomp_notif_resp);
    std::atomic<int> listener{-1};
    int failure = 0;
    std::thread watched([&] {
        // Loads the architecture field: on x86-64 the jump skips one statement and reaches
        // USER_NOTIF, otherwise it falls into ALLOW.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        // Without this an unprivileged thread may not install a filter. Neither step can be
        // undone, which is why the work gets a thread of its own.
        prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
        long fd = syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
        if (fd < 0) {
            failure = errno;
            // -2 tells a failed install from -1, not yet known. failure is written before this
            // store and read after the join, so it needs no atomic.
            listener.store(-2);
            return;
        }
        listener.store(static_cast<int>(fd));
        work(watch);
    });
    while (listener.load() == -1) std::this_thread::yield();
    int fd = listener.load();
    // Serving has to come before the join: the watched thread blocks in its next system call until
    // it is answered, so joining first would never return.
    if (fd >= 0) SyscallSupervisor::serve(watch, fd, notifBuffer, respBuffer);
    watched.join();
    if (fd < 0) {
        why = std::string("cannot install a seccomp listener: ") + std::strerror(failure);
        return false;
    }
    return true;
}

std::string SyscallWatch::numbers() const {
    std::string text;
    int64_t n = calls.load();
    for (int64_t i = 0; i < n && i < kKept; ++i) {
        if (!text.empty()) text += " ";
        text += std::to_string(firstNumbers[i].load());
    }
    return text;
}

}  // namespace validator
