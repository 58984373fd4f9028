// The operations through which the pre-evaluation state of a search context is written:
// each says what it does, and the record's fields change nowhere else.
#pragma once

#include "engine/ordering/preevaluation/preevaluation_state.h"

// A pre-evaluation call begins and ends on this thread.
inline void EnterPreEvaluation(TPreEvaluationState& pre) { ++pre.m_nPreEvaluationNesting; }
inline void LeavePreEvaluation(TPreEvaluationState& pre) { --pre.m_nPreEvaluationNesting; }
// The evaluation pass runs, or has handed over to the scoring pass.
inline void BeginEvaluationPass(TPreEvaluationState& pre) { pre.m_bEvaluationPassRunning = 1; }
inline void EndEvaluationPass(TPreEvaluationState& pre) { pre.m_bEvaluationPassRunning = 0; }
// The depth the per-move evaluator tries Black's replies at.
inline void SetEvaluationDepth(TPreEvaluationState& pre, WORD depth) { pre.m_wEvaluationDepth = depth; }
// The candidate moves under test (a white node's list and its length).
inline void HandCurrentMoves(TPreEvaluationState& pre, const TMove* moves, BYTE count)
{
    pre.m_pCurrentMoves = moves;
    pre.m_nCurrentMoves = count;
}
// The first move of the last forced line proved.
inline void RecordForcedLineMove(TPreEvaluationState& pre, const TMove& move) { pre.m_mvForcedLineMove = move; }
// The single undefended black pawn that attacks the key square.
inline void NoteKeySquareGuardPawn(TPreEvaluationState& pre, signed char square) { pre.m_chKeySquareGuardPawn = square; }
// No square is barred to the white king's routes.
inline void ClearBarredWhiteKingSquares(TPreEvaluationState& pre) { pre.m_aBarredWhiteKingSquares.Clear(); }
// The white queen or rook whose loss decided the last order class (NO_SQUARE none).
inline void NoteLostHeavyPiece(TPreEvaluationState& pre, BYTE square) { pre.m_sqLostHeavyPiece = square; }
// The short-mate tries run (or not), and the depth of the one under way (0 none).
inline void SetInnerSolve(TPreEvaluationState& pre, bool on) { pre.m_bInnerSolve = on ? 1 : 0; }
inline void SetShortMateTryDepth(TPreEvaluationState& pre, WORD depth) { pre.m_wShortMateTryDepth = depth; }
// The first move of the line by which the queen won the rook (none: a null move).
inline void RecordQueenWinOfRook(TPreEvaluationState& pre, const TMove& move) { pre.m_moveQueenWinOfRook = move; }
