// Tests and move collectors of the Sea snake white node around the pendulum
// man: which captures of it are worth trying, whether it threatens a check,
// which checking pawn captures Black can only answer by going back and forth,
// whether pendulum field 1 is safe without it, and whether a white piece can
// step to a square. The position asked about is never changed.
#pragma once

#include "board/chessboard.h"
#include "board/square_lists.h"

// Whether the white man on capturer may take the pendulum man on pendulum.
bool IsCaptureOfPendulumManAcceptable(const TChessboard& board, int pendulum, int capturer);

// The white men neither pinned nor behind another attacker that may take the
// pendulum man on the square.
TSquareList24 CollectPendulumManCapturers(const TChessboard& board, int pendulum);

// Writes the acceptable captures of the pendulum man (also when it has just
// left its pendulum fields) to out, room for kMaxMovesOntoSquare moves; the
// number written.
BYTE GenerateCapturesOfPendulumMan(const TChessboard& board, TMove* out);

// Whether the pendulum man on the square can come to check the white king:
// over a corner square, or by a white man leaving the line between them.
bool CanPendulumManCheckWhiteKing(const TChessboard& board, int pendulum);

// Appends (up to kMaxMoves in all) the checking captures of black pawns by
// white pieces that Black can answer only without capturing, and where White
// can take back and force the same answer back; the new count. Uses the next
// plies' slots.
BYTE AddCheckingPawnCapturesWithReturn(const TChessboard& board, BYTE count, TMove* moves);

// Black would not attack pendulum field 1 with the pendulum man off the board.
bool IsPendulumField1SafeWithoutPendulumMan(const TChessboard& board);

// The white bishop, rook, queen or knight on from can step to to.
bool CanWhitePieceMoveTo(const TChessboard& board, int from, int to);
