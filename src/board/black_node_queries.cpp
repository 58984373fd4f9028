// Position queries the black node asks for its pinned-rook, unblocking and
// separated-bishop steps; each is a STAND-IN until its owner is built.
#include "board/chessboard.h"

// STAND-IN: the square counts as unguarded (0), so the black bishop is never
// set aside for one-colour play.
BYTE TChessboard::TestSquareNextToBlackKing(int) { return 0; }

// STAND-IN: answers false, so the black bishop is never set aside.
bool TChessboard::HaveWhiteKnightsApproachSquares(bool) { return false; }

// STAND-IN: answers false, so the black bishop is never set aside.
bool TChessboard::AreBlackPawnsFixedOnSquareColour(int) { return false; }
