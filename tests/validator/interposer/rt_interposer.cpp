// Preloaded into the validator (LD_PRELOAD): while a thread has armed it
// around one processReplacing call, counts that thread's calls to the heap,
// to mutexes, to sleeps, to system-call wrappers and to stdio, whichever
// library makes them (every call into the C library from another module
// goes through the preload first).
//
// What it can do depends on the build:
// - Plain build: it interposes malloc and friends and every operator new
//   and delete, forwarding to glibc's own __libc_* entry points (dlsym would
//   itself allocate before the forward exists).
// - AddressSanitizer and ThreadSanitizer builds: the sanitizer runtime owns
//   the heap, and a second malloc in front of it would bypass its checks. The
//   heap is counted through the runtime's own allocation hooks instead
//   (__sanitizer_install_malloc_and_free_hooks, which also see operator new
//   and delete, as malloc and free). Mutexes, sleeps, system calls and stdio
//   are interposed in every build; they forward to the next definition,
//   which is the sanitizer's interceptor where it has one.
// The library itself is never instrumented: it must run before and beneath
// the runtime, and its counters are thread-local in the initial-exec model
// so that touching them can never allocate.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <new>

#include "tests/validator/interposer/rt_kinds.h"

using validator::RtKind;
using validator::rtKindCount;

#define PW_EXPORT extern "C" __attribute__((visibility("default")))
#define PW_TLS __thread __attribute__((tls_model("initial-exec")))

namespace {

PW_TLS int armed;
PW_TLS int64_t counts[rtKindCount];

inline void note(RtKind kind) {
    if (armed) ++counts[kind];
}

// The definition this one stands in front of: the C library's, or a
// sanitizer's interceptor.
#define FORWARD(name)                         \
    static decltype(&::name) real = nullptr;  \
    if (!real) real = reinterpret_cast<decltype(&::name)>(dlsym(RTLD_NEXT, #name))

#if !PW_SANITIZED
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);
extern "C" void __libc_free(void*);
#else
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                          void (*)(const volatile void*))
    __attribute__((weak));

void mallocHook(const volatile void*, size_t) { note(validator::rtMalloc); }
void freeHook(const volatile void*) { note(validator::rtFree); }
#endif

}  // namespace

PW_EXPORT void pw_rt_arm() {
#if PW_SANITIZED
    static bool hooked = false;
    if (!hooked && __sanitizer_install_malloc_and_free_hooks) {
        __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook);
        hooked = true;
    }
#endif
    for (auto& c : counts) c = 0;
    armed = 1;
}

PW_EXPORT void pw_rt_disarm(int64_t* out) {
    armed = 0;
    for (int i = 0; i < rtKindCount; ++i) out[i] += counts[i];
}

PW_EXPORT int pw_rt_mode() { return PW_SANITIZED; }

