/*
 * The lookup ignores its arguments and reports a miss on each call.
 */
#include "engine/search/node_count_cache.h"

bool FindNodeCountInCache(TChessProblem*, WORD, const TChessboard&, DWORD, DWORD) { return false; }
