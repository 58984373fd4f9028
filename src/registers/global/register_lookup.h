// Lookups of the global register that the make-move hooks use to decide
// whether a position may consult the precalculated data.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "registers/global/global_register.h"

// STAND-IN: the register of the position's type, loaded on first use, with one
// use for the caller to release; none until the global register is built.
TGlobalRegister* GetGlobalRegisterForPosition(const TChessboard& position);
// STAND-IN: whether the register reads the disk for every lookup or keeps its
// data in a file-backed packed buffer; false until the global register is built.
bool IsGlobalRegisterReadingDisk(const TGlobalRegister* reg);
// STAND-IN: a register of the key is loaded, reads no disk and holds a plain
// array; none is until the global register is built.
bool HasPlainLoadedGlobalRegister(std::uint64_t signature);
