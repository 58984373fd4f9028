// Shortest king routes over a table of usable squares, searched depth first
// with branch and bound,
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
// kNoKingRoute when there is none within the plies left, or
// kKingRouteInterrupted when the problem's stop or a reorder above the search
// ended it first: then nothing is known, neither a route nor its absence, and
// the route buffer holds no route.
inline constexpr BYTE kNoKingRoute = 255;
inline constexpr BYTE kKingRouteInterrupted = 254;
// A route never repeats a square: the buffer holds this many.
inline constexpr int kMaxKingRoute = 64;

// The result is a route's length (neither "no route" nor an interruption).
constexpr bool IsKingRouteLength(BYTE result) { return result >= 1 && result <= kMaxKingRoute; }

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


// King routes over a table of usable squares (engine/heuristics/routes/king_routes.h
// names the table's values and the step lists). The length in squares, start
// and target included, kNoKingRoute, or kKingRouteInterrupted; callers pass
// depth 0 and best kNoKingRoute.
BYTE FindKingRoute(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank, const BYTE* usable, BYTE* route, int depth,
                   const struct TKingStepLists* steps, BYTE best);

// The same for the white king, taking among equally short first steps the
// first after which Black has no check (an interruption is handed on).
BYTE FindWhiteKingRoute(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank, const BYTE* usable, BYTE* route,
                        const struct TKingStepLists* steps);
bool CollectMobileBlackPawnsAlongRoute(const TChessboard& board, int length, const BYTE* route, const BYTE* usable,
                                       struct TSquareList24& out);

// The solve of the board's problem is being stopped for the board's branch.
bool IsSolveStoppedFor(const TChessboard& board);

// A king walk of the given steps over a weighted table (engine/heuristics/routes/king_routes.h):
// the square chosen at the last step, 255 when none; firstStep (may be null)
// gets the first square walked.
BYTE SearchKingWalk(TChessboard& position, WORD steps, int square, const struct TKingWalkTable& table, const struct TSquareList65& visited,
                    int avoided, BYTE* firstStep);

// The first step of the white king on a safe route to the black king, or
// 255 (engine/heuristics/routes/king_routes.cpp).
BYTE GetWhiteKingRouteStepToBlackKing(TChessboard& board);
