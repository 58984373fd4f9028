// Candidate replies to a check and the check-escape test (TChessboard members
// GenerateBlackMovesOutOfCheck, GenerateWhiteMovesOutOfCheck, CanBlackEscapeCheck).
//
// The generators write king steps (attacked squares included), captures of
// the checker, interpositions and the en passant capture of a checking pawn
// into a buffer of kMaxMoves records; pins and the king's safety are left to
// the legality filter or the make-move.
#pragma once

#include "board/move_list.h"

// White in check from one man (not a double check): a white man can take or
// block the checker.
bool CanWhiteTakeOrBlockChecker(const TChessboard& board);
