// Which checks decide a short line: Black's checks White cannot answer by a capture, White's checks
// onto unattacked squares, a small forced-mate probe?
#pragma once

#include "board/chessboard.h"

// Black's checks White cannot answer by taking the checker (White passes first when to move).
BYTE CountBlackUncapturableChecks(TChessboard& board);

// White has a legal check onto a square Black does not attack (Black passes first when to move).
bool HasWhiteCheckToUnattackedSquare(TChessboard& board);

// The white man on the square can come next to the black king with support.
bool AnalyseCaptureOnSquare(TChessboard& board, int square);

// A forced mate within n more white moves by a small search of its own; outer
// (non-zero) for the first call, which adds SH_ASSERTBLACKKINGSURROUNDED meanwhile.
// White must be to move (a checked invariant).
bool ProbeShortForcedMate(TChessboard& board, WORD n, BYTE outer);
bool IsWhiteAttackWorthForcing(TChessboard& board, std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE flights);
