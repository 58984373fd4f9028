// The locked-in tests, the safe checking move of one man, the mobility tests
// and counts, the piece-win tests, the take-back check, the forcing-move
// lists, the key-square lines, the tracked-square mate search, the queen
// manoeuvre, the small tests, checks, probes and routes of the second share,
// and the blockade, route, escape and material searches over a few thousand
// legal positions of random games from the fixture positions: none changes
// the position it is asked about, the
// stack slots of its ancestors or the side-stack index, and the ones with a
// plain chess meaning agree with a brute force over the legal moves.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/attack_lists_marked.h"
#include "board/legality.h"
#include "board/locked_positions.h"
#include "board/move_list.h"
#include "board/position_restore.h"
#include "board/square_attack_moves.h"
#include "board/square_lists.h"
#include "engine/search/short_mates/forcing_move_checks.h"
#include "engine/heuristics/manoeuvres/key_square_lines.h"
#include "engine/heuristics/mobility/mobility_counts.h"
#include "engine/heuristics/manoeuvres/queen_manoeuvre.h"
#include "engine/heuristics/manoeuvres/tracked_square_mate.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "board/side_moves.h"
#include "engine/search/probes/piece_win_predicates.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"
#include "board/capture_safety.h"
#include "engine/heuristics/mobility/man_mobility.h"
#include "engine/search/repetition_listing.h"
#include "engine/search/probes/safe_checking_move.h"
#include "engine/search/make_move/make_move_white.h"
#include "board/attack_lists.h"
#include "engine/heuristics/blockades/blockade_squares.h"
#include "engine/heuristics/blockades/holding_move.h"
#include "engine/heuristics/routes/king_path_searches.h"
#include "engine/heuristics/material_gain/material_gain_searches.h"
#include "engine/heuristics/predicates/route_escape_checks.h"
#include "board/blockade_predicates.h"
#include "board/capture_values.h"
#include "engine/heuristics/routes/black_king_route.h"
#include "engine/heuristics/mobility/black_spare_moves.h"
#include "engine/search/probes/capture_on_square.h"
#include "engine/heuristics/checks/checking_lines.h"
#include "engine/heuristics/king_zone/edge_king_checks.h"
#include "engine/heuristics/king_zone/evaluation_counts.h"
#include "engine/heuristics/material_gain/line_probes.h"
#include "engine/heuristics/king_zone/queen_access.h"
#include "engine/heuristics/auxiliary_searches/retreat_answers.h"
#include "engine/heuristics/verdict/small_verdict_predicates.h"
#include "engine/heuristics/checks/uncapturable_check_list.h"
#include "engine/heuristics/mobility/useful_black_moves.h"

