// Position queries the white node asks; each is a STAND-IN until its owner in
// the position record's or the board queries' tools is built.
#include "board/chessboard.h"


// STAND-IN: no tracked passed pawn, so the SeaSnake candidates stay in use.
bool TChessboard::HasPassedTrackedPawnNearFile() const { return false; }

