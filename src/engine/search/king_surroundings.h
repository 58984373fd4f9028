// Tests of the squares around the black king after a White move, for the
// heuristics that prune White's candidates (members declared in
// board/chessboard.h: HasMoreFreeFieldsAroundBlackKingThan,
// CountFreeFieldsAroundBlackKing, CountFreeFieldsAroundBlackKingByList,
// HasFreeCentralFieldNextToBlackKing, TestBlackPiecesAroundBlackKing,
// IsBlackPieceFromPromotion).
#pragma once

#include "board/chessboard.h"

// The mode of the counts that asks the follow-up by material (callers pass 0, 1 or this).
inline constexpr BYTE kSurroundingsModeByMaterial = 254;
