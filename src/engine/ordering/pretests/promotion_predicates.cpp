// Promotion and passed-pawn tests of the white-move pre-evaluation.
#include "engine/ordering/pretests/promotion_predicates.h"

#include <cstdlib>

#include "board/black_attack_reach.h"
#include "board/capture_values.h"
#include "board/cut_off_moves.h"
#include "board/man_kinds.h"
#include "board/move_list.h"
#include "board/pawn_races.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/pawn_race_outcomes.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// Answers whether White's pawns get through, either against black replies or from the position as
// it stands. Two tests generate Black's replies, make each on a child position and ask whether
// White still promotes in time; one of them can also stop early when a cut-off move frees a pawn.
// The other two look at the pawns directly, one through a scratch position that is restored
// afterwards, the other by attack tests alone.
constexpr WORD kCutOffPlies = 3;
constexpr int kSeventhRank = 6;

// The first man below the square on its file (down to rank 2) is a white pawn: its square, else -1.
int FindWhitePawnBelow(const TChessboard& p, int square)
{
    const int file = SquareFile(square);
    // Rank index 0 is left out because no white pawn can stand there. The nearest man decides, so
    // a pawn hidden behind another man is not found.
    for (int rank = SquareRank(square) - 1; rank >= 1; --rank) {
        const BYTE man = p.m_aBoard[MakeSquare(file, rank)];
        if (man == PIECE_EMPTY)
            continue;
        return man == WHITE_PAWN ? MakeSquare(file, rank) : -1;
    }
    return -1;
}

// Some cut-off move for White's capture file makes the pawn a runner the
// black king cannot catch. Each move is made in place and taken back.
bool DoesCutOffFreePawn(TChessboard& after, int captureFile, int pawn)
{
    TMove moves[kMaxMoves];
    const BYTE n = ListWhiteCutOffMoves(after, captureFile, moves);
    for (BYTE i = 0; i < n; ++i) {
        // Guards are destroyed in reverse order: the move is taken back first, then the record is
        // restored, so each cut-off move starts from the same position.
        const TRecordRestoreGuard restore(after);
        const TTemporaryMoveGuard played(after, moves[i].from, moves[i].to, moves[i].Promotion());
        if (IsPassedWhitePawnOutsideKingSquare(after, SquareFile(pawn), SquareRank(pawn)))
            return true;
    }
    return false;
}

// Answered lets the walk go on to the next reply, Fails refutes White's move, and WinsAll ends the
// walk in White's favour.
enum class TReplyVerdict { Answered, Fails, WinsAll };

// One accepted black reply after White's capture of a pawn.
TReplyVerdict JudgeReplyAfterPawnCapture(TChessboard& position, TChessboard& after, const TMove& reply)
{
    const int to = reply.to;
    // A black officer that can be taken where it has just landed needs no promotion to answer it.
    if (IsBlackOfficer(after.m_aBoard[to]) && IsLastMovedBlackPieceEnPrise(after))
        return TReplyVerdict::Answered;
    if (HasWhitePawnPromotingInTime(after))
        return TReplyVerdict::Answered;
    const TChessboard* node = position.m_pParent;
    const int capture = position.m_LastMove.to;
    // The cut-off idea applies only if White's last move took a black pawn. The parent position
    // still shows that man, and masking the no-push bit lets both pawn codes match.
    if (after.m_shPliesLeft < kCutOffPlies || node == nullptr || capture >= 64 ||
        (node->m_aBoard[capture] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
        return TReplyVerdict::Fails;
    const int pawn = FindWhitePawnBelow(position, to);
    const int king = after.BlackKingSquare();
    // The black king must be at least two files from the capture file: with the capture on file 4,
    // a king on file 3 fails and one on file 2 passes.
    if (pawn < 0 || king < 0 || std::abs(SquareFile(capture) - SquareFile(king)) < 2)
        return TReplyVerdict::Fails;
    return DoesCutOffFreePawn(after, SquareFile(capture), pawn) ? TReplyVerdict::WinsAll : TReplyVerdict::Answered;
}

} // namespace

bool DoesEveryBlackMoveOntoSquareAllowPromotion(TChessboard& position, int square)
{
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(position, replies);
    // Tested before the child slot, because having no replies needs no further position.
    if (count == 0)
        return true;
    if (!HasChildSlot(position))
        return false;
    for (int i = 0; i < count; ++i) {
        if (replies[i].to != square)
            continue;
        TChessboard* after = PrepareChildSlot(position);
        TMove reply = replies[i];
        const BYTE made = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, reply));
        // A cut-off move leaves the question open, so the answer is the cautious false. A refused
        // move is not playable and is merely skipped.
        if (IsMoveCutOff(made))
            return false;
        if (made == BLACK_MOVE_REFUSED)
            continue;
        // Either proof is enough; the reply refutes only when both the forced promotion and the
        // timely one fail.
        if (CanWhiteForcePawnPromotion(*after) == 0 && !HasWhitePawnPromotingInTime(*after))
            return false;
    }
    return true;
}

bool DoAllBlackRepliesLeaveWhiteAhead(TChessboard& position)
{
    if (!HasChildSlot(position))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(position, replies);
    // A reply that wins everything decides for White at once.
    bool bWinsAll = false;
    const TMove* list = replies;
    const TReplyWalkOutcome outcome = ForEachBlackReply(position, list, count, [&](TChessboard& after, TMove&, int i) {
        const BYTE taken = position.m_aBoard[replies[i].to];
        // Equal from and to squares mark a reply that moves no man, so whatever stands there was
        // not captured.
        if (replies[i].from != replies[i].to && IsWhiteOfficer(taken))
            return false;
        switch (JudgeReplyAfterPawnCapture(position, after, replies[i])) {
        case TReplyVerdict::Fails: return false;
        // Returning false stops the walk just as a refutation does; the flag tells the two apart
        // afterwards. Replies not yet tried are left unexamined.
        case TReplyVerdict::WinsAll: bWinsAll = true; return false;
        case TReplyVerdict::Answered: break;
        }
        return true;
    });
    if (outcome == TReplyWalkOutcome::Refuted)
        return bWinsAll;
    return LeavesNoEscape(outcome, position);
}

bool CanAnyWhitePawnPromoteInTime(TChessboard& scratch)
{
    if (scratch.m_nWhitePawns == 0)
        return false;
    // The pawn test may alter the scratch position, so the guard restores it on both ways out,
    // whether a pawn is found or not.
    const TRecordRestoreGuard restore(scratch);
    for (int s = 0; s < 64; ++s)
        if (scratch.m_aBoard[s] == WHITE_PAWN && CanWhitePawnPromoteInTime(scratch, s))
            return true;
    return false;
}

bool HasSafeSeventhRankPawnPush(const TChessboard& position)
{
    for (int f = 0; f < 8; ++f) {
        // For file 4 the pawn stands on 52 and promotes on 60.
        const int pawn = MakeSquare(f, kSeventhRank), promotion = pawn + 8;
        if (position.m_aBoard[pawn] != WHITE_PAWN || position.m_aBoard[promotion] != PIECE_EMPTY)
            continue;
        // The three tests exclude taking the pawn before it moves, taking the new piece, and
        // bringing a man to bear on the promotion square in one move.
        if (position.IsSquareAttackedByBlack(f, kSeventhRank) || position.IsSquareAttackedByBlack(f, kSeventhRank + 1) ||
            CanBlackAttackSquareInOneMove(position, f, kSeventhRank + 1))
            continue;
        return true;
    }
    return false;
}