namespace {

// Feeds positions from random games to the auxiliary searches and looks for two kinds of failure:
// a position left changed, and an answer that the legal moves contradict. The Ask functions mostly
// discard the answers, since running the operations is the point, and their callers compare a
// snapshot taken beforehand. Guards on the man, the side to move and the kings select which
// operations a position is given. Two further walks compare the safe-check and black-mobility
// answers with results built from move generation. Counters at the end of each test ensure that
// enough was really visited.
constexpr int kPositions = 2500;

void AskEveryOperation(TChessboard& b)
{
    // Squares are numbered file + 8 * rank from White's side, so 35 splits into file 35 % 8 = 3
    // and rank 35 / 8 = 4, which is d5.
    for (int s = 0; s < 64; ++s) {
        const BYTE man = b.m_aBoard[s];
        switch (man) {
        case WHITE_BISHOP: (void)IsWhiteBishopLockedIn(b, s); break;
        case WHITE_KNIGHT: (void)IsWhiteKnightLockedIn(b, s); break;
        case WHITE_ROOK: (void)IsWhiteRookLockedIn(b, s); break;
        default: break;
        }
        (void)IsBandBelowSquareClearForWhite(b, s % 8, s / 8);
        (void)CanBlackManMove(b, s % 8, s / 8);
        if (IsWhitePiece(man)) {
            (void)HasWhiteFigureDirectionalMove(b, s);
            (void)CanWhitePieceWinBlackFigure(b, s);
        }
        if (IsBlackPiece(man)) {
            (void)HasBlackManSafeMove(b, s);
            (void)CountSafeMovesOfBlackMan(b, s);
        }
        // The useful-move tests are asked only when Black is to move, unlike the safe-move tests
        // above, which are asked for either side.
        if (IsBlackPiece(man) && !b.IsWhiteToMove()) {
            (void)HasUsefulBlackMoveFromSquare(b, s, false);
            (void)HasUsefulBlackMoveFromSquare(b, s, true);
            (void)HasUsefulBlackMoveFromSquareNoEnPriseTest(b, s, false);
        }
    }
    (void)CountUsefullyMobileBlackMen(b);
    (void)CountMobileWhiteMen(b);
    (void)CountMobileBlackFiguresUpToTwo(b);
    (void)IsWhiteKingExposedToUncapturableChecks(b);
    (void)CountBlackFiguresWithUsefulMoves(b);
    if (b.IsWhiteToMove())
        (void)CanWhiteForcePromotion(b);
    TMove out[1];
    (void)ListWhiteMovesByRepetitionTest(b, out);
    TSquareList65 list;
    (void)CountUsefullyMobileWhitePieces(b, &list);
}

// The first black man other than the king, or -1.
int FirstBlackMan(const TChessboard& b)
{
    // Scans from a1 upwards, so among several men the one on the lowest rank is returned, and on
    // that rank the one nearest the a-file.
    for (int s = 0; s < 64; ++s)
        if (IsBlackPiece(b.m_aBoard[s]) && b.m_aBoard[s] != BLACK_KING)
            return s;
    // A bare black king gives -1, which is no index into the board; callers must test for it
    // before they use the result.
    return -1;
}

// The cheap square tests on every square; the searches on every `stride`-th
// position only (the index counts the positions visited).
int AskBlockadeRouteAndMaterialOperations(TChessboard& b, int index)
{
    // Counts the positive answers of four searches only: the three material and checking searches
    // for White, and the reply search for Black. The caller uses the sum to see that they
    // sometimes succeed.
    int yes = 0;
    for (int s = 0; s < 64; ++s) {
        TSquareList24 controlled;
        CollectSquaresControlledByMan(b, s, controlled);
        BYTE attackers[kMaxAttackListEntries];
        // The count and the list belong together: the picker below is handed both, so it reads
        // only the entries filled for this square.
        const BYTE n = b.ListWhiteAttackersMarkPinnedWithXRays(s % 8, s / 8, attackers);
        (void)PickCheapestUsableAttacker(b, n, attackers, s);
        TMove promotions[3];
        if (b.m_aBoard[s] == WHITE_PAWN)
            (void)GenerateWhiteQueenPromotions(b, promotions, s);
        // The goal is one rank below the man, or one above when he stands on the first rank, so it
        // stays on the board: 20 gives 12, while 5 gives 13.
        if (IsBlackPiece(b.m_aBoard[s]) && b.m_aBoard[s] != BLACK_KING) {
            (void)HasFreeSquareAroundBlackManPath(b, s, s >= 8 ? s - 8 : s + 8);
            // Pawns cannot stand on the first or last rank, so squares 8 to 55 cover them all. The
            // count test saves the scan when there are none.
            if (b.m_aBoard[s] == BLACK_KNIGHT && b.m_nWhitePawns > 0)
                for (int p = 8; p < 56; ++p)
                    if (b.m_aBoard[p] == WHITE_PAWN)
                        (void)CanBlackKnightCatchPawn(b, s, p % 8, p / 8, NO_SQUARE);
        }
    }
    const int king = b.WhiteKingSquare();
    // The goal is the king's square mirrored through the centre of the board: a king on e1, square
    // 4, is sent to 63 - 4 = 59, which is d8. It always differs from the start, because 63 is odd.
    if (king >= 0) {
        TKingPathCaches caches;
        caches.Reset(0xFF);
        BYTE path[kKingPathCapacity] = {};
        // The path starts with the king's own square, and the length 1 passed to both searches
        // says that only this entry is filled.
        path[0] = static_cast<BYTE>(king);
        (void)FindWhiteKingPathToSquare(b, 1, path, king, 63 - king, caches);
        // Both searches share one cache object, so it is reset again before the second, this time
        // with a different value.
        caches.Reset(1);
        (void)FindSafeWhiteKingRoute(b, 1, path, king, 63 - king, caches);
    }
    // Everything below runs for indices 0, 5, 10 and so on, about 500 of 2500 positions; the
    // caller's count starts at 0, so the first position is included.
    if (index % 5 != 0)
        return yes;
    const int man = FirstBlackMan(b);
    TMove moves[kMaxMoves];
    if (b.IsWhiteToMove()) {
        const BYTE count = GenerateLegalWhiteMoves(b, moves);
        for (BYTE i = 0; i < count; ++i)
            (void)DoesWhiteMoveAttackSquare(b, moves[i], b.BlackKingSquare());
        if (b.m_chWhiteKingChecker != NO_CHECKER && man >= 0)
            (void)GenerateWhiteRouteMovesOutOfCheck(b, man, man >= 8 ? man - 8 : man + 8, moves);
        yes += CanWhiteKeepCheckingSafely(b, 3) ? 1 : 0;
        yes += CanWhiteForceGainOfAllBlackFigures(b, 3, 3, 0) ? 1 : 0;
        yes += CanWhiteForceMaterialGainAbovePawn(b, 3, 3, 0) ? 1 : 0;
        // Without a legal move there is no moves[0] to ask about, hence the count test. The ply
        // limit keeps this look at all replies to shallow positions.
        if (count > 0 && b.m_shPliesLeft <= 5)
            (void)DoesWhiteMoveHoldAgainstAllReplies(b, moves[0].from, moves[0].to, -1);
    } else {
        yes += HasBlackReplyEscapingShortMateExcept(b, -1, -1) ? 1 : 0;
        if (man >= 0)
            (void)HasBlackManUnpunishedMove(b, man, false);
    }
    // A difference of 16 is two ranks, as in a pawn's double step from e7 (52) to e5 (36). The man
    // is not looked at, so a rook that went two ranks is passed on too. The test on from keeps out
    // a last move that does not start on the board.
    if (b.m_LastMove.from < 64 && std::abs(b.m_LastMove.to - b.m_LastMove.from) == 16) {
        BYTE squares[2];
        (void)ListEnPassantCapturers(b, b.m_LastMove, squares);
    }
    // The first two calls name the man's own square as both his place and his goal, so they are
    // exercised without a real change of position.
    if (man >= 0) {
        TSquareList24 collected, excluded, recorded, protectedSquares;
        (void)HasQuickMateWithManMoved(b, man % 8, man / 8, man % 8, man / 8);
        (void)CanWhiteWinManAfterRelocation(b, man % 8, man / 8, man, man);
        // Nested in the every-fifth branch, this holds for indices 0, 25, 50 and so on: one in
        // five of the positions that get here, about 100 in a full walk.
        if (index % 25 == 0) {
            (void)TestSquareAndNeighboursForWhiteLines(b, man % 8, man / 8, collected, excluded, recorded, protectedSquares);
            (void)FloodSquaresReachableByBlackCaptures(b, man % 8, man / 8, collected, excluded);
        }
    }
    return yes;
}

// The small tests, checks, probes and routes of the second share of the
// auxiliary sub-searches.
void AskTheSmallTests(TChessboard& b)
{
    const int king = b.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        const BYTE man = b.m_aBoard[s];
        const int f = s % 8, r = s / 8;
        (void)CanBlackCaptureOnSquare(b, f, r);
        (void)CanWhiteQueenReachSquareOnFile(b, f, r, b.m_byWhiteQueenSquare);
        (void)CanWhiteQueenReachSquareOnRank(b, f, r, b.m_byWhiteQueenSquare);
        (void)CountLineObstacles(b, f, r, king % 8, king / 8);
        switch (man) {
        case BLACK_ROOK: (void)CanBlackRookMoveTwice(b, f, r); break;
        case BLACK_BISHOP: (void)CanBlackBishopMoveTwice(b, f, r); break;
        case BLACK_QUEEN: (void)CanBlackQueenMoveTwice(b, f, r); break;
        default: break;
        }
        if (IsBlackPiece(man) && PieceType(man) == TYPE_PAWN) {
            (void)IsBlackPawnBlockedForever(b, f, r);
            (void)GetBlackKingRouteLength(b, king, s, nullptr);
            BYTE rating[2];
            // A pawn on the second rank may promote straight ahead or to either side, and the file
            // test drops the squares beyond the edge: from a2 only a1 and b1 are rated. The side
            // squares are asked about whether or not there is anything to take.
            for (const int side : {-1, 0, 1})
                if (r == 1 && f + side >= 0 && f + side < 8)
                    RateBlackPromotionSquare(b, rating, f, r, f + side, 0);
        }
        if (IsBlackPiece(man) && !b.IsWhiteToMove()) {
            (void)HasBlackManRelievingMove(b, s, PieceType(man) == TYPE_PAWN);
            (void)IsPromotedBlackPieceWithinLimit(b, s);
        }
    }
    (void)CountBlackDefendersAroundKing(b);
    (void)CountWhiteMajorsOnBlackKingLines(b);
    (void)CanWhitePawnPromoteAgainstBareKing(b);
    // One buffer serves all the listings in turn. Each may write over the one before, since
    // nothing here reads the moves back.
    TMove out[kMaxMoves];
    (void)ListUncapturableChecksWithoutRepetition(b, out);
    (void)IsRetreatRepetition(b);
    // The searches for a white check need White to move, and those over Black's replies need Black
    // to move, so each position gets only its own half.
    if (b.IsWhiteToMove()) {
        for (int file = 0; file < 8; ++file)
            (void)IsBackRankSquareFreeOfBlackGuard(b, file);
        (void)ListUncapturableChecksUpToTwo(b, out);
        (void)FindCheckWithSingleAnswer(b, out[0]);
        (void)SearchCheckingLineSimple(b, 3);
        (void)SearchCheckingLineWithSingleReplies(b, 3);
        (void)FindCheckAnsweredOnlyByRetreats(b, out);
    } else {
        (void)ClassifyBlackReplyCount(b);
        (void)DoAllBlackRepliesAllowMateWithinTwo(b);
        (void)FindSingleBlackDefence(b, out[0]);
    }
}

