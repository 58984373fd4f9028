// Position queries the black node asks for its pinned-rook, unblocking and
// separated-bishop steps; each is a STAND-IN until its owner is built.
#include "board/chessboard.h"

// STAND-IN: the blocking figures count as released, so the node searches once
// without the unblocking restriction.
bool TChessboard::AreBlockingFiguresStillEnclosed() { return false; }

// STAND-IN: no safe queen move is seen, so the pinning queen is not recorded.
bool TChessboard::HasWhitePieceSafeMoveForDefenceSearch(int) { return false; }



