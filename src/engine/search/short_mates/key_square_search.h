// Does White drive the black king to a key square of the single-queen mate and mate there?
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// The key-square searches of the single-queen mate (engine/search/short_mates/key_square_search.cpp):
// White drives the black king to the key square of index k's search; the
// root collects every key move it proves in the context. 1 mate, 0 no mate, 255 doubtful.
TSearchResult FindWhiteMateToKeySquare(TChessboard& board, BYTE k);
TSearchResult FindWhiteMateToKeySquareInner(TChessboard& board, BYTE k);
TSearchResult FindBlackDefenceToKeySquare(TChessboard& board, BYTE k);
BYTE OrderWhiteMovesByKeySquare(TChessboard& board, BYTE count, TMove* moves, BYTE keySquare, BYTE k);

// Under SH_SINGLEQUEENMATE without the global register: the key-square
// searches for up to four key squares from this root. Proved key moves are
// appended to solutions (and reported when all keys are wanted); true when
// found. Nothing found: the starting mask comes back without SH_SINGLEQUEENMATE.
bool FindSingleQueenMateByKeySquares(TChessboard& board, struct TMoveVector& solutions);
