// What the registers already know of Black's defences before the defence
// analysis searches: the defences that resist longest, or that escape mate,
// by the problem's temporary register and by the precalculated data of the
// global register. Black to move; the defence-analysis thread's context.
#pragma once

#include <vector>

#include "board/chessboard.h"
#include "board/move_text.h"
#include "engine/search/search_results.h"

// 0: some defences escape mate (they are in `out`); 1: `out` holds the
// defences that resist longest; 254: the register cannot tell (nothing is
// decided at 2 plies or fewer, nor after a draw cut-off or a reply whose
// squares do not determine its position).
TSearchResult CollectRegisterDefences(TChessboard& position, std::vector<TMoveWithText>& out, bool bAllSolutions);

// 0 when a defence escapes, else the longest mate in plies that Black can
// force; 0xFFFF when the precalculated data cannot answer. `out` holds the
// chosen defence first (with bAllSolutions every defence that is as good or
// outlasts the plies left follows).
WORD FindLongestDefenceByGlobalRegister(TChessboard& position, std::vector<TMoveWithText>& out, bool bAllSolutions);
