// Forced mates after a black check in a Sea snake line.
#include "engine/heuristics/sea_snake/black_check_mates.h"

#include "board/attacks.h"
#include "board/black_checking_moves.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/heuristics/sea_snake/sea_snake_steps.h"
#include "engine/heuristics/sea_snake/sea_snake_sub_searches.h"
#include "engine/heuristics/mate_patterns/short_mate_filters.h"
#include "engine/ordering/evaluator/evaluator_position_predicates.h"
#include "engine/ordering/evaluator/white_move_evaluator.h"
#include "engine/ordering/shared/ordering_moves.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

bool IsPendulumField(const TSeaSnakeDescriptor& d, int square)
{
    return square == d.m_ucPendulumSquare2 || square == d.m_ucPendulumSquare1;
}

// The reply is a move of the pendulum man (on the position before it) from
// one of its fields.
bool IsPendulumManMove(const TChessboard& before, const TMove& reply)
{
    const TSeaSnakeDescriptor& d = SeaSnakeDescriptorOf(before);
    if (!IsPendulumField(d, reply.from))
        return false;
    // An unset piece code (255) matches no man: then there is no pendulum man.
    return before.m_aBoard[reply.from] == d.m_ucPendulumPiece;
}

bool LeavesPendulumFields(const TChessboard& before, const TMove& reply)
{
    return IsPendulumManMove(before, reply) && !IsPendulumField(SeaSnakeDescriptorOf(before), reply.to);
}

// A black pawn's push onto an empty square; a push that promotes is tried
// like any other reply, since a promotion White cannot take refutes.
bool IsSkippedPawnStep(const TChessboard& before, const TMove& reply)
{
    return PieceType(before.m_aBoard[reply.from]) == TYPE_PAWN && SquareFile(reply.from) == SquareFile(reply.to) &&
           before.m_aBoard[reply.to] == PIECE_EMPTY && SquareRank(reply.to) != 0;
}

// SH_SEASNAKE off on a scratch copy: no restore, the copy's lines below run
// without it.
void SwitchSeaSnakeOff(TChessboard& copy)
{
    copy.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_SEASNAKE);
    copy.m_dwHeurParams = ComputeHeurParams(copy);
}

// The quicker-mate test of both defence tests: deeper when the pendulum man
// has left its fields.
bool IsReplyMetByQuickerMate(const TChessboard& before, const TMove& reply, TChessboard& after)
{
    SwitchSeaSnakeOff(after);
    return LeavesPendulumFields(before, reply) ? LookForQuickerMateDepth11(after) : LookForQuickerMateDepth9(after);
}

// The reply played on a scratch copy: 0 refused, 1 played, 2 a defence by
// itself (a cut-off of the search, or a promotion White cannot take).
int PlayCheckReply(const TChessboard& before, const TMove& reply, TChessboard*& after)
{
    after = PrepareChildSlot(before);
    TMove played = reply;
    const BYTE made = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, played));
    if (made == BLACK_MOVE_REFUSED)
        return 0;
    if (made != BLACK_MOVE_MADE)
        return 2;
    if (reply.Promotion() != 0 && !CanWhiteCaptureOnSquare(*after, SquareFile(reply.to), SquareRank(reply.to)))
        return 2;
    return 1;
}

// White may promote a pawn from the seventh rank: safely when not in check;
// in check from one man on the eighth rank only by taking it.
bool HasLegalWhitePromotion(TChessboard& after)
{
    const int checker = after.m_chWhiteKingChecker;
    if (checker == NO_CHECKER)
        return HasSafeWhitePromotion(after);
    if (checker == DOUBLE_CHECK || checker < 0 || checker >= 64 || SquareRank(checker) != 7)
        return false;
    for (int pawn = 48; pawn < 56; ++pawn)
        if (after.m_aBoard[pawn] == WHITE_PAWN && CanWhitePawnPromoteByCapture(after, pawn))
            return true;
    return false;
}

bool HasBlackPawnOnLowestRanks(const TChessboard& b)
{
    for (int sq = 0; sq < 16; ++sq)
        if (IsBlackPawnByte(b.m_aBoard[sq]))
            return true;
    return false;
}

// The depth of the short search after the checking man's quiet move to E:
// deeper on the first rank when an unpinned black pawn guards E.
int DepthAfterCheckerMove(const TChessboard& before, int e)
{
    if (SquareRank(e) != 0 || before.m_nBlackPawns == 0)
        return 9;
    const int guards[2] = {SquareFile(e) > 0 ? e + 7 : -1, SquareFile(e) < 7 ? e + 9 : -1};
    for (const int g : guards)
        if (g >= 0 && IsBlackPawnByte(before.m_aBoard[g]) && !MayBePinnedToBlackKing(before, g))
            return 11;
    return 9;
}

// The checking man moved on from W to the empty square E.
bool IsCheckerMoveMet(const TChessboard& before, TChessboard& after, int e, int v)
{
    const TSearchContext& X = *before.m_pSearchContext;
    if (after.m_chWhiteKingChecker != NO_CHECKER && !CanWhiteCaptureOnSquare(after, SquareFile(e), SquareRank(e)))
        return false;
    if (HasCheckingMoveWithSingleEscape(after, e, v))
        return true;
    const int n = DepthAfterCheckerMove(before, e);
    if (X.m_seaSnakeState.SeaSnakePromotionAllowance() == 0 || !HasBlackPawnOnLowestRanks(after))
        return false;
    return SearchShortMateWithRepetitionRules(after, n, e, v);
}

