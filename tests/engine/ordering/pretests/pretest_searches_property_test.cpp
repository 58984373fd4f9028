// The pre-evaluation's black reply and rook-capture tests, the queen
// manoeuvre with king moves only, the tablebase filter, the forced
// material-gain and promotion-forcing searches, the capture tests and the
// moves onto a square, over a few thousand legal positions of random games
// from the fixture positions: none changes the position it is asked about,
// the stack slots of its ancestors or the side-stack index.
#include <gtest/gtest.h>

#include "board/last_move_hits.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_lists.h"
#include "engine/ordering/reply_predicates/black_figure_attacks.h"
#include "engine/ordering/evaluator/last_move_order_class.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "engine/ordering/pretests/black_reply_predicates.h"
#include "engine/ordering/pretests/forced_material_gain.h"
#include "engine/ordering/pretests/men_en_prise.h"
#include "engine/ordering/pretests/promotion_forcing_search.h"
#include "engine/ordering/pretests/queen_manoeuvre_search.h"
#include "engine/ordering/pretests/tablebase_answer_filter.h"
#include "engine/ordering/pretests/white_moves_onto_square.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"

namespace {

// Both the size requested from the walk and the least number of positions that must pass.
constexpr int kPositions = 2500;

void AskSquareTests(TChessboard& b)
{
    // Filled during the loop with the squares of all black men found and used once after it, so
    // the capture classifier gets the complete list.
    TSquareList24 listed;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = b.m_aBoard[s];
        (void)FindBlackPawnForRookCaptureWithMate(b, s);
        (void)IsSquareAttackedByWhiteBesides(b, s, b.WhiteKingSquare());
        if (IsBlackPiece(man)) {
            (void)DoesBlackPieceAttackWhiteFigure(b, s);
            (void)DoesMovedBlackManAttackSeventhRankPawn(b, s);
            (void)CanMovedBlackManReachPromotionSquare(b, s);
            listed.AddUnique(static_cast<BYTE>(s));
            // A reply that guards the man presupposes that Black is to move, so this question is
            // left out on White's turn.
            if (!b.IsWhiteToMove())
                (void)HasBlackReplyGuardingMan(b, s);
        }
        // White cannot land on a square held by its own man, and the black king cannot be
        // captured. That leaves empty squares and the other black men.
        if (b.IsWhiteToMove() && !IsWhitePiece(man) && man != BLACK_KING) {
            TMove moves[kMaxMovesLandingOnSquare];
            (void)GenerateWhiteMovesLandingOnSquare(b, s, moves);
        }
    }
    (void)ClassifyWhiteCapturesOnListedSquares(b, listed);
}

void AskWholePositionTests(TChessboard& b)
{
    (void)HasBlackNonPawnMove(b);
    (void)IsAnyWhitePieceEnPrise(b);
    (void)IsAnyBlackPieceEnPrise(b);
    // Both arrays have the size of the declared maximum, so the list fits whatever the position
    // holds. Their contents are not looked at.
    BYTE squares[kMaxBlackPiecesEnPrise], flags[kMaxBlackPiecesEnPrise];
    (void)ListBlackPiecesEnPrise(b, squares, flags);
    (void)FindWhitePieceEnPriseUnlessQueenHit(b);
    (void)CanWhiteCaptureOnAllowedColour(b);
    (void)IsBlackQueenHitByLastWhiteMove(b);
    if (b.IsWhiteToMove()) {
        (void)CanWhiteWinMaterialByCapture(b);
        (void)HasSafeCaptureOfBlackPieceWithThreat(b);
        TMove moves[kMaxMoves];
        const BYTE count = GenerateLegalWhiteMoves(b, moves);
        // The filter expects moves grouped by score, so the index modulo 7 stands in as a score.
        // With 20 moves, keys 0 to 5 get three moves each and key 6 gets two, which gives several
        // groups with several moves in them.
        TWhiteMoveScoreMap map;
        for (BYTE i = 0; i < count; ++i)
            map[static_cast<std::int16_t>(i % 7)].push_back(moves[i]);
        (void)FilterWhiteMovesByTablebaseAnswer(b, moves, count, map);
    } else {
        (void)GetWhiteMaterialAtRisk(b);
        // The order matters: the pass test must succeed first, because the next call reads the
        // mating move from the context's notes. Positions with Black in check are excluded, since
        // a pass there would leave the king attacked.
        if (b.m_chBlackKingChecker == NO_CHECKER && HasPatternMateAfterBlackPass(b))
            (void)CanBlackReplyCoverMatingSquare(b, b.m_pSearchContext->m_notedMoves.PatternMate().to, b.m_LastMove.to);
    }
}

// The searches, on every few positions.
int AskSearches(TChessboard& b, int index)
{
    // Counts successful searches; a list of moves adds 1 however long it is.
    int yes = 0;
    if (b.IsWhiteToMove()) {
        TMove moves[kMaxMoves];
        yes += ListWhiteMovesForcingMaterialGain(b, 3, 1, 0, moves) > 0 ? 1 : 0;
        yes += CanWhiteForceMaterialGain(b, 3, 2, 0) ? 1 : 0;
        TMove promotions[kMaxPromotionForcingMoves];
        yes += ListWhiteMovesForcingPromotion(b, 5, promotions, 0) > 0 ? 1 : 0;
        // The caller passes even indices alone, so the remainder by 3 selects positions 0, 6, 12
        // and so on. White needs a queen for the manoeuvre.
        if (index % 3 == 0 && b.m_nWhiteQueens > 0) {
            // A new tree for each search, so no moves from an earlier position are carried over.
            // The position itself is also handed in as the one to be reached.
            TMoveTreeLevel tree;
            yes += SearchQueenManoeuvreToPosition(b, 3, tree, b, true, true) ? 1 : 0;
        }
    } else {
        // This test goes through Black's moves and so belongs to the branch with Black to move.
        yes += CanWhiteRegainMaterialAfterEveryBlackMove(b, 1) ? 1 : 0;
        if (index % 3 == 0) {
            TMoveTreeLevel tree;
            yes += SearchQueenManoeuvreToPosition(b, 2, tree, b, true, true) ? 1 : 0;
        }
    }
    return yes;
}

} // namespace

TEST(PretestSearchesProperty, OperationsLeaveThePositionAndItsAncestorsAsTheyWere)
{
    int visited = 0, yes = 0;
    positionwalk::Walk(kPositions, 47, [&](TChessboard& b) {
        // The same snapshot is compared after each of the three groups, so the first message to
        // appear names the group that changed something.
        const TPositionSnapshot before(b);
        AskSquareTests(b);
        ASSERT_TRUE(before.Matches(b)) << b.GetFENString(false) << ": the square tests";
        AskWholePositionTests(b);
        ASSERT_TRUE(before.Matches(b)) << b.GetFENString(false) << ": the position tests";
        // Every second position is searched, about half of the walk, because the searches cost far
        // more than the single tests.
        if (visited % 2 == 0)
            yes += AskSearches(b, visited);
        ASSERT_TRUE(before.Matches(b)) << b.GetFENString(false) << ": the searches";
        ++visited;
    });
    EXPECT_GE(visited, kPositions);
    // Guards against a run in which no search ever succeeds and its successful paths go untested.
    EXPECT_GT(yes, 0);
}
