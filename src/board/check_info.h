// Check information of both kings and the left-right mirror of a position
// (members of TChessboard, declared in chessboard.h).
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Square of the left-right mirror of a square (file a <-> h, rank kept).
constexpr int MirrorSquareFile(int sq) { return (sq & 0xF8) + 7 - (sq & 7); }

// Whether a side's king stands in check, by the checker the record keeps
// (a square, or DOUBLE_CHECK); valid wherever the checkers are kept current.
constexpr bool IsWhiteInCheck(const TChessboard& p) { return p.m_chWhiteKingChecker != NO_CHECKER; }
constexpr bool IsBlackInCheck(const TChessboard& p) { return p.m_chBlackKingChecker != NO_CHECKER; }
// After a pass (a null last move) made while the passing side's king stood in
// check in the position before it: the squares of the men that gave that
// check, both of a double check, as a set of bits (bit n for square n); 0 when
// the last move is no such pass. A checker pinned to its own king still checks.
std::uint64_t CheckersBeforePass(const TChessboard& p, bool bWhiteKing);
// Whether a set of squares of that form holds the square.
constexpr bool HoldsSquare(std::uint64_t squares, int square) { return ((squares >> square) & 1) != 0; }
