// The test program's global allocation functions, in a file of their own so
// that no caller sees their bodies beside its own new and delete.
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

thread_local bool tl_bCountAllocations = false;
thread_local int tl_nAllocations = 0;
thread_local int tl_nAllocationsToRefuse = 0;
std::atomic<int> g_nRefusedAllocations{0};

// The test program's global allocation functions count what the collectors
// allocate on the node's road; the memory itself comes from malloc as before.
void* operator new(std::size_t size)
{
    if (tl_bCountAllocations)
        ++tl_nAllocations;
    if (tl_nAllocationsToRefuse > 0) {
        --tl_nAllocationsToRefuse;
        g_nRefusedAllocations.fetch_add(1);
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The no-throw form too: its memory is given back through the delete above,
// so it must come from malloc as well.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (tl_bCountAllocations)
        ++tl_nAllocations;
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
