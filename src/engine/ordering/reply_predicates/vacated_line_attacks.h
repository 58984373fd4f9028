// Attacks that a black move uncovers along the line through the square it
// vacated (vacated_line_attacks.cpp).
#pragma once

#include "board/chessboard.h"

// After a black move whose from-square V shares a line with the target and
// sees it over empty squares: the square of the black bishop, rook or queen
// that now bears on the target through V, when that attacker is not pinned to
// its king and White cannot simply win it (a black man covers it, or its king
// does against a single white attacker); 255 otherwise. The target square is
// read as empty while cover is sought and is back before the answer.
BYTE ScanLineFromVacatedSquare(TChessboard& board, int targetFile, int targetRank);
