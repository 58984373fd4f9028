// Getting the register of a position's type, and what the make-move hooks
// ask of a register before a position may consult the precalculated data.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "registers/global/global_register.h"

// Whether the register reads the disk for its lookups.
bool IsGlobalRegisterReadingDisk(const TGlobalRegister* reg);
// A register of the key is loaded, reads no disk and holds a plain array.
bool HasPlainLoadedGlobalRegister(std::uint64_t signature);
