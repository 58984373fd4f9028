#include "registers/global/global_register.h"

WORD TGlobalRegister::IsMateByIndex(const TChessboard&) const { return 0xFFFF; }

TGlobalRegisterManager& TGlobalRegisterManager::Instance()
{
    static TGlobalRegisterManager manager;
    return manager;
}

TGlobalRegister* TGlobalRegisterManager::Find(std::uint64_t positionType)
{
    TCriticalSectionLock lock(m_csMaps);
    const auto it = m_mapRegisters.find(positionType);
    return it == m_mapRegisters.end() ? nullptr : it->second;
}

TGlobalRegister* GetGlobalRegisterForPositionGated(const TChessboard&) { return nullptr; }

void MarkGlobalRegisterUsed(TGlobalRegister*, bool) {}
