// Which checks decide a short line: Black's checks White cannot answer by a capture, White's checks
// onto unattacked squares, a white man that comes next to the black king?
#pragma once

#include "board/chessboard.h"

// Black's checks White cannot answer by taking the checker (White passes first when to move).
BYTE CountBlackUncapturableChecks(TChessboard& board);

// White has a legal check onto a square Black does not attack (Black passes first when to move).
bool HasWhiteCheckToUnattackedSquare(TChessboard& board);

// The white man on the square can come next to the black king with support.
bool AnalyseCaptureOnSquare(TChessboard& board, int square);

// The short forced-mate probe of the opening rules is the heuristics'
// (engine/heuristics/selection/short_forced_mate_probe.h): it orders White's
// moves by the white-move ordering.
bool IsWhiteAttackWorthForcing(TChessboard& board, std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE flights);
