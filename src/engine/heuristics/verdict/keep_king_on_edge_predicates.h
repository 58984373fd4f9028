// Is the keep-king-on-the-edge verdict doubtful: a pawn that queens, a defender removed, a forced
// check line, a pawn push White copes with?
#pragma once

#include "board/chessboard.h"

// Tests of the keep-king-on-the-edge section, White to move: a seventh-rank
// pawn queens where Black cannot take it with check or a mate threat (A); the
// black defender of (file, rank) can be removed with the square emptied (B);
// a forced check line mates (C); Black's last move, a pawn push, is one White
// copes with (D).
bool IsDoubtfulKeepKingOnTheEdgeA(TChessboard& board);
bool IsDoubtfulKeepKingOnTheEdgeB(TChessboard& board, int file, int rank, int square);
bool IsDoubtfulKeepKingOnTheEdgeC(TChessboard& board);
bool IsDoubtfulKeepKingOnTheEdgeD(TChessboard& board);
