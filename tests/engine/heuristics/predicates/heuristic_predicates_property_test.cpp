// Every king-zone counter, black mobility test, material test, queen and rook
// mobility test, capture list, ray test and confinement test over a few
// thousand legal positions of random games from the fixture positions: none
// changes the position it is asked about nor the search context's stack of
// its ancestors, and the ones with a plain chess meaning agree with a brute
// force over the legal moves.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "board/attack_lists.h"
#include "board/black_king_zone.h"
#include "board/capture_values.h"
#include "board/legality.h"
#include "board/line_predicates.h"
#include "board/locked_positions.h"
#include "board/move_list.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"
#include "board/black_mobility.h"
#include "board/piece_mobility.h"
#include "board/white_king_room.h"
#include "engine/heuristics/predicates/black_confinement.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/predicates/capture_lists_rays.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/predicates/queen_rook_mobility.h"

namespace {

// The property test must visit at least this many positions. The two tests that skip unsuitable
// ones must still compare a quarter of it, 625.
constexpr int kPositions = 2500;

using TSnapshot = TPositionSnapshot;

// Results cast to void are asked for their side effects alone; the caller compares a snapshot
// afterwards. A failing ASSERT_ leaves only this helper, so the caller still makes that
// comparison.
void AskKingZoneCounters(TChessboard& b)
{
    (void)CountBlackPiecesAdjacentToBlackKing(b);
    (void)CountBlackPiecesNearBlackKing(b);
    (void)CountBlackPiecesNearBlackKingExclPawns(b);
    (void)CountBlackPawnsNearBlackKing(b);
    for (int r = 0; r < 8; ++r)
        (void)CountMenInBlackKingBox(b, r);
    (void)IsBlackKingRingHeldByBlackMen(b);
    (void)CountWhitePiecesAdjacentToBlackKing(b);
    (void)CountWhitePiecesNearBlackKing(b);
    (void)CountWhitePiecesNearBlackKingWide(b);
    (void)CountWhitePawnsNearBlackKing(b);
    (void)CountWhitePawnsNearBlackKingWide(b);
    // A square index splits into file s % 8 and rank s / 8, both from 0: 28 gives file 4 and rank
    // 3, which is e4.
    for (int s = 0; s < 64; ++s) {
        ASSERT_LE(CountWhiteAttackedSquaresAround(b, s % 8, s / 8), 8);
        (void)SumValueOfListedFiguresNextToSquare(b, s);
    }
    // The three counts are nested: dropping pawns, then the king, can only lower the number. There
    // is one white king, so the last step takes off at most 1.
    const BYTE incl = CountWhiteAttackersOfBlackKingZoneInclPawns(b);
    const BYTE excl = CountWhiteAttackersOfBlackKingZoneExclPawns(b);
    const BYTE exclKing = CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing(b);
    ASSERT_GE(incl, excl);
    ASSERT_GE(excl, exclKing);
    ASSERT_LE(excl - exclKing, 1);
    TSquareList24 list;
    ASSERT_EQ(CollectWhiteAttackersOfBlackKingZoneExclPawnsAndKing(b, list), exclKing);
    // Two lists keep the calls independent, since C++ does not fix which macro argument is
    // evaluated first.
    TSquareList24 incl2, excl2;
    ASSERT_GE(CollectBlackDefendersOfBlackKingZoneInclPawns(b, incl2), CollectBlackDefendersOfBlackKingZoneExclPawns(b, excl2));
    // The squares exactly two king steps away form the border of a 5x5 block, 25 - 9 = 16; the
    // edge of the board can only cut some off.
    ASSERT_LE(CountFreeSquaresInBlackKingOuterRing(b), 16);
    const BYTE open = CountWhiteKingUnattackedNeighbours(b);
    ASSERT_EQ(HasWhiteKingUnattackedNeighbour(b), open != 0);
    // Only this direction is asserted: a king move needs an unattacked neighbour, but such a
    // neighbour without a king move passes.
    if (CanWhiteKingMove(b)) {
        ASSERT_NE(open, 0);
    }
    (void)CountBlackPiecesNotListedImmobile(b);
}

void AskBlackMobility(TChessboard& b, bool bDeep)
{
    // These two answers are capped rather than full counts: many mobile men must still give at
    // most 2 here and 1 below.
    ASSERT_LE(CountBlackPiecesWithSafeMove(b), 2);
    ASSERT_LE(CountMobileBlackPieces(b), 1);
    TSquareList24 list;
    const BYTE mobile = CountAndListMobileBlackMen(b, &list);
    ASSERT_EQ(mobile, list.Count());
    // Passing 1 instead of 0 may only widen what counts as mobile.
    ASSERT_LE(CountMobileBlackMen(b, 0), CountMobileBlackMen(b, 1));
    (void)HasBlackPieceMoveAvoidingMateInOne(b);
    (void)HasBlackPieceAvoidingMateInOne(b);
    ASSERT_LE(CountBlackPiecesAvoidingMateInOne(b), 127);
    if (bDeep)
        (void)HasBlackPieceMoveEscapingShortMate(b);
    TMove moves[kMaxMoves + 1];
    (void)GenerateLegalBlackMoves(b, moves);
    (void)DoAllBlackRepliesAllowMateInOne(b);
    TMove single;
    ASSERT_LE(FindSingleBlackReplyAvoidingMateInOne(b, single, NO_SQUARE), 2);
    // Empty squares and white men are asked about too, so the first three tests must cope with any
    // square. The last one gets black men only, and only on deep rounds.
    for (int s = 0; s < 64; ++s) {
        (void)CanBlackPieceMoveLegally(b, s % 8, s / 8);
        (void)CanBlackKnightMove(b, s % 8, s / 8);
        (void)CanBlackReachSquare(b, s % 8, s / 8);
        if (bDeep && IsBlackPiece(b.m_aBoard[s]))
            (void)HasBlackPieceSafeMoveFromSquare(b, s);
    }
}

void AskMaterialTests(TChessboard& b)
{
    BYTE a = 0, c = 0, d = 0, e = 0;
    CountMenByKind(b, a, c, d, e);
    (void)ClassifyWhiteMaterialForHeuristics(b);
    (void)IsWhiteMaterialSufficientForHeuristics(b);
    (void)ComputeWhiteActivityScore(b);
    (void)ComputeBlackActivityScore(b);
    (void)FindBlackPieceAttackedMoreThanDefended(b, 0);
    (void)FindBlackPieceAttackedMoreThanDefended(b, 1);
    (void)CountAdvancedBlackPawns(b, false);
    (void)CountAdvancedBlackPawns(b, true);
    (void)FindLastWhitePawnSquare(b);
    // The bound is the dearest case: a pawn turning into a queen gains 8, and taking a queen worth
    // 9 on the way makes 17.
    ASSERT_LE(GetBestBlackPromotionGain(b), 17);
    (void)HasWhitePawnPromotingInTime(b);
    (void)CountWhitePiecesLockedByBlockedPawns(b);
    (void)IsProtectedBlackPawnBlockedOnSecondRank(b);
    for (int s = 0; s < 64; ++s) {
        (void)ScoreWhiteRookLines(b, s % 8, s / 8);
        (void)ScoreBlackBishopDiagonals(b, s % 8, s / 8);
        (void)HasWhitePawnPromotionThreat(b, s);
        (void)CanWhiteQueenEscape(b, s);
        // The line scores above take any square, but this question is put only for a square that
        // holds a black pawn.
        if (IsBlackPiece(b.m_aBoard[s]) && PieceType(b.m_aBoard[s]) == TYPE_PAWN)
            (void)CanNoWhitePieceStopBlackPawn(b, s % 8, s / 8);
    }
}

void AskQueenRookAndLines(TChessboard& b)
{
    (void)HasMovableWhiteQueen(b);
    // The start value 9 lies outside the allowed 0 and 1, so the assertion after the call also
    // fails if the call leaves the output unwritten.
    BYTE out = 9;
    (void)IsWhiteQueenTrapped(b, out);
    ASSERT_LE(out, 1);
    (void)HasNearlyTrappedBlackQueenOrRook(b);
    TSquareList24 list;
    (void)CollectWhiteFiguresWithDirectionalMove(b, list);
    // The two line tests at the end pair a square with its mirror on the same file and on the same
    // rank: a1 with a8, then with h1. Since 7 - x never equals x for a whole number, the two ends
    // always differ.
    for (int s = 0; s < 64; ++s) {
        if (b.m_aBoard[s] == BLACK_ROOK) {
            ASSERT_LE(CountBlackRookSafeDirections(b, s), 4);
            (void)IsBlackRookNearlyTrapped(b, s);
        }
        if (b.m_aBoard[s] == BLACK_QUEEN) {
            ASSERT_LE(CountBlackQueenSafeDirections(b, s), 8);
        }
        // Both generators write into this one buffer, the second over the first; the moves
        // themselves are not read.
        TMove moves[kMaxAttackListEntries];
        (void)GenerateBlackCapturesOnSquare(b, s, moves);
        (void)GenerateWhiteCapturesOnSquare(b, s, moves);
        (void)IsWhiteRookOrQueenOnRay(b, s % 8, s / 8, 1, 0);
        (void)IsWhiteBishopOrQueenOnRay(b, s % 8, s / 8, -1, 1);
        (void)AreKnightTargetsAllBlack(b, s % 8, s / 8, 1);
        (void)CanLineBetweenSquaresBeOpened(b, s % 8, s / 8, s % 8, 7 - s / 8);
        (void)CanLineBetweenSquaresBeOpened(b, s % 8, s / 8, 7 - s % 8, s / 8);
    }
}

void AskConfinement(TChessboard& b)
{
    for (int s = 0; s < 64; ++s) {
        (void)IsSquareAttackedByBlockedBlackFigure(b, s);
        ASSERT_LE(CountSafeSquaresForBlackKingAround(b, s % 8, s / 8), 8);
        const BYTE man = b.m_aBoard[s];
        // Knights, bishops, rooks and queens go on; empty squares, white men, pawns and the king
        // stop here.
        if (!IsBlackPiece(man) || PieceType(man) <= TYPE_PAWN || man == BLACK_KING)
            continue;
        for (BYTE k = 0; k < 2; ++k)
            for (BYTE d = 0; d < 2; ++d)
                (void)IsBlackFigureStillBlocked(b, s, k, d);
        // The lists and the counter start fresh for each figure. A man matches at most one of the
        // three tests below, so no call sees what another left behind.
        TSquareList24 visited, guards;
        BYTE counter = 0;
        if (man == BLACK_QUEEN)
            (void)IsBlackQueenStillBlocked(b, s % 8, s / 8, visited, guards);
        if (man == BLACK_ROOK)
            (void)IsBlackRookStillBlocked(b, s % 8, s / 8, counter, guards);
        if (man == BLACK_BISHOP)
            (void)IsBlackBishopStillBlocked(b, s % 8, s / 8, counter, guards, 1);
    }
}

// Black to move after a real move, out of check (the single-man mobility reads
// pins but not the check): the brute force reads the legal moves.
bool CompareWithLegalMoves(TChessboard& b)
{
    // False means "not compared", which lets the caller count only the positions that were really
    // checked.
    if (b.IsWhiteToMove() || b.m_LastMove.IsNull() || b.m_chBlackKingChecker != NO_CHECKER)
        return false;
    TMove legal[kMaxMoves];
    const int n = GenerateLegalBlackMoves(b, legal);
    // A set of origin squares counts a man once however many moves he has, so a pawn with four
    // promotions is one mover.
    std::set<int> movers;
    for (int i = 0; i < n; ++i)
        movers.insert(legal[i].from);
    for (int s = 0; s < 64; ++s)
        if (IsBlackPiece(b.m_aBoard[s])) {
            // EXPECT_ is needed here: the fatal ASSERT_ macros return without a value and do not
            // compile in a function returning bool.
            EXPECT_EQ(CanBlackPieceMoveLegally(b, s % 8, s / 8), movers.count(s) != 0) << b.GetFENString(false) << " " << s;
        }
    EXPECT_EQ(CountAndListMobileBlackMen(b, nullptr), static_cast<BYTE>(movers.size())) << b.GetFENString(false);
    bool bOfficerMoves = false;
    // If only the king and pawns can move, the flag stays false and the expected answer below is
    // 0.
    for (int m : movers)
        bOfficerMoves |= PieceType(b.m_aBoard[m]) > TYPE_PAWN && PieceType(b.m_aBoard[m]) != TYPE_KING;
    EXPECT_EQ(CountMobileBlackPieces(b), bOfficerMoves ? 1 : 0) << b.GetFENString(false);
    for (int t = 0; t < 64; ++t) {
        const BYTE victim = b.m_aBoard[t];
        // En passant lands on an empty square, so it drops out here and is not part of the
        // comparison.
        if (!IsWhitePiece(victim) || victim == WHITE_KING)
            continue;
        std::set<int> takers;
        // Captures by the king are left out because the generator under test is expected not to
        // list them.
        for (int i = 0; i < n; ++i)
            if (legal[i].to == t && b.m_aBoard[legal[i].from] != BLACK_KING)
                takers.insert(legal[i].from);
        TMove captures[kMaxAttackListEntries];
        const BYTE c = GenerateBlackCapturesOnSquare(b, t, captures);
        std::set<int> listed;
        // Only the first c entries are valid. Comparing origins as sets ignores order and merges
        // the promotions of one capturing pawn.
        for (BYTE i = 0; i < c; ++i)
            listed.insert(captures[i].from);
        EXPECT_EQ(listed, takers) << b.GetFENString(false) << " target " << t;
    }
    return true;
}

// White, to move on the position, mates at once: some legal move leaves
// Black in check without a legal reply.
bool BruteForceMateInOne(TChessboard& b)
{
    TMove moves[kMaxMoves];
    const int n = GenerateLegalWhiteMoves(b, moves);
    for (int i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(b);
        TMove move = moves[i];
        // A move that cannot be made is passed over here, whereas in the all-replies check below
        // it makes the answer false.
        if (!perft::Make(*child, move))
            continue;
        TMove replies[kMaxMoves];
        // The check is tested first: having no reply without being in check is stalemate, not
        // mate.
        if (child->m_chBlackKingChecker != NO_CHECKER && GenerateLegalBlackMoves(*child, replies) == 0)
            return true;
    }
    return false;
}

// Every legal black reply lets White mate at once (a checkmate counts, a
// stalemate does not).
bool BruteForceAllRepliesAllowMateInOne(TChessboard& b)
{
    TMove replies[kMaxMoves];
    const int n = GenerateLegalBlackMoves(b, replies);
    if (n == 0)
        return b.m_chBlackKingChecker != NO_CHECKER;
    for (int i = 0; i < n; ++i) {
        // The mate search prepares a further child below this one, so the brute force reaches two
        // plies under b.
        TChessboard* child = PrepareChildSlot(b);
        TMove move = replies[i];
        // One reply that avoids the mate settles the answer, so the rest are not tried.
        if (!perft::Make(*child, move) || !BruteForceMateInOne(*child))
            return false;
    }
    return true;
}

} // namespace

