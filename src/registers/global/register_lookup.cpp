#include "registers/global/register_lookup.h"

TGlobalRegister* GetGlobalRegisterForPosition(const TChessboard&) { return nullptr; }

bool IsGlobalRegisterReadingDisk(const TGlobalRegister*) { return false; }

bool HasPlainLoadedGlobalRegister(std::uint64_t) { return false; }

// STAND-IN: the key of the position type as its callers state it: one
// hexadecimal digit per man other than the kings (white Q R B N P = 1..5,
// black = 6..10), in that order, times 2; 0 with more than five such men.
std::uint64_t TChessboard::GetMaterialSignature() const
{
    const BYTE counts[10] = {m_nWhiteQueens, m_nWhiteRooks, m_nWhiteBishops, m_nWhiteKnights, m_nWhitePawns,
                             m_nBlackQueens, m_nBlackRooks, m_nBlackBishops, m_nBlackKnights, m_nBlackPawns};
    int men = 0;
    for (const BYTE c : counts)
        men += c;
    if (men > 5)
        return 0;
    std::uint64_t key = 0;
    for (int kind = 0; kind < 10; ++kind)
        for (int i = 0; i < counts[kind]; ++i)
            key = key * 16 + static_cast<std::uint64_t>(kind + 1);
    return key * 2;
}
