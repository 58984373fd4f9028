// Editing the SH_DONTLETFIGUREUNBLOCK list outside its members
// (engine/heuristics/predicates/blocking_figure_list.cpp).
#pragma once

#include "board/chessboard.h"

// Removes entry i from the context's and the position's lists (the root
// squares move with their entries), empties the freed last slot, and clears
// SH_DONTLETFIGUREUNBLOCK once the list is empty. HeurParams is the caller's.
void RemoveUnblockListEntry(TChessboard& position, int index);

// The SH_DONTLETFIGUREUNBLOCK list (engine/heuristics/predicates/blocking_figure_list.cpp).
void SetDontLetFigureUnblockSquares(TChessboard& board, BYTE count, const BYTE* squares);
void ApplyDontLetFigureUnblock(TChessboard& board);
// Lists one more black figure: the mask bit, both lists and the context's flags
// change, HeurParams is the caller's. NO_SQUARE when nothing was added.
BYTE AddBlockingFigureSquare(TChessboard& board, int square);
// Fill the list with every black officer / pawn the list admits and recompute HeurParams.
BYTE AddBlackPiecesToBlockingList(TChessboard& board);
BYTE AddBlackPawnsToBlockingList(TChessboard& board);
BYTE PruneBlockingFigureList(TChessboard& board, BYTE index, TTrialSearchCache* cache);
BYTE CountBlockingListPawns(const TChessboard& board);
BYTE DoesMoveUnblockListedFigure(const TChessboard& board, int from, int to);
BYTE FindRootSquareOfFigure(const TChessboard& board, int square);
// The square holds one of the listed blocking figures (the search context's count
// of the position's list).
bool IsListedBlockingFigureSquare(const TChessboard& board, int square);

// A listed blocking figure (of either colour) that attacks the square and is
// free of a pin to take there.
bool DoesUnpinnedListedFigureAttackSquare(const TChessboard& board, int target);
