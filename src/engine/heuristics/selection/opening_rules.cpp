// The opening rules of the automatic choice.
#include "engine/heuristics/selection/automatic_choice.h"

// STAND-IN: chooses nothing: the mask, the parameters and the shared values
// stay as the driver left them until the opening rules are built.
void ApplyOpeningRules(TChessboard&, TChoiceRun&) {}

// STAND-IN: chooses nothing until the opening rules are built.
void ApplyFullSequenceOpeningRules(TChessboard&, TChoiceRun&) {}
