// Probes of how open a line is and whether black men can hold or take on a
// square of it; the noted-attacker list (TSquareList24) collects the white
// attackers the probes note, without duplicates.
#pragma once

#include "board/chessboard.h"

struct TSquareList24;

// Walking from (file, rank) along its rank (toward a, then h) and its file
// (down, then up): a white rook or queen met first answers true; an empty
// square next to the guard (guardFile, guardRank) is passed; any other empty
// square, or the first other white man, answers true when the black man on
// the guard square can hold it. A black man ends a direction.
bool CanWhiteLineReachSquare(TChessboard& board, int file, int rank, int guardFile, int guardRank, BYTE& out,
                             TSquareList24& noted);

// The black man on (manFile, manRank) can go to (file, rank) and hold it: no
// usable white attacker takes it there cheaply, or Black covers it otherwise,
// and White then has no mate. `out` tells whether a single white man attacks.
bool CanBlackManHoldLineSquare(TChessboard& board, int file, int rank, int manFile, int manRank, BYTE& out,
                               TSquareList24& noted);

// The black man on (manFile, manRank) can take on (file, rank) without losing
// to White's cheapest free attacker not yet noted, and White then has no mate.
bool CanBlackManCaptureOnSquareSafely(TChessboard& board, int file, int rank, int manFile, int manRank,
                                      TSquareList24& noted);

// With the black man on `from` moved to `to` (a man there taken) and White to
// move: White mates within two moves, or within three when the moved man gives
// a check White can take. False for an invalid position (the white king taken,
// or the black king left attacked); restores the position.
bool TestMateAfterBlackManMove(TChessboard& board, int from, int to);

// The men strictly between two squares on the walk from the first toward the
// second: a black man 8 when Black defends it, else 1; a white pawn blocked by
// a black man in front and with no black man diagonally in front 8; any other
// white man 1; empty squares 0.
BYTE CountLineObstacles(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
