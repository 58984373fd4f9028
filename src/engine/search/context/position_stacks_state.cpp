#include "engine/search/context/position_stacks_state.h"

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

} // namespace

bool TPositionStacksState::Allocate()
{
    Release();
    m_pPlyStack = AllocateSlots(kPlySlots);
    m_pSideStack = AllocateSlots(kSideSlots);
    if (m_pPlyStack == nullptr || m_pSideStack == nullptr) {
        Release();
        return false;
    }
    std::memset(static_cast<void*>(m_pPlyStack), 0, sizeof(TChessboard) * kPlySlots);
    return true;
}

void TPositionStacksState::Release()
{
    ::operator delete(m_pPlyStack, kSlotAlignment);
    ::operator delete(m_pSideStack, kSlotAlignment);
    m_pPlyStack = nullptr;
    m_pSideStack = nullptr;
}
