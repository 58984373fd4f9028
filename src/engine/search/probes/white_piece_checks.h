// The safety test of a white man that has just moved, shared by the checking-move
// tests and the forcing-move lists of the heuristic predicates.
#pragma once

#include "board/chessboard.h"

// Checking moves of the white man on the square, each played on a child
// (engine/search/probes/white_piece_checks.cpp). With Black to move (not in
// check) the question is asked after Black's pass. Safe: Black cannot take
// the man at once; the defence search's safe-move form skips moves that
// repeat an earlier position of the line; the relaxation form counts the safe
// ones.
bool HasWhitePieceCheckingMove(TChessboard& board, int square);
bool HasWhitePieceSafeMove(TChessboard& board, int square, BYTE unused = 0);
bool HasWhitePieceSafeMoveForDefenceSearch(TChessboard& board, int square);
BYTE HasWhitePieceSafeMoveForRelaxation(TChessboard& board, int square);

// White has a check whose checker Black cannot simply take (Black passes first when
// to move and not in check; false when Black is to move in check); the second form
// skips checks that repeat an earlier position of the line.
bool HasWhiteSafeCheck(TChessboard& board);
bool HasNonRepeatingWhiteSafeCheck(TChessboard& board);
// White to move: every check of the second form, written to out (kMaxMoves
// records); their count.
BYTE ListNonRepeatingWhiteSafeChecks(TChessboard& board, TMove* out);
