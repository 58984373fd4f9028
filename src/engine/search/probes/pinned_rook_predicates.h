// How do the men stand for the pinned-rook mate try: the queen's squares mirrored on the black king,
// black pawns that capture or free a figure?
#pragma once

#include "board/chessboard.h"

// Tests of the pinned-rook mate try (engine/search/probes/pinned_rook_predicates.cpp).
// The squares of a white queen on a pinning a black rook to the black king
// along a diagonal: mirror square, the queen's two landing squares, a, the
// rook and the two squares beside the king at the rook's rank and file
// (NO_SQUARE where the geometry does not apply); the counter is set to 0.
void ComputeMirrorSquaresOfBlackKing(TChessboard& board, BYTE (&out)[7], WORD& counter, int a);

// A black pawn can take a white man (pins considered, en passant not).
bool CanBlackPawnCaptureWhitePiece(const TChessboard& board);

// A movable black pawn could free one of the context's immobile black figures.
bool CanListedBlackFigureBeUnblockedByPawn(const TChessboard& board);
