// The positions of a type holding its longest mate: the process-wide walk over
// them, the ".idx" cache files and the decoding of an index to the squares.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "board/chessboard.h"
#include "registers/global/global_register.h"

// The indexes of the walk in ascending order and the cursor (the number of
// indexes before the next one to show). Used by the UI thread only.
struct TMaxMateWalk {
    std::vector<std::uint64_t> indexes;
    std::size_t cursor = 0;
};
TMaxMateWalk& MaxMateWalk();
// Empties the walk, so that the next step fills it again.
void ResetMaxMateWalk();

// "MaxMateIndexesCache/<type file name>.idx" below the data folder.
std::filesystem::path GetMaxMateIndexesCacheFileName(const TGlobalRegister& reg);
// Some letter occurs twice (letters compared with their case).
bool HasRepeatedPieceLetter(std::string_view typeName);
// The squares of the index's position (men and kings, and a composite type's
// fixed men); false when the kings touch or coincide or the men collide.
bool DecodeIndexToBoardWithPawns(const TGlobalRegister& reg, std::uint64_t index, TChessboard& position);
bool DecodeIndexToBoard(const TGlobalRegister& reg, std::uint64_t index, TChessboard& position);
// The mate length in moves that a value read by IsMateByIndex gives: 0 no mate,
// n for 2n - 1 plies, 1 when unknown; the code c of a 2-bit table gives c / 2 + 1.
int MovesOfStoredValue(const TGlobalRegister& reg, WORD value);
