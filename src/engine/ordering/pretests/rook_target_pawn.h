// The black pawn a white rook can go after up its file, with the tests the
// sweeping rook's pawn target shares: a side pawn free to run on the third
// rank, and the men between the pawn and the black king's file.
#pragma once

#include "board/chessboard.h"

// A black pawn on the third rank beside the pawn's file, no white man below
// it, is guarded by Black or followed by another low black pawn: taking the
// pawn would let it run.
bool IsBlackSidePawnFreeToRun(const TChessboard& position, int pawn);

// Men stand between the pawn and the black king's file along its rank (more
// than one, or one that is White's or defended) and Black can take on the
// first rank beside the pawn's file.
bool IsBlackKingFileSideGuarded(const TChessboard& position, int pawn);

// The first man above the square on its file is a black pawn that Black does
// not defend, with no side pawn free to run and no guarded king-file side:
// its square (never 0), else 0.
BYTE FindRookTargetPawnAbove(const TChessboard& position, int square);
