// The two stacks of positions a context's searches make their moves on: the
// ply stack, one slot per plies left, zero bytes when it is had (unless it is
// to be copied over whole at once, as a clone's is), and the side
// stack of nested sub-searches, left as allocated (every use copies a whole
// position first). Both are had together or not at all and are freed with the
// record. The stack pointers are private: the slots are reached through the
// members below, and only Allocate and Release set the pointers.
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

    // What a new ply stack holds: zero bytes, or whatever its memory held (for
    // a stack that is copied over whole before any slot is read).
    enum class TPlyStackFill : bool { Zeroed, Unfilled };

    // Has both stacks (the ply stack filled as asked); false, and neither,
    // when one cannot be had.
    bool Allocate(TPlyStackFill fill = TPlyStackFill::Zeroed);
    void Release();

    TChessboard* PlyStack() { return m_pPlyStack; }
    const TChessboard* PlyStack() const { return m_pPlyStack; }
    TChessboard* SideStack() { return m_pSideStack; }
    const TChessboard* SideStack() const { return m_pSideStack; }

private:
    TChessboard* m_pPlyStack = nullptr;
    TChessboard* m_pSideStack = nullptr;
};
