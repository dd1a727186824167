#pragma once
// What every harness in fuzz/ defines: libFuzzer's entry point. The same file builds into a
// libFuzzer target (clang, `make fuzz`) and into a replay program (ReplayMain.cpp) that feeds
// it the saved inputs of tests/fixtures/fuzz/<target>/ in `make test`.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace cb::fuzz {

// A broken promise of the code under test: stop here, so the fuzzer keeps the input and the
// replay fails.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz: broken invariant: %s\n", what);
    std::abort();
}
#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::cb::fuzz::fail(#cond))

}  // namespace cb::fuzz
