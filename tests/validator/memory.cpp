/*
 * Reads the resident size from Linux's procfs and hands freed heap back through glibc.
 */
#include "tests/validator/memory.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace validator {

// statm counts in pages; 0 means it could not be read.
int64_t residentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long size = 0, resident = 0;
    int n = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    return n == 2 ? resident * sysconf(_SC_PAGESIZE) : 0;
}

void trimHeap() { malloc_trim(0); }

}  // namespace validator
