// The heuristics the engine would choose for a problem of the collection, and the steps by
// which it would relax them: what the search of the collection by heuristic asks.
#pragma once

#include <optional>
#include <string>

#include "board/chessboard.h"

class TChessProblem;

struct TProblemHeuristics {
    DWORD mask = 0;
    BYTE forcedSafeMode = 0;  // the engine would solve the problem in safe mode against QuickMode
    signed char ffmMode = 0;  // FindForcedMate with other heuristics: 1 with, 0 without, -1 partially
    BYTE kingMoveMode = 0;    // SH_KEEPKINGONTHEEDGE: 1 the king must not move, 2 with exceptions
    bool bTimeDependent = false;
};

// The first-move preparation on the problem's start position chooses the heuristics (the
// start position needs a search context). A black king in check gives nothing. With
// bClearAfterwards the problem's temporary register and the global registers are freed again.
TProblemHeuristics DetermineProblemHeuristics(TChessProblem& problem, bool bClearAfterwards);
// One relaxation step of the start position's heuristics; mask 0 when none is left.
TProblemHeuristics RelaxProblemHeuristics(TChessProblem& problem);

// The heuristic criterion of the collection search for one problem: nullopt when the problem
// fails; else the heuristic text that the search log writes after its number (empty unless
// relaxed heuristics were asked for). The heuristic prompt of a solve is never shown here.
std::optional<std::string> MatchProblemHeuristics(TChessProblem& problem, DWORD mask, signed char ffmMode,
                                                  BYTE kingMoveMode, bool bIncludeRelaxed, bool bForcedSafeModeOnly,
                                                  bool bClearAfterwards);
