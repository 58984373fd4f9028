// Can the position be mirrored left to right, and is its check information sound?
#pragma once

#include "board/chessboard.h"

// Mirrors the position left to right and validates it. False warns that a king and
// a rook stood on castling squares (the position is mirrored all the same); an
// invalid mirror throws the validation's exception with the position put back.
bool MirrorFiles(TChessboard& board);
