// White's captures Black cannot answer, boxed-in white pieces, black men
// stepping off a line and pawn races, on positions checked by the legal
// moves or by hand.
#include <gtest/gtest.h>

#include "support/board_perft.h"
#include "support/squares.h"
#include "board/black_checking_moves.h"
#include "board/boxed_white_pieces.h"
#include "board/material_patterns.h"
#include "board/pawn_races.h"
#include "board/make_move.h"

namespace {

// Some legal white capture on the square after which no legal black reply
// lands there.
bool CaptureStandsByLegalMoves(const TChessboard& pos, int target)
{
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(pos, moves);
    for (BYTE i = 0; i < n; ++i) {
        if (moves[i].to != target)
            continue;
        TChessboard* child = perft::ChildSlot(pos);
        TMove move = moves[i];
        if (MakePlainWhiteMove(*child, move) == WHITE_MOVE_REFUSED)
            continue;
        TMove replies[kMaxMoves];
        const BYTE m = perft::LegalMoves(*child, replies);
        bool bRetaken = false;
        for (BYTE j = 0; j < m; ++j)
            bRetaken = bRetaken || replies[j].to == target;
        if (!bRetaken)
            return true;
    }
    return false;
}

} // namespace

TEST(CaptureAndMobility, WhiteCaptureBlackCannotWinBack)
{
    struct Case {
        const char* fen;
        const char* target;
    } cases[] = {
        {"8/8/8/8/4k3/3n4/8/3R3K w - - 0 1", "d3"}, // the king takes back
        {"k7/8/8/8/8/3n4/8/3R3K w - - 0 1", "d3"},  // nobody takes back
        {"k7/8/8/8/2p5/3n4/8/3R3K w - - 0 1", "d3"}, // the pawn takes back
        {"8/8/8/8/4k3/3n4/8/1B1R3K w - - 0 1", "d3"}, // the bishop keeps the king off
        {"k7/8/8/8/8/3n4/3K4/8 w - - 0 1", "d3"},     // the king takes
        {"k7/8/8/8/8/3n4/3K4/3r4 w - - 0 1", "d3"},   // the rook behind guards it
    };
    for (const Case& c : cases) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        const int t = Sq(c.target);
        EXPECT_EQ(CanWhiteCaptureOnSquare(root.board, SquareFile(t), SquareRank(t)), CaptureStandsByLegalMoves(root.board, t))
            << c.fen;
    }
    perft::TBoardRoot root;
    ASSERT_TRUE(perft::SetUp(root, "k7/8/8/8/8/8/8/K7 w - - 0 1", 1));
    EXPECT_FALSE(CanWhiteCaptureOnSquare(root.board, 8, 0));
}

