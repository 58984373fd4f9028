// Can a white man move without simply being lost, and does a white en passant
// capture open a line onto the white king? Every answer is worked out by hand
// in the comment beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/chessboard.h"
#include "support/squares.h"
#include "board/white_safe_moves.h"

namespace {

TChessboard FromFen(const std::string& fen)
{
    TChessboard b;
    bool bCastlingDenied = false;
    bool bEnPassantGiven = false;
    EXPECT_TRUE(b.SetFromFEN(fen, bCastlingDenied, bEnPassantGiven)) << fen;
    EXPECT_TRUE(b.SetCheckersAndEdgeDistance()) << fen;
    b.m_shPliesLeft = b.m_shPliesAtStart = fen.find(" b ") != std::string::npos ? 4 : 5;
    return b;
}

} // namespace

TEST(WhiteSafeMoves, WorkedExamples)
{
    struct Case {
        const char* fen;
        const char* man;
        bool expected;
    };
    const Case cases[] = {
        // The white king never counts.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1", false},
        // A pawn stopped by its own bishop, with nothing to take: no double step is looked at.
        {"4k3/8/8/8/8/3B4/3P4/4K3 w - - 0 1", "d2", false},
        // e5 is attacked once (the e8 rook) and defended once (the f3 knight): the step is safe...
        {"4r2k/8/8/8/4P3/5N2/8/K7 w - - 0 1", "e4", true},
        // ...and lost without the knight.
        {"4r2k/8/8/8/4P3/8/8/K7 w - - 0 1", "e4", false},
        // The h1 bishop has one diagonal: g2, attacked by the g8 rook and undefended,
        // ends it, though f3 beyond would be safe...
        {"6rk/8/8/8/8/8/8/K6B w - - 0 1", "h1", false},
        // ...and without the rook g2 is safe.
        {"7k/8/8/8/8/8/8/K6B w - - 0 1", "h1", true},
        // The h1 queen's only move takes the g1 rook that the e3 bishop defends: 9 + the
        // king (10) is not below 5 + the bishop (3).
        {"7k/8/8/8/8/4b3/6PP/5KrQ w - - 0 1", "h1", false},
        // Taking a black queen is a gain whatever defends her.
        {"7k/8/8/8/8/4b3/6PP/5KqQ w - - 0 1", "h1", true},
        // A knight pinned on the e-file never moves.
        {"4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", false},
        // A bishop pinned on the b4-e1 diagonal goes along it: c3 is not good enough (the
        // pawn defends, the bishop attacks, nothing to take), b4 takes the pinning bishop.
        {"7k/8/8/8/1b6/8/1P1B4/4K3 w - - 0 1", "d2", true},
        // Empty squares and black men have no moves to judge.
        {"7k/8/8/8/3n4/8/8/K7 w - - 0 1", "d4", false},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", "d4", false},
    };
    for (const Case& c : cases) {
        TChessboard b = FromFen(c.fen);
        const TChessboard before = b;
        EXPECT_EQ(CanWhiteManMoveWithoutLoss(b, Sq(c.man)), c.expected) << c.fen << " " << c.man;
        EXPECT_EQ(std::memcmp(&before, &b, sizeof b), 0) << c.fen;
    }
}

TEST(WhiteSafeMoves, EnPassantAlongTheKingsRank)
{
    // d5xe6 en passant would leave a5-b5-c5-d5-e5 open to the h5 rook: not allowed,
    // and the d5 pawn, blocked by the d6 bishop, has no other move.
    const TMove capture{static_cast<BYTE>(Sq("d5")), static_cast<BYTE>(Sq("e6")), 0, 0};
    TChessboard pinned = FromFen("7k/8/3b4/K2Pp2r/8/8/8/8 w - - 0 1");
    pinned.m_LastMove = TMove{static_cast<BYTE>(Sq("e7")), static_cast<BYTE>(Sq("e5")), 0, 0};
    EXPECT_TRUE(DoesWhiteEnPassantOpenLineToKing(pinned, capture));
    EXPECT_FALSE(CanWhiteManMoveWithoutLoss(pinned, Sq("d5")));
    // Without the rook the capture is the pawn's move.
    TChessboard free = FromFen("7k/8/3b4/K2Pp3/8/8/8/8 w - - 0 1");
    free.m_LastMove = pinned.m_LastMove;
    EXPECT_FALSE(DoesWhiteEnPassantOpenLineToKing(free, capture));
    EXPECT_TRUE(CanWhiteManMoveWithoutLoss(free, Sq("d5")));
    // The last move was not the double step: no en passant at all.
    free.m_LastMove = TMove{static_cast<BYTE>(Sq("e6")), static_cast<BYTE>(Sq("e5")), 0, 0};
    EXPECT_FALSE(CanWhiteManMoveWithoutLoss(free, Sq("d5")));
    // A diagonal: the white king on b2 looks along c3-d4 at the taken pawn's e5;
    // only a black bishop or queen first beyond it (f6, g7, ...) counts.
    TChessboard diagonal = FromFen("7k/8/8/8/8/8/1K6/8 w - - 0 1");
    EXPECT_FALSE(DoesWhiteEnPassantOpenLineToKing(diagonal, capture));
    TChessboard bishop = FromFen("7k/6b1/8/8/8/8/1K6/8 w - - 0 1");
    EXPECT_TRUE(DoesWhiteEnPassantOpenLineToKing(bishop, capture));
}
