// The route filter's tests, the rook-win, target-position and pawn-guard
// tests, and the pre-evaluation's probes, measures and promotion tests over a
// few thousand legal positions of random games from the fixture positions:
// none changes the position it is asked about, the stack slots of its
// ancestors or the side-stack index; the check test agrees with the position
// after the move, and the unmasking king steps never take a white man.
#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/capture_safety.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_lists.h"
#include "board/target_position.h"
#include "board/white_move_checks.h"
#include "engine/ordering/evaluator/strong_check_predicates.h"
#include "engine/ordering/pretests/king_zone_measures.h"
#include "engine/ordering/pretests/line_measures.h"
#include "engine/ordering/pretests/preevaluation_probes.h"
#include "engine/ordering/pretests/promotion_predicates.h"
#include "engine/ordering/pretests/rook_target_pawn.h"
#include "engine/ordering/shared/rook_win_search.h"
#include "engine/heuristics/predicates/route_filter_checks.h"
#include "engine/search/short_mates/target_position_search.h"
#include "engine/search/make_move/make_move_white.h"
#include "support/brute_force_mate.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"

namespace {

// The number of positions requested from the walk, and also the lower bound for the counters
// checked after it.
constexpr int kPositions = 2500;

// The answers are thrown away: the caller compares the board with a snapshot afterwards, so what
// matters is that each measure runs on many kinds of position, with either side to move.
void AskTheSquareMeasures(TChessboard& b)
{
    (void)GetBlackKingEdgeSide(b);
    (void)CountWhiteAttacksOnBlackKingField(b);
    (void)CountAllWhiteAttacksAroundBlackKing(b);
    (void)HasBlackPawnBesideKingSafeMove(b);
    (void)HasSafeSeventhRankPawnPush(b);
    const int king = b.BlackKingSquare(), white = b.WhiteKingSquare();
    // A negative square means that the king is missing. It must not reach the divisions below,
    // which would turn it into a false file and rank.
    if (king >= 0 && white >= 0) {
        (void)FindSquareNotAttackedByBlackBetween(b, white, king);
        (void)CanWhiteCoverSquaresBetween(b, white % 8, white / 8, king % 8, king / 8);
        (void)DoesWhiteAttackFileSegment(b, 0, 7, king / 8, white);
    }
    // Every square is asked about, whether empty or occupied, so the measures also meet squares
    // that hold no man of the kind they look for.
    for (int s = 0; s < 64; ++s) {
        const int f = s % 8, r = s / 8;
        (void)IsSquareOffBlackKingAlongEdge(b, s);
        (void)IsSquareFarFromBlackKingAlongEdge(b, s);
        (void)CountBlackPawnsNearSquare(b, s);
        (void)HasWhitePawnBelowSquare(b, f, r);
        (void)EvaluateRookLinesThroughSquare(b, f, r);
        (void)CountRaySquaresFreeOfBlackGuard(b, f, r, 1, 1);
        (void)CanSwingToBlackFigureBesideKing(b, s);
        (void)CanBlackFigureReachKingZone(b, f, r);
        (void)IsRecentlyPromotedBlackPiece(b, s);
        (void)IsUndefendedRecordedFigureNextTo(b, s);
        (void)IsBlockedFigureStillListed(b, s);
        (void)FindRookTargetPawnAbove(b, s);
        (void)CanBlackPawnGuardSquare(b, s);
        const BYTE man = b.m_aBoard[s];
        if (PieceType(man) == TYPE_BISHOP)
            (void)CanBishopStepToInnerSquare(b, s);
        // The queen's square is passed on as a board index, so both the count and the range below
        // 64 are tested first.
        if (man == BLACK_BISHOP && b.m_nWhiteQueens > 0 && b.m_byWhiteQueenSquare < 64)
            (void)GetDiagonalDistanceFromBlackKingZone(b, s, b.m_byWhiteQueenSquare);
    }
}

// The searches, on every `stride`-th position only.
int AskTheSearches(TChessboard& b, int index)
{
    // Adds up the positive answers. The sum has no meaning of its own; the test merely needs it to
    // end above zero.
    int yes = 0;
    TMove moves[kMaxMoves];
    // The target is the position one move earlier, or the position itself at the root. It is held
    // as a copy, so it stays the same while the searches work.
    const TChessboard target = b.m_pParent != nullptr ? *b.m_pParent : b;
    if (b.IsWhiteToMove()) {
        yes += HasSafeCheckingCapture(b, NO_SQUARE) ? 1 : 0;
        const BYTE count = GenerateLegalWhiteMoves(b, moves);
        // The discovered-check probe reads its candidates from the context, so the legal moves are
        // offered just before it and withdrawn straight after, before the other searches run.
        b.m_pSearchContext->m_handOver.OfferMoves(moves, count);
        yes += HasSafeDiscoveredCheckByKingMove(b, NO_SQUARE, 0) ? 1 : 0;
        b.m_pSearchContext->m_handOver.ForgetHandedMoves();
        // The remainders thin out the costly searches. Index 42 is divisible by 2, 3 and 7 and
        // qualifies for all three groups of this branch, while index 25 qualifies for none.
        if (index % 3 == 0)
            yes += CanWhiteWinBlackRook(b, 2) ? 1 : 0;
        // The short search's quicker-mate fallback searches the plies left in full.
        if (index % 7 == 0 && b.m_shPliesLeft <= 5)
            yes += CanForceTargetPosition(b, 1, target, {}) ? 1 : 0;
        // Without a black king the square falls back to 0, so the arithmetic below still starts
        // from a valid index.
        const int man = b.BlackKingSquare() >= 0 ? b.BlackKingSquare() : 0;
        for (BYTE i = 0; i < count && index % 2 == 0; ++i) {
            // Picks a square one rank from the king and then a neighbour on the same rank, without
            // leaving the board. King on 60 gives 52 and 51; king on 4 gives 12 and 11; king on 8
            // gives 0, where the neighbour becomes 1 because 0 has none on its lower side.
            const int s = man >= 8 ? man - 8 : man + 8;
            yes += DoesWhiteMovePinBlackMan(b, moves[i], s, s % 8 == 0 ? s + 1 : s - 1) ? 1 : 0;
            yes += IsPinningMoveRefuted(b, moves[i], s, s % 8 == 0 ? s + 1 : s - 1) ? 1 : 0;
        }
    } else {
        yes += DoAllBlackRepliesLoseRook(b, 2) ? 1 : 0;
        yes += DoAllBlackRepliesLeaveWhiteAhead(b) ? 1 : 0;
        yes += CanBlackPawnGuardStoredQueenSquare(b) ? 1 : 0;
        const BYTE count = GenerateLegalBlackMoves(b, moves);
        // At most the first four legal replies are tried, which bounds the cost of the mate search
        // inside the loop.
        for (BYTE i = 0; i < count && i < 4; ++i) {
            (void)HasWhiteFigureDirectionalMoveAfterBlackMove(b, moves[i].to, moves[i]);
            if (index % 5 == 0)
                yes += CanWhiteMateByChecksAfterBlackMove(b, moves[i]) ? 1 : 0;
            (void)DoesEveryBlackMoveOntoSquareAllowPromotion(b, moves[i].to);
        }
        if (index % 7 == 0 && b.m_shPliesLeft <= 4)
            yes += CanForceTargetPosition(b, 2, target, {}) ? 1 : 0;
    }
    // From here on the questions do not depend on the side to move, so they are asked for both.
    TSquareList24 whiteOff{}, blackOff{};
    (void)CollectWhiteMenOffTarget(b, target, {}, whiteOff);
    (void)CollectBlackMenOffTarget(b, target, {}, blackOff);
    (void)MatchesTargetPosition(b, target, {});
    // The promotion test gets its own copy of the board, so what it does to that board does not
    // reach b.
    TChessboard scratch = b;
    (void)CanAnyWhitePawnPromoteInTime(scratch);
    return yes;
}

// The move gives check in the position after it; a queen move only when the
// queen itself attacks the black king.
bool BruteForceGivesCheck(const TChessboard& b, const TMove& move)
{
    // The move is played in the child slot and from a copy, which leaves both b and the caller's
    // move as they were.
    TChessboard* after = perft::ChildSlot(b);
    TMove played = move;
    if (!bruteforce::MakeMove(*after, played))
        return false;
    const int king = after->BlackKingSquare();
    // The moving man is looked up on the board before the move, since its starting square is
    // vacated afterwards. A queen that merely uncovers a rook's check gives false here, while a
    // pawn promoting to a queen is still a pawn on b and takes the general test below.
    if (b.m_aBoard[move.from] == WHITE_QUEEN)
        return DoesPieceAttackSquare(*after, king, move.to);
    return bruteforce::IsAttackedByWhite(*after, king);
}

} // namespace

