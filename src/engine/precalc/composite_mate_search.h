// Mate search for the positions of a composite type: the fixed men keep their
// squares (only White may take one, and only on a capturable square), White's
// first move and Black's replies are tried here, and every deeper value is
// read from the precalculated data of the type reached.
#pragma once

#include <set>

#include "board/chessboard.h"

using TFixedSquareSet = std::set<signed char>;

// White to move, plies left 2n - 1: true when White mates in at most n moves
// without moving a fixed man. Throws a plain string when the position has one
// ply left while n is not 1, or when a type reached has no register.
bool FindMateByGlobalRegister(TChessboard& position, WORD n, const TFixedSquareSet& fixedSquares,
                              const TFixedSquareSet& capturableSquares);

// Black to move after White's first move: true when Black is checkmated, or
// every Black reply leads to a position mated within n - 1 moves.
bool FindMateByGlobalRegisterCore(TChessboard& position, WORD n, const TFixedSquareSet& fixedSquares,
                                  const TFixedSquareSet& capturableSquares);

// Whether a black man on one of the fixed squares attacks the square directly
// (neither pinned nor through another man).
bool IsSquareAttackedFromFixedSquare(const TChessboard& position, int square, const TFixedSquareSet& fixedSquares);
