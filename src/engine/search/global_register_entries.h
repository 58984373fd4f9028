// Global register entries: operations on the position defined in global_register_entries.cpp.
#pragma once

#include "board/chessboard.h"

// The key of the register the position needs, 0 when none; a composite
// key fills both lists (engine/search/global_register_entries.cpp, as the
// choice reads the problem and the search context). The AnyPly form drops
// the conditions on the ply.
std::uint64_t GetGlobalRegisterKey(const TChessboard& board, struct TSquareList65& fixedSquares,
                                   struct TSquareList65& capturableSquares);
std::uint64_t GetGlobalRegisterKeyAnyPly(const TChessboard& board, struct TSquareList65& fixedSquares,
                                         struct TSquareList65& capturableSquares);
