// Set-up forms for test positions that no game reaches (the side not to move
// in check, or plies that give the move to the other side than the FEN):
// the same records as the checked helpers of mate_search_setup.h and
// perft_driver.h, without their reachability check. A test file that still
// holds such positions names these forms until its positions are rebuilt on
// legal ones.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/mate_search_setup.h"
#include "support/perft_driver.h"

namespace uncheckedsetup {

// A FEN and its plies, Black to move one ply more, as the checked
// SetUpFen of the files that use it.
inline bool SetUpFenUnchecked(perft::TRoot& root, const std::string& fen, WORD plies)
{
    const bool bBlack = fen.find(" b ") != std::string::npos;
    return matesearch::SetUpWithPliesUnchecked(root, fen, static_cast<WORD>(bBlack ? plies + 1 : plies));
}

struct TUncheckedFenPosition {
    perft::TRoot root;
    explicit TUncheckedFenPosition(const std::string& fen, int depth = 2)
    {
        EXPECT_TRUE(perft::SetUpUnchecked(root, fen, depth)) << fen;
    }
    TChessboard& operator*() { return root.board; }
    TChessboard* operator->() { return &root.board; }
};

struct TUncheckedFenRoot {
    perft::TRoot root;
    explicit TUncheckedFenRoot(const char* fen, WORD plies = 5) { EXPECT_TRUE(SetUpFenUnchecked(root, fen, plies)) << fen; }
    TChessboard& operator*() { return root.board; }
};

} // namespace uncheckedsetup
