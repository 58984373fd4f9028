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

// The position before the black pawn move that brought a man to the square,
// following Black's moves up the parent chain (at the search root only when
// the problem carries a move history); null when no pawn move ended there.
const TChessboard* FindBlackPawnMoveOnto(const TChessboard& position, int square);