TEST(HeuristicPredicatesProperty, PredicatesLeaveThePositionAndItsAncestorsAsTheyWere)
{
    int positions = 0;
    positionwalk::Walk(kPositions, 22, [&](TChessboard& b) {
        // One snapshot serves all five groups, and comparing after each group lets the message
        // name the one that changed something. A failed assertion leaves the lambda before the
        // counter is raised.
        const TSnapshot before(b);
        AskKingZoneCounters(b);
        ASSERT_TRUE(before.Matches(b)) << "king zone " << b.GetFENString(false);
        // Every fourth position gets the deep questions, starting with the first: 625 of the first
        // 2500.
        AskBlackMobility(b, positions % 4 == 0);
        ASSERT_TRUE(before.Matches(b)) << "black mobility " << b.GetFENString(false);
        AskMaterialTests(b);
        ASSERT_TRUE(before.Matches(b)) << "material " << b.GetFENString(false);
        AskQueenRookAndLines(b);
        ASSERT_TRUE(before.Matches(b)) << "queen, rook and lines " << b.GetFENString(false);
        AskConfinement(b);
        ASSERT_TRUE(before.Matches(b)) << "confinement " << b.GetFENString(false);
        ++positions;
    });
    EXPECT_GE(positions, kPositions);
}

TEST(HeuristicPredicatesProperty, MobilityAndCapturesAgreeWithTheLegalMoves)
{
    int compared = 0;
    positionwalk::Walk(kPositions, 23, [&](TChessboard& b) { compared += CompareWithLegalMoves(b) ? 1 : 0; });
    // Skipped positions do not count, so this floor keeps the test from passing with hardly
    // anything compared.
    EXPECT_GE(compared, kPositions / 4) << compared;
}

