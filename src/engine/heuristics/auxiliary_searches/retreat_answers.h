// White moves that Black can answer only by undoing its last move: the man
// that moved goes straight back, or another steps onto the square it left
// without bringing relief. And the repetition test of such retreats.
#pragma once

#include "board/chessboard.h"

// The position after a black reply repeats one two, four, ... plies above it
// reached by quiet moves only (no pawn move, no capture; black castling rights
// alike), four plies up at least, within the problem's plies.
bool IsRetreatRepetition(const TChessboard& position);

// The first White check after which every black reply either retreats straight
// without repeating, or steps onto the vacated square without relief; 1 with
// the check in out[0], else 0. A check that leaves Black no ply to reply in,
// and a step onto the vacated square with fewer than two plies left, fail.
BYTE FindCheckAnsweredOnlyByRetreats(TChessboard& board, TMove* out);

// The first White move after which every black reply other than a straight
// retreat, or a step onto the vacated square without relief, allows a mate
// within four moves; 1 with the move in out[0], else 0. A move after which
// Black has no reply must give check (a stalemate is no mate); a move that
// leaves Black no ply to reply in fails.
BYTE FindWhiteMoveAgainstRetreats(TChessboard& board, TMove* out);
