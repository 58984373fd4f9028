#include "registers/global/register_lookup.h"

bool IsGlobalRegisterReadingDisk(const TGlobalRegister* reg) { return reg && reg->ReadsDisk(); }

bool HasPlainLoadedGlobalRegister(std::uint64_t signature)
{
    if (signature == 0)
        return false;
    const TGlobalRegister* reg = TGlobalRegisterManager::Instance().FindRegister(signature);
    return reg && reg->IsLoaded() && !reg->UsesDiskAccess() && reg->m_byStorageMode == 0;
}
