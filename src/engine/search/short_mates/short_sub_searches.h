// What do the short searches on copies answer before a full node: a mate in one or two, replies that
// all allow a short mate?
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// Short searches on copies in the context's slots (engine/search/short_mates/short_sub_searches.cpp);
// the position is left as it was.
// White to move, before the full white node of the given depth: 1 mate (register or a
// mate in one or two), 0 no mate (register), 254 unknown.
TSearchResult PreTestWhiteNodeMate(TChessboard& board, WORD depth);

// Black to move: 1 when every legal reply leaves a mate in one or two (or Black is
// mated), 0 otherwise (stalemate included).
BYTE DoAllBlackRepliesAllowMateInOneOrTwo(TChessboard& board);

// Black to move with plies left and a search context: every reply allows White
// a short mate (a mate in one with one ply left, else a mate in two within at
// most three plies).
bool DoAllBlackRepliesAllowShortMate(TChessboard& board);

// White to move, a zugzwang-triangle queen move: 0 when it is refused or a reply
// refutes it, or when the first reply that leaves the pattern escapes a short mate.
BYTE DoesTriangleQueenMoveHold(TChessboard& board, const TMove& move);
