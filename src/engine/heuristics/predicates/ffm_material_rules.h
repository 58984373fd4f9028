// Which FindForcedMate settings does the material call for, and the measures only those rules use?
#pragma once

#include "board/chessboard.h"

// The FindForcedMate settings choice: its rule sets, the setting code (0 none; low byte
// the level raises asked for, high byte the offset of the first level) and the measures
// only these rules use.
BYTE ChooseFindForcedMateSettingsByMaterial(TChessboard& board, std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE rookFlag);
BYTE CountWhiteAttackingUnits(const TChessboard& board);
bool IsCorneredBlackKingGuardedByRook(const TChessboard& board);
bool DoesSquareSeeBlackKingLines(const TChessboard& board, int square);
bool DoBlackPawnsGuardCentre(const TChessboard& board);

// The square by which the man on `square` approaches the target, or 255.
BYTE FindApproachSquare(const TChessboard& board, int square, int target);
bool CanWhiteStopDefender(const TChessboard& board, int defender, int approach);
