// What the per-move evaluator notes of each black reply in the caller's
// record: a little for a reply that is mated, a profile of the refutation
// otherwise (what moved, what it took, whether it checks, what White keeps).
#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/pin_lines.h"
#include "engine/ordering/evaluator/white_move_evaluator.h"
#include "engine/search/search_context.h"
#include "board/black_checking_moves.h"
#include "board/black_king_box.h"
#include "board/capture_safety.h"
#include "engine/search/probes/piece_win_predicates.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/ordering/evaluator/evaluator_position_predicates.h"
#include "engine/ordering/evaluator/evaluator_predicates.h"
#include "engine/ordering/preevaluation/preevaluation_state.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"

namespace {

const TMove& ReplyOf(const TWhiteMoveEvaluatorCall& call) { return call.replies[call.replyIndex]; }

bool HasMask(const TChessboard& position, DWORD bit) { return (position.m_dwSpecialHeuristics & bit) != 0; }

// A reply that takes the moved man away from the black king (its square in P).
bool TakesMoverAwayFromKing(const TWhiteMoveEvaluatorCall& call)
{
    const TMove& reply = ReplyOf(call);
    const int king = call.P.BlackKingSquare();
    return reply.to == call.record.m_move.to && king >= 0 && KingDistance(reply.to, king) >= 2;
}

// The mate found after the reply is a first-rank white rook going up the board.
bool IsSweepingRookMate(const TWhiteMoveEvaluatorCall& call)
{
    const TChessboard& R = *call.R;
    const TMove& mate = R.m_pSearchContext->m_notedMoves.PatternMate();
    const int king = R.BlackKingSquare();
    if (king < 0 || SquareRank(mate.from) != 0 || R.m_aBoard[mate.from] != WHITE_ROOK)
        return false;
    return SquareRank(mate.from) != SquareRank(king) && SquareFile(mate.from) != SquareFile(king) &&
           SquareRank(mate.to) != 0 && R.m_aBoard[mate.to] == PIECE_EMPTY;
}

// Under SH_SWEEPINGWHITEROOK: a black man arrives on the first rank where the
// first white rook takes it along the rank and the king cannot retake.
bool CanFirstRookTakeOnFirstRank(const TWhiteMoveEvaluatorCall& call)
{
    TChessboard& R = *call.R;
    const int to = ReplyOf(call).to;
    const int rook = FindFirstSquareOf(R, WHITE_ROOK);
    if (rook < 0 || SquareRank(rook) != 0 || rook == to)
        return false;
    const int step = to > rook ? 1 : -1;
    for (int s = rook + step; s != to; s += step)
        if (R.m_aBoard[s] != PIECE_EMPTY)
            return false;
    if (!IsFreeOfPinFor(R, rook, to, true))
        return false;
    BYTE defender = 0;
    if (FindUnpinnedBlackAttackerIgnoringSquare(R, SquareFile(to), SquareRank(to), &defender, rook))
        return false;
    const int king = R.BlackKingSquare();
    return king < 0 || KingDistance(king, to) >= 2 ||
           R.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(to), SquareRank(to), rook);
}

// The refuting man stands where White cannot win it back with profit.
bool IsWinningRefutation(const TWhiteMoveEvaluatorCall& call)
{
    const TChessboard& R = *call.R;
    const int to = ReplyOf(call).to;
    const int file = SquareFile(to), rank = SquareRank(to);
    if (call.capturedValue > 1)
        return true;
    return !CanWhitePawnCaptureOnSquare(R, file, rank) &&
           (!R.IsSquareAttackedByWhite(file, rank) || R.IsSquareAttackedByBlack(file, rank));
}

