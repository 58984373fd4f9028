// Position mirror: operations on the position defined in position_mirror.cpp.
#pragma once

#include "board/chessboard.h"

// Check information and left-right mirror (board/check_info.cpp). Both change nothing
// when they fail (false for both kings in check; an exception of the validation).
bool MirrorFiles(TChessboard& board);
