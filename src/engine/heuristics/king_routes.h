// Shortest king routes over a table of usable squares, searched depth first
// with branch and bound (members of TChessboard declared in board/chessboard.h),
// and the step lists that may restrict the squares following a square.
#pragma once

#include <map>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "registers/temporary/spin_lock.h"

// Usable-square values of a route table: 0 closed; kUsableOnceTaken only when
// every black pawn guarding the square from above stands on a square the
// route has already passed (the king took it); anything else open.
inline constexpr BYTE kUsableOnceTaken = 255;

// Route results: the number of squares including start and target, or
// kNoKingRoute when there is none within the plies left or the search was cut off.
inline constexpr BYTE kNoKingRoute = 255;
// A route never repeats a square: the buffer holds this many.
inline constexpr int kMaxKingRoute = 64;

// Squares a king may step to from a square; a square without an entry is not
// restricted. Shared between threads: every look-up holds the lock for reading.
struct TKingStepLists {
    std::map<signed char, TSquareList24> lists;
    mutable TRegisterSpinLock lock;
};

// The weighted board of a king walk: a square with weight above 0 may be
// entered (-1 marks one a black pawn may enter by capture), the values choose
// the last step (255 none), and the optional successor lists restrict the
// squares that may follow a square.
struct TKingWalkTable {
    signed char weights[64] = {};
    BYTE values[64] = {};
    const TKingStepLists* successors = nullptr;
};

