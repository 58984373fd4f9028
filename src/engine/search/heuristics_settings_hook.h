// What applying a heuristics snapshot (engine/search/heuristics_settings.cpp)
// asks of the automatic choice above the search core: the relaxation step is
// the choice's own, so the choice puts it back. Declared here and defined by
// engine/heuristics/selection/automatic_choice.cpp, whose header includes this
// one.
#pragma once

#include "board/chessboard.h"

struct TSearchContext;

// The automatic choice's relaxation step put back to one saved with the settings.
void RestoreChoiceRelaxationStep(TSearchContext& context, BYTE step);
