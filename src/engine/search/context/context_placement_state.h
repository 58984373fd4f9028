// Where a search context's searches stand: the position that owns the
// context, the root its castling and en-passant rights are judged against
// (a level worker's is the top ancestor of its position), the side-stack
// slot in use (kNoSideSlot for none), the thread's branch id (0 for the
// solving thread) and the chain of positions it holds beside its owner (a
// detached position's parents). A plain value, copied whole with its context. Its fields
// are private: they are read through the const members and written only
// through the named operations below.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/chessboard.h"

class TContextPlacementState {
public:
    static constexpr WORD kNoSideSlot = 0xFFFF;

    // The position the context belongs to, writable only through a writable context.
    const TChessboard* Owner() const { return m_pOwnerBoard; }
    TChessboard* Owner() { return m_pOwnerBoard; }
    const TChessboard* Root() const { return m_pRootBoard; }
    WORD SideIndex() const { return m_shSideIndex; }
    std::int16_t BranchId() const { return m_shBranchId; }

    // The context now belongs to `owner` and searches from `root`; it holds no chain.
    void Place(TChessboard* owner, const TChessboard* root)
    {
        m_pOwnerBoard = owner;
        m_pRootBoard = root;
        m_pHeldChain = nullptr;
        m_nHeldChainLength = 0;
    }
    // Beside its owner the context holds the `length` positions from `first`
    // writable: the chain of parents a detached position was copied with, so
    // that a step that changes a parent (the relaxation of its heuristics)
    // changes the parent itself.
    void HoldChain(TChessboard* first, WORD length)
    {
        m_pHeldChain = first;
        m_nHeldChainLength = length;
    }
    TChessboard* HeldChain() const { return m_pHeldChain; }
    WORD HeldChainLength() const { return m_nHeldChainLength; }
    void SetRoot(const TChessboard* root) { m_pRootBoard = root; }
    // A reset that keeps owner and root takes them from the placement before it.
    void KeepPositionsOf(const TContextPlacementState& before)
    {
        m_pOwnerBoard = before.m_pOwnerBoard;
        m_pRootBoard = before.m_pRootBoard;
        m_pHeldChain = before.m_pHeldChain;
        m_nHeldChainLength = before.m_nHeldChainLength;
    }
    // Children are made in side-stack slot `index` (from the parents whose
    // plies left it does not fall below), or in the ply stack again.
    void UseSideSlot(WORD index) { m_shSideIndex = index; }
    void LeaveSideStack() { m_shSideIndex = kNoSideSlot; }
    void SetBranchId(std::int16_t branch) { m_shBranchId = branch; }

private:
    TChessboard* m_pOwnerBoard = nullptr;
    const TChessboard* m_pRootBoard = nullptr;
    WORD m_shSideIndex = kNoSideSlot;
    std::int16_t m_shBranchId = 0;
    TChessboard* m_pHeldChain = nullptr;
    WORD m_nHeldChainLength = 0;
};
static_assert(std::is_trivially_copyable_v<TContextPlacementState>, "a context clone copies its placement as bytes");
