// White moves that pin a man to the black king: both twins on hand-checked
// positions, and the twins agreeing wherever the piece lists can tell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "support/placement_board.h"
#include "support/squares.h"
#include "board/material_patterns.h"
#include "board/pinning_moves.h"

namespace {

TChessboard FromFen(const char* fen)
{
    TChessboard b = placement::FromFen(fen);
    RebuildWhitePieceSquares(b);
    return b;
}

std::string Name(int s) { return std::string{static_cast<char>('a' + s % 8), static_cast<char>('1' + s / 8)}; }

std::vector<std::string> Texts(const TMove* moves, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        std::string t = Name(moves[i].from) + Name(moves[i].to);
        if (moves[i].Promotion() != 0)
            t += static_cast<char>(PieceToLetter(static_cast<BYTE>(COLOR_BLACK | moves[i].Promotion())));
        out.push_back(t);
    }
    return out;
}

} // namespace

TEST(PinningMoves, WorkedExamples)
{
    struct Case {
        const char* fen;
        const char* x;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // A black rook on the king's file could take along the line: nothing.
        {"4k3/8/8/4r3/8/8/8/R3K3 w - - 0 1", "e5", {}},
        // A knight between a bishop and the pinned man: each of its moves unmasks the bishop.
        {"7k/6n1/8/4N3/8/2B5/8/6K1 w - - 0 1", "g7", {"e5d3", "e5d7", "e5c4", "e5c6", "e5f3", "e5f7", "e5g4", "e5g6"}},
        // An empty eighth-rank square behind the man with a pawn below it: queen and bishop.
        {"8/6n1/5k2/8/8/8/K7/1B6 w - - 0 1", "g7", {}},
        {"8/6nP/5k2/8/8/8/K7/1B6 w - - 0 1", "g7", {"h7h8q", "h7h8b"}},
        // The man next to the edge on the line: no square behind it.
        {"8/n7/8/8/3k4/8/8/1Q5K w - - 0 1", "a7", {}},
        // Along the back rank: the rook up the b-file, then the queen along the diagonal.
        {"2n1k3/8/8/3Q4/8/8/8/1R4K1 w - - 0 1", "c8", {"b1b8", "d5a8"}},
        // Below the king on the f-file: the rook along the first rank and short castling.
        {"5k2/8/8/8/5n2/8/8/4K2R w K - 0 1", "f4", {"h1f1", "e1g1"}},
        // A black pawn on the king's file that cannot advance and has nothing to take: nothing.
        {"4k3/8/8/4p3/4P3/8/8/R3K3 w - - 0 1", "e5", {}},
        // Blocked by a black man and with a white man to take: the rook comes onto the blocker.
        {"4k3/8/8/4p3/3Nn2R/8/8/4K3 w - - 0 1", "e5", {"h4e4"}},
    };
    for (const auto& c : cases) {
        const TChessboard b = FromFen(c.fen);
        const TChessboard before = b;
        TMove listed[kMaxMoves], scanned[kMaxMoves];
        const int f = SquareFile(Sq(c.x)), r = SquareRank(Sq(c.x));
        const BYTE n1 = CollectWhitePinningMovesFromPieceLists(b, listed, f, r);
        const BYTE n2 = CollectWhitePinningMovesByScan(b, scanned, f, r);
        EXPECT_EQ(Texts(listed, n1), c.expected) << c.fen;
        EXPECT_EQ(Texts(scanned, n2), c.expected) << c.fen;
        EXPECT_EQ(std::memcmp(&before, &b, sizeof b), 0) << c.fen;
    }
}

// After Ra1-a5 the rook list still holds the moved rook first (a5, e1); both
// twins offer the rooks in square order all the same.
TEST(PinningMoves, TwinsAgreeOnTheOrderAfterARookMoved)
{
    TChessboard b = FromFen("4k3/8/4n3/R7/8/8/8/4R2K w - - 0 1");
    ASSERT_EQ(b.m_nWhiteRooks, 2);
    b.m_aWhiteRookSquares[0] = static_cast<BYTE>(Sq("a5"));
    b.m_aWhiteRookSquares[1] = static_cast<BYTE>(Sq("e1"));
    TMove listed[kMaxMoves], scanned[kMaxMoves];
    const int f = SquareFile(Sq("e6")), r = SquareRank(Sq("e6"));
    const std::vector<std::string> expected = {"e1e5", "a5e5", "e1e4", "e1e3", "e1e2"};
    EXPECT_EQ(Texts(scanned, CollectWhitePinningMovesByScan(b, scanned, f, r)), expected);
    EXPECT_EQ(Texts(listed, CollectWhitePinningMovesFromPieceLists(b, listed, f, r)), expected);
}
