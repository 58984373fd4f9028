// King path searches: the white king's walk to a square over squares Black
// does not attack, the black bishop's distance board and the knight that
// races a white pawn (king_path_searches.cpp).
#pragma once

#include "board/chessboard.h"

struct TSquareList65;

// A king path holds the start (entry 0), one square per step and the
// target; no square repeats, so this many entries always suffice.
inline constexpr int kKingPathCapacity = 66;

// Per-search caches shared by every level of one route search, owned by the
// caller: `attacked` 0xFF not yet known, else whether Black attacks the
// square with the white king lifted; `searched` 1 a route leads on from the
// square, 0 none, anything else not yet searched (or, for the safe route,
// nonzero while the square may still be tried).
struct TKingPathCaches {
    BYTE attacked[64];
    BYTE searched[64];
    void Reset(BYTE searchedFill);
};

// Depth first from the current square (path[depth - 1]) towards the target,
// nearest candidates first, over squares with no white man that Black does
// not attack, never back next to the path and never round a detour. 1 with
// the path filled up to the target, else 0; 0 at once when a stop is asked
// for this search's branch.
BYTE FindWhiteKingPathToSquare(const TChessboard& board, int depth, BYTE (&path)[kKingPathCapacity], int from, int target,
                               TKingPathCaches& caches);
// The twin that searches a square again while its open flag (the caches'
// `searched` entry) is set, and clears the flag when no route leads on.
bool FindSafeWhiteKingRoute(const TChessboard& board, int depth, BYTE (&route)[kKingPathCapacity], int from, int target,
                            TKingPathCaches& caches);
// Stepping onto the square would be a detour of the first `count` path squares:
// it lies next to one, or two steps from one (not the last) with a free
// square between them that Black does not attack.
bool IsDetourOfKingPath(const TChessboard& board, const BYTE* path, int count, int square);

// Breadth first from the frontier's squares (their distances set by the
// caller, every other square negative): the number of moves the black bishop
// needs to each square, stopping only on squares White does not control;
// the target square may always be entered. Answers 0.
int FillBlackBishopDistanceBoard(const TChessboard& board, signed char (&distance)[64], TSquareList65& frontier,
                                 int target);

// A black knight on the square, jumping towards the white pawn on (file,
// rank) that steps one rank per move, catches it; the knight never jumps
// back to the previous square.
bool CanBlackKnightCatchPawn(TChessboard& board, int knight, int pawnFile, int pawnRank, int previous);
