// Replies that attack the white queen, directly or by uncovering a line: an
// attack by a man White cannot simply take brings the reply forward, much
// more so when the queen is short of help and of room.
#include <cstdint>
#include <cstdlib>

#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/reach_sets.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/ordering/black_replies/reply_sections.h"
#include "engine/ordering/reply_predicates/vacated_line_attacks.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace ordering {
namespace {

constexpr std::int16_t kTrappedQueenFall = 7;
constexpr int kFewWhiteFigures = 2;

// One queen attack: a step of the coarse score when White has no pawn to
// promote soon, else a smaller step of the fine score.
void AdjustForQueenAttack(const TChessboard& position, TOrderingCall& call)
{
    if (HasStatus(position, kStatusNoPromotablePawn))
        call.coarseScore -= 1;
    else
        call.fineScore -= 2;
}

// The queen without a rook and with at most one minor piece beside it, no
// square to go to and no pawn to force through. The cheap counts come first.
void FallIfQueenTrapped(TChessboard& reply, TOrderingCall& call, int queen)
{
    if (reply.m_nWhiteRooks != 0 || reply.m_nWhiteBishops + reply.m_nWhiteKnights > 1)
        return;
    if (CanWhiteQueenEscape(reply, queen) || CanWhiteForcePawnPromotion(reply))
        return;
    call.coarseScore -= kTrappedQueenFall;
}

// The attack comes with check: n more, and one more against few white figures.
void FallIfCheck(const TChessboard& reply, TOrderingCall& call, int n)
{
    if (reply.m_chWhiteKingChecker == NO_CHECKER)
        return;
    call.coarseScore = static_cast<std::int16_t>(call.coarseScore - n);
    if (WhiteOfficers(reply) <= kFewWhiteFigures)
        call.coarseScore -= 1;
}

// The man that moved to t attacks the queen on q, and (unless the cover
// test is off) Black covers it, or for a knight no white man attacks it.
bool AttacksQueenSoundly(const TChessboard& reply, const TOrderingCall& call, int t, int q, bool bCoverTest)
{
    const int tf = SquareFile(t), tr = SquareRank(t);
    switch (PieceType(call.movingMan)) {
    case TYPE_ROOK:
    case TYPE_BISHOP:
        return IsPathClear(reply.m_aBoard, t, q) && (!bCoverTest || reply.IsSquareAttackedByBlack(tf, tr));
    // The geometry first: the attack tests only read the board.
    case TYPE_KNIGHT:
        return std::abs(tf - SquareFile(q)) * std::abs(tr - SquareRank(q)) == 2 &&
               (!bCoverTest || !reply.IsSquareAttackedByWhite(tf, tr));
    case TYPE_PAWN:
        return tr == SquareRank(q) + 1 && std::abs(tf - SquareFile(q)) == 1 &&
               (!bCoverTest || reply.IsSquareAttackedByBlack(tf, tr));
    default: return false;
    }
}

// The moved man could bear on the queen from its new square by its kind of
// move on an empty board; no other reply changes a score in the direct step.
bool CanMovedManReachQueen(const TOrderingCall& call, int q)
{
    const int t = call.reply.to;
    const std::uint64_t queen = std::uint64_t{1} << q;
    switch (PieceType(call.movingMan)) {
    case TYPE_ROOK: return (kReachSets.straights[t] & queen) != 0;
    case TYPE_BISHOP: return (kReachSets.diagonals[t] & queen) != 0;
    case TYPE_KNIGHT: return (kReachSets.knightJumps[t] & queen) != 0;
    // A black pawn on t attacks the squares a white pawn on them would attack t from.
    case TYPE_PAWN: return (kReachSets.whitePawnAttacks[q] >> t & 1) != 0;
    default: return false;
    }
}

// The reply left a square on one of the queen's lines.
bool DidReplyLeaveQueenLine(const TOrderingCall& call, int q)
{
    return !call.reply.IsNull() && IsOnLineOf(q, call.reply.from);
}

// The direct attack of the moved man on the queen, by its kind.
void ScoreDirectAttack(const TChessboard& position, TOrderingCall& call, int q, bool bCoverTest)
{
    TChessboard& reply = *call.replyPosition;
    const int t = call.reply.to;
    const BYTE type = PieceType(call.movingMan);
    if ((type == TYPE_ROOK && !AreOnFileOrRank(t, q)) || (type == TYPE_BISHOP && !AreOnDiagonal(t, q)))
        return;
    const bool bAttack = AttacksQueenSoundly(reply, call, t, q, bCoverTest);
    if (bAttack) {
        AdjustForQueenAttack(position, call);
        FallIfQueenTrapped(reply, call, q);
    }
    if (type == TYPE_ROOK)
        FallIfCheck(reply, call, 2);
    else if (type == TYPE_KNIGHT && bAttack)
        FallIfCheck(reply, call, 3);
}

// The reply left a square on the queen's line, and a black line piece behind
// it now bears on the queen soundly.
void ScoreDiscoveredAttack(TOrderingCall& call, int q)
{
    TChessboard& reply = *call.replyPosition;
    const int v = call.reply.from;
    if (call.reply.IsNull() || !AreAligned(q, v) || !IsPathClear(reply.m_aBoard, q, v))
        return;
    if (static_cast<signed char>(ScanLineFromVacatedSquare(reply, SquareFile(q), SquareRank(q))) < 0)
        return;
    FallIfQueenTrapped(reply, call, q);
}

} // namespace

template <class Member>
TSectionFlow RunQueenAttackSteps(TChessboard& position, TOrderingCall& call, TMove*, int&)
{
    const TChessboard& reply = *call.replyPosition;
    if ((position.m_bPieceSquaresValid & reply.m_nWhiteQueens) == 0)
        return TSectionFlow::Next;
    const int q = reply.m_byWhiteQueenSquare;
    const bool bCoverTest = !Member::bReduced && !call.bShortHorizon;
    // Valid lists with a queen name its square; a square off the board leaves
    // the scores as they are rather than walk lines from it.
    if (q > 63)
        return TSectionFlow::Next;
    // The geometry of each step first: most replies go near neither.
    if (CanMovedManReachQueen(call, q))
        ScoreDirectAttack(position, call, q, bCoverTest);
    if (DidReplyLeaveQueenLine(call, q))
        ScoreDiscoveredAttack(call, q);
    return TSectionFlow::Next;
}

ORDERING_INSTANTIATE_SECTION(RunQueenAttackSteps)

} // namespace ordering
