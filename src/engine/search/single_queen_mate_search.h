// Single queen mate search: operations on the position defined in single_queen_mate_search.cpp.
#pragma once

#include "board/chessboard.h"

// The single-queen-mate search's ordering and black node
// (engine/search/single_queen_mate_search.cpp): White's moves ordered toward
// the target square (true: a mate in one found on it); Black's replies
// filtered and ordered (-1: the node fails); the black node (1 mate, 0 no
// mate, 255 the king is too far from the target).
bool OrderWhiteMovesForSingleQueenMate(TChessboard& board, BYTE count, TMove* moves, BYTE target);
int OrderBlackRepliesForSingleQueenMate(TChessboard& board, int count, TMove* replies, BYTE target);
BYTE FindBlackDefenceForSingleQueenMate(TChessboard& board, BYTE flag);
BYTE FindWhiteMateForSingleQueenMate(TChessboard& board, BYTE flag);

// Every black pawn is blocked and has nothing to take.
bool AreAllBlackPawnsImmobile(const TChessboard& board);
