// Does a short mate search under a temporary SH_ mask find nothing?
#pragma once

#include "board/chessboard.h"

// Short mate searches under a temporary SH_ mask (engine/heuristics/predicates/trial_searches.cpp);
// true when the search found nothing. Everything switched is put back.
bool TrialSearchFindsNothing(TChessboard& board, TTrialSearchCache* cache, BYTE depth);
bool TrialSearchUnderMask(TChessboard& board, DWORD mask, TTrialSearchCache* cache, BYTE depth);
bool RunWithTemporaryEdgeHeuristic(TChessboard& board, BYTE strict, BYTE almostStrict, BYTE promotedQueen, TTrialSearchCache* cache);
bool TrialSearchStrictEdge(TChessboard& board, TTrialSearchCache* cache);
bool TrialSearchSingleBlockingFigure(TChessboard& board, BYTE index, DWORD extraMask, TTrialSearchCache* cache);
BYTE TrialSearchHeuristicPair(TChessboard& board, DWORD a, DWORD b, TTrialSearchCache* cache);
bool TrialSearchExtEdgeCached(TChessboard& board, BYTE unused, BYTE* memo, TTrialSearchCache* cache);
bool RunWithTemporaryEdgeHeuristicCached(TChessboard& board, BYTE strict, BYTE almostStrict, BYTE* memo, TTrialSearchCache* cache);
BYTE ChooseTrialSearchDepth(TChessboard& board);