void CountRefutingMan(TWhiteMoveEvaluatorCall& call, BYTE mover)
{
    TWhiteMoveEvaluation& record = call.record;
    const TMove& reply = ReplyOf(call);
    if (IsBlackPawnByte(mover)) {
        ++record.m_ucPawnReplies;
        if (HasMask(call.P, SH_DONTLETFIGUREUNBLOCK) && DoesUnpinnedListedFigureAttackSquare(call.P, reply.from))
            ++record.m_ucUnblockingPawnReplies;
        return;
    }
    if (mover == BLACK_KING) {
        ++record.m_ucKingReplies;
        if (IsEdgeSquare(reply.to) && !IsCornerSquare(reply.from))
            ++record.m_ucKingEdgeLeaves;
        return;
    }
    if (call.bSweepingRook && SquareRank(reply.to) == 0 && !IsBlackPawnByte(call.A->m_aBoard[reply.from]) &&
        CanFirstRookTakeOnFirstRank(call))
        ++record.m_ucRookEscapeReplies;
    if ((call.member.bCountWinningRefutations || record.m_bSafeLanding == 0) && IsWinningRefutation(call))
        ++record.m_bSafeLanding;
}

// Under SH_DONTLETFIGUREUNBLOCK: a listed figure leaves its listed square
// (far enough, with the EFF flag) for a square where White cannot take it.
void CountListedFigureEscape(TWhiteMoveEvaluatorCall& call)
{
    const TMove& reply = ReplyOf(call);
    const BYTE index = FindListedFigureIndex(*call.A, reply.from);
    if (!HasMask(call.P, SH_DONTLETFIGUREUNBLOCK) || index == NO_SQUARE)
        return;
    const TSearchContext& context = *call.P.m_pSearchContext;
    const int listed = context.m_unblockState.BlockingFigureSquares()[index];
    const bool bEscapes = context.m_unblockState.EffParameter() != 0 ? KingDistance(reply.to, listed) >= 2 : reply.to != listed;
    if (bEscapes && !CanWhiteCaptureOnSquare(*call.R, SquareFile(reply.to), SquareRank(reply.to)))
        ++call.record.m_ucUnblockingReplies;
}

// The man that answered a queen check by attacking the queen is defended.
bool IsQueenAttackerDefended(const TWhiteMoveEvaluatorCall& call)
{
    TChessboard& R = *call.R;
    const int to = ReplyOf(call).to;
    const int file = SquareFile(to), rank = SquareRank(to);
    BYTE defender = 0;
    if (R.FindUnpinnedBlackAttackerExceptKing(file, rank, &defender))
        return true;
    const int king = R.BlackKingSquare();
    if (king < 0 || KingDistance(king, to) != 1)
        return false;
    BYTE attackers[kMaxAttackListEntries];
    return call.A->ListWhiteAttackersMarkPinnedWithXRays(file, rank, attackers) <= 1;
}

// A single check by the white queen answered by a defended black man that
// attacks the queen, where the queen cannot simply win something.
void NoteQueenCheckAnswer(TWhiteMoveEvaluatorCall& call, BYTE mover)
{
    TWhiteMoveEvaluation& record = call.record;
    TChessboard& A = *call.A;
    TChessboard& R = *call.R;
    const TMove& reply = ReplyOf(call);
    const int queen = A.m_chBlackKingChecker;
    if (queen < 0 || queen >= 64 || A.m_aBoard[queen] != WHITE_QUEEN || !call.bFewOfficers ||
        record.m_bQueenWatch != 0 || reply.to == queen || mover == BLACK_QUEEN || !DoesPieceAttackSquare(R, queen, reply.to))
        return;
    if (CanBlackTakeOnSquareAtOnce(A, queen))
        return;
    if (IsQueenAttackerDefended(call) && !HasWhitePieceSafeMoveForDefenceSearch(R, queen) &&
        !CanWhitePieceWinBlackFigure(R, queen) && DidBlackMinorPieceLeaveEdgeSafely(R))
        record.m_bQueenWatch = 1;
}

