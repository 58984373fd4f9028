// STAND-IN for the analyses after the per-move evaluator's reply loop, until
// after_reply_analyses.cpp is built (delete this file then): the single
// refutation and the pair are taken as found, and the result is the plain
// refutation count.
#include "engine/ordering/evaluator/white_move_evaluator.h"

void AnalyseSingleWhiteMoveRefutation(TWhiteMoveEvaluatorCall&) {}

bool AnalyseTwoWhiteMoveRefutations(TWhiteMoveEvaluatorCall&) { return false; }

std::int16_t FinishWhiteMoveEvaluation(TWhiteMoveEvaluatorCall& call) { return call.bNoRefutation ? 0 : call.N; }
