// The settings of "options.ini" a position's searches read.
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_context.h"
#include "problems/solve_run.h"

// Those the position's solve started with, or, for a position searched outside
// any solve, the settings as they stand.
inline TSolveSettings SolveSettingsOf(const TChessboard& position)
{
    const TSolveRun* run = SearchRunOf(position);
    return run != nullptr ? run->Settings() : TSolveSettings::Current();
}
