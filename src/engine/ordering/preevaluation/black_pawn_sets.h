// Tests over the black pawns from which the scoring-pass set-up builds its
// pawn sets (black_pawn_sets.cpp). Below a square means towards rank 1, the
// way Black's pawns move. Adding to a set appends a square not yet in it.
#pragma once

#include "board/chessboard.h"

struct TSquareList24;

// Adds to `stop` the squares of `source` that hold black pawns, in order,
// then every other black pawn from a1 on that no white pawn can meet: none
// stands on its file or a neighbouring one on a lower rank.
void CollectPawnsToStop(const TChessboard& board, const TSquareList24& source, TSquareList24& stop);

// With one white rook on the first rank against black pawns only (and no
// white figure but the rook), the last two pawns of the set on the first two
// ranks stand four files apart, nothing of the set on ranks 1, 3 or 4 stands
// next to either of their files, and every white pawn meets a black pawn
// ahead on its own or a neighbouring file: the file midway between them
// (2 to 5); otherwise 0.
int FindFileBetweenRookPawns(const TChessboard& board, const TSquareList24& running);

// Every black pawn no black man defends goes to `stopped` when something on
// its way down stops it (a man other than a black pawn or the white king, a
// white pawn beside the way, a white man other than the king covering the
// way), else to `free`.
void ClassifyUndefendedBlackPawns(const TChessboard& board, TSquareList24& stopped, TSquareList24& free);

// A black piece guards one of the black pawns standing directly behind the
// pawn on the square, one after the other up the file.
bool IsPawnChainBehindGuarded(const TChessboard& board, int square);

// The black pawns, undefended, standing right in front of a white pawn (or
// with one empty square between) that would be passed without them; the set
// is emptied first.
void CollectPawnsBlockingPassers(const TChessboard& board, TSquareList24& out);

// The white pawn on w meets no pawn ahead on its file and no black pawn ahead
// on a neighbouring file, up to the seventh rank, with the man on x taken off.
bool IsWhitePawnPassedWithout(const TChessboard& board, int w, int x);
