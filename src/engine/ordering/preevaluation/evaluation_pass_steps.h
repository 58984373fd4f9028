// The sections of the evaluation pass, each in a source of its own, sharing
// one TEvaluationPass: node values and the per-move preamble
// (evaluation_pass.cpp), the base score and early rules
// (evaluation_pass_base_score.cpp), keys, order and exit
// (evaluation_pass_keys.cpp).
#pragma once

#include "board/move_marks.h"
#include "engine/ordering/shared/man_class.h"
#include "engine/ordering/preevaluation/evaluation_pass.h"

// The flag bit of White's previous move that the recapture value asks for is
// kMoveMarkRecaptureWatch (board/move_marks.h).

// Key bytes are read unsigned in this pass.
constexpr BYTE EvaluationKey(const TMove& m) { return static_cast<BYTE>(m.key); }
constexpr void SetEvaluationKey(TMove& m, BYTE key) { m.key = static_cast<signed char>(key); }

// Node values worked out once before the first move (pass.nDropped and the
// per-move values untouched).
void WorkOutEvaluationNodeValues(TWhiteMoveSortCall& call, TEvaluationPass& pass);

// The per-move values of moves[index] taken afresh (the record not yet made).
void TakeEvaluationMoveValues(const TWhiteMoveSortCall& call, TEvaluationPass& pass, int index);

// Plays moves[index] through the per-move evaluator and the score rules; its
// key is written, or pass.bRestartRequested is set.
void EvaluateOneWhiteMove(TWhiteMoveSortCall& call, TEvaluationPass& pass, int index);

// The base score of the move and the early score rules: pass.s composed from
// pass.v and the record.
void ComposeEvaluationBaseScore(TWhiteMoveSortCall& call, TEvaluationPass& pass);

// The score's key written into moves[index] (the offset and tablebase key weighed in).
void WriteEvaluationScoreKey(TWhiteMoveSortCall& call, const TEvaluationPass& pass, int index);

// The pass starts again from the first move with the rook pair of the
// after-position switched on.
void RestartEvaluationPass(TWhiteMoveSortCall& call, TEvaluationPass& pass);

// After the last move: the offset undone, the list sorted, the head ties
// broken and a large tie evaluated again; true when the call returns with
// call.nKept, false when the scoring pass takes over.
bool FinishEvaluationPass(TWhiteMoveSortCall& call, TEvaluationPass& pass);

// The per-move evaluator's record of the move with the pass's initial fields.
TWhiteMoveEvaluation MakeEvaluationRecord(const TEvaluationPass& pass, const TMove& move);
// The evaluator's answer-check argument: in check with no capture that answers it.
bool IsEvaluationAnswerToCheck(const TChessboard& node, const TEvaluationPass& pass);
