// Shared step of the bishop enclosure tests (engine/heuristics/predicates/bishop_enclosure_steps.cpp).
#pragma once

#include "board/chessboard.h"
#include "engine/search/probes/blocking_figure_enclosure.h"

// A white pawn on (file, rank) that walls a black bishop in for good: few black
// attackers, no black pawn to take it, and held by a pawn or enough white guards.
bool IsSolidWhitePawnWall(const TChessboard& b, int file, int rank);

// The blocking-figure list of the search context and its tests
// (engine/heuristics/predicates/bishop_enclosure_steps.cpp). A null count pointer means the
// context's own count; a list never holds more than eight entries.
void RemoveFarthestBlackKnightEntry(TChessboard& board, BYTE* squares, BYTE* count);

// The blocking-figure enclosure tests the still-blocked predicates share
// (engine/heuristics/predicates/bishop_enclosure_steps.cpp): every diagonal neighbour of the
// square closed, the bishop's own confinement test standing in for an open one
// when asked; and whether the figure on the square finds more than two
// diagonal squares it could flee to. The all-neighbours test lives with the
// board (board/blocking_figures.h); its queen option takes
// IsBlackQueenStillBlocked from the predicates.
bool AreDiagonalNeighboursBlocked(TChessboard& board, int file, int rank, BYTE* out, struct TSquareList24& list, BYTE bKingCounts,
                                  BYTE bNoPawnWall, BYTE bBishopTest, BYTE extra);
bool HasDiagonalEscapeSquare(TChessboard& board, int file, int rank, int refFile, int refRank, BYTE bFigure, struct TSquareList24& pawns);

// The listed black figures of each kind that are still blocked.
BYTE CountStillBlockedBlackQueens(TChessboard& board);
BYTE CountStillBlockedBlackRooks(TChessboard& board);
BYTE CountStillBlockedBlackBishops(TChessboard& board);
BYTE CountStillBlockedBlackKnights(TChessboard& board);

// Black's queens, rooks, bishops and knights that the blocking list does not hold.
inline int CountFreeBlackOfficers(TChessboard& p)
{
    const int held = CountStillBlockedBlackQueens(p) + CountStillBlockedBlackRooks(p) +
                     CountStillBlockedBlackBishops(p) + CountStillBlockedBlackKnights(p);
    return p.m_nBlackQueens + p.m_nBlackRooks + p.m_nBlackBishops + p.m_nBlackKnights - held;
}

// Drops the entry at the index from the context's blocking-figure list and
// lowers the count (the caller's, or with null the list's own).
void RemoveBlockingFigureEntry(TChessboard& board, BYTE index, BYTE* count);

// After White's move: a listed figure next to its destination along one of
// its lines.
bool IsSquareNearListedPiece(const TChessboard& board, int square);