TEST(PreevaluationServicesProperty, TestsAndSearchesLeaveThePositionAndItsAncestorsAsTheyWere)
{
    int visited = 0, yes = 0;
    positionwalk::Walk(
        kPositions, 47,
        [&](TChessboard& b) {
            // One snapshot serves both comparisons, and the suffix of the failure message tells
            // whether the measures or the searches made the change.
            const TPositionSnapshot before(b);
            AskTheSquareMeasures(b);
            ASSERT_TRUE(before.Matches(b)) << b.GetFENString(false) << ": the measures";
            yes += AskTheSearches(b, visited);
            ASSERT_TRUE(before.Matches(b)) << b.GetFENString(false) << ": the searches";
            // A failed assertion leaves the callback before this line, so visited counts just the
            // positions that passed both comparisons. It also serves as the index that spreads the
            // searches.
            ++visited;
        },
        8);
    EXPECT_GE(visited, kPositions);
    // If every search had answered no, the run would have shown little about their successful
    // paths, so at least one yes is required.
    EXPECT_GT(yes, 0);
}

TEST(PreevaluationServicesProperty, TheCheckTestAgreesWithThePositionAfterTheMove)
{
    int compared = 0, checks = 0;
    positionwalk::Walk(kPositions, 48, [&](TChessboard& b) {
        // The comparison needs White to move and a black king that can be checked; other positions
        // are passed over.
        if (!b.IsWhiteToMove() || b.BlackKingSquare() < 0)
            return;
        TMove moves[kMaxMoves];
        const BYTE count = GenerateLegalWhiteMoves(b, moves);
        for (BYTE i = 0; i < count; ++i) {
            // An ordinary king step changes the file by at most 1, while castling from e to g
            // changes it by 2. Castling moves a rook as well and is left out of the comparison.
            const bool bCastling =
                b.m_aBoard[moves[i].from] == WHITE_KING && std::abs(moves[i].from % 8 - moves[i].to % 8) >= 2;
            if (bCastling)
                continue;
            const bool bAnswer = DoesWhiteMoveGiveCheck(b, moves[i]);
            ASSERT_EQ(bAnswer, BruteForceGivesCheck(b, moves[i]))
                << b.GetFENString(false) << " move " << int(moves[i].from) << "-" << int(moves[i].to);
            ++compared;
            checks += bAnswer ? 1 : 0;
        }
        // The unmasking moves are requested for each square in turn. An empty list is fine; a
        // listed step that ends on a white man is an error.
        for (int s = 0; s < 64; ++s) {
            TMove steps[kMaxMoves];
            const BYTE n = ListWhiteKingMovesUnmaskingLine(b, s % 8, s / 8, steps);
            for (BYTE i = 0; i < n; ++i)
                ASSERT_FALSE(IsWhitePiece(b.m_aBoard[steps[i].to])) << b.GetFENString(false);
        }
    });
    // Positions with Black to move add nothing, so this bound shows that enough moves were really
    // compared, and the next one that some of them gave check.
    EXPECT_GT(compared, kPositions);
    EXPECT_GT(checks, 0);
}
