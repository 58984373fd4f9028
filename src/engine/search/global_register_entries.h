// Which global register does a position need, and what do the searches, tools and shell read and store
// there?
#pragma once

#include <cstdint>
#include <string>

#include "board/chessboard.h"
#include "registers/global/global_register.h"

// The key of the register the position needs, 0 when none; a composite
// key fills both lists (engine/search/global_register_entries.cpp, as the
// choice reads the problem and the search context). The AnyPly form drops
// the conditions on the ply.
std::uint64_t GetGlobalRegisterKey(const TChessboard& board, struct TSquareList65& fixedSquares,
                                   struct TSquareList65& capturableSquares);
std::uint64_t GetGlobalRegisterKeyAnyPly(const TChessboard& board, struct TSquareList65& fixedSquares,
                                         struct TSquareList65& capturableSquares);

// The entries of the searches, the tools and the shell: each computes a key,
// returns the loaded register with one use for the caller to give back
// (MarkGlobalRegisterUsed or TGlobalRegisterUse), and loads the type on the
// calling thread when it is the first to need it; null when the position has
// no register or its type's data is missing. The problem and the search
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
// The search's entry: the register of the position's key behind the search's
// gate (the problem and the search context decide whether it may be asked).
TGlobalRegister* GetGlobalRegisterForPositionGated(const TChessboard& position);
