// The material-guard rules of the automatic choice.
#include "engine/heuristics/selection/automatic_choice.h"

// STAND-IN: chooses nothing until the material-guard rules are built.
void ApplyMaterialGuardRules(TChessboard&, TChoiceRun&) {}