void NoteCheckingRefutation(TWhiteMoveEvaluatorCall& call, BYTE mover)
{
    TWhiteMoveEvaluation& record = call.record;
    if (call.R->m_chWhiteKingChecker == NO_CHECKER)
        return;
    record.m_bCheckReply = 1;
    if (IsBlackPawnByte(mover))
        return;
    record.m_bNonPawnCheckReply = 1;
    if (call.bCheckReply && !call.member.bFirstMoves && record.m_bUncapturableChecker == 0)
        record.m_bUncapturableChecker = IsLastMovedPieceCapturable(*call.R) ? 0 : 1;
}

// The pawn on the watched square: taken, or stopped by the black king.
void NoteWatchedPawn(TWhiteMoveEvaluatorCall& call, BYTE mover)
{
    TWhiteMoveEvaluation& record = call.record;
    const int watched = record.m_byPromotionPawn;
    const TMove& reply = ReplyOf(call);
    if (watched == kNoPromotionPawn || watched >= 56 || record.m_move.from == watched)
        return;
    if (reply.to == watched) {
        record.m_bPromotionPawnTaken = 1;
        return;
    }
    TChessboard& R = *call.R;
    const int front = watched + 8;
    if (record.m_bPromotionPawnStopped != 0 || mover != BLACK_KING || KingDistance(reply.to, front) > 1 ||
        R.IsSquareAttackedByWhite(SquareFile(front), SquareRank(front)))
        return;
    // The push no longer counts; a pawn on the seventh rank may still promote by a capture.
    if (watched < 48 || R.m_aBoard[watched] != WHITE_PAWN || !CanWhitePawnPromoteByCapture(R, watched))
        record.m_bPromotionPawnStopped = 1;
}

} // namespace

void RecordMatedReply(TWhiteMoveEvaluatorCall& call)
{
    if (TakesMoverAwayFromKing(call))
        ++call.record.m_ucFarCaptureReplies;
    if (call.bSweepingRook && IsSweepingRookMate(call))
        ++call.record.m_ucSweepingRookReplies;
}

void RecordRefutation(TWhiteMoveEvaluatorCall& call)
{
    TWhiteMoveEvaluation& record = call.record;
    TChessboard& R = *call.R;
    const TMove& reply = ReplyOf(call);
    const int to = reply.to;
    call.bNoRefutation = false;
    call.lastRefutation = call.replyIndex;
    if (to == record.m_move.to) {
        call.bMoverKept = false;
        ++record.m_ucCaptureReplies;
        if (TakesMoverAwayFromKing(call))
            ++record.m_ucFarCaptureReplies;
    }
    if (reply.Promotion() != 0) {
        ++record.m_ucPromotionReplies;
        if (!R.IsSquareAttackedByWhite(SquareFile(to), SquareRank(to)) || R.IsSquareAttackedByBlack(SquareFile(to), SquareRank(to)))
            ++record.m_ucUnsafePromotionReplies;
    }
    call.refutationIndex[call.N] = call.replyIndex;
    ++call.N;
    record.m_recordedReply = reply;

    const auto pressure = static_cast<std::int16_t>(ScoreWhitePressureAroundBlackKing(R));
    record.m_shMinimum1 = std::min(record.m_shMinimum1, pressure);
    if (to == record.m_move.to)
        record.m_shMinimum2 = std::min(record.m_shMinimum2, pressure);

    if (call.depth == kEvaluationDepthDeepRoot) {
        if (IsBlackPawnBlockedFromPromotion(R, to, true)) {
            call.blockedPawns.AddUnique(reply.from);
        } else {
            call.depth = 3;
            R.m_pSearchContext->m_preEvaluationState.SetEvaluationDepth(3);
        }
    }

    const BYTE mover = R.m_aBoard[to];
    CountRefutingMan(call, mover);
    CountListedFigureEscape(call);
    NoteQueenCheckAnswer(call, mover);
    NoteCheckingRefutation(call, mover);
    if (PieceType(call.A->m_aBoard[to]) >= TYPE_BISHOP)
        ++record.m_ucFigureCaptures;
    NoteWatchedPawn(call, mover);
}
