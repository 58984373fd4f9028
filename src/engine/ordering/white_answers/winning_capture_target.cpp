// What a white man is winning, and the figure material of each side.
#include "engine/ordering/white_answers/winning_capture_target.h"

#include "board/attack_lists.h"
#include "board/material_patterns.h"
#include "board/move_list.h"
#include "board/piece_history.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"

namespace ordering {
namespace {

// White wins the man on t: the man is worth more than White's cheapest free
// attacker, or no free black man but the king guards t and White has more
// than one attacker there (or one out of the black king's reach).
bool DoesCaptureWinMaterial(const TChessboard& b, int t)
{
    const int f = SquareFile(t), r = SquareRank(t);
    BYTE attackers[kMaxAttackListEntries];
    BYTE count = b.ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers);
    if ((b.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) != 0)
        KeepOnlyWhiteRookSquares(b, attackers, count);
    if (count == 0)
        return false;
    const BYTE cheapest = PickCheapestPieceSquare(b, count, attackers);
    if (cheapest == NO_SQUARE)
        return false;
    if (PieceValue(b.m_aBoard[t]) > PieceValue(b.m_aBoard[cheapest]))
        return true;
    BYTE guard[kMaxAttackListEntries];
    if (b.FindUnpinnedBlackAttackerExceptKing(f, r, guard))
        return false;
    return count != 1 || KingDistance(t, b.BlackKingSquare()) > 1;
}

BYTE MaterialValueOfCounts(int queens, int rooks, int bishops, int knights)
{
    return static_cast<BYTE>(9 * queens + 5 * rooks + 3 * bishops + 3 * knights);
}

} // namespace

BYTE FindBestWinningCaptureTarget(const TChessboard& position, int square)
{
    TMove captures[kMaxMovesPerMan];
    const BYTE count = position.GenerateWhitePieceCaptures(square, captures);
    BYTE best = NO_SQUARE;
    int bestValue = -1;
    for (BYTE i = 0; i < count; ++i) {
        const int t = captures[i].to;
        const int value = PieceValue(position.m_aBoard[t]);
        if (value > bestValue && DoesCaptureWinMaterial(position, t)) {
            best = static_cast<BYTE>(t);
            bestValue = value;
        }
    }
    return best;
}

BYTE GetWhiteMaterialValue(const TChessboard& position)
{
    return MaterialValueOfCounts(position.m_nWhiteQueens, position.m_nWhiteRooks, position.m_nWhiteBishops,
                       position.m_nWhiteKnights);
}

BYTE GetBlackMaterialValue(const TChessboard& position)
{
    return MaterialValueOfCounts(position.m_nBlackQueens, position.m_nBlackRooks, position.m_nBlackBishops,
                       position.m_nBlackKnights);
}

} // namespace ordering
