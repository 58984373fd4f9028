// The global register of precalculated endgame data and its process-wide manager.
#pragma once

#include <cstdint>
#include <map>

#include "board/chessboard.h"
#include "platform/critical_section.h"

// STAND-IN: one register of a position type; until the precalculated data is
// built it knows no position.
class TGlobalRegister {
public:
    // 0 no mate, 2n - 1 mate in n, 0xFFFF nothing known.
    WORD IsMateByIndex(const TChessboard& position) const;
};

// STAND-IN: the manager exists with an empty map of loaded registers, so
// every getter answers none, until the global register is built.
class TGlobalRegisterManager {
public:
    static TGlobalRegisterManager& Instance();
    TGlobalRegister* Find(std::uint64_t positionType);

private:
    std::map<std::uint64_t, TGlobalRegister*> m_mapRegisters;
    platform::CriticalSection m_csMaps{4000};
};

// The register serving the position's type when it is loaded and may be used; null otherwise.
TGlobalRegister* GetGlobalRegisterForPositionGated(const TChessboard& position);
// Releases one use of the register and stamps its last use.
void MarkGlobalRegisterUsed(TGlobalRegister* reg, bool force);