TEST(CaptureAndMobility, BoxedInWhiteKnight)
{
    // Na1: b3 holds a blocked white pawn, c2 a free black pawn covers.
    perft::TBoardRoot boxed, free;
    ASSERT_TRUE(perft::SetUp(boxed, "4k3/8/8/8/1p6/1P1p4/8/N3K3 w - - 0 1", 1));
    ASSERT_TRUE(perft::SetUp(free, "4k3/8/8/8/1p6/1P6/8/N3K3 w - - 0 1", 1));
    EXPECT_TRUE(IsWhitePieceImmobileExtended(boxed.board, Sq("a1")));
    EXPECT_EQ(CountImmobileWhitePieces(boxed.board), 1);
    EXPECT_FALSE(IsWhitePieceImmobileExtended(free.board, Sq("a1")));
    EXPECT_EQ(CountImmobileWhitePieces(free.board), 0);
    EXPECT_FALSE(IsWhitePieceImmobileExtended(boxed.board, 64));
    // Na4: b2 holds a bishop whose only free diagonal square, a1, lies next to
    // the black king on b1 and is unguarded; c3 a blocked pawn; c5 and b6 are
    // covered by black pawns. Every legal knight move lands on a pawn-covered square.
    perft::TBoardRoot hemmed, bishopFree;
    ASSERT_TRUE(perft::SetUp(hemmed, "8/p7/1p6/8/N1p5/P1P4K/1B6/1kN5 w - - 0 1", 1));
    ASSERT_TRUE(perft::SetUp(bishopFree, "7k/p7/1p6/8/N1p5/P1P4K/1B6/2N5 w - - 0 1", 1));
    TMove legal[kMaxMoves];
    const BYTE legalCount = perft::LegalMoves(hemmed.board, legal);
    for (BYTE i = 0; i < legalCount; ++i)
        if (legal[i].from == Sq("a4")) {
            const int to = legal[i].to;
            const bool bPawnCovered = (SquareFile(to) > 0 && hemmed.board.m_aBoard[to + 7] == BLACK_PAWN) ||
                                      (SquareFile(to) < 7 && hemmed.board.m_aBoard[to + 9] == BLACK_PAWN);
            EXPECT_TRUE(bPawnCovered) << "Na4 to " << to;
        }
    EXPECT_TRUE(IsWhitePieceImmobileExtended(hemmed.board, Sq("a4")));
    EXPECT_FALSE(IsWhitePieceImmobileExtended(bishopFree.board, Sq("a4"))) << "the bishop can go to a1";
    // A rook on h1 walled in by its bishop and pawn bears on h2.
    perft::TBoardRoot walled, open;
    ASSERT_TRUE(perft::SetUp(walled, "4k3/8/8/8/8/8/7P/4K1BR w - - 0 1", 1));
    ASSERT_TRUE(perft::SetUp(open, "4k3/8/8/8/8/8/7P/4K2R w - - 0 1", 1));
    EXPECT_TRUE(IsSquareAttackedByBoxedInWhitePiece(walled.board, 7, 1));
    EXPECT_FALSE(IsSquareAttackedByBoxedInWhitePiece(open.board, 7, 1));
}

TEST(CaptureAndMobility, BlackManLeavingItsLine)
{
    struct Case {
        const char* fen;
        const char* man;
        int fileStep, rankStep;
        bool leaves;
    } cases[] = {
        {"4k3/8/8/4r3/8/8/8/4RK2 b - - 0 1", "e5", 0, 1, false}, // pinned on the file
        {"4k3/8/8/4r3/8/8/8/5K2 b - - 0 1", "e5", 0, 1, true},
        {"k7/8/8/8/8/8/8/1R5K b - - 0 1", "a8", 1, 0, true},   // a7 is free
        {"k7/8/8/8/8/8/8/RR5K b - - 0 1", "a8", 1, 0, false},  // a7 and b7 covered
        {"4k3/8/8/8/3p4/8/8/4K3 b - - 0 1", "d4", 1, 0, true},  // the push leaves the rank
        {"4k3/8/8/8/3p4/8/8/4K3 b - - 0 1", "d4", 0, 1, false}, // the push stays on the file
        {"4k3/8/8/8/3n4/8/8/4K3 b - - 0 1", "d4", 1, 1, true},
    };
    for (const Case& c : cases) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        const int s = Sq(c.man);
        EXPECT_EQ(CanBlackManLeaveLine(root.board, SquareFile(s), SquareRank(s), c.fileStep, c.rankStep), c.leaves)
            << c.fen;
    }
}

TEST(CaptureAndMobility, PassedPawnsAndBishops)
{
    perft::TBoardRoot far, near, bishop;
    // Kh8 is in the square of the h2 pawn; Ka8 is not (7 moves against 5).
    ASSERT_TRUE(perft::SetUp(far, "k7/8/8/8/8/8/7P/K7 w - - 0 1", 1));
    ASSERT_TRUE(perft::SetUp(near, "7k/8/8/8/8/8/7P/K7 w - - 0 1", 1));
    EXPECT_TRUE(IsPassedWhitePawnOutsideKingSquare(far.board, 7, 1));
    EXPECT_FALSE(IsPassedWhitePawnOutsideKingSquare(near.board, 7, 1));
    // A bishop on the pawn's file in front of it stops it.
    ASSERT_TRUE(perft::SetUp(bishop, "k7/8/3b4/8/8/3P4/8/K7 b - - 0 1", 1));
    EXPECT_TRUE(CanBlackBishopStopWhitePawn(bishop.board, Sq("d6"), 3, 2));
}
