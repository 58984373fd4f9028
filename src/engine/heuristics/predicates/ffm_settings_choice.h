// Which FindForcedMate settings does the position get, by its material and its patterns?
#pragma once

#include "board/chessboard.h"

// The FindForcedMate settings choice: its rule sets, the setting code (0 none; low byte
// the level raises asked for, high byte the offset of the first level) and the measures
// only these rules use.
WORD ChooseFindForcedMateSettings(TChessboard& board, std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE flights);
void SetDefaultFindForcedMateSettings(TChessboard& board, WORD code);

// The square by which the man on `square` approaches the target, or 255.
bool IsBlackKingBoxOpenToWhitePieces(const TChessboard& board);
std::int16_t AddBlackPawnPromotionBonus(const TChessboard& board, std::int16_t material);
std::int16_t AdjustWhiteMaterialForPromotionAndQueen(TChessboard& board, std::int16_t material);
bool IsWhiteRookUseless(const TChessboard& board, int square);
bool IsWhiteRookIdle(const TChessboard& board, int square);

// 2 the square is level with the black king's box, 1 a rook there reaches it, 0 neither.
BYTE DoesRookSquareReachBlackKingBox(const TChessboard& board, int square);
BYTE CountWhitePawnsNotBlockedByPawns(const TChessboard& board);

