// Per-thread search state.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// STAND-IN: holds only the fields that the position record and the board
// queries read (stacks, side index, root, branch id, thread cap) until the
// whole search context is built with the mate search core.
struct TSearchContext {
    static constexpr int kPlyStackSize = 600;
    static constexpr int kSideStackSize = 13;

    explicit TSearchContext(TChessboard* owner = nullptr);
    ~TSearchContext();
    TSearchContext(const TSearchContext&) = delete;
    TSearchContext& operator=(const TSearchContext&) = delete;

    TChessboard* m_pPlyStack = nullptr;
    TChessboard* m_pOwnerBoard = nullptr;
    const TChessboard* m_pRootBoard = nullptr;
    WORD m_shSideIndex = 0xFFFF;
    std::int16_t m_shBranchId = 0;
    BYTE m_nLevelThreadCap = 1;
    TChessboard* m_pSideStack = nullptr;
};
