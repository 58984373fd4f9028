// The bits of the problem's solve mode byte (TChessProblem::m_byLastSolveMode):
// set by the solve's callers, read by the searches that stop at the first key
// or collect every key.
#pragma once

#include "board/chessboard.h"

enum : BYTE {
    SOLVEMODE_STOP_AT_FIRST_KEY = 0x01,
    SOLVEMODE_ALL_KEYS = 0x02,
    SOLVEMODE_MULTITHREADED = 0x04,
};
