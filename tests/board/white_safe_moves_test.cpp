// Can a white man move without simply being lost, and does a white en passant
// capture open a line onto the white king? Every answer is worked out by hand
// in the comment beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "support/move_line.h"
#include "support/placement_board.h"
#include "support/squares.h"
#include "board/white_safe_moves.h"

namespace {

using placement::FromFen;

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
        // The knight on b4 shields the pin of d4 along the fourth rank: the knight on
        // d4 attacks c2 (no white defender) and c6 (the d5 pawn defends: 1 + 3 is not
        // below 3), so no jump is safe. Lifted first, the knight would see d4 pinned.
        {"8/8/P7/3P4/RN1n3k/3P4/P7/7K w - - 0 1", "b4", false},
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

// Is the man White just moved exposed on its target? Taken there by a black
// man, or by the black king where White does not hold the square, unless the
// move uncovers a check (an en passant capture or a step off the line between
// a white slider and the black king). The moves are picked from the legal ones.
TEST(WhiteSafeMoves, MovedManExposed)
{
    struct Case {
        const char* fen;
        const char* move;
        bool bExposed;
        const char* why;
        const char* blackFirst = nullptr; // Black's move played before White's (en passant)
    };
    const Case cases[] = {
        {"4k3/8/2p5/8/8/8/8/3RK3 w - - 0 1", "d1d5", true, "the c6 pawn takes the rook on d5"},
        {"4k3/8/2p5/8/8/8/8/3RK3 w - - 0 1", "d1d4", false, "nothing attacks d4"},
        {"8/8/8/4k3/8/8/8/3RK3 w - - 0 1", "d1d4", true, "the black king takes on d4"},
        {"8/8/8/4k3/8/2P5/8/3RK3 w - - 0 1", "d1d4", false, "the c3 pawn holds d4 against the king"},
        {"4k3/8/2p5/8/8/4N3/8/4R1K1 w - - 0 1", "e3d5", false, "the knight uncovers check from the e1 rook"},
        {"4k3/8/2p5/8/8/4N3/8/6K1 w - - 0 1", "e3d5", true, "no rook behind: the knight is simply taken"},
        {"4k3/4p3/5p2/8/8/4R3/8/4R1K1 w - - 0 1", "e3e5", true, "along the line the rook uncovers nothing"},
        {"4k3/2pp4/8/4P3/8/8/8/4K3 b - - 0 1", "e5d6", true, "the en passant pawn is taken by c7", "d7d5"},
        {"8/2pp4/8/R3P2k/8/8/8/4K3 b - - 0 1", "e5d6", false, "en passant opens the fifth rank onto the king", "d7d5"},
    };
    for (const Case& c : cases) {
        std::optional<TLine> line;
        if (c.blackFirst != nullptr)
            line.emplace(c.fen, std::initializer_list<const char*>{c.blackFirst});
        const TChessboard b = line ? *line->last : FromFen(c.fen);
        TMove moves[kMaxMoves];
        const BYTE n = GenerateLegalWhiteMoves(b, moves);
        const TMove* found = nullptr;
        for (BYTE i = 0; i < n; ++i)
            if (moves[i].from == Sq(c.move) && moves[i].to == Sq(c.move + 2))
                found = &moves[i];
        ASSERT_NE(found, nullptr) << c.fen << " " << c.move;
        const TChessboard before = b;
        EXPECT_EQ(IsMovedManExposed(b, *found), c.bExposed) << c.fen << " " << c.move << ": " << c.why;
        EXPECT_EQ(std::memcmp(before.m_aBoard, b.m_aBoard, 64), 0) << c.fen;
        EXPECT_EQ(before.m_nWhiteRooks, b.m_nWhiteRooks) << c.fen;
    }
}
