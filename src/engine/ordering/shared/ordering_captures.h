// Pin and capture rules the ordering's surveys and position tests share:
// may a man leave its square as far as a pin goes, and can a side take on a
// square at once.
#pragma once

#include "board/attack_lists.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_steps.h"

namespace ordering {

// The white man on s may move to t as far as a pin to its king goes: it is
// not pinned, or it stays on the line from its king.
inline bool PassesWhitePinRule(const TChessboard& b, int s, int t)
{
    const int w = b.WhiteKingSquare();
    const int step = LineStep(w, s);
    if (step == 0 || LineStep(w, t) == step)
        return true;
    return !b.IsPinnedToWhiteKing(SquareFile(s), SquareRank(s));
}

// The black twin.
inline bool PassesBlackPinRule(const TChessboard& b, int s, int t)
{
    const int k = b.BlackKingSquare();
    const int step = LineStep(k, s);
    if (step == 0 || LineStep(k, t) == step)
        return true;
    return !b.IsPinnedToBlackKing(SquareFile(s), SquareRank(s));
}

// White takes the man on t at once: its king safely, or a free man (only the
// king when a man elsewhere gives check).
inline bool CanWhiteTakeAtOnce(const TChessboard& b, int t)
{
    if (predicatesteps::CanWhiteKingTakeSafely(b, t))
        return true;
    if (b.m_chWhiteKingChecker != NO_CHECKER && b.m_chWhiteKingChecker != t)
        return false;
    BYTE attacker[kMaxAttackListEntries];
    return b.FindUnpinnedWhiteAttackerExceptKing(SquareFile(t), SquareRank(t), attacker);
}

// Black takes the man on t at once: its king when White does not guard t (its
// own square read as empty when a man elsewhere checks it), or a free man.
inline bool CanBlackTakeAtOnce(const TChessboard& b, int t)
{
    const int k = b.BlackKingSquare();
    const int c = b.m_chBlackKingChecker;
    const bool bNear = KingDistance(k, t) == 1;
    if (c != NO_CHECKER && c != t)
        return bNear && !b.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(t), SquareRank(t), k);
    if (bNear && !b.IsSquareAttackedByWhite(SquareFile(t), SquareRank(t)))
        return true;
    BYTE attacker[kMaxAttackListEntries];
    return b.FindUnpinnedBlackAttackerExceptKing(SquareFile(t), SquareRank(t), attacker);
}

} // namespace ordering
