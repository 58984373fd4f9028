// Small steps the heuristic predicates share: line walks toward a king, the
// white king's safe capture, the lifted man, the child slot's availability.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "engine/search/make_move/lifted_man.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/probes/small_position_predicates.h"

namespace predicatesteps {

// Walking from (f, r) by (df, dr) reaches a square for which `near` holds
// before any occupied square (a man standing there still counts as reached).
template <class Near>
bool WalkReaches(const TChessboard& b, int f, int r, int df, int dr, Near&& near)
{
    for (f += df, r += dr; OnBoard(f, r); f += df, r += dr) {
        if (near(f, r))
            return true;
        if (b.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return false;
    }
    return false;
}

// A rook on (f, r) next to the king (kf, kr), or one free walk along its file
// (rank) away from reaching the king's ranks (files).
inline bool IsRookNear(const TChessboard& b, int f, int r, int kf, int kr)
{
    const int adf = std::abs(f - kf), adr = std::abs(r - kr);
    if (adf <= 1 && adr <= 1)
        return true;
    if (adf <= 1)
        return WalkReaches(b, f, r, 0, Sign(kr - r), [&](int, int rr) { return std::abs(rr - kr) <= 1; });
    if (adr <= 1)
        return WalkReaches(b, f, r, Sign(kf - f), 0, [&](int ff, int) { return std::abs(ff - kf) <= 1; });
    return false;
}

// A diagonal walk toward the king reaches a square next to it.
inline bool DoesDiagonalWalkReachKing(const TChessboard& b, int f, int r, int kf, int kr)
{
    return WalkReaches(b, f, r, Sign(kf - f), Sign(kr - r),
                       [&](int ff, int rr) { return std::max(std::abs(ff - kf), std::abs(rr - kr)) <= 1; });
}

// The white king's safe capture is the core's (engine/search/probes/small_position_predicates.h).
using ::CanWhiteKingTakeSafely;

// White takes the man on the square: the king safely, or an unpinned other man
// unless White is in check by a man standing elsewhere.
inline bool CanWhiteTakeOn(const TChessboard& b, int square)
{
    if (CanWhiteKingTakeSafely(b, square))
        return true;
    const signed char checker = b.m_chWhiteKingChecker;
    if (checker != NO_CHECKER && checker != square)
        return false;
    BYTE attacker[kMaxAttackListEntries];
    return b.FindUnpinnedWhiteAttackerExceptKing(SquareFile(square), SquareRank(square), attacker);
}

// The lifted man and the child slot's availability are the core's
// (engine/search/make_move/lifted_man.h, engine/search/probes/null_move_probes.h).
using ::TLiftedMan;
using ::HasChildSlot;

// White to move on a copy made by a trial: a mate in one with one ply left,
// else a mate in two (on a second copy cut to three plies when deeper).
bool IsShortMateOnCopy(TChessboard& copy);

} // namespace predicatesteps
