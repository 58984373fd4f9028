// A position read from FEN with its own search context, for tables of
// positions and answers: White or Black to move as the FEN says, a few
// plies left.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "perft_driver.h"

struct TFenPosition {
    perft::TRoot root;
    explicit TFenPosition(const std::string& fen, int depth = 2) { EXPECT_TRUE(perft::SetUp(root, fen, depth)) << fen; }
    TChessboard& operator*() { return root.board; }
    TChessboard* operator->() { return &root.board; }
};

// One row of a table of square questions: the position, the square asked
// about, the answer worked out by hand and why.
struct TSquareCase {
    const char* fen;
    const char* square;
    bool expected;
    const char* why;
};

// One row of a table of questions asked after a move: the position, the move
// (coordinates), the answer worked out by hand and why.
struct TMoveCase {
    const char* fen;
    const char* move;
    bool expected;
    const char* why;
};
