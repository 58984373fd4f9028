// Whether White can stop one black pawn on its way to the first rank, judged
// from the board alone (no move is made).
#pragma once

#include "board/chessboard.h"

// Answers of SearchBlackPawnRaceWithFlag.
inline constexpr BYTE kBlackPawnStopped = 0;
inline constexpr BYTE kBlackPawnRuns = 1;
inline constexpr BYTE kBlackPawnTakenAtOnce = 254;
inline constexpr BYTE kBlackPawnUnclear = 255;

// The black pawn on (file, rank): stopped, running, taken or won by White at
// once, or unclear. outFlag, when given, is set to 1 (never cleared) when only
// a lone white man stops the pawn and nothing else stands below it.
BYTE SearchBlackPawnRaceWithFlag(const TChessboard& position, int file, int rank, BYTE* outFlag);
