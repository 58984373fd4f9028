// The closing rules of the automatic choice.
#include "engine/heuristics/selection/automatic_choice.h"

#include "problems/chess_problem.h"

// STAND-IN: chooses nothing until the closing rules are built.
void ApplyClosingRulesToFirstMoveRule(TChessboard&, TChoiceRun&) {}

// STAND-IN: of the closing rules only the last one, so that an option written
// in the collection still overrides the choice: the problem's options.
void ApplyRestOfClosingRules(TChessboard& position, TChoiceRun&)
{
    TChessProblem::ApplyHeuristicOptions(position.m_pProblem, &position);
}
