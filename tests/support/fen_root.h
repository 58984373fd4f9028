// A root read from FEN with its own search context and plies of the right
// parity for the side to move, for the table tests of position queries.
#pragma once

#include <gtest/gtest.h>

#include "mate_search_setup.h"

struct TFenRoot {
    perft::TRoot root;
    explicit TFenRoot(const char* fen, WORD plies = 5) { EXPECT_TRUE(matesearch::SetUpFen(root, fen, plies)) << fen; }
    TChessboard& operator*() { return root.board; }
};