// ---------------------------------------------------------------- the heap
#if !PW_SANITIZED
PW_EXPORT void* malloc(size_t size) {
    note(validator::rtMalloc);
    return __libc_malloc(size);
}
PW_EXPORT void* calloc(size_t n, size_t size) {
    note(validator::rtCalloc);
    return __libc_calloc(n, size);
}
PW_EXPORT void* realloc(void* p, size_t size) {
    note(validator::rtRealloc);
    return __libc_realloc(p, size);
}
PW_EXPORT void free(void* p) {
    note(validator::rtFree);
    __libc_free(p);
}
PW_EXPORT void* memalign(size_t align, size_t size) {
    note(validator::rtAlignedAlloc);
    return __libc_memalign(align, size);
}
PW_EXPORT void* aligned_alloc(size_t align, size_t size) {
    note(validator::rtAlignedAlloc);
    return __libc_memalign(align, size);
}
PW_EXPORT int posix_memalign(void** out, size_t align, size_t size) {
    note(validator::rtAlignedAlloc);
    if (align < sizeof(void*) || (align & (align - 1))) return EINVAL;
    void* p = __libc_memalign(align, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

namespace {
void* allocate(size_t size) {
    note(validator::rtOperatorNew);
    if (size == 0) size = 1;
    void* p = __libc_malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}
void* allocateAligned(size_t size, std::align_val_t align) {
    note(validator::rtOperatorNew);
    void* p = __libc_memalign(static_cast<size_t>(align), size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void release(void* p) {
    note(validator::rtOperatorDelete);
    __libc_free(p);
}
}  // namespace

__attribute__((visibility("default"))) void* operator new(size_t s) { return allocate(s); }
__attribute__((visibility("default"))) void* operator new[](size_t s) { return allocate(s); }
__attribute__((visibility("default"))) void* operator new(size_t s, const std::nothrow_t&) noexcept {
    note(validator::rtOperatorNew);
    return __libc_malloc(s ? s : 1);
}
__attribute__((visibility("default"))) void* operator new[](size_t s, const std::nothrow_t&) noexcept {
    note(validator::rtOperatorNew);
    return __libc_malloc(s ? s : 1);
}
__attribute__((visibility("default"))) void* operator new(size_t s, std::align_val_t a) {
    return allocateAligned(s, a);
}
__attribute__((visibility("default"))) void* operator new[](size_t s, std::align_val_t a) {
    return allocateAligned(s, a);
}
__attribute__((visibility("default"))) void operator delete(void* p) noexcept { release(p); }
__attribute__((visibility("default"))) void operator delete[](void* p) noexcept { release(p); }
__attribute__((visibility("default"))) void operator delete(void* p, size_t) noexcept { release(p); }
__attribute__((visibility("default"))) void operator delete[](void* p, size_t) noexcept { release(p); }
__attribute__((visibility("default"))) void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
__attribute__((visibility("default"))) void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
__attribute__((visibility("default"))) void operator delete(void* p, size_t, std::align_val_t) noexcept {
    release(p);
}
__attribute__((visibility("default"))) void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    release(p);
}
__attribute__((visibility("default"))) void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
__attribute__((visibility("default"))) void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
#endif

// ---------------------------------------------------- locks, sleeps, kernel
PW_EXPORT int pthread_mutex_lock(pthread_mutex_t* m) {
    note(validator::rtMutexLock);
    FORWARD(pthread_mutex_lock);
    return real(m);
}
PW_EXPORT int pthread_mutex_trylock(pthread_mutex_t* m) {
    note(validator::rtMutexLock);
    FORWARD(pthread_mutex_trylock);
    return real(m);
}
PW_EXPORT int pthread_mutex_timedlock(pthread_mutex_t* m, const struct timespec* t) {
    note(validator::rtMutexLock);
    FORWARD(pthread_mutex_timedlock);
    return real(m, t);
}
PW_EXPORT unsigned int sleep(unsigned int s) {
    note(validator::rtSleep);
    FORWARD(sleep);
    return real(s);
}
PW_EXPORT int usleep(useconds_t us) {
    note(validator::rtSleep);
    FORWARD(usleep);
    return real(us);
}
PW_EXPORT int nanosleep(const struct timespec* req, struct timespec* rem) {
    note(validator::rtSleep);
    FORWARD(nanosleep);
    return real(req, rem);
}
PW_EXPORT int clock_nanosleep(clockid_t clock, int flags, const struct timespec* req,
                              struct timespec* rem) {
    note(validator::rtSleep);
    FORWARD(clock_nanosleep);
    return real(clock, flags, req, rem);
}
PW_EXPORT int sched_yield() {
    note(validator::rtSystemCall);
    FORWARD(sched_yield);
    return real();
}
PW_EXPORT long syscall(long number, ...) {
    note(validator::rtSystemCall);
    va_list args;
    va_start(args, number);
    long a[6];
    for (auto& v : a) v = va_arg(args, long);
    va_end(args);
    FORWARD(syscall);
    return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
PW_EXPORT ssize_t write(int fd, const void* buf, size_t n) {
    note(validator::rtSystemCall);
    FORWARD(write);
    return real(fd, buf, n);
}
PW_EXPORT ssize_t read(int fd, void* buf, size_t n) {
    note(validator::rtSystemCall);
    FORWARD(read);
    return real(fd, buf, n);
}
PW_EXPORT int ioctl(int fd, unsigned long request, void* arg) {
    note(validator::rtSystemCall);
    FORWARD(ioctl);
    return real(fd, request, arg);
}
PW_EXPORT int close(int fd) {
    note(validator::rtSystemCall);
    FORWARD(close);
    return real(fd);
}
PW_EXPORT void* mmap(void* addr, size_t len, int prot, int flags, int fd, off_t off) {
    note(validator::rtSystemCall);
    FORWARD(mmap);
    return real(addr, len, prot, flags, fd, off);
}
PW_EXPORT int munmap(void* addr, size_t len) {
    note(validator::rtSystemCall);
    FORWARD(munmap);
    return real(addr, len);
}

// ------------------------------------------------------------------- stdio
PW_EXPORT int printf(const char* format, ...) {
    note(validator::rtStdio);
    va_list args;
    va_start(args, format);
    int n = vfprintf(stdout, format, args);
    va_end(args);
    return n;
}
PW_EXPORT int fprintf(FILE* f, const char* format, ...) {
    note(validator::rtStdio);
    va_list args;
    va_start(args, format);
    int n = vfprintf(f, format, args);
    va_end(args);
    return n;
}
PW_EXPORT int puts(const char* s) {
    note(validator::rtStdio);
    FORWARD(puts);
    return real(s);
}
PW_EXPORT size_t fwrite(const void* p, size_t size, size_t n, FILE* f) {
    note(validator::rtStdio);
    FORWARD(fwrite);
    return real(p, size, n, f);
}
PW_EXPORT FILE* fopen(const char* path, const char* mode) {
    note(validator::rtStdio);
    FORWARD(fopen);
    return real(path, mode);
}
