// What a reply leaves behind: White's leading pawn, White's ready promotion,
// the black king at the edge, the lone figure and men en prise.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/ordering/reply_predicates/en_prise_ratings.h"
#include "engine/ordering/black_replies/reply_sections.h"
#include "engine/ordering/white_answers/white_promotion_after_reply.h"

namespace ordering {
namespace {

constexpr std::int16_t kOnlyPawnTakenFall = 10;
constexpr std::int16_t kSeventhRankPawnTakenFall = 5;
constexpr int kSeventhRank = 6;
constexpr WORD kEnPriseRatingPlies = 34;
constexpr WORD kLongPromotionReliefPlies = 19;
constexpr int kWonLinePiecesEnd = 5;

// The reply took White's leading pawn: much earlier when it was the last one,
// earlier when it stood on the seventh rank, unless the man came back from
// the stop square onto a square White attacks.
void ScoreLeadingPawnTaken(const TChessboard& position, TOrderingCall& call)
{
    if (position.m_nWhitePawns == 1) {
        call.coarseScore -= kOnlyPawnTakenFall;
        return;
    }
    if (call.leadingPawnRank != kSeventhRank)
        return;
    const int p = call.leadingPawn;
    if (call.reply.from == p + 8 && call.replyPosition->IsSquareAttackedByWhite(SquareFile(p), SquareRank(p)))
        return;
    call.coarseScore -= kSeventhRankPawnTakenFall;
}

// The man on t stays where it went: no white man attacks it, or only the
// white king while Black covers it.
bool IsMovedManSafe(const TChessboard& position, const TChessboard& reply, int t)
{
    BYTE list[kMaxAttackListEntries];
    const int n = reply.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(t), SquareRank(t), list);
    if (n == 0)
        return true;
    return n == 1 && reply.FindBlackAttackerMarkPinned(SquareFile(t), SquareRank(t), list) != 0 &&
           KingDistance(position.WhiteKingSquare(), t) == 1;
}

// The pawn stays: later for a looser hold on the pawn and its stop square,
// earlier for a firmer one (or a king or knight come nearer) when the moved
// man is safe.
void ScoreLeadingPawnHold(const TChessboard& position, TOrderingCall& call)
{
    TChessboard& reply = *call.replyPosition;
    const int p = call.leadingPawn, stop = p + 8;
    const int t = call.reply.to, from = call.reply.from;
    const BYTE type = PieceType(call.movingMan);
    const int approach = type == TYPE_KING || type == TYPE_KNIGHT ? KingDistance(t, stop) - KingDistance(from, stop) : 0;
    const int onPawn = reply.IsSquareAttackedByBlack(SquareFile(p), SquareRank(p)) ? 1 : 0;
    int onStop;
    {
        predicatesteps::TLiftedMan lifted(reply, p);
        onStop = reply.IsSquareAttackedByBlack(SquareFile(stop), SquareRank(stop)) ? 1 : 0;
    }
    const signed char delta = static_cast<signed char>(approach + 4 * ((call.bLeadingPawnAttacked ? 1 : 0) - onPawn) +
                                                       8 * ((call.bLeadingPawnStopAttacked ? 1 : 0) - onStop));
    if (delta >= 0 || IsMovedManSafe(position, reply, t))
        call.fineScore = static_cast<std::int16_t>(call.fineScore + delta);
}

// With little material and a leading white pawn.
bool IsLeadingPawnStepDue(const TChessboard& position, const TOrderingCall& call)
{
    return HasStatus(position, kStatusLowMaterial) && call.leadingPawn != NO_SQUARE;
}

void ScoreLeadingWhitePawn(const TChessboard& position, TOrderingCall& call)
{
    if (call.replyPosition->m_aBoard[call.leadingPawn] != WHITE_PAWN)
        ScoreLeadingPawnTaken(position, call);
    else
        ScoreLeadingPawnHold(position, call);
}

// White had a promotion ready: a reply after which none is left is relief.
void ScoreWhitePromotionStopped(const TChessboard& position, TOrderingCall& call)
{
    if (HasWhitePromotionAfterReply(*call.replyPosition))
        return;
    std::int16_t coarse = 4;
    if (HasStatus(position, kStatusNoPromotablePawn) || call.whiteFigures <= 1)
        coarse += 2;
    if (position.m_shPliesLeft >= kLongPromotionReliefPlies)
        call.fineScore -= 2;
    if (HasHeuristic(position, SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE))
        coarse += call.whiteFigures <= 2 ? 3 : 1;
    if (HasHeuristic(position, SH_SAVEQUEENROOK))
        coarse += 7;
    coarse += 1;
    if (call.replyPosition->m_nWhiteQueens == 0)
        coarse += 1;
    call.coarseScore -= coarse;
}

// A reply that empties a square next to the king one ring further in.
bool IsKingEdgeStepDue(const TChessboard& position)
{
    return HasHeuristic(position, SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE);
}

void ScoreKingEdgeStep(const TChessboard& position, TOrderingCall& call)
{
    const int from = call.reply.from;
    if (KingDistance(from, call.replyPosition->BlackKingSquare()) != 1)
        return;
    const int ring = KingEdgeDistance(SquareFile(from), SquareRank(from));
    const int edge = BlackKingEdgeDistance(position);
    if (HasHeuristic(position, SH_KEEPKINGONTHEEDGE) ? edge == 0 && ring == 1 : edge == 1 && ring == 2)
        call.coarseScore -= 1;
}

// Black's only figure was hanging: earlier when White can no longer take it,
// or when it is covered and no white pawn is among its cheapest attackers
// (by the smaller of its class and the cheapest attacker's).
void ScoreLoneFigure(const TChessboard& position, TOrderingCall& call)
{
    TChessboard& reply = *call.replyPosition;
    const int x = call.reply.from == call.loneFigure ? call.reply.to : call.loneFigure;
    const int xf = SquareFile(x), xr = SquareRank(x);
    const int c1 = ReplyManClassWithPromotingFlag(reply, position.m_aBoard[call.loneFigure], call.bPromotingPawn);
    BYTE attackers[kMaxAttackListEntries];
    const int n = reply.ListUnpinnedWhiteAttackersExceptKingWithXRays(xf, xr, attackers);
    BYTE cover[kMaxAttackListEntries];
    if (n == 0) {
        if (KingDistance(reply.WhiteKingSquare(), x) != 1 || reply.FindBlackAttackerMarkPinned(xf, xr, cover) != 0)
            call.coarseScore = static_cast<std::int16_t>(call.coarseScore - c1);
        return;
    }
    const BYTE y = PickCheapestPieceSquare(reply, n, attackers);
    if (y == NO_SQUARE || reply.m_aBoard[y] == WHITE_PAWN || reply.ListUnpinnedBlackAttackers(xf, xr, cover) == 0)
        return;
    const int c2 = ManClass(reply, reply.m_aBoard[y]);
    call.coarseScore = static_cast<std::int16_t>(call.coarseScore - std::min(c1, c2));
}

bool IsListedEnPrise(const TOrderingCall& call, int square)
{
    return std::find(call.enPriseSquares, call.enPriseSquares + call.enPriseCount, square) !=
           call.enPriseSquares + call.enPriseCount;
}

// The best class among the black men the reply exposed on opened lines
// (not counting those already en prise), two less for a covered one.
int RateOpenedLines(const TChessboard& position, const TOrderingCall& call)
{
    TChessboard& reply = *call.replyPosition;
    BYTE men[kMaxOpenedLineEntries], pieces[kMaxOpenedLineEntries];
    const int m = ListWhiteLinesOpenedByLastMove(reply, men, pieces);
    const int whiteKing = reply.WhiteKingSquare();
    int best = 0;
    for (int i = 0; i < m; ++i) {
        const int q = men[i];
        if (IsListedEnPrise(call, q))
            continue;
        const int c = ReplyManClassWithPromotingFlag(position, reply.m_aBoard[q], call.bPromotingPawn);
        const int qf = SquareFile(q), qr = SquareRank(q);
        if (reply.m_chWhiteKingChecker != NO_CHECKER) {
            BYTE out[kMaxAttackListEntries];
            if (KingDistance(q, whiteKing) == 1 && FindBlackAttackerWithSquareEmptied(reply, qf, qr, out, whiteKing) == 0)
                best = std::max(best, c);
        } else {
            best = std::max(best, reply.IsSquareAttackedByBlack(qf, qr) ? c - 2 : c);
        }
    }
    return best;
}

// Far from the horizon: later by what the reply leaves to White, earlier by
// what it saves, of the men en prise before it and those it exposes.
void ScoreMenEnPrise(const TChessboard& position, TOrderingCall& call)
{
    const int v = RateEnPriseFiguresAfterReply(*call.replyPosition, call.enPriseCount, call.enPriseSquares,
                                               call.enPriseFlags, call.bPromotingPawn);
    int change = v;
    if (v < kWonLinePiecesEnd) {
        const int best = RateOpenedLines(position, call);
        if (best != 0)
            change = v >= 0 ? std::max(v, best) : best > -v ? best : v + best;
    }
    call.coarseScore = static_cast<std::int16_t>(call.coarseScore + change);
}

bool IsMenEnPriseStepDue(const TChessboard& position, const TOrderingCall& call)
{
    return position.m_shPliesLeft >= kEnPriseRatingPlies && !call.bShortHorizon;
}

} // namespace

template <class Member>
TSectionFlow RunAfterReplySteps(TChessboard& position, TOrderingCall& call, TMove*, int&)
{
    // Each step's test on the position and the call comes first: most replies
    // run none of them.
    if (IsLeadingPawnStepDue(position, call))
        ScoreLeadingWhitePawn(position, call);
    if (call.bWhitePromotion)
        ScoreWhitePromotionStopped(position, call);
    if (IsKingEdgeStepDue(position))
        ScoreKingEdgeStep(position, call);
    if constexpr (!Member::bReduced) {
        if (call.loneFigureDanger == 2)
            ScoreLoneFigure(position, call);
        else if (IsMenEnPriseStepDue(position, call))
            ScoreMenEnPrise(position, call);
    }
    return TSectionFlow::Next;
}

ORDERING_INSTANTIATE_SECTION(RunAfterReplySteps)

} // namespace ordering
