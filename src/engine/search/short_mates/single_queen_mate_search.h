// Does the single-queen mate succeed toward its target square, and in which order are the moves tried?
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// The single-queen-mate search's ordering and black node
// (engine/search/short_mates/single_queen_mate_search.cpp): White's moves ordered toward
// the target square (true: a mate in one found on it); Black's replies
// filtered and ordered (-1: the node fails); the black node (1 mate, 0 no
// mate, 255 the king is too far from the target).
bool OrderWhiteMovesForSingleQueenMate(TChessboard& board, BYTE count, TMove* moves, BYTE target);
int OrderBlackRepliesForSingleQueenMate(TChessboard& board, int count, TMove* replies, BYTE target);
TSearchResult FindBlackDefenceForSingleQueenMate(TChessboard& board, BYTE flag);
// The white node of that search below its black node (flag: 1 + the target
// square in use, set from the context when 0; 1 mate, 0 no mate).
TSearchResult FindWhiteMateForSingleQueenMate(TChessboard& board, BYTE flag);
// The root of that search for candidate target index 0-3: every White move
// that the pattern search proves a mate goes to the context's found key moves
// (the first one only when the problem stops at its first key); 1 when there
// is one, else 0. A try that visits more white nodes than its budget gives up
// on the moves not yet proved.
TSearchResult SearchSingleQueenMate(TChessboard& board, BYTE candidate);

// Every black pawn is blocked and has nothing to take.
bool AreAllBlackPawnsImmobile(const TChessboard& board);
