// Getting the register of a position's type, and what the make-move hooks
// ask of a register before a position may consult the precalculated data.
#pragma once

#include <cstdint>
#include <string>

#include "board/chessboard.h"
#include "registers/global/global_register.h"

// Whether the register reads the disk for its lookups.
bool IsGlobalRegisterReadingDisk(const TGlobalRegister* reg);
// A register of the key is loaded, reads no disk and holds a plain array.
bool HasPlainLoadedGlobalRegister(std::uint64_t signature);

// The entries of the searches, the tools and the shell: each computes a key,
// returns the loaded register with one use for the caller to give back
// (MarkGlobalRegisterUsed or TGlobalRegisterUse), and loads the type on the
// calling thread when it is the first to need it; null when the position has
// no register or its type's data is missing. They are defined with the search
// (engine/search/global_register_entries.cpp), whose problem and search
// context decide the keys.
TGlobalRegister* GetGlobalRegisterForPosition(const TChessboard& position);
TGlobalRegister* GetGlobalRegisterForPositionAnyPly(const TChessboard& position);
// By material only: never a composite type.
TGlobalRegister* GetGlobalRegisterByMaterial(const TChessboard& position);
TGlobalRegister* GetGlobalRegisterByMaterialCtx(const TChessboard& position);
// The name of the type of the register the position needs (composite with its bounds).
std::string GetRegisterTypeNameOfPosition(const TChessboard& position);
// Releases the register of the position's key, or forgets that its type is missing.
void ReleaseGlobalRegisterOfPosition(const TChessboard& position);
