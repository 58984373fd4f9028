/*
 * Answers two yes-or-no questions about registers; a null register or a zero signature yields
 * false.
 */
#include "registers/global/register_lookup.h"

bool IsGlobalRegisterReadingDisk(const TGlobalRegister* reg) { return reg && reg->ReadsDisk(); }

bool HasPlainLoadedGlobalRegister(std::uint64_t signature)
{
    if (signature == 0)
        return false;
    return TGlobalRegisterManager::Instance().HasPlainLoadedRegister(signature);
}
