// Depths at which a solve from a later position looks for mate: the shortest
// mates first, then the full depth.
#pragma once

#include <cstdint>
#include <vector>

#include "board/chessboard.h"

// The depths in plies, in increasing order, for a position with White to
// move and `plies` left: the full depth, 1, the shortest mate the temporary
// register knows (when 0 < registerPlies < plies), then 3, 5, 7, 9, 11 and 13
// as the plies allow (13 only without the zugzwang-triangle heuristic, a
// marked line, a preset heuristics setting that the register did not
// confirm, or a queen-against-rook pattern the position matches).
std::vector<WORD> BuildDepthLadder(const TChessboard& position, WORD plies, std::int16_t registerPlies,
                                   bool bHeuristicsPreset);
