// The black move that gives up the only guard of the empty square in front
// of a white pawn: a rook, bishop, queen or knight that alone guards it and
// leaves its line or jump; a second guard, the black king beside the square,
// a move along the guarding line or onto the square answer no.
#include <gtest/gtest.h>

#include <string>

#include "board/promotion_guards.h"
#include "support/board_perft.h"
#include "support/squares.h"

namespace {

TChessboard Position(const std::string& fen)
{
    perft::TBoardRoot root;
    EXPECT_TRUE(perft::SetUp(root, fen, 1)) << fen;
    TChessboard b = root.board;
    b.m_pSearchContext = nullptr;
    return b;
}

TMove MoveOf(const char* text) { return TMove{static_cast<BYTE>(Sq(text)), static_cast<BYTE>(Sq(text + 2)), 0, 0}; }

} // namespace

TEST(PromotionSquareRelease, TheOnlyGuardLeavingItsLineOrJumpReleasesTheSquare)
{
    struct Case {
        const char* fen;
        const char* move;
        bool released;
        const char* why;
    } cases[] = {
        {"7r/P7/8/8/8/8/8/K6k b - - 0 1", "h8h5", true, "the rook on h8 alone guards a8 along the eighth rank and leaves it"},
        {"7r/P7/8/8/8/8/8/K6k b - - 0 1", "h8b8", false, "the rook stays on the eighth rank and still sees a8"},
        {"7r/P7/8/8/8/8/8/K6k b - - 0 1", "h8a8", false, "the rook goes onto the square itself"},
        {"7r/P7/1n6/8/8/8/8/K6k b - - 0 1", "h8h5", false, "the knight on b6 guards a8 too"},
        {"8/P7/1n6/8/8/8/8/K6k b - - 0 1", "b6d5", true, "the knight alone guards a8; from d5 it no longer does"},
        {"8/P7/8/8/4b3/8/8/K6k b - - 0 1", "e4f5", true, "the bishop leaves the long diagonal through a8"},
        {"8/P7/8/8/4b3/8/8/K6k b - - 0 1", "e4f3", false, "the bishop stays on the diagonal and still sees a8"},
        {"7r/Pk6/8/8/8/8/8/K7 b - - 0 1", "h8h5", false, "the black king on b7 guards a8 as well"},
        {"8/P6r/8/8/8/8/8/K6k b - - 0 1", "h7h5", false, "the rook on h7 never guarded a8"},
        {"b6r/P7/8/8/8/8/8/K6k b - - 0 1", "h8h5", false, "a8 is not empty"},
    };
    for (const Case& c : cases) {
        const TChessboard b = Position(c.fen);
        EXPECT_EQ(DoesBlackMoveReleasePromotionSquare(b, MoveOf(c.move), Sq("a7")), c.released) << c.fen << " " << c.move << ": " << c.why;
    }
}
