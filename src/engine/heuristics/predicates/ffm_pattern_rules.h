// Which FindForcedMate settings do the position's patterns call for, and the measures only those rules
// use?
#pragma once

#include "board/chessboard.h"

// The FindForcedMate settings choice: its rule sets, the setting code (0 none; low byte
// the level raises asked for, high byte the offset of the first level) and the measures
// only these rules use.
WORD ChooseFindForcedMateSettingsByPattern(TChessboard& board, std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE flights);
BYTE CountBlackPawnsOnSecondRank(const TChessboard& board);
bool IsBlackKingBoxSideCutByWhiteRook(const TChessboard& board);
