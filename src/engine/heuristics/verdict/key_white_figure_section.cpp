// The SH_KEYWHITEFIGURE section: the white figure that pins a black man to
// his king must keep its pin. A black man that steps between the pinner and
// the king, or that takes the figure just after it moved, makes the reply
// doubtful unless White mates quickly.
#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/probes/key_white_figure.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace verdict {
namespace {

TStepOutcome JudgeByMateInOne(TChessboard& p)
{
    return IsMateInOne(p) ? TStepOutcome::Good() : TStepOutcome::Fires(kDoubtful, 0);
}

bool CanWhiteManGoTo(const TChessboard& p, int from, int to)
{
    TMove moves[kMaxMovesPerMan];
    const BYTE count = p.GenerateWhitePieceMoves(from, moves);
    for (BYTE i = 0; i < count; ++i)
        if (moves[i].to == to)
            return true;
    return false;
}

// The move from one square to another with a pawn reaching the last rank made a queen.
// Wide pawn test for Black: a marked pawn promotes by a capture too.
TMove MoveWithQueenPromotion(const TChessboard& p, int from, int to, BYTE pawn, int lastRank)
{
    TMove move{static_cast<BYTE>(from), static_cast<BYTE>(to), 0, 0};
    const BYTE man = p.m_aBoard[from];
    const bool bPawn = pawn == BLACK_PAWN ? IsBlackPawnByte(man) : man == pawn;
    if (bPawn && SquareRank(to) == lastRank)
        move.flags = TYPE_QUEEN;
    return move;
}

// No pinner recorded: Black took the figure that White had just moved off
// the pin square the grandparent reported.
TStepOutcome JudgeCaptureOfMovedFigure(TChessboard& p)
{
    const TMove& reply = p.m_LastMove;
    const TChessboard* parent = p.m_pParent;
    const int t = reply.to;
    if (parent == nullptr || reply.IsNull() || t >= 64 || parent->m_aBoard[t] == PIECE_EMPTY)
        return TStepOutcome::Pass();
    const TChessboard* grandparent = parent->m_pParent;
    if (grandparent == nullptr || parent->m_LastMove.to != t ||
        (grandparent->m_dwSpecialHeuristics & SH_KEYWHITEFIGURE) == 0)
        return TStepOutcome::Pass();
    // The pin test may try white moves: on a copy whose plies put them in this
    // position's own child slots, so that the line above stays untouched.
    TChessboard probe = *grandparent;
    probe.m_shPliesLeft = p.m_shPliesLeft;
    BYTE pin[2];
    FindKeyFigurePinOnBlackKing(probe, pin);
    if (pin[0] >= 64 || parent->m_LastMove.from != pin[0])
        return TStepOutcome::Pass();
    // Any black pawn, marked or not: the rule names no pawn byte.
    if (IsBlackPawnByte(parent->m_aBoard[reply.from]) || !p.IsSquareAttackedByWhite(SquareFile(t), SquareRank(t)))
        return JudgeByMateInOne(p);
    return TStepOutcome::Pass();
}

// A pinner recorded: Black took it, or stepped between it and the king.
TStepOutcome JudgeAgainstPinner(TChessboard& p, int pinner, int second)
{
    const int t = p.m_LastMove.to;
    if (t == pinner)
        return JudgeByMateInOne(p);
    if (t == second || !IsSquareBetween(t, pinner, p.BlackKingSquare()))
        return TStepOutcome::Pass();
    if (second < 64 && p.m_aBoard[second] == p.m_aBoard[t])
        return TStepOutcome::Pass();
    BYTE defenders[kMaxAttackListEntries];
    const BYTE n = p.ListUnpinnedBlackAttackers(SquareFile(t), SquareRank(t), defenders);
    if (n == 0)
        return TStepOutcome::Pass();
    if (n == 1 && (p.m_shPliesLeft <= 1 || !IsDoubtfulKeyWhiteFigureA(p, pinner, t, defenders[0] & 63)))
        return TStepOutcome::Pass();
    if (second < 64 && IsBlackPiece(p.m_aBoard[second]) &&
        !p.IsSquareAttackedByBlack(SquareFile(second), SquareRank(second)))
        return TStepOutcome::Pass();
    if (HasMateInTwoByCheckingMove(p) || HasMateByChecksWithSingleReplies(p, 5))
        return TStepOutcome::Good();
    return TStepOutcome::Fires(kDoubtful, 0);
}

} // namespace

bool IsDoubtfulKeyWhiteFigureA(TChessboard& position, int a, int b, int c)
{
    // Below three plies no mate can follow the exchange.
    if (a < 0 || a >= 64 || b < 0 || b >= 64 || c < 0 || c >= 64 || position.m_shPliesLeft < 3 ||
        !IsWhitePiece(position.m_aBoard[a]) || !CanWhiteManGoTo(position, a, b))
        return true;
    TChessboard* exchanged = PrepareChildSlot(position);
    TMove take = MoveWithQueenPromotion(position, a, b, WHITE_PAWN, 7);
    if (!MakeWhiteMove(*exchanged, take))
        return true;
    TChessboard* retaken = PrepareChildSlot(*exchanged);
    TMove retake = MoveWithQueenPromotion(*exchanged, c, b, BLACK_PAWN, 0);
    const BYTE made = SettleOwedBlackMoveCuts(*retaken, MakeBlackMove(*retaken, retake));
    if (made == BLACK_MOVE_REFUSED)
        return false;
    if (made != BLACK_MOVE_MADE)
        return true;
    return !IsMateInOne(*retaken);
}

TStepOutcome JudgeKeyWhiteFigure(TChessboard& p)
{
    const TSearchContext& context = *p.m_pSearchContext;
    const int pinner = context.m_heuristicParams.KeyFigureCurrentSquare();
    if (pinner >= 64)
        return JudgeCaptureOfMovedFigure(p);
    return JudgeAgainstPinner(p, pinner, context.m_heuristicParams.KeyFigurePinnedSquare());
}

} // namespace verdict
