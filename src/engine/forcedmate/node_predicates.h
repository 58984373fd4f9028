// Position tests shared by every FindForcedMate root and node.
#pragma once

#include "board/chessboard.h"

// White has won exactly one black pawn (near the black king or on White's
// first two ranks), nothing else was taken, and the placement, that pawn
// aside, is the search's start or the one 1, 3 or 5 plies after it.
bool IsRepetitionExceptCapturedBlackPawn(const TChessboard& board);
// Black's queens, rooks, bishops and knights off the board's edge less
// those the blocking-figure list holds.
BYTE CountBlackOfficersNotInBlockingList(const TChessboard& board);
// The last move took a black officer, and Black has none left, or only
// officers walled in by their own men.
bool LastMoveCapturedBlackOfficerAndRestBoxedIn(TChessboard& board);
// Some black officer has a move by the local mobility test.
bool HasMobileBlackOfficer(TChessboard& board);
// Every black officer is walled in by its own men, none of which can step aside.
bool AreAllBlackOfficersBoxedIn(const TChessboard& board);
// A black man next to the bishop, rook or queen on the square, on one of its
// lines, can step aside.
bool CanBlackOfficerBeUnblocked(const TChessboard& board, int square);
// The black man on the square (not the king) can leave it without exposing its king.
bool CanBlackBlockerStepAway(const TChessboard& board, int square);
