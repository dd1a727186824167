#pragma once
#include <cstdint>

namespace cb {

// Resident memory of this process in kilobytes (0 when it cannot be read).
uint64_t residentKilobytes();
// Memory the allocator has handed out and not yet got back, in kilobytes.
uint64_t heapInUseKilobytes();

// The lesson's picture workers are new threads for every lesson. With an allocator heap per
// thread (glibc's default), every heap keeps the freed memory of the pictures its thread
// decoded, and the resident memory creeps up lesson after lesson (a few MB per walk through
// the sample lessons, tens of MB over a long run). One heap for every thread stops that; the
// decoding is no slower for it. Call before any thread starts.
void useOneAllocatorHeap();

}  // namespace cb
