// The heuristic steps of a reply: figure unblocking with the king route and
// the key field, then the surrounded king, Sea snake, the king centre and the
// sweeping rook, each under its SH_ heuristics of the position's mask.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/ordering/reply_predicates/black_figure_attacks.h"
#include "engine/ordering/reply_predicates/black_king_paths.h"
#include "engine/ordering/black_replies/reply_sections.h"
#include "engine/ordering/reply_steps/reply_unblock_steps.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

namespace ordering {
namespace {

// Adjusts the coarse and fine scores of one black reply, where a lower score brings the reply
// forward. RunHeuristicSteps is the entry: it clears two per-reply fields, then runs each step
// whose heuristic bits are set, and the step amounts add up. The steps compare the position before
// the reply with call.replyPosition after it, so the reply board has to stay intact from one step
// to the next. Counts such as call.centreSteps and call.flightSquares are read here as the
// "before" values and must already be filled.
constexpr DWORD kSurroundedKing = SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLOSEANYFIGURES;
// This weight goes to fineScore; the other weights below go to coarseScore.
constexpr int kAttackingReply = 2;
constexpr int kCaptureNearKing = 2;
constexpr int kNearKingCaptureDistance = 2;
constexpr int kSeaSnakeCheck = 12;
constexpr int kSeaSnakePendulum = 10;
constexpr int kSeaSnakeStepDown = 20;
constexpr int kSeaSnakeFigureTaken = 20;
constexpr int kMostCentreSteps = 6;
constexpr int kPawnDoubleStep = 7;
constexpr int kPawnStep = 5;
constexpr int kShelterOnLine = 3;

// Replies that attack white men or widen the black king's room come forward,
// and so do captures close to the black king.
void RunSurroundedKingStep(TChessboard& position, TOrderingCall& call, bool bFlightCountSurveyed)
{
    TChessboard& reply = *call.replyPosition;
    const int to = call.reply.to;
    if (call.movingMan != BLACK_KING) {
        // The two attack tests are independent, so a man that passes both gains 4.
        if (DoesBlackPieceAttackWhiteFigure(reply, to))
            call.fineScore -= kAttackingReply;
        if (DoesBlackPieceAttackWhitePieceNearBlackKing(reply, to))
            call.fineScore -= kAttackingReply;
    } else {
        // call.flightSquares is usable only when the caller says it was surveyed; otherwise the
        // count is taken again from the position.
        const int before = bFlightCountSurveyed ? call.flightSquares : CountBlackKingFlightSquaresLiftedInPlace(position);
        const int after = CountBlackKingFlightSquaresLiftedInPlace(reply);
        // From 3 flight squares, a king move to 4 gains 2, one that keeps 3 gains 1, and one that
        // leaves 2 gains nothing.
        if (after > before)
            call.fineScore -= 2;
        else if (after == before)
            call.fineScore -= 1;
    }
    // The king's square is read after the reply, so a capture by the king itself has distance 0
    // and counts as near.
    const int king = reply.BlackKingSquare();
    if (call.capturedType != 0 && king >= 0 && KingDistance(king, to) <= kNearKingCaptureDistance)
        call.coarseScore -= kCaptureNearKing;
}

// A step of a man next to the white king one rank down, off a square of the
// white king's field onto one the field does not hold or away from the king.
bool IsSeaSnakeStepDown(TChessboard& position, const TOrderingCall& call, BYTE a, BYTE b)
{
    // Squares run eight to a rank, so from - 8 is the same file one rank down, as 28 to 20. The
    // null test on the problem must precede the Run() call below.
    const int from = call.reply.from, to = call.reply.to;
    const int wk = position.WhiteKingSquare();
    if (wk < 0 || KingDistance(from, wk) > 1 || to != from - 8 ||
        position.IsSquareAttackedByBlack(SquareFile(from), SquareRank(from)) || position.m_pProblem == nullptr)
        return false;
    // The look-up may extend the entry on the next plies: the reply position is kept as it was.
    TChessboard& reply = *call.replyPosition;
    const TChessboard saved = reply;
    const TKingFieldSetRef set = FindKingFieldSetInCache(position.m_pProblem->Run().m_kingFieldCache, position, a, b);
    reply = saved;
    // With the white king on 36, a step from 28 to 20 ends at distance 2 and needs only a positive
    // weight on 28. A step from 35 to 27 stays next to the king, so the weight on 27 must also be
    // zero or less.
    return set != nullptr && set->weights[from] > 0 && (KingDistance(to, wk) >= 2 || set->weights[to] <= 0);
}

// The caller must have checked m_pSearchContext for null. The bonuses add up: a checking move
// between the two pendulum squares gains 12 + 10 = 22.
void RunSeaSnakeStep(TChessboard& position, TOrderingCall& call)
{
    const TSeaSnakeDescriptor& snake = position.m_pSearchContext->m_seaSnakeState.SeaSnake();
    const BYTE a = snake.m_ucPendulumSquare2, b = snake.m_ucPendulumSquare1, seaSnake = snake.m_ucApproachSquare;
    const int from = call.reply.from, to = call.reply.to;
    if (call.replyPosition->m_chWhiteKingChecker != NO_CHECKER)
        call.coarseScore -= kSeaSnakeCheck;
    // The bound test comes first because the descriptor's square may lie off the board and would
    // index past it.
    const bool bKingOnSeaSnakeSquare = seaSnake < 64 && position.m_aBoard[seaSnake] == WHITE_KING;
    if (!bKingOnSeaSnakeSquare && (from == a || from == b) && (to == a || to == b))
        call.coarseScore -= kSeaSnakePendulum;
    if (IsSeaSnakeStepDown(position, call, a, b))
        call.coarseScore -= kSeaSnakeStepDown;
    // Reads the board before the reply, where the to-square still holds the man being taken.
    if (PieceType(position.m_aBoard[to]) >= TYPE_BISHOP)
        call.coarseScore -= kSeaSnakeFigureTaken;
}

// White takes back on the to-square and the black king's way to the centre
// is as long as before: the reply gained nothing.
bool CanWhiteTakeBackAndRestoreDistance(const TOrderingCall& call)
{
    TChessboard& reply = *call.replyPosition;
    const int to = call.reply.to;
    BYTE white[kMaxAttackListEntries];
    BYTE black[kMaxAttackListEntries];
    const BYTE n = reply.ListWhiteAttackersMarkPinnedWithXRays(call.toFile, call.toRank, white);
    // Entries of 64 and above are marked rather than plain squares; White needs at least one plain
    // attacker to take back.
    if (std::none_of(white, white + n, [](BYTE e) { return e < 64; }))
        return false;
    const BYTE m = reply.ListBlackAttackersMarkPinnedWithXRays(call.toFile, call.toRank, black);
    const int k = static_cast<int>(std::count_if(black, black + m, [](BYTE e) { return e < 64; }));
    if (k >= 2)
        return false;
    // A lone covering king cannot retake when a second white man is listed. n includes marked
    // entries, since a pinned man still guards the square against a king. With one attacker
    // listed, the king's cover holds.
    if (k == 1) {
        const BYTE cover = *std::find_if(black, black + m, [](BYTE e) { return e < 64; });
        if (cover != reply.BlackKingSquare() || n <= 1)
            return false;
    }
    for (BYTE i = 0; i < n; ++i) {
        if (white[i] >= 64)
            continue;
        // Each try gets a freshly prepared slot because MakeWhiteMove plays on the board it is
        // given; a capture it rejects does not count.
        TChessboard* taken = PrepareChildSlot(reply);
        const bool bPromotes = reply.m_aBoard[white[i]] == WHITE_PAWN && SquareRank(to) == 7;
        TMove capture{white[i], static_cast<BYTE>(to), static_cast<BYTE>(bPromotes ? TYPE_QUEEN : 0), 0};
        if (MakeWhiteMove(*taken, capture) && CountBlackKingStepsToCentre(*taken) >= call.centreSteps)
            return true;
    }
    return false;
}

void RunKingCentreStep(const TChessboard& position, TOrderingCall& call)
{
    const TChessboard& reply = *call.replyPosition;
    const BYTE s = CountBlackKingStepsToCentreOverEmptySquares(reply);
    // The difference is signed: going from 3 steps to 5 gives -2, which raises the score and sends
    // the reply back.
    int gain = static_cast<signed char>(call.centreSteps - s);
    // A gain from 4 steps to 3 is cancelled if some white recapture puts the king at 4 or more
    // again. King moves skip this test.
    if (gain > 0 && call.movingMan != BLACK_KING && CanWhiteTakeBackAndRestoreDistance(call))
        gain = 0;
    call.coarseScore -= (position.m_wStatus & kStatusNoPromotablePawn) ? 2 * gain : gain;
    // The mark stays off only when the count is 6 both before and after. A cancelled gain still
    // sets it.
    call.bKingCentreMark = !(gain == 0 && call.centreSteps == kMostCentreSteps && s == kMostCentreSteps);
}

// Rooks and queens are counted after the reply, so capturing White's last one makes the step due
// at once.
bool IsKingCentreStepDue(const TChessboard& position, const TOrderingCall& call)
{
    const TChessboard& reply = *call.replyPosition;
    return HasAllHeuristics(position, SH_KEEPKINGWITHINEXTEDGE) && !call.bMidHorizon && reply.m_nWhiteRooks == 0 &&
           reply.m_nWhiteQueens == 0 && !HasMark(position, kMarkWrongBishop);
}

// A promoting black pawn that a white rook takes at once goes back; one
// Black covers, or that no white rook reaches, comes forward a little.
int ScorePromotionAgainstRook(const TChessboard& position, const TOrderingCall& call)
{
    // Expects a pawn that reached rank 0 without capturing or checking. White's men have not
    // moved, so their squares can be looked up in the earlier position.
    const TChessboard& reply = *call.replyPosition;
    const int forward = call.reply.Promotion() == TYPE_QUEEN ? -2 : -1;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = reply.ListUnpinnedWhiteAttackersExceptKing(call.toFile, 0, attackers);
    if (std::none_of(attackers, attackers + n, [&](BYTE sq) { return position.m_aBoard[sq] == WHITE_ROOK; }))
        return forward;
    // Only the return value matters here; the covering square is not used. The black king does not
    // count as cover.
    BYTE cover = 0;
    return reply.FindBlackAttackerExceptKingMarkPinned(call.toFile, 0, &cover) ? forward : kPawnStep;
}

void RunSweepingRookStep(const TChessboard& position, TOrderingCall& call)
{
    const int from = call.reply.from, to = call.reply.to;
    // Quiet pawn moves go back 7 for a double step and 5 for a single one; checks and captures
    // keep their score.
    if (PieceType(call.movingMan) == TYPE_PAWN) {
        if (call.replyPosition->m_chWhiteKingChecker != NO_CHECKER || call.capturedType != 0)
            return;
        if (from - to == 16)
            call.coarseScore += kPawnDoubleStep;
        else if (call.toRank != 0)
            call.coarseScore += kPawnStep;
        else
            call.coarseScore += ScorePromotionAgainstRook(position, call);
        return;
    }
    const int king = position.BlackKingSquare();
    if (call.movingMan == BLACK_KING || king < 0)
        return;
    if (AreOnFileOrRank(to, king) && IsPathClear(position.m_aBoard, to, king))
        call.coarseScore += kShelterOnLine;
}

} // namespace

template <class Member>
TSectionFlow RunHeuristicSteps(TChessboard& position, TOrderingCall& call, TMove*, int&)
{
    // Cleared before the early return, so a reply that runs no step does not keep the values of
    // the previous one.
    call.bKingCentreMark = false;
    call.unblockAdjustment = 0;
    if (position.m_dwSpecialHeuristics == 0)
        return TSectionFlow::Next;
    if constexpr (!Member::bReduced) {
        constexpr TUnblockListUpkeep upkeep = Member::bVerify ? TUnblockListUpkeep::Kept : TUnblockListUpkeep::Relisted;
        if (EnterFigureUnblockingStep(position, call, upkeep))
            RunFigureUnblockingStep(position, call, upkeep);
    }
    // The flag is true only for full members outside the short horizon; the others make the step
    // count the flight squares itself.
    if (HasAllHeuristics(position, kSurroundedKing))
        RunSurroundedKingStep(position, call, !Member::bReduced && !call.bShortHorizon);
    if (HasAllHeuristics(position, SH_SEASNAKE) && position.m_pSearchContext != nullptr)
        RunSeaSnakeStep(position, call);
    if constexpr (!Member::bReduced) {
        if (IsKingCentreStepDue(position, call))
            RunKingCentreStep(position, call);
    }
    if (HasAllHeuristics(position, SH_SWEEPINGWHITEROOK))
        RunSweepingRookStep(position, call);
    return TSectionFlow::Next;
}

// The template body lives in this source file, so the members used elsewhere need explicit
// instantiation to link.
ORDERING_INSTANTIATE_SECTION(RunHeuristicSteps)

} // namespace ordering
