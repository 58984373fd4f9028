#include "board/check_info.h"

#include "board/attack_lists_marked.h"
#include "board/validation.h"

std::uint64_t CheckersBeforePass(const TChessboard& p, bool bWhiteKing)
{
    if (p.m_pParent == nullptr || !p.m_LastMove.IsNull())
        return 0;
    const signed char checker = bWhiteKing ? p.m_pParent->m_chWhiteKingChecker : p.m_pParent->m_chBlackKingChecker;
    if (checker == NO_CHECKER)
        return 0;
    if (checker >= 0 && checker < 64)
        return std::uint64_t{1} << checker;
    // A double check: the pass left the board as it was, so the men that check
    // the king now are the two that checked it before.
    const int king = bWhiteKing ? p.WhiteKingSquare() : p.BlackKingSquare();
    if (king < 0)
        return 0;
    BYTE attackers[kMaxMarkedAttackEntries];
    const BYTE n = bWhiteKing ? p.ListBlackAttackersMarkPinnedWithXRays(SquareFile(king), SquareRank(king), attackers)
                              : p.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(king), SquareRank(king), attackers);
    std::uint64_t checkers = 0;
    for (BYTE i = 0; i < n; ++i)
        if ((attackers[i] & kAttackEntryXRay) == 0)
            checkers |= std::uint64_t{1} << (attackers[i] & 63);
    return checkers;
}

bool TChessboard::SetCheckersAndEdgeDistance()
{
    const auto whiteChecker =
        static_cast<signed char>(CollectBlackAttackersOfSquare(m_byWhiteKingFile, m_byWhiteKingRank));
    const auto blackChecker =
        static_cast<signed char>(CollectWhiteAttackersOfSquare(m_byBlackKingFile, m_byBlackKingRank));
    m_chWhiteKingChecker = whiteChecker;
    m_chBlackKingChecker = blackChecker;
    // With both kings in check the position is impossible: the checkers are
    // written, the edge distance is left as it was, and the caller skips it.
    if (whiteChecker >= 0 && blackChecker >= 0)
        return false;
    SetBlackKingEdgeDistance(*this, KingEdgeDistance(m_byBlackKingFile, m_byBlackKingRank));
    return true;
}
