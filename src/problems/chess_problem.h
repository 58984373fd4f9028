// One problem of a collection.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// STAND-IN: holds only the fields that the position record reads (thread
// setting, multithreading levels, start position) until the problem object
// is built with the collections.
class TChessProblem {
public:
    TChessboard* m_pStartPosition = nullptr;
    BYTE m_byThreads = 1;
    BYTE m_byMultithreadingLevels = 0;

    // STAND-IN: answers 0 (no saved thread count) until the multithreaded
    // start position of the solve runner exists.
    unsigned GetSavedThreadCount() const { return 0; }
};
