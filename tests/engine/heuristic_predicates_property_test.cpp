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
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"

namespace {

// The walks' position count also sets their floors: a quarter of it, 625, is the least number of
// positions a comparison test must really have compared.
constexpr int kPositions = 2500;

using TSnapshot = TPositionSnapshot;

// Answers cast to void are asked for only to see whether the question disturbs the board; the
// caller compares snapshots afterwards. The helpers return void because a failing ASSERT returns
// from the function it stands in, so a failure here ends this helper but not the caller's
// remaining checks.
void AskKingZoneCounters(TChessboard& b)
{
    (void)b.CountBlackPiecesAdjacentToBlackKing();
    (void)b.CountBlackPiecesNearBlackKing();
    (void)b.CountBlackPiecesNearBlackKingExclPawns();
    (void)b.CountBlackPawnsNearBlackKing();
    for (int r = 0; r < 8; ++r)
        (void)b.CountMenInBlackKingBox(r);
    (void)b.IsBlackKingRingHeldByBlackMen();
    (void)b.CountWhitePiecesAdjacentToBlackKing();
    (void)b.CountWhitePiecesNearBlackKing();
    (void)b.CountWhitePiecesNearBlackKingWide();
    (void)b.CountWhitePawnsNearBlackKing();
    (void)b.CountWhitePawnsNearBlackKingWide();
    for (int s = 0; s < 64; ++s) {
        ASSERT_LE(b.CountWhiteAttackedSquaresAround(s % 8, s / 8), 8);
        (void)b.SumValueOfListedFiguresNextToSquare(s);
    }
    const BYTE incl = b.CountWhiteAttackersOfBlackKingZoneInclPawns();
    const BYTE excl = b.CountWhiteAttackersOfBlackKingZoneExclPawns();
    const BYTE exclKing = b.CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing();
    // The three counts are nested: leaving out pawns cannot raise the number, and leaving out the
    // king as well can lower it by one at most, since White has one king.
    ASSERT_GE(incl, excl);
    ASSERT_GE(excl, exclKing);
    ASSERT_LE(excl - exclKing, 1);
    TSquareList24 list;
    ASSERT_EQ(b.CollectWhiteAttackersOfBlackKingZoneExclPawnsAndKing(list), exclKing);
    TSquareList24 incl2, excl2;
    // Each call fills its own list, so the result does not depend on which argument is evaluated
    // first.
    ASSERT_GE(b.CollectBlackDefendersOfBlackKingZoneInclPawns(incl2), b.CollectBlackDefendersOfBlackKingZoneExclPawns(excl2));
    // The outer ring is the 5x5 block around the king without its inner 3x3 block, 25 - 9 = 16
    // squares, fewer when the king stands near the edge.
    ASSERT_LE(b.CountFreeSquaresInBlackKingOuterRing(), 16);
    const BYTE open = b.CountWhiteKingUnattackedNeighbours();
    ASSERT_EQ(b.HasWhiteKingUnattackedNeighbour(), open != 0);
    // Only this direction is asserted: a king that can move needs an unattacked neighbour, but an
    // unattacked neighbour is not taken as proof that the king can move.
    if (b.CanWhiteKingMove()) {
        ASSERT_NE(open, 0);
    }
    (void)b.CountBlackPiecesNotListedImmobile();
}

void AskBlackMobility(TChessboard& b, bool bDeep)
{
    // These two answers are capped, not full counts of men. The second is effectively a flag,
    // which CompareWithLegalMoves checks as 1 when some black officer can move and 0 otherwise.
    ASSERT_LE(b.CountBlackPiecesWithSafeMove(), 2);
    ASSERT_LE(b.CountMobileBlackPieces(), 1);
    TSquareList24 list;
    const BYTE mobile = b.CountAndListMobileBlackMen(&list);
    ASSERT_EQ(mobile, list.Count());
    ASSERT_LE(b.CountMobileBlackMen(0), b.CountMobileBlackMen(1));
    (void)b.HasBlackPieceMoveAvoidingMateInOne();
    (void)b.HasBlackPieceAvoidingMateInOne();
    ASSERT_LE(b.CountBlackPiecesAvoidingMateInOne(), 127);
    // The deep questions are put only on request; the calling test asks for them at every fourth
    // count of positions that passed.
    if (bDeep)
        (void)b.HasBlackPieceMoveEscapingShortMate();
    TMove moves[kMaxMoves + 1];
    (void)b.GenerateLegalBlackMoves(moves);
    (void)b.DoAllBlackRepliesAllowMateInOne();
    TMove single;
    ASSERT_LE(b.FindSingleBlackReplyAvoidingMateInOne(single, NO_SQUARE), 2);
    for (int s = 0; s < 64; ++s) {
        (void)b.CanBlackPieceMoveLegally(s % 8, s / 8);
        (void)b.CanBlackKnightMove(s % 8, s / 8);
        (void)b.CanBlackReachSquare(s % 8, s / 8);
        if (bDeep && IsBlackPiece(b.m_aBoard[s]))
            (void)b.HasBlackPieceSafeMoveFromSquare(s);
    }
}

void AskMaterialTests(TChessboard& b)
{
    BYTE a = 0, c = 0, d = 0, e = 0;
    b.CountMenByKind(a, c, d, e);
    (void)b.ClassifyWhiteMaterialForHeuristics();
    (void)b.IsWhiteMaterialSufficientForHeuristics();
    (void)b.ComputeWhiteActivityScore();
    (void)b.ComputeBlackActivityScore();
    (void)b.FindBlackPieceAttackedMoreThanDefended(0);
    (void)b.FindBlackPieceAttackedMoreThanDefended(1);
    (void)b.CountAdvancedBlackPawns(false);
    (void)b.CountAdvancedBlackPawns(true);
    (void)b.FindLastWhitePawnSquare();
    ASSERT_LE(b.GetBestBlackPromotionGain(), 17);
    (void)b.HasWhitePawnPromotingInTime();
    (void)b.CountWhitePiecesLockedByBlockedPawns();
    (void)b.IsProtectedBlackPawnBlockedOnSecondRank();
    for (int s = 0; s < 64; ++s) {
        (void)b.ScoreWhiteRookLines(s % 8, s / 8);
        (void)b.ScoreBlackBishopDiagonals(s % 8, s / 8);
        (void)b.HasWhitePawnPromotionThreat(s);
        (void)b.CanWhiteQueenEscape(s);
        if (IsBlackPiece(b.m_aBoard[s]) && PieceType(b.m_aBoard[s]) == TYPE_PAWN)
            (void)b.CanNoWhitePieceStopBlackPawn(s % 8, s / 8);
    }
}

void AskQueenRookAndLines(TChessboard& b)
{
    (void)b.HasMovableWhiteQueen();
    // The start value 9 lies outside the permitted range of 0 to 1, so the assertion after the
    // call also fails if the call leaves the output unwritten.
    BYTE out = 9;
    (void)b.IsWhiteQueenTrapped(out);
    ASSERT_LE(out, 1);
    (void)b.HasNearlyTrappedBlackQueenOrRook();
    TSquareList24 list;
    (void)b.CollectWhiteFiguresWithDirectionalMove(list);
    // A square index splits into column s % 8 and row s / 8. The two line questions at the end of
    // the loop pair each square with its mirror image: 10 is (2, 1), paired with (2, 6) on the
    // same column and (5, 1) on the same row. As 7 is odd, no square is its own mirror image.
    for (int s = 0; s < 64; ++s) {
        if (b.m_aBoard[s] == BLACK_ROOK) {
            ASSERT_LE(b.CountBlackRookSafeDirections(s), 4);
            (void)b.IsBlackRookNearlyTrapped(s);
        }
        if (b.m_aBoard[s] == BLACK_QUEEN) {
            ASSERT_LE(b.CountBlackQueenSafeDirections(s), 8);
        }
        TMove moves[kMaxAttackListEntries];
        (void)b.GenerateBlackCapturesOnSquare(s, moves);
        (void)b.GenerateWhiteCapturesOnSquare(s, moves);
        (void)b.IsWhiteRookOrQueenOnRay(s % 8, s / 8, 1, 0);
        (void)b.IsWhiteBishopOrQueenOnRay(s % 8, s / 8, -1, 1);
        (void)b.AreKnightTargetsAllBlack(s % 8, s / 8, 1);
        (void)b.CanLineBetweenSquaresBeOpened(s % 8, s / 8, s % 8, 7 - s / 8);
        (void)b.CanLineBetweenSquaresBeOpened(s % 8, s / 8, 7 - s % 8, s / 8);
    }
}

void AskConfinement(TChessboard& b)
{
    for (int s = 0; s < 64; ++s) {
        (void)b.IsSquareAttackedByBlockedBlackFigure(s);
        ASSERT_LE(b.CountSafeSquaresForBlackKingAround(s % 8, s / 8), 8);
        const BYTE man = b.m_aBoard[s];
        // The confinement tests are asked only about black queens, rooks, bishops and knights;
        // empty squares, white men, pawns and the king are passed over.
        if (!IsBlackPiece(man) || PieceType(man) <= TYPE_PAWN || man == BLACK_KING)
            continue;
        for (BYTE k = 0; k < 2; ++k)
            for (BYTE d = 0; d < 2; ++d)
                (void)b.IsBlackFigureStillBlocked(s, k, d);
        // The lists and the counter are declared inside the loop so that each man starts with
        // empty ones and nothing carries over from the previous square.
        TSquareList24 visited, guards;
        BYTE counter = 0;
        if (man == BLACK_QUEEN)
            (void)b.IsBlackQueenStillBlocked(s % 8, s / 8, visited, guards);
        if (man == BLACK_ROOK)
            (void)b.IsBlackRookStillBlocked(s % 8, s / 8, counter, guards);
        if (man == BLACK_BISHOP)
            (void)b.IsBlackBishopStillBlocked(s % 8, s / 8, counter, guards, 1);
    }
}

// Black to move after a real move, out of check (the single-man mobility reads
// pins but not the check): the brute force reads the legal moves.
bool CompareWithLegalMoves(TChessboard& b)
{
    // False means the position was not compared, and the calling test leaves it out of its total.
    // Failed expectations do not change the result: a position that was compared returns true even
    // if it disagreed.
    if (b.IsWhiteToMove() || b.m_LastMove.IsNull() || b.m_chBlackKingChecker != NO_CHECKER)
        return false;
    TMove legal[kMaxMoves];
    const int n = GenerateLegalBlackMoves(b, legal);
    // A set of origin squares counts men, not moves: a knight with five legal moves enters once,
    // so the size can be checked against the number of mobile men.
    std::set<int> movers;
    for (int i = 0; i < n; ++i)
        movers.insert(legal[i].from);
    for (int s = 0; s < 64; ++s)
        if (IsBlackPiece(b.m_aBoard[s])) {
            EXPECT_EQ(b.CanBlackPieceMoveLegally(s % 8, s / 8), movers.count(s) != 0) << b.GetFENString(false) << " " << s;
        }
    EXPECT_EQ(b.CountAndListMobileBlackMen(nullptr), static_cast<BYTE>(movers.size())) << b.GetFENString(false);
    bool bOfficerMoves = false;
    // Pawns and the king do not count as officers here. One mobile officer is enough, and further
    // ones leave the expected answer at 1.
    for (int m : movers)
        bOfficerMoves |= PieceType(b.m_aBoard[m]) > TYPE_PAWN && PieceType(b.m_aBoard[m]) != TYPE_KING;
    EXPECT_EQ(b.CountMobileBlackPieces(), bOfficerMoves ? 1 : 0) << b.GetFENString(false);
    TMove member[kMaxMoves + 1];
    EXPECT_EQ(b.GenerateLegalBlackMoves(member), n);
    for (int t = 0; t < 64; ++t) {
        const BYTE victim = b.m_aBoard[t];
        // Only squares holding a white man other than the king are targets. An en passant capture
        // lands on an empty square, so it is not compared here.
        if (!IsWhitePiece(victim) || victim == WHITE_KING)
            continue;
        std::set<int> takers;
        // Captures by the black king are left out of the expected set, so the generator must not
        // list them either; a change that added them would fail the comparison.
        for (int i = 0; i < n; ++i)
            if (legal[i].to == t && b.m_aBoard[legal[i].from] != BLACK_KING)
                takers.insert(legal[i].from);
        TMove captures[kMaxAttackListEntries];
        const BYTE c = b.GenerateBlackCapturesOnSquare(t, captures);
        // Comparing sets of origin squares ignores order and repeats: a pawn that captures with
        // promotion has several moves but counts as one taker.
        std::set<int> listed;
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
        // The child slot is prepared anew for each candidate, because the previous one was played
        // out on it. The move is copied first, so the list entry stays as generated.
        TChessboard* child = PrepareChildSlot(b);
        TMove move = moves[i];
        if (!perft::Make(*child, move))
            continue;
        TMove replies[kMaxMoves];
        // The check is required before the reply count matters: no replies without a check is
        // stalemate and must not count as mate.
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
        TChessboard* child = PrepareChildSlot(b);
        TMove move = replies[i];
        // A reply that cannot be made counts against the claim, whereas BruteForceMateInOne merely
        // passes over such a move. One reply without a mating answer settles the result as false.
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
        // The snapshot is taken once, before the first group, and compared after each one, so the
        // message names the group that first changed something. An ASSERT here leaves only this
        // callback, and a position that fails one is not counted.
        const TSnapshot before(b);
        AskKingZoneCounters(b);
        ASSERT_TRUE(before.Matches(b)) << "king zone " << b.GetFENString(false);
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
    // The comparison skips many positions, such as those with White to move or Black in check;
    // without this floor the test could pass having compared next to nothing.
    EXPECT_GE(compared, kPositions / 4) << compared;
}

TEST(HeuristicPredicatesProperty, QueenRemovalAndWrongBishopMarkerChangeOnlyWhatTheySay)
{
    positionwalk::Walk(500, 24, [&](TChessboard& b) {
        TChessboard marked = b;
        marked.UpdateWrongBishopMarker(b.m_nWhiteQueens + b.m_nWhiteRooks + b.m_nWhiteBishops + b.m_nWhiteKnights);
        // The position bits are put back before the byte comparison, so it passes only if the
        // marker update changed nothing outside that field.
        marked.m_wPositionBits = b.m_wPositionBits;
        ASSERT_EQ(std::memcmp(&marked, &b, sizeof marked), 0);
        TChessboard copy = b;
        const BYTE square = copy.RemoveWhiteQueen();
        // Without a queen to remove the copy must stay identical byte for byte. Otherwise the
        // returned square held a queen before and is empty now, and the count falls by exactly
        // one, for example from 2 to 1 when White has two.
        if (square == NO_SQUARE) {
            ASSERT_EQ(std::memcmp(&copy, &b, sizeof copy), 0);
            return;
        }
        ASSERT_EQ(b.m_aBoard[square], WHITE_QUEEN);
        ASSERT_EQ(copy.m_aBoard[square], PIECE_EMPTY);
        ASSERT_EQ(copy.m_nWhiteQueens + 1, b.m_nWhiteQueens);
    });
}

TEST(HeuristicPredicatesProperty, AllRepliesAllowingMateInOneAgreesWithTheLegalMoves)
{
    int compared = 0, mates = 0;
    positionwalk::Walk(kPositions, 25, [&](TChessboard& b) {
        // The question spans a black reply and White's mating move, two plies, so positions with
        // fewer left are not compared.
        if (b.IsWhiteToMove() || b.m_shPliesLeft < 2)
            return;
        const bool bAnswer = b.DoAllBlackRepliesAllowMateInOne();
        ASSERT_EQ(bAnswer, BruteForceAllRepliesAllowMateInOne(b)) << b.GetFENString(false);
        ++compared;
        mates += bAnswer ? 1 : 0;
    });
    EXPECT_GE(compared, kPositions / 4) << compared;
    // At least one position must answer true; otherwise agreement would have been shown only for
    // the negative answer.
    EXPECT_GT(mates, 0);
}
