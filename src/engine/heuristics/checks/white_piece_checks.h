// The safety test of a white man that has just moved, shared by the checking-move
// tests and the forcing-move lists of the heuristic predicates.
#pragma once

#include "board/chessboard.h"
#include "engine/heuristics/predicates/heuristic_services_hook.h"
#include "engine/search/position_services_hook.h"

// Checking moves of the white man on the square, each played on a child
// (engine/heuristics/checks/white_piece_checks.cpp). With Black to move (not in
// check) the question is asked after Black's pass. Safe: Black cannot take
// the man at once; the safe-move forms (the plain one and the defence
// search's, which skips moves that repeat an earlier position of the line)
// are declared in the predicates' and the search core's hook headers; the
// relaxation form counts the safe ones.
bool HasWhitePieceCheckingMove(TChessboard& board, int square);
BYTE HasWhitePieceSafeMoveForRelaxation(TChessboard& board, int square);

// White has a check whose checker Black cannot simply take (Black passes first when
// to move and not in check; false when Black is to move in check); the second form
// skips checks that repeat an earlier position of the line (declared in the
// predicates' hook header).
bool HasWhiteSafeCheck(TChessboard& board);
// White to move: every check of the second form, written to out (kMaxMoves
// records); their count.
BYTE ListNonRepeatingWhiteSafeChecks(TChessboard& board, TMove* out);
