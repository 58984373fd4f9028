// The SH_KEYLINE and SH_KEYDIAGONAL sections: a black line piece that moves
// along the key file or the key diagonal of the problem (both given in the
// heuristics dialog) is the defence the heuristic rules out.
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "problems/chess_problem.h"
#include "board/capture_safety.h"

namespace verdict {
namespace {

// The black man the reply moved, when it moves along lines of the kind.
bool IsBlackLinePieceOfKind(const TChessboard& p, BYTE kind)
{
    const int t = p.m_LastMove.to;
    return t < 64 && IsBlackPiece(p.m_aBoard[t]) && (PieceType(p.m_aBoard[t]) & kind) == kind;
}

} // namespace

TStepOutcome JudgeKeyLine(TChessboard& p)
{
    const int file = p.m_pProblem != nullptr ? p.m_pProblem->m_byKeyLineFile : NO_SQUARE;
    const TMove& reply = p.m_LastMove;
    if (file > 7 || reply.from >= 64 || SquareFile(reply.from) != file || SquareFile(reply.to) != file)
        return TStepOutcome::Pass();
    return IsBlackLinePieceOfKind(p, TYPE_ROOK) ? TStepOutcome::Fires(kDoubtful, 0) : TStepOutcome::Pass();
}

TStepOutcome JudgeKeyDiagonal(TChessboard& p)
{
    const std::int16_t diagonal = p.m_pProblem != nullptr ? p.m_pProblem->m_shKeyDiagonal : -1;
    const TMove& reply = p.m_LastMove;
    if (diagonal < 0 || reply.from >= 64)
        return TStepOutcome::Pass();
    const WORD ends = static_cast<WORD>(diagonal);
    if (!IsSquareOnDiagonalOfMove(p, 0, reply.from, ends) || !IsSquareOnDiagonalOfMove(p, 0, reply.to, ends))
        return TStepOutcome::Pass();
    return IsBlackLinePieceOfKind(p, TYPE_BISHOP) ? TStepOutcome::Fires(kDoubtful, 0) : TStepOutcome::Pass();
}

} // namespace verdict
