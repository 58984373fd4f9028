// Does a white bishop stay blocked by Black, finding at most one escape square?
#pragma once

#include "board/chessboard.h"

// Black's blockade test of the bishop on the square: it stays blocked while
// it finds at most one escape square (engine/heuristics/blockades/bishop_blockade.cpp).
// visited gets the bishop's square and its escapes, moved the white men
// whose capture would cost the bishop its guard; the next three lists are
// those of IsSquareSafeForBlackBishop; squares in excluded are not tried.
bool CanBlackBishopStayBlocked(TChessboard& board, int file, int rank, struct TSquareList24& visited, struct TSquareList24& moved,
                               struct TSquareList24& safeExcluded, struct TSquareList24& attackers,
                               struct TSquareList65& safeExcluded2, const struct TSquareList24& excluded);
