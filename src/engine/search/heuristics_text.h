// The texts of the special heuristics: the parameters each prints and the
// whole mask with them, read from a position, its search context and its
// problem.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "board/chessboard.h"
#include "board/special_heuristics.h"
#include "problems/heuristic_names.h"
#include "problems/heuristic_parameter_state.h"

// Every heuristic parameter that the texts print, gathered from the position, its search
// context and its problem.
struct THeuristicParameters {
    BYTE unblockEff = 0;
    BYTE unblockCount = 0;
    std::array<BYTE, kMaxUnblockFigures> unblockSquares{};
    BYTE applyUnblockDynamically = 1;
    // The context's heuristic parameters, as one value (none without a context).
    THeuristicParameterState parameters = THeuristicParameterState::None();
    BYTE seaSnakeApproach = 0xFF;
    BYTE seaSnakeTurnBack = 0xFF;
    signed char seaSnakeVariant = 0;
    BYTE ffmLevel = 0;
    BYTE ffmCustom = 0;
    BYTE ffmPreliminary = 0;
    BYTE oneColorPlay = 0; // 0 none, 1 white squares, 2 black squares, 3 separated black bishop
    BYTE keyLine = 0;      // file 0..7
    WORD keyDiagonal = 0xFFFF;
};

// The parameters as the position, its search context and its problem hold them.
THeuristicParameters ReadHeuristicParameters(const TChessboard& position);

// Parameter text of one heuristic; empty for bits without parameters.
std::string HeuristicParams2String(DWORD bit, const THeuristicParameters& params);
// The same, read from a position; empty for a null position.
std::string SpecialHeuristicParams2String(DWORD bit, const TChessboard* position);
// The single-bit values of the mask, ascending.
void SpecialHeuristicsMask2Set(DWORD mask, std::set<DWORD>& set);
// The whole mask with parameters, aliases and the unblock suffix.
std::string SpecialHeuristicsMask2String(DWORD mask, const THeuristicParameters& params);

// The position's special heuristics with their parameters, as the analysis
// log writes them.
std::string SpecialHeuristics2String(const TChessboard& position);
