// Can a blocking black figure leave its home zone, and is every neighbour of a square held by a black
// man?
#pragma once

#include <algorithm>
#include <iterator>

#include "board/chessboard.h"

// The make-moves keep the unblock list: the first entry on `square` becomes
// `to` (a listed man followed to its new square, or 0xFF for one taken); a
// square listed twice keeps its later entry. False when no entry names it.
inline bool ReplaceFirstUnblockEntry(TChessboard& board, int square, BYTE to)
{
    BYTE* const end = std::end(board.m_aBlockingFigureSquares);
    BYTE* const entry = std::find(std::begin(board.m_aBlockingFigureSquares), end, static_cast<BYTE>(square));
    if (entry == end)
        return false;
    *entry = to;
    return true;
}

// A black bishop, rook or queen that reached a square next to its home by the given
// steps: could it go on out of the home zone (board/blocking_figures.cpp)?
bool CanBlockingFigureLeaveHomeZone(const TChessboard& board, int home, int square, BYTE piece, int fileStep, int rankStep);

struct TSquareList24;

// The queen's own confinement test of the heuristics, handed in by the callers
// above the board that want it asked for an open neighbour.
using TQueenStillBlockedTest = bool (*)(TChessboard& board, int file, int rank, TSquareList24& listA, TSquareList24& listB);

// Every neighbour of (file, rank) holds a black man (the black king only when
// bKingCounts is set); the square goes to listA. With bQueenTest set and a
// queen test given, an open neighbour is forgiven when that test holds for the
// queen's own square with both lists.
bool AreAllNeighboursBlocked(TChessboard& board, int file, int rank, TSquareList24& listA, TSquareList24& listB, BYTE bKingCounts,
                             BYTE bQueenTest, TQueenStillBlockedTest queenTest = nullptr);
