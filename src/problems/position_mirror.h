// Can the position be mirrored left to right, and is its check information sound?
#pragma once

#include "board/chessboard.h"

// Check information and left-right mirror (board/check_info.cpp). Both change nothing
// when they fail (false for both kings in check; an exception of the validation).
bool MirrorFiles(TChessboard& board);
