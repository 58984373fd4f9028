// White's pawn moves from the sixth rank to a safe square of the seventh from
// which the pawn threatens a safe promotion with check, and the safety tests
// of a square for a white man they use. Nothing here plays a move or changes
// the position.
#pragma once

#include "board/chessboard.h"

// No black man but the king attacks the square unpinned.
bool IsFreeOfUnpinnedBlackAttacker(const TChessboard& board, int square);
// A square is safe for a white man: no unpinned black man but the king
// attacks it, and next to the black king some white man guards it.
bool IsSquareSafeForWhiteMan(const TChessboard& board, int square);

// At most three moves for each of the eight pawns.
inline constexpr int kMaxWhitePawnMovesToSeventh = 24;
// The pawn moves (pushes and captures, a pin to the white king obeyed, a
// check on it answered) to a square no black man but the king attacks
// unpinned and that stays safe with the pawn gone, from which the pawn
// threatens a promotion with check on a safe square; written to `out` (room
// for kMaxWhitePawnMovesToSeventh), pawn by pawn from a6 to h6, their number
// returned.
BYTE ListWhitePawnMovesToSeventhRank(const TChessboard& board, TMove* out);
