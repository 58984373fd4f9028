// Register probing mates: operations on the position defined in register_probing_mates.cpp.
#pragma once

#include "board/chessboard.h"

// Register-probing short mates (engine/search/register_probing_mates.cpp), White to
// move: a mate in two beginning with a check; a mate in two, or in three whose second
// move checks, over every first move, or over the narrow candidates (checks, king
// steps to distance two, captures reaching the black king's zone). Deep in a long
// search they look the position up in the temporary register first and store what
// they prove.
bool HasMateInTwoByCheckWithRegisterProbe(TChessboard& board);
bool HasMateInThreeNarrowWithRegisterProbe(TChessboard& board);
bool HasMateInThreeNarrowFromCandidates(TChessboard& board);
