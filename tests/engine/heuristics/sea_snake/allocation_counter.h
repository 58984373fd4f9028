// Heap allocations made on this thread while counting is on: the test
// program's global allocation functions (allocation_counter.cpp) count them.
// The next tl_nAllocationsToRefuse of them on this thread fail as when the
// memory is gone (std::bad_alloc); g_nRefusedAllocations counts the failures
// of every thread.
#pragma once

#include <atomic>

extern thread_local bool tl_bCountAllocations;
extern thread_local int tl_nAllocations;
extern thread_local int tl_nAllocationsToRefuse;
extern std::atomic<int> g_nRefusedAllocations;
