// The zugzwang entry the heuristics dialog prepares for a position after a
// move: the surrounded-king heuristic by its flight count, and the black pawns
// whose moves leave White no quick mate.
#include <gtest/gtest.h>

#include "board/chessboard.h"
#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "engine/search/heur_params.h"
#include "engine/shell/heuristics_view.h"

namespace {

// Black to move, no black pawns: only the mask part of the entry applies.
TEST(ZugzwangEntry, MaskStaysClearWithOnePieceOrFreeFlights)
{
    struct Case {
        const char* fen;
        DWORD expectedMask;
    } cases[] = {
        // The same flights with a single white piece.
        {"7k/R7/8/8/8/8/8/4K3 b - - 0 1", 0},
        // Two pieces that take no flight: g8, g7 and h7 are free.
        {"7k/8/8/8/8/8/1N6/1R2K3 b - - 0 1", 0},
    };
    for (const Case& c : cases) {
        TChessboard position(nullptr);
        bool castlingDenied = false, enPassantGiven = false;
        ASSERT_TRUE(position.SetFromFEN(c.fen, castlingDenied, enPassantGiven)) << c.fen;
        position.m_dwSpecialHeuristics = 0xFFFF;
        TSquareList24 pawns;
        pawns.AddUnique(5);
        PrepareZugzwangEntry(position, pawns);
        EXPECT_EQ(position.m_dwSpecialHeuristics, c.expectedMask) << c.fen;
        EXPECT_EQ(position.m_dwHeurParams, ComputeHeurParams(position)) << c.fen;
        EXPECT_EQ(pawns.Count(), 0) << c.fen;
        EXPECT_EQ(position.BlackKingSquare(), 63) << c.fen;
    }
}

} // namespace

namespace {

// Black to move, no black pawns: with at most one flight square (counted with
// the king lifted) and two white pieces, the entry asserts the surrounded king.
TEST(ZugzwangEntry, SurroundedKingWithTwoPiecesSetsItsHeuristic)
{
    struct Case {
        const char* fen;
        DWORD expectedMask;
    } cases[] = {
        // Rook a7 takes g7 and h7, the bishop's diagonal runs to h8: g8 alone is free.
        {"7k/R7/8/8/8/8/1B6/4K3 b - - 0 1", SH_ASSERTBLACKKINGSURROUNDED},
        // Rook and knight: the rook takes the seventh rank, Nf6 takes g8 and h7.
        {"7k/R7/5N2/8/8/8/8/4K3 b - - 0 1", SH_ASSERTBLACKKINGSURROUNDED},
        // One piece only, however few the flights.
        {"7k/R7/8/8/8/8/8/4K3 b - - 0 1", 0},
        // Bishop and knight leave g8 and h7 free.
        {"7k/8/8/8/8/8/1B6/4K1N1 b - - 0 1", 0},
    };
    for (const Case& c : cases) {
        TChessboard position(nullptr);
        bool castlingDenied = false, enPassantGiven = false;
        ASSERT_TRUE(position.SetFromFEN(c.fen, castlingDenied, enPassantGiven)) << c.fen;
        TSquareList24 pawns;
        PrepareZugzwangEntry(position, pawns);
        EXPECT_EQ(position.m_dwSpecialHeuristics, c.expectedMask) << c.fen;
        EXPECT_EQ(position.m_dwHeurParams, ComputeHeurParams(position)) << c.fen;
    }
}

} // namespace