TEST(HeuristicPredicatesProperty, QueenRemovalAndWrongBishopMarkerChangeOnlyWhatTheySay)
{
    positionwalk::Walk(500, 24, [&](TChessboard& b) {
        TChessboard marked = b;
        UpdateWrongBishopMarker(marked, b.m_nWhiteQueens + b.m_nWhiteRooks + b.m_nWhiteBishops + b.m_nWhiteKnights);
        // The marker may alter this field alone. Once it is put back, the two boards must match
        // byte for byte.
        marked.m_wPositionBits = b.m_wPositionBits;
        ASSERT_EQ(std::memcmp(&marked, &b, sizeof marked), 0);
        TChessboard copy = b;
        const BYTE square = RemoveWhiteQueen(copy);
        // Without a white queen the copy must stay untouched; the return ends this position only,
        // not the walk.
        if (square == NO_SQUARE) {
            ASSERT_EQ(std::memcmp(&copy, &b, sizeof copy), 0);
            return;
        }
        ASSERT_EQ(b.m_aBoard[square], WHITE_QUEEN);
        ASSERT_EQ(copy.m_aBoard[square], PIECE_EMPTY);
        // Exactly one queen goes even if there are several: from two, one remains, and 1 + 1 = 2.
        ASSERT_EQ(copy.m_nWhiteQueens + 1, b.m_nWhiteQueens);
    });
}

TEST(HeuristicPredicatesProperty, AllRepliesAllowingMateInOneAgreesWithTheLegalMoves)
{
    int compared = 0, mates = 0;
    positionwalk::Walk(kPositions, 25, [&](TChessboard& b) {
        // A black reply and the white mate take two plies, so positions with fewer left are
        // skipped and not counted.
        if (b.IsWhiteToMove() || b.m_shPliesLeft < 2)
            return;
        const bool bAnswer = DoAllBlackRepliesAllowMateInOne(b);
        ASSERT_EQ(bAnswer, BruteForceAllRepliesAllowMateInOne(b)) << b.GetFENString(false);
        ++compared;
        mates += bAnswer ? 1 : 0;
    });
    EXPECT_GE(compared, kPositions / 4) << compared;
    // At least one true answer is required; otherwise a predicate that always said false could
    // pass on positions without such a mate.
    EXPECT_GT(mates, 0);
}
