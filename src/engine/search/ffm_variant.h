// What makes one FindForcedMate node member: its forcing level, its
// VerifyHeuristics value, the analysis log, the temporary register, the
// queen-move cap and the quicker-mate depth. A member is FindMateFFM<V> for
// one constant value V; a thread slot carries the same six values.
#pragma once

#include "board/chessboard.h"

struct TFFMVariant {
    BYTE level = 0;               // 0-9: the forcing level
    signed char verify = 1;       // VerifyHeuristics: 1, 0 or -1
    bool log = false;             // writes the per-thread moves log
    bool useTmpReg = true;        // probes and fills the temporary register
    bool queenMoveDepthCap = false; // replies to a white queen move searched with 4 moves
    short quickerMateDepth = 9;   // 9, 11 or -11

    constexpr bool operator==(const TFFMVariant&) const = default;
};

// A slot and the search context hold VerifyHeuristics -1 as the byte 255.
constexpr BYTE VerifyHeuristicsByte(signed char verify) { return static_cast<BYTE>(verify); }
constexpr signed char VerifyHeuristicsValue(BYTE stored) { return static_cast<signed char>(stored); }
