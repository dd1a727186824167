/*
 * Reads the process's resident memory from /proc and the heap's use from glibc, and can hold glibc
 * to one arena. Without glibc the heap figure is 0 and the arena call does nothing.
 */
#include "app/ProcessMemory.h"

#include <cstdio>

#include <malloc.h>
#include <unistd.h>

namespace cb {

uint64_t residentKilobytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    if (read != 2) return 0;
    // statm counts pages, not bytes: 1000 pages of 4096 bytes give 4000 kB.
    return resident * uint64_t(sysconf(_SC_PAGESIZE)) / 1024;
}

uint64_t heapInUseKilobytes() {
#ifdef __GLIBC__
    const struct mallinfo2 m = mallinfo2();
    return (m.uordblks + m.hblkhd) / 1024;  // small blocks in the heaps, big ones mapped apart
#else
    return 0;
#endif
}

void useOneAllocatorHeap() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace cb
