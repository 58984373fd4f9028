// The two stacks of positions a context's searches make their moves on: the
// ply stack, one slot per plies left, zero bytes when it is had, and the side
// stack of nested sub-searches, left as allocated (every use copies a whole
// position first). Both are had together or not at all and are freed with the
// record. The stack pointers are private: the slots are reached through the
// members below, and only Allocate and Release set the pointers.
//
// The ply stack knows the highest slot its searches have used (a slot is used
// once PlySlot, the writable-node lookup or the whole writable stack has
// handed it out): every slot
// above it still holds zero bytes. A clone copies the slots up to it, since
// the rest are zero bytes in both, and a stack given back is cleared up to
// it, so that the next context gets zero bytes without clearing 600 slots.
// A clone's slots all name the clone as their context: those above the copied
// ones are given that name when they are first handed out, so that no slot a
// search can reach differs from a whole copy re-pointed slot by slot.
#pragma once

#include "board/chessboard.h"

class TPositionStacksState {
public:
    static constexpr int kPlySlots = kMaxPlies;
    static constexpr int kSideSlots = 13;

    TPositionStacksState() = default;
    ~TPositionStacksState() { Release(); }
    TPositionStacksState(const TPositionStacksState&) = delete;
    TPositionStacksState& operator=(const TPositionStacksState&) = delete;

    // Has both stacks, the ply stack zero bytes; false, and neither, when one
    // cannot be had.
    bool Allocate();
    // Has both stacks, the ply stack a copy of the source's (every slot it
    // used; the others zero bytes in both); false, and neither, when one
    // cannot be had.
    bool AllocateCopyOf(const TPositionStacksState& source);
    void Release();

    // The ply stack to read (its address is also the thread's progress key).
    const TChessboard* PlyStack() const { return m_pPlyStack; }
    // The ply stack to write anywhere: every slot counts as used from then on.
    TChessboard* WritablePlyStack()
    {
        UseSlotsUpTo(kPlySlots - 1);
        return m_pPlyStack;
    }
    TChessboard* SideStack() { return m_pSideStack; }
    const TChessboard* SideStack() const { return m_pSideStack; }

    // The slot of the index, handed out to a search that may read or write
    // it from now on (the owner's thread only; the index is the caller's to check).
    TChessboard& UseSlot(int index)
    {
        if (index > m_nHighestUsedSlot)
            UseSlotsUpTo(index);
        return m_pPlyStack[index];
    }
    // The highest slot used since the stack was had; -1 for none.
    int HighestUsedSlot() const { return m_nHighestUsedSlot; }
    // The context that every slot handed out from now on for the first time
    // names (a clone's); null, as a stack is had, leaves them zero bytes.
    void NameNewSlotsAfter(TSearchContext* context) { m_pSlotContext = context; }

private:
    // Counts the slots up to the index as used, naming the context of those
    // used for the first time.
    void UseSlotsUpTo(int index);

    TChessboard* m_pPlyStack = nullptr;
    TChessboard* m_pSideStack = nullptr;
    int m_nHighestUsedSlot = -1;
    TSearchContext* m_pSlotContext = nullptr;
};
