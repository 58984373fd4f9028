// Can Black capture on a square without allowing a mate in one, and has either side a check or threat
// beyond capture?
#pragma once

#include "board/chessboard.h"

// The same after a move of the found black man, kept only when White has no
// mate in one after it (engine/search/probes/capture_probes.cpp).
bool CanBlackCaptureOnSquareWithoutMateInOne(TChessboard& board, int file, int rank);

// Black has a check whose checker White cannot take (White passes first when
// to move; 1 when White is in check already), engine/search/probes/capture_probes.cpp.
BYTE HasBlackUncapturableCheck(TChessboard& board);

// Some white check or threat leaves its man, or the checked king's checker,
// beyond Black's capture (engine/search/probes/capture_probes.cpp).
bool HasWhiteMoveLeavingPieceUncapturable(TChessboard& board);

// Black (to move) takes en passant the white pawn on the square that has just
// stepped two squares there, without exposing its king.
bool CanBlackTakeEnPassant(TChessboard& position, int square);
