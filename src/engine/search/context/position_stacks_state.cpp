#include "engine/search/context/position_stacks_state.h"

#include "platform/invariant_check.h"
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

void ClearSlots(TChessboard* slots, int count)
{
    if (count > 0)
        std::memset(static_cast<void*>(slots), 0, sizeof(TChessboard) * static_cast<std::size_t>(count));
}

// Are the slots of the stack above highestUsed zero bytes? A clone copies and
// a stack given back is cleared only up to that slot: a slot written past it
// would reach the next context that has the stack. (The bytes are all zero
// when the first is and each equals the one after it.)
[[maybe_unused]] bool AreZeroAbove(const TChessboard* stack, int highestUsed)
{
    const int first = highestUsed + 1;
    if (stack == nullptr || first >= TPositionStacksState::kPlySlots)
        return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(stack + first);
    const std::size_t size = sizeof(TChessboard) * static_cast<std::size_t>(TPositionStacksState::kPlySlots - first);
    return bytes[0] == 0 && std::memcmp(bytes, bytes + 1, size - 1) == 0;
}

// Ply stacks given back, kept for the next context: the workers of every
// solve and every level have a context each, and a stack had afresh from the
// system each time cost more page faults than a small problem's search
// (the heap gives freed stacks back to the system). A few dozen are kept,
// each all zero bytes; more go back to the heap.
class TFreePlyStacks {
public:
    // A stack of zero bytes; null when none can be had.
    TChessboard* Take()
    {
        if (TChessboard* stack = m_kept.TakeKept())
            return stack;
        TChessboard* stack = AllocateSlots(TPositionStacksState::kPlySlots);
        if (stack != nullptr)
            ClearSlots(stack, TPositionStacksState::kPlySlots);
        return stack;
    }
    // Takes back a stack whose slots above highestUsed are zero bytes.
    void Give(TChessboard* stack, int highestUsed)
    {
        if (stack == nullptr)
            return;
        ClearSlots(stack, highestUsed + 1);
        if (!m_kept.Keep(stack))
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

bool TPositionStacksState::Allocate()
{
    Release();
    m_pPlyStack = FreePlyStacks().Take();
    m_pSideStack = AllocateSlots(kSideSlots);
    if (m_pPlyStack == nullptr || m_pSideStack == nullptr) {
        Release();
        return false;
    }
    return true;
}

bool TPositionStacksState::AllocateCopyOf(const TPositionStacksState& source)
{
    if (!Allocate())
        return false;
    TQ_CHECK(AreZeroAbove(source.m_pPlyStack, source.m_nHighestUsedSlot));
    const int used = source.m_nHighestUsedSlot + 1;
    if (used > 0 && source.m_pPlyStack != nullptr)
        std::memcpy(static_cast<void*>(m_pPlyStack), source.m_pPlyStack, sizeof(TChessboard) * static_cast<std::size_t>(used));
    m_nHighestUsedSlot = source.m_nHighestUsedSlot;
    return true;
}

void TPositionStacksState::Release()
{
    TQ_CHECK(AreZeroAbove(m_pPlyStack, m_nHighestUsedSlot));
    FreePlyStacks().Give(m_pPlyStack, m_nHighestUsedSlot);
    ::operator delete(m_pSideStack, kSlotAlignment);
    m_pPlyStack = nullptr;
    m_pSideStack = nullptr;
    m_nHighestUsedSlot = -1;
    m_pSlotContext = nullptr;
}

void TPositionStacksState::UseSlotsUpTo(int index)
{
    if (m_pSlotContext != nullptr)
        for (int i = m_nHighestUsedSlot + 1; i <= index; ++i)
            m_pPlyStack[i].m_pSearchContext = m_pSlotContext;
    if (index > m_nHighestUsedSlot)
        m_nHighestUsedSlot = index;
}
