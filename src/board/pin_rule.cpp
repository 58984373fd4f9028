/*
 * Tells for either colour whether moving a man would expose its own king. Cheap arithmetic on
 * files and ranks comes first and answers false for a man on no line of the king, an edge man that
 * no pin can hold, or a move that stays on the line. Only what passes these tests reaches the
 * board's own pin test, whose answer is final.
 */
#include "board/pin_rule.h"

#include <cstdlib>

#include "board/position_flags.h"
#include "board/square_geometry.h"

namespace {

inline bool IsAligned(int ff, int fr, int kf, int kr)
{
    return ff == kf || fr == kr || std::abs(ff - kf) == std::abs(fr - kr);
}

// Only a man off the edge, or on the edge line that the king shares, can be pinned.
inline bool CanCarryPin(int ff, int fr, int kf, int kr, bool bKingOnEdge)
{
    const bool bOnEdge = ff == 0 || ff == 7 || fr == 0 || fr == 7;
    if (!bOnEdge)
        return true;
    if (!bKingOnEdge)
        return false;
    return (ff == kf && (ff == 0 || ff == 7)) || (fr == kr && (fr == 0 || fr == 7));
}

// Compares the slopes by cross products, which avoids dividing by zero. With the king on (4,0) and
// the man on (4,3), a move to (4,5) gives 0 and 0 and stays; one to (3,4) gives 3 and 0 and
// leaves.
inline bool LeavesLine(int from, int to, int kf, int kr)
{
    const int ff = SquareFile(from), fr = SquareRank(from);
    return (ff - SquareFile(to)) * (fr - kr) != (fr - SquareRank(to)) * (ff - kf);
}

} // namespace

bool IsWhiteMoveBlockedByPin(const TChessboard& pos, int from, int to)
{
    const int kf = pos.m_byWhiteKingFile, kr = pos.m_byWhiteKingRank;
    const int ff = SquareFile(from), fr = SquareRank(from);
    if (kf > 7 || !IsAligned(ff, fr, kf, kr))
        return false;
    const bool bKingOnEdge = kf == 0 || kf == 7 || kr == 0 || kr == 7;
    if (!CanCarryPin(ff, fr, kf, kr, bKingOnEdge) || !LeavesLine(from, to, kf, kr))
        return false;
    return pos.IsPinnedToWhiteKing(ff, fr);
}

bool IsBlackMoveBlockedByPin(const TChessboard& pos, int from, int to)
{
    const int kf = pos.m_byBlackKingFile, kr = pos.m_byBlackKingRank;
    const int ff = SquareFile(from), fr = SquareRank(from);
    if (kf > 7 || !IsAligned(ff, fr, kf, kr))
        return false;
    const bool bKingOnEdge = BlackKingEdgeDistance(pos) == 0;
    if (!CanCarryPin(ff, fr, kf, kr, bKingOnEdge) || !LeavesLine(from, to, kf, kr))
        return false;
    return pos.IsPinnedToBlackKing(ff, fr);
}
