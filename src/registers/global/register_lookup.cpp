#include "registers/global/register_lookup.h"

// STAND-IN: a packed buffer backed by its file also reads the disk; only the
// disk file is seen until the packed buffers are built.
bool IsGlobalRegisterReadingDisk(const TGlobalRegister* reg) { return reg && reg->UsesDiskAccess(); }

bool HasPlainLoadedGlobalRegister(std::uint64_t signature)
{
    if (signature == 0)
        return false;
    const TGlobalRegister* reg = TGlobalRegisterManager::Instance().FindRegister(signature);
    return reg && reg->IsLoaded() && !reg->UsesDiskAccess() && reg->m_byStorageMode == 0;
}