int FirstBlackQueen(const TChessboard& b)
{
    for (int s = 0; s < 64; ++s)
        if (b.m_aBoard[s] == BLACK_QUEEN)
            return s;
    // No queen is reported as 255, not as the -1 of FirstBlackMan, and the caller passes it on
    // without a test.
    return 255;
}

// The recursive searches, kept short: a key square next to the black king.
void AskRecursiveSearches(TChessboard& b)
{
    TSearchContext& ctx = *b.m_pSearchContext;
    const int king = b.BlackKingSquare();
    // The key square is the one below the black king, or above him when he stands on the first
    // rank: a king on g8 (62) gives g7 (54).
    ctx.m_preEvaluationState.SetKeySquare(static_cast<signed char>(king >= 8 ? king - 8 : king + 8));
    TMove moves[kMaxMoves];
    TMoveTreeLevel tree;
    TChessboard target = b;
    // Flipping one bit of the a1 entry makes the target differ from the current board, so the
    // manoeuvre is never asked for a position that already stands.
    target.m_aBoard[0] ^= 1;
    if (b.IsWhiteToMove()) {
        const BYTE n = ListWhiteForcingMoves(b, 0, moves);
        (void)AddThreateningCapturesOnSquare(b, FirstBlackQueen(b), n, moves);
        // Refills the same array from its start, so the forcing moves and their count n no longer
        // apply; the ordering below must use the new count.
        const BYTE count = GenerateAllWhiteMovesInOrder(b, moves);
        (void)OrderWhiteMovesByCheck(b, moves, count);
        (void)FindForcedLineToKeySquare(b, 2);
        (void)FindForcedLineToKeySquareGuardPawn(b, 2);
        (void)FindForcedLineToKeySquareQueenVsRook(b, 2);
        (void)IsMateWithTrackedSquare(b, 3, static_cast<BYTE>(king), 0xFF);
        (void)IsMateWithTrackedSquareCaptureRule(b, 3, static_cast<BYTE>(king), 0xFF);
        (void)SearchQueenManoeuvreAgainstAllReplies(b, 3, tree, target, false, true);
        // A position at the root of the game has no ancestor to pass in, so the test is left out
        // there.
        if (b.m_pParent != nullptr)
            (void)IsShortMateAfterBlackPassInAncestor(b, *b.m_pParent);
    } else {
        (void)IsStrongCheck(b);
        // With Black to move, the last move is White's, and its destination replaces the square
        // near the king as the key square for the two searches below.
        ctx.m_preEvaluationState.SetKeySquare(static_cast<signed char>(b.m_LastMove.to));
        (void)DoAllBlackRepliesAllowQuickMate(b);
        (void)SearchQueenManoeuvreAgainstAllReplies(b, 2, tree, target, true, true);
    }
    // The key square lives in the search context, which the board only points to, so it would
    // outlast this call. It is set to -1, outside the range 0 to 63.
    ctx.m_preEvaluationState.SetKeySquare(-1);
}