// Any other reply that the quicker mate did not answer: only a quiet swing
// of the pendulum man is met, by a white promotion or a forcing check.
bool IsOtherReplyMet(const TChessboard& before, const TMove& reply, TChessboard& after, int w, int v)
{
    if (!IsPendulumManMove(before, reply) || reply.from == w || before.m_aBoard[reply.to] != PIECE_EMPTY)
        return false;
    if (HasLegalWhitePromotion(after))
        return true;
    if (!IsPendulumField(SeaSnakeDescriptorOf(before), reply.to))
        return false;
    return HasCheckingMoveWithSingleEscape(after, w, v);
}

// Gate of the general path: the checking man left a pin line two plies up,
// or is frozen by a pin now.
bool WasCheckerPinnedOrIsFrozen(const TChessboard& board)
{
    const int a = board.m_LastMove.from, b = board.m_LastMove.to;
    if (a >= 64 || b >= 64)
        return false;
    if (board.IsBlackPieceFrozenByPin(SquareFile(b), SquareRank(b)))
        return true;
    const TChessboard* grand = board.m_pParent != nullptr ? board.m_pParent->m_pParent : nullptr;
    if (grand == nullptr)
        return false;
    const int k = grand->BlackKingSquare();
    if (k < 0 || !AreAligned(k, a))
        return false;
    const bool bLeavesLine = !AreAligned(k, b) || LineStep(k, b) != LineStep(k, a);
    return bLeavesLine && MayBePinnedToBlackKing(*grand, a);
}

// The general path: every answer to the check, the capture of the checker
// judged by the capture test, the others by the parry test.
bool DoesSomeAnswerForceMate(TChessboard& board)
{
    if (!WasCheckerPinnedOrIsFrozen(board))
        return false;
    TMove answers[kMaxMoves];
    const BYTE count = board.GenerateWhiteMovesOutOfCheck(answers);
    const int b = board.m_LastMove.to;
    return ForEachWhiteMove(board, answers, count, [b](TChessboard& after, TMove& answer) {
        return !(answer.to == b ? HasBlackDefenceAfterCheckerCaptured(after) : HasBlackDefenceAfterCheckParried(after));
    }) == TWhiteWalkOutcome::Found;
}

// Every reply met: only a stalemate (no legal move, no check) still defends,
// as it is no mate.
bool IsStalemate(TChessboard& board)
{
    return board.m_chBlackKingChecker == NO_CHECKER && !HasBlackLegalMove(board);
}

} // namespace

bool MayBePinnedToBlackKing(const TChessboard& board, int square)
{
    const int k = board.BlackKingSquare();
    if (k < 0 || !AreAligned(k, square))
        return false;
    if (IsEdgeSquare(square)) {
        const int f = SquareFile(square), r = SquareRank(square);
        const bool bAlongEdge = ((f == 0 || f == 7) && f == SquareFile(k)) || ((r == 0 || r == 7) && r == SquareRank(k));
        if (!bAlongEdge || BlackKingEdgeDistance(board) != 0)
            return false;
    }
    return board.IsPinnedToBlackKing(SquareFile(square), SquareRank(square));
}

bool IsMateForcedAfterBlackCheck(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || !HasChildSlot(board))
        return false;
    const DWORD withoutSeaSnake = board.m_dwSpecialHeuristics & ~static_cast<DWORD>(SH_SEASNAKE);
    switch (board.m_shPliesLeft) {
    case 1: return IsMateInOne(board);
    case 3: return IsMateInTwo(board);
    case 5: { const THeuristicMaskGuard off(board, withoutSeaSnake); return LookForQuickerMateDepth5(board); }
    case 7: { const THeuristicMaskGuard off(board, withoutSeaSnake); return LookForQuickerMateDepth7(board); }
    case 9: { const THeuristicMaskGuard off(board, withoutSeaSnake); return LookForQuickerMateDepth9(board); }
    case 11: { const THeuristicMaskGuard off(board, withoutSeaSnake); return LookForQuickerMateDepth11(board); }
    default: return DoesSomeAnswerForceMate(board);
    }
}

bool HasBlackDefenceAfterCheckerCaptured(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || !HasChildSlot(board))
        return true;
    TMove replies[kMaxMoves];
    const BYTE count = ordering::GenerateBlackTrialMoves(board, replies);
    for (BYTE i = 0; i < count; ++i) {
        const TMove& reply = replies[i];
        if (IsSkippedPawnStep(board, reply))
            continue;
        TChessboard* after = nullptr;
        const int played = PlayCheckReply(board, reply, after);
        if (played == 0)
            continue;
        if (played == 2 || !IsReplyMetByQuickerMate(board, reply, *after))
            return true;
    }
    return IsStalemate(board);
}

bool HasBlackDefenceAfterCheckParried(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || !HasChildSlot(board) || board.m_pParent == nullptr)
        return true;
    const int v = board.m_pParent->m_LastMove.from, w = board.m_pParent->m_LastMove.to;
    TMove replies[kMaxMoves];
    const BYTE count = ordering::GenerateBlackTrialMoves(board, replies);
    for (BYTE i = 0; i < count; ++i) {
        const TMove& reply = replies[i];
        if ((reply.from == w && reply.to == v) || IsSkippedPawnStep(board, reply))
            continue;
        TChessboard* after = nullptr;
        const int played = PlayCheckReply(board, reply, after);
        if (played == 0)
            continue;
        if (played == 2)
            return true;
        if (IsReplyMetByQuickerMate(board, reply, *after))
            continue;
        const bool bCheckerQuietMove = reply.from == w && board.m_aBoard[reply.to] == PIECE_EMPTY;
        const bool bMet = bCheckerQuietMove ? IsCheckerMoveMet(board, *after, reply.to, v)
                                            : IsOtherReplyMet(board, reply, *after, w, v);
        if (!bMet)
            return true;
    }
    return IsStalemate(board);
}
