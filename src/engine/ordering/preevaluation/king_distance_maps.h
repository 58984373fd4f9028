// The white king's approach map of the scoring-pass set-up: how many steps
// the white king needs to come within two squares of the black king over the
// squares it may use (king_distance_maps.cpp). The black king's region and its
// span are board queries (board/black_king_region.h).
#pragma once

#include "board/chessboard.h"

struct TSquareList65;

// The white king's square's distance in the approach map, minus 2; 255 when
// the walk never reaches it. The white king is lifted for the walk and
// written back before the answer.
BYTE GetWhiteKingApproachSteps(TChessboard& board);

// One breadth-first round of the approach map from the frontier (map entries
// -1 unvisited), then the next round from the squares it reached. A square is
// entered only when it holds no white man other than the white king; in
// one-colour play only squares of the mode's colour next to the black king's
// box qualify, and not where the black king would be stalemated by the white
// king standing there or a black pawn would run free. Squares that Black's
// men other than the king attack get a distance but are not passed through.
// A trial placement leaves the white king written on its own square.
void ExpandKingApproachMap(TChessboard& board, signed char (&map)[64], const TSquareList65& frontier);