// A legal move of the man on s that checks the black king, by the man itself
// for a queen, and lands on a square Black does not attack with the man lifted.
bool BruteForceSafeCheck(TChessboard& b, int s)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(b, moves);
    const int king = b.BlackKingSquare();
    for (BYTE i = 0; i < count; ++i) {
        if (moves[i].from != s)
            continue;
        TChessboard* child = PrepareChildSlot(b);
        // A copy is played on the child, so moves[i] and the position b both stay as they were for
        // the tests that follow.
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move))
            continue;
        // Any white attack on the king counts here, so a move that uncovers a check from another
        // man is accepted as well.
        if (!child->IsSquareAttackedByWhite(king % 8, king / 8))
            continue;
        // A queen has to give the check from her new square. The type is read from b, before the
        // move, so a pawn that promotes is still treated as a pawn and this test does not apply to
        // him.
        if (PieceType(b.m_aBoard[s]) == TYPE_QUEEN && !DoesPieceAttackSquare(*child, king, moves[i].to))
            continue;
        // Lifting the man opens the lines he blocked: a white rook that goes from e4 to e1 in
        // front of a black rook on e8 is still attacked on e1. The lift must end with each pass,
        // because the next one reads the man on s again.
        TSquareLift lift(b, s);
        if (!b.IsSquareAttackedByBlack(moves[i].to % 8, moves[i].to / 8))
            return true;
    }
    return false;
}

} // namespace

