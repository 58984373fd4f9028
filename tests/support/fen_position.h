// A position read from FEN with its own search context, for tables of
// positions and answers: White or Black to move as the FEN says, a few
// plies left.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "perft_driver.h"
#include "support/question_cases.h"

struct TFenPosition {
    perft::TRoot root;
    explicit TFenPosition(const std::string& fen, int depth = 2) { EXPECT_TRUE(perft::SetUp(root, fen, depth)) << fen; }
    TChessboard& operator*() { return root.board; }
    TChessboard* operator->() { return &root.board; }
};
