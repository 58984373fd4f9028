// How many flight squares has the black king, before and after a move, and is its zone overpowered?
#pragma once

#include "board/chessboard.h"

// The same count written to the search context's flight-square list
// (engine/search/probes/king_flight_probes.cpp).
BYTE CollectBlackKingFlightSquares(TChessboard& board);

// The flight count after the move, made on a child; 8 when the make-move cuts off.
BYTE CountBlackKingFlightSquaresAfterMove(TChessboard& board, const TMove& move);

// Black king zone overpowered: more than two white men other than pawns and the
// king bear on it and no black man other than the king and pawns can move
// (engine/search/probes/king_flight_probes.cpp).
bool IsBlackKingZoneOverpowered(TChessboard& board);
