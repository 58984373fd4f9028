// The root preparation of a solve (TChessboard::PrepareFirstWhiteMoves and the
// small routines of the pass loop that belong to it, members declared in
// board/chessboard.h).
#pragma once

#include <atomic>

// The one-time request to offer the heuristics before the next solve (the
// window sets it for a solve started with the heuristics chosen first); the
// preparation clears it when it asks.
extern std::atomic<bool> g_bHeuristicsPromptRequested;
