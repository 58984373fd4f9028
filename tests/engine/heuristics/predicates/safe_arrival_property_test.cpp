// The predicates of safe arrival, reply scoring, the free-piece exchange, the
// bishop-held pawns, the short-mate searches and the single-queen mate over
// some thousands of legal positions of random games from the fixture
// positions: none changes the position it is asked about or the positions
// above it on the context's ply stack, and the answers stay in range.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/legality.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "engine/search/search_context.h"
#include "support/position_walk.h"
#include "engine/heuristics/predicates/bishop_held_pawns.h"
#include "engine/heuristics/predicates/black_reply_scoring.h"
#include "engine/heuristics/predicates/free_piece_exchange.h"
#include "engine/heuristics/predicates/short_mate_subsearches.h"
#include "engine/search/short_mates/single_queen_mate.h"
#include "engine/search/short_mates/single_queen_mate_lists.h"

namespace {

using positionwalk::SameRecord;
using positionwalk::PathSlots;
using positionwalk::SamePath;

// Serves both as the amount asked of the walk and as the floor checked after it.
constexpr int kPositions = 3000;

// Asks about all 64 squares, occupied or empty, with either side to move. A failed ASSERT leaves
// only this helper, so the caller still runs its remaining predicates.
void AskSquarePredicates(TChessboard& b)
{
    for (int s = 0; s < 64; ++s) {
        const int f = SquareFile(s), r = SquareRank(s);
        BYTE list[kMaxSafeArrivalEntries];
        const BYTE n = ListWhitePiecesSafelyReachingSquare(b, f, r, list);
        for (BYTE i = 0; i < n; ++i)
            ASSERT_TRUE(IsWhitePiece(b.m_aBoard[list[i]])) << b.GetFENString(false) << " square " << s;
        BYTE first[kMaxSafeArrivalEntries];
        // The find form must succeed exactly when the list form has entries. Its first entry is
        // compared only then, because with n == 0 neither buffer has a defined first man.
        ASSERT_EQ(FindWhitePieceSafelyReachingSquare(b, f, r, first), n != 0) << b.GetFENString(false) << " square " << s;
        if (n != 0) {
            ASSERT_EQ(first[0], list[0]);
        }
        (void)IsWhitePieceNearBlackKing(b, f, r);
        (void)IsBlackPieceNearBlackKing(b, f, r);
        (void)IsSquareSolidlyProtectedByBlack(b, f, r);
        (void)IsSingleQueenMateSquare(b, f, r);
    }
}

void AskWhitePredicates(TChessboard& b, int index)
{
    TMove out[kMaxMoves];
    TMove legal[kMaxMoves];
    const BYTE nLegal = GenerateLegalWhiteMoves(b, legal);
    // Square numbers are rank * 8 + file, so 9 to 1 is b2-b1, 12 to 4 is e2-e1 and 50 to 42 is
    // c7-c6. The filter is asked whether or not a black man stands on the start square.
    for (const auto& [a, t] : {std::pair{9, 1}, std::pair{12, 4}, std::pair{50, 42}}) {
        const BYTE n = FilterWhiteMovesAlongRoute(b, SquareFile(a), SquareRank(a), SquareFile(t), SquareRank(t), out);
        for (BYTE i = 0; i < n; ++i) {
            ASSERT_LE(static_cast<BYTE>(out[i].key), 2);
            bool bLegal = false;
            for (BYTE j = 0; j < nLegal && !bLegal; ++j)
                bLegal = IsSameMove(out[i], legal[j]);
            ASSERT_TRUE(bLegal) << b.GetFENString(false);
        }
    }
    // A position without a parent or a last move is skipped, as there is no move for the reply to
    // refute.
    if (b.m_pParent != nullptr && !b.m_LastMove.IsNull())
        (void)DoesBlackReplyRefute(b);
    TChessboard* after = FindExchangeOnFreeBlackPiece(b);
    // A found exchange ends two plies below b, so its grandparent must be b itself; nullptr is the
    // answer for none.
    ASSERT_TRUE(after == nullptr || after->m_pParent->m_pParent == &b);
    const BYTE flights = CountBlackKingFlightsAfterExchange(b);
    // A king has at most eight neighbouring squares; 255 is the one answer accepted outside that
    // range.
    ASSERT_TRUE(flights <= 8 || flights == 255);
    (void)CanWhiteForceMaterialGainWithTest(b, 1, 0, 0);
    // The index counts positions of both sides, so this deeper call runs when White is to move at
    // index 0, 10, 20 and so on.
    if (index % 10 == 0)
        (void)CanWhiteForceMaterialGainWithTest(b, 3, 0, 0);
    if (index % 25 == 0) {
        TSquareList24 kingTargets;
        (void)FindWhiteMoveForcingShortMate(b, 0, &kingTargets, nullptr);
    }
}

void AskBlackPredicates(TChessboard& b, int index)
{
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalBlackMoves(b, moves);
    // With no legal reply n is 0, and then only 0 or 255 passes.
    const BYTE scored = ScoreAndSortBlackReplies(b, n, moves);
    ASSERT_TRUE(scored <= n || scored == 255) << b.GetFENString(false);
    if (index % 10 == 0)
        (void)DoAllBlackRepliesAllowShortMateSeaSnake(b, nullptr);
}

} // namespace

TEST(SafeArrivalProperty, PredicatesLeaveThePositionAndThePathAsTheyWere)
{
    int positions = 0;
    positionwalk::Walk(kPositions, 22, [&](TChessboard& b) {
        const int index = positions++;
        // Both copies must be taken before the first predicate runs, or a change it made would be
        // part of the reference.
        const TChessboard before = b;
        const std::vector<TChessboard> path = PathSlots(b);
        AskSquarePredicates(b);
        if (b.IsWhiteToMove())
            AskWhitePredicates(b, index);
        else
            AskBlackPredicates(b, index);
        (void)AreBlackPawnsHeldByWhiteBishop(b);
        (void)HasBlackNonKingSafeMove(b);
        (void)IsSingleQueenMatePattern(b, 0);
        (void)IsSingleQueenMatePattern(b, 1);
        (void)IsSingleQueenMatePatternAnyDepth(b);
        const DWORD squares = GetSingleQueenMateSquares(b);
        (void)IsAnySquareFarFromWhiteKing(b, squares);
        TSquareList65 fixed, takeable;
        PrepareSingleQueenMateSquareLists(b, fixed, takeable);
        for (const BYTE s : takeable)
            ASSERT_TRUE(fixed.Contains(s));
        // Compared once after all the predicates, so a failure names the position but not the
        // predicate that changed it.
        ASSERT_TRUE(SameRecord(before, b)) << b.GetFENString(false);
        ASSERT_TRUE(SamePath(b, path)) << b.GetFENString(false);
    });
    // Without this, a walk that visited nothing would pass.
    EXPECT_GE(positions, kPositions);
}
