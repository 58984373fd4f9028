// Ffm pattern rules: operations on the position defined in ffm_pattern_rules.cpp.
#pragma once

#include "board/chessboard.h"

// The FindForcedMate settings choice: its rule sets, the setting code (0 none; low byte
// the level raises asked for, high byte the offset of the first level) and the measures
// only these rules use.
WORD ChooseFindForcedMateSettingsByPattern(TChessboard& board, std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE flights);
BYTE CountBlackPawnsOnSecondRank(const TChessboard& board);
bool IsBlackKingBoxSideCutByWhiteRook(const TChessboard& board);
