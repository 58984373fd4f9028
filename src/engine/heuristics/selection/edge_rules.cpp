// The edge rules of the automatic choice.
#include "engine/heuristics/selection/automatic_choice.h"

// STAND-IN: chooses nothing until the edge rules are built.
void ApplyEdgeRules(TChessboard&, TChoiceRun&) {}
