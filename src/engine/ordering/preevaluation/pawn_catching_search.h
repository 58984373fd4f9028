// The pawn-catching search of the scoring pass: can the white king or White's
// single piece win a given black pawn within a few plies whatever Black does
// (pawn_catching_search.cpp). White's first figure is found by
// FindFirstWhiteFigure (engine/ordering/shared/ordering_survey_services.h).
#pragma once

#include "board/chessboard.h"

struct TSquareList24;

// The white man on `stopper` (king, bishop, rook, queen or knight) wins the
// black pawn on `pawn` within `plies` plies, the capture included, against
// every black reply; only the stopper moves for White. Callers pass 3 with
// White to move and 2 with Black to move. Trial moves are played in the ply
// slots above the position; the position itself is left as it was found.
bool CanWhiteManCatchBlackPawn(TChessboard& board, int pawn, int stopper, int plies);

// The list holds exactly two black pawns, and the white king wins one of them
// and White's single piece the other.
bool CanStopTwoBlackPawns(TChessboard& board, const TSquareList24& pawns);
