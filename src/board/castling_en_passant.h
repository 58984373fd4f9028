// Castling and en passant rights. Neither is stored in the position: both
// follow from the position, its last move, the chain of parent positions and
// the root of the search (members of TChessboard, declared in chessboard.h).
#pragma once

#include "board/chessboard.h"

// Home squares of the castling men.
inline constexpr int kWhiteKingHome = 4;  // e1
inline constexpr int kWhiteRookHomeKingSide = 7;  // h1
inline constexpr int kWhiteRookHomeQueenSide = 0; // a1
inline constexpr int kBlackKingHome = 60; // e8
inline constexpr int kBlackRookHomeKingSide = 63;  // h8
inline constexpr int kBlackRookHomeQueenSide = 56; // a8
