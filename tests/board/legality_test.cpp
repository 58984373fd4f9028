// Black's legal move list in one-colour play: the pass belongs to it while
// Black is not in check. The king moves are counted by hand.
#include <gtest/gtest.h>

#include <string>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "support/board_perft.h"

TEST(LegalBlackMoves, OneColourPlayAddsThePassWhileBlackIsNotInCheck)
{
    struct Case {
        const char* fen;
        BYTE mode;
        int expected;
        bool bPassLast;
        const char* why;
    } cases[] = {
        {"k7/8/8/8/8/8/8/7K b - - 0 1", ONE_COLOUR_OFF, 3, false, "a7, b7, b8"},
        {"k7/8/8/8/8/8/8/7K b - - 0 1", ONE_COLOUR_LIGHT_SQUARES, 4, true, "a7, b7, b8 and the pass"},
        {"k6R/8/8/8/8/8/8/7K b - - 0 1", ONE_COLOUR_LIGHT_SQUARES, 2, false, "in check by the rook h8: a7, b7, no pass"},
    };
    for (const Case& c : cases) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 2)) << c.fen;
        SetOneColourMode(root.board, c.mode);
        TMove moves[kMaxMoves];
        const BYTE n = GenerateLegalBlackMoves(root.board, moves);
        EXPECT_EQ(n, c.expected) << c.why;
        ASSERT_GT(n, 0);
        EXPECT_EQ(moves[n - 1].IsNull(), c.bPassLast) << c.why;
    }
}
