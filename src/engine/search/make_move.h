// Make-move for White and Black (TChessboard::MakeWhiteMove, MakeBlackMove,
// MakeNullMoveForWhite, declared in board/chessboard.h).
//
// A move is made on a fresh copy of its parent in the search context's child
// slot (PrepareChildSlot) and never unmade; a refused move leaves the copy
// half-updated and the caller copies the parent afresh for the next one.
#pragma once

#include "board/chessboard.h"

namespace makemove {

// Checker code of the enemy king after a move of the given colour that put
// its man on move.to (255 none, a square, 64 double check). epSquare is the
// square of a pawn taken en passant, or -1; rookSquare the castling rook's new
// square, or -1.
signed char ComputeCheckerAfterMove(const TChessboard& pos, const TMove& move, bool bWhiteMoved, int epSquare,
                                    int rookSquare);

// First man met walking from the king through square s (s on one of its
// lines) is a slider of the other colour that attacks along that line.
bool IsLineOpenedToKing(const TChessboard& pos, int kingSquare, int s, bool bWhiteKing);

// Castling rook check: the rook square holds in the parent what it held in the
// root, and no move of the parent chain ended on it.
bool IsCastlingRookUntouched(const TChessboard& pos, int rookSquare);

} // namespace makemove