TEST(AuxiliarySubsearchesProperty, OperationsLeaveThePositionAndItsAncestorsAsTheyWere)
{
    int visited = 0;
    positionwalk::Walk(kPositions, 40, [&](TChessboard& b) {
        // One snapshot serves all three groups, so each comparison also covers the groups before
        // it. Comparing after each group shows which of them first left a change.
        const TPositionSnapshot before(b);
        AskEveryOperation(b);
        ASSERT_TRUE(before.Matches(b)) << b.GetFENString(false);
        AskTheSmallTests(b);
        ASSERT_TRUE(before.Matches(b)) << b.GetFENString(false);
        AskRecursiveSearches(b);
        ASSERT_TRUE(before.Matches(b)) << b.GetFENString(false) << ": the recursive searches";
        // A failed ASSERT_TRUE returns from the lambda before this line, so only positions that
        // passed all three comparisons are counted.
        ++visited;
    });
    EXPECT_GE(visited, kPositions);
}

TEST(AuxiliarySubsearchesProperty, BlockadeRouteAndMaterialSearchesLeaveThePositionAsItWas)
{
    int visited = 0, yes = 0;
    positionwalk::Walk(kPositions, 43, [&](TChessboard& b) {
        const TPositionSnapshot before(b);
        // visited doubles as the index and is raised only afterwards, so it numbers the positions
        // from 0 and decides which of them get the searches.
        yes += AskBlockadeRouteAndMaterialOperations(b, visited);
        ASSERT_TRUE(before.Matches(b)) << b.GetFENString(false);
        ++visited;
    });
    EXPECT_GE(visited, kPositions);
    // The searches find something now and then, so they ran beyond their first test.
    EXPECT_GT(yes, 0);
}

TEST(AuxiliarySubsearchesProperty, SafeCheckingMoveAgreesWithTheLegalMoves)
{
    int compared = 0, checks = 0;
    positionwalk::Walk(kPositions, 41, [&](TChessboard& b) {
        // The brute force splits the black king's square into file and rank, so a position without
        // that king cannot be asked about.
        if (!b.IsWhiteToMove() || b.BlackKingSquare() < 0)
            return;
        for (int s = 0; s < 64; ++s) {
            if (!IsWhitePiece(b.m_aBoard[s]))
                continue;
            const bool bAnswer = HasWhiteFigureDirectionalMove(b, s);
            ASSERT_EQ(bAnswer, BruteForceSafeCheck(b, s)) << b.GetFENString(false) << " man on " << s;
            // Counts men rather than positions, so one position adds as many comparisons as White
            // has men on the board.
            ++compared;
            checks += bAnswer ? 1 : 0;
        }
    });
    EXPECT_GE(compared, kPositions);
    // Agreement on no for every man would prove little, so at least one safe check must have been
    // found.
    EXPECT_GT(checks, 0);
}

TEST(AuxiliarySubsearchesProperty, BlackManMovesAgreesWithTheLegalMoves)
{
    int compared = 0;
    positionwalk::Walk(kPositions, 42, [&](TChessboard& b) {
        // In check, the legal moves shrink to those that answer it, so the comparison is kept to
        // positions where Black is not in check.
        if (b.IsWhiteToMove() || b.m_chBlackKingChecker != NO_CHECKER)
            return;
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(b.m_aBoard[s]))
                continue;
            TMove moves[kMaxMovesPerMan];
            // The generator fills moves and returns their number before the filter is entered, and
            // the filter then works on that same array. Only whether any legal move is left
            // matters, so a pinned man with moves but no legal one must give false.
            const bool bLegal = b.FilterLegalBlackMoves(moves, b.GenerateBlackPieceMoves(s, moves)) != 0;
            ASSERT_EQ(CanBlackManMove(b, s % 8, s / 8), bLegal) << b.GetFENString(false) << " man on " << s;
            ++compared;
        }
    });
    EXPECT_GE(compared, kPositions);
}
