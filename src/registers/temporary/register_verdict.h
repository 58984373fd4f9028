// What a probe of the temporary register answers for a position and a number
// of plies: no mate, a mate, a mate only with the additional moves of the
// quicker-mate deepening, nothing stored, or a doubtful no-mate.
#pragma once

#include "board/chessboard.h"

// Register answers. A type of their own: the search turns them into node
// results only through SearchResultFromRegister (engine/search/search_results.h).
enum TRegisterVerdict : BYTE {
    REGISTER_NO_MATE = 0,
    REGISTER_MATE = 1,
    REGISTER_LONGER_MATE = 2,
    REGISTER_UNDECIDED = 254,
    REGISTER_DOUBTFUL = 255,
};
