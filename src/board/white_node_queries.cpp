// Position queries the white node asks; each is a STAND-IN until its owner in
// the position record's or the board queries' tools is built.
#include "board/chessboard.h"

// STAND-IN: answers true (no short cut is taken on the knights) until built.
bool TChessboard::AreAllWhiteKnightsNearBlackKing() const { return true; }

// STAND-IN: no tracked passed pawn, so the SeaSnake candidates stay in use.
bool TChessboard::HasPassedTrackedPawnNearFile() const { return false; }

