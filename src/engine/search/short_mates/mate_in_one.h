// Does White mate in one, or in two by a checking move?
#pragma once

#include "board/chessboard.h"

// Short exact mate tests, White to move (engine/search/short_mates/mate_in_one.cpp,
// mate_in_two.cpp, short_mates.cpp). The position is left as it was.
bool IsMateInOne(TChessboard& board);

// The same answer, with the mating move left as the search context's
// pattern mate (mate_in_one.cpp).
bool FindMateInOneByPattern(TChessboard& board);

// A checking move (only those the mate-in-one scan looks at) that mates at
// once or, the checker not takeable, leaves a mate in one after every reply.
bool HasMateInTwoByCheckingMove(TChessboard& board);

// The same answer with the passing first move written to the search
// context's pattern mate (only on success).
bool FindMateInTwoByCheckingMove(TChessboard& board);
