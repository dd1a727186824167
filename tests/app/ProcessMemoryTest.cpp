#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>

#include "app/ProcessMemory.h"

// AddressSanitizer brings its own allocator: glibc's heaps, their statistics and mallopt do
// not exist under it.
#if defined(__SANITIZE_ADDRESS__)
#define COURSEBOOK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COURSEBOOK_ASAN 1
#endif
#endif

namespace cb {
namespace {

// Allocator heaps the process has, as malloc_info lists them.
int heapCount() {
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    if (!f) return -1;
    malloc_info(0, f);
    std::fclose(f);
    const std::string s(text, size);
    std::free(text);
    int count = 0;
    for (size_t at = s.find("<heap nr="); at != std::string::npos; at = s.find("<heap nr=", at + 1)) ++count;
    return count;
}

// In a child process of its own, so no thread of another test has made a heap before:
// threads that decode (allocate and free big blocks) as the picture workers do, then the
// number of heaps. The exit status carries it.
int heapsAfterWorkers(bool oneHeap) {
    pid_t pid = fork();
    if (pid == 0) {
        if (oneHeap) useOneAllocatorHeap();
        std::vector<std::thread> workers;
        for (int t = 0; t < 4; ++t)
            workers.emplace_back([] {
                for (int i = 0; i < 20; ++i) {
                    void* p = std::malloc(100000 + size_t(i) * 1000);
                    std::free(p);
                }
            });
        for (auto& w : workers) w.join();
        _exit(heapCount());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProcessMemory, WorkerThreadsShareTheOneAllocatorHeap) {
#ifdef COURSEBOOK_ASAN
    GTEST_SKIP() << "AddressSanitizer's allocator has no glibc heaps";
#endif
    EXPECT_EQ(heapsAfterWorkers(true), 1);
    EXPECT_GT(heapsAfterWorkers(false), 1) << "threads have heaps of their own unless told otherwise";
}

TEST(ProcessMemory, ResidentMemoryAndHeapInUseAreRead) {
    EXPECT_GT(residentKilobytes(), 1000u);
#ifdef COURSEBOOK_ASAN
    GTEST_SKIP() << "AddressSanitizer's allocator fills no glibc heap statistics";
#endif
    const uint64_t before = heapInUseKilobytes();
    std::vector<char> block(8 << 20, 1);
    EXPECT_GE(heapInUseKilobytes() + 64, before + 8192 - 64) << "an 8 MB block is in use";
    EXPECT_EQ(block[100], 1);
}

}  // namespace
}  // namespace cb
