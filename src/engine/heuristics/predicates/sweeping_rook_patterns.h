// Is the position one of the automatic choice's fixed types: a sweeping white rook, a pin, an edge
// king with a free corner diagonal?
#pragma once

#include "board/chessboard.h"

// Fixed position types of the automatic choice (engine/heuristics/predicates/sweeping_rook_patterns.cpp).
bool IsSweepingWhiteRookPosition(TChessboard& board);
bool DoesWhitePiecePinBlackPieceToKing(const TChessboard& board, int square);
bool PrefersSweepingRookOverKeyFigure(TChessboard& board);
bool IsWhiteBishopOrQueenOnBlackKingDiagonal(const TChessboard& board);
BYTE GetKeepKingNearCornerParameter(const TChessboard& board);
bool SuitsStrictExtEdge(const TChessboard& board);
bool HasFreeCornerDiagonalNearEdgeKing(const TChessboard& board);
bool HasBlockedBlackPawnWithHeavyPieceBehind(const TChessboard& board);
bool IsBlackKingBehindWhitePawnWall(const TChessboard& board);
bool IsBlackKingCrowdedByOwnMen(const TChessboard& board, BYTE unused = 0);
bool IsBlackColumnSquareHeld(const TChessboard& board, int square);
bool IsBlackKingWalledIn(const TChessboard& board);
bool IsMateInThreeWithoutLoneBlackPawn(TChessboard& board);
BYTE TestLoneWhiteQueenAroundBlackKing(TChessboard& board);
