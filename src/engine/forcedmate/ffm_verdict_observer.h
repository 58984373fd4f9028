// An observer of the verdict's and the evaluators' forced-mate nodes: when
// one is installed, every call of such a node reports its position (while
// the position and its line still stand), its budget and its answer. Tests
// install one to check the answers against chess truth; with none installed
// a node pays one atomic load.
#pragma once

#include <atomic>

#include "board/chessboard.h"
#include "engine/search/search_results.h"

enum class TFFMNodeKind : BYTE {
    VerdictLevel3,
    VerdictChecksQueenCap,
    VerdictLevel3QueenCap,
    EvaluatorLevel2,
    EvaluatorLevel3,
};

using TFFMNodeObserver = void (*)(TFFMNodeKind kind, TChessboard& position, WORD nMoves, TSearchResult answer);

// The installed observer, or null (the default).
extern std::atomic<TFFMNodeObserver> g_pfnFFMNodeObserver;
