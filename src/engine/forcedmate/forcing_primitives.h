// Building blocks of the FindForcedMate candidate lists: queen promotions,
// battery-keeping retreats, forcing answers to a check and pawn moves to the
// seventh rank, and the position tests they share with the heuristics.
// Every list builder appends after the `count` entries the list holds (room
// for ffm::kListCapacity) and returns the new count; the position is left as
// it was.
#pragma once

#include "board/chessboard.h"

// Queen promotions of White's pawns on the seventh rank that answer a check
// when there is one and land where no nearly trapped black queen guards.
BYTE AddWhitePromotionMoves(TChessboard& board, BYTE count, TMove* list);
// Retreats of a rook, bishop or queen aimed at the black king behind one
// white man, when the line piece is attacked: to squares Black does not hold.
BYTE AddSafeWhiteSliderMoves(TChessboard& board, BYTE count, TMove* list);
// White in check: the answers that check, or that leave White a safe
// checking promotion if Black could pass.
BYTE AddCheckingKingAndEvasionMoves(TChessboard& board, BYTE count, TMove* list);

// Every legal white move onto the square leaves Black stalemated (true also
// when none reaches it).
bool DoAllMovesToSquareStalemateBlack(TChessboard& board, int square);

// Pawn moves from the sixth rank to a safe square from which the pawn
// threatens a safe promotion with check (board/pawn_moves_to_seventh.h finds
// them).
BYTE AddWhitePawnMovesToSeventhRank(TChessboard& board, BYTE count, TMove* list);
