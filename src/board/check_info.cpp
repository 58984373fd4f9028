#include "board/check_info.h"

#include "board/validation.h"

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
