// A line of moves played from a FEN root, each move made on the next child
// slot, so that the parent chain (castling and en passant rights, the history
// tests) is that of a real game.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "support/board_perft.h"
#include "support/squares.h"

struct TLine {
    perft::TBoardRoot root;
    const TChessboard* last = nullptr;

    // Moves are "e2e4" texts; each must be legal where it is played.
    TLine(const std::string& fen, std::initializer_list<const char*> moves)
    {
        EXPECT_TRUE(perft::SetUp(root, fen, 4)) << fen;
        last = &root.board;
        for (const char* text : moves) {
            TChessboard* child = perft::ChildSlot(*last);
            TMove m{static_cast<BYTE>(Sq(text)), static_cast<BYTE>(Sq(text + 2)), 0, 0};
            EXPECT_TRUE(perft::MakeOnBoard(*child, m)) << text;
            last = child;
        }
    }
};
