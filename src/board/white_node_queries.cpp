// Position queries the white node asks; each is a STAND-IN until its owner in
// the position record's or the board queries' tools is built.
#include "board/chessboard.h"

// STAND-IN: answers true (no short cut is taken on the knights) until built.
bool TChessboard::AreAllWhiteKnightsNearBlackKing() const { return true; }

// STAND-IN: no tracked passed pawn, so the SeaSnake candidates stay in use.
bool TChessboard::HasPassedTrackedPawnNearFile() const { return false; }

// STAND-IN: answers that the man is safe, so no move is skipped for it.
bool TChessboard::IsLastMovedWhitePieceEnPrise() const { return false; }

// STAND-IN: answers false until the pawn tests are built.
bool TChessboard::CanWhitePawnPromoteSafely() const { return false; }
