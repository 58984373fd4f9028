// Heap allocations made on this thread while counting is on: the test
// program's global allocation functions (allocation_counter.cpp) count them.
#pragma once

extern thread_local bool tl_bCountAllocations;
extern thread_local int tl_nAllocations;
