// Material tests of the per-move evaluators: a white man winning a black
// figure at once (CanWhitePieceWinBlackFigure, declared in
// board/chessboard.h), a check that also wins a black man, and whether a
// threatened black man still has a move that does not lose at once.
#pragma once

#include "board/chessboard.h"

// Whether a pawn that White can take after its move has lost it: the
// threatened-man test lets pawns off, the bishop-held pawn test of the
// heuristic predicates counts them as lost like any other man.
enum class TPawnLoss { Exempt, Counted };

// The black man on the square has a move that neither loses the man (a
// figure taken or en prise), nor Black's queen on the diagonal it opens, nor
// allows a mate in one. White to move: the answer after White passes; White in
// check: 0 when some evasion takes the man or leaves it without such a move.
bool HasBlackManSafeMove(TChessboard& position, int square, TPawnLoss pawns = TPawnLoss::Exempt);

// White to move, m a white checking move: after m and every reply to the
// check, White still wins the black man on the square (no reply takes a white
// man, the man does not escape to a defended square, and the square stays
// undefended by Black and attacked by White).
bool DoesCheckWinBlackManOnSquare(TChessboard& position, int square, const TMove& m);


// The white man on the square can win a black figure at once.
bool CanWhitePieceWinBlackFigure(TChessboard& board, int square);

// A black man's safe move (see HasBlackManSafeMove) with Black to move.
bool HasBlackManSafeMoveBlackToMove(TChessboard& position, int square, TPawnLoss pawns = TPawnLoss::Exempt);
