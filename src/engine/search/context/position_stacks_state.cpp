#include "engine/search/context/position_stacks_state.h"

#include "platform/kept_blocks.h"

#include <cstring>
#include <new>

namespace {

// The ply and side stacks start on a cache line, so that where a slot's lines
// begin does not depend on where the heap happened to place the stack.
constexpr std::align_val_t kSlotAlignment{64};

TChessboard* AllocateSlots(int count)
{
    return static_cast<TChessboard*>(::operator new(sizeof(TChessboard) * count, kSlotAlignment, std::nothrow));
}

// Ply stacks given back, kept for the next context: the workers of every
// solve and every level have a context each, and a stack had afresh from the
// system each time cost more page faults than a small problem's search
// (the heap gives freed stacks back to the system). A few dozen are kept;
// more go back to the heap.
class TFreePlyStacks {
public:
    TChessboard* Take()
    {
        if (TChessboard* stack = m_kept.TakeKept())
            return stack;
        return AllocateSlots(TPositionStacksState::kPlySlots);
    }
    void Give(TChessboard* stack)
    {
        if (stack != nullptr && !m_kept.Keep(stack))
            ::operator delete(stack, kSlotAlignment);
    }

private:
    TKeptBlocks<TChessboard, 64> m_kept;
};

// Lives until the process is gone: contexts may be freed by threads still running while it exits.
TFreePlyStacks& FreePlyStacks()
{
    static auto* stacks = new TFreePlyStacks;
    return *stacks;
}

} // namespace

bool TPositionStacksState::Allocate(TPlyStackFill fill)
{
    Release();
    m_pPlyStack = FreePlyStacks().Take();
    m_pSideStack = AllocateSlots(kSideSlots);
    if (m_pPlyStack == nullptr || m_pSideStack == nullptr) {
        Release();
        return false;
    }
    if (fill == TPlyStackFill::Zeroed)
        std::memset(static_cast<void*>(m_pPlyStack), 0, sizeof(TChessboard) * kPlySlots);
    return true;
}

void TPositionStacksState::Release()
{
    FreePlyStacks().Give(m_pPlyStack);
    ::operator delete(m_pSideStack, kSlotAlignment);
    m_pPlyStack = nullptr;
    m_pSideStack = nullptr;
}
