// Moves chosen by their effect rather than by the man (TChessboard members
// declared in board/chessboard.h): the checking moves of either side, direct
// or discovered, and the moves of one black man after which it (or a black
// slider it uncovers) bears on a square.
//
// The lists are pseudo-legal in the same way as the per-man generators: the
// moving man's pins and the mover's own king are left to the legality filter
// or the make-move, except where a generator says otherwise. Every append is
// bounded by the kMaxMoves-record buffer the caller passes, and bytes 0-2 of
// each record are written, byte 3 left as the buffer held it.
#pragma once

#include "board/move_list.h"

struct TChessboard;

// White's checking moves as GenerateWhiteCheckingMoves lists them, except an
// en passant capture that uncovers a line onto the black king: its walk from
// the king ends at the first man met, so the capture is listed once however
// many sliders stand on the line (the candidates of the one-man checking tests).
BYTE GenerateWhiteCheckingMovesListingEnPassantOnce(const TChessboard& board, TMove* out);
