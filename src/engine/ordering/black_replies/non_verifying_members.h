// What the members of Black's reply ordering without heuristic verification
// do differently: they narrow a FindForcedMate position's SH_ mask for the
// length of a call and judge replies with the surrounded-king test alone.
#pragma once

#include "board/chessboard.h"

// The index of the blocking-figure entry that lists the square, or -1 (none
// listed there, or SH_DONTLETFIGUREUNBLOCK not in the position's mask).
signed char FindBlockingFigureEntry(const TChessboard& position, int square);

// On a reply position (White to move) under SH_ASSERTBLACKKINGSURROUNDED:
// true (the mate is doubtful) when the black king has five or more free
// squares both before and after the reply and White has no short mate. The
// logging form records the heuristic as the reason.
template <bool Log>
bool IsMateDoubtfulBySurroundedKing(TChessboard& reply);

namespace ordering {

// In the members that narrow: narrows the position's SH_ mask to
// SH_FINDFORCEDMATE alone (with its parameters) while the scope lasts, when
// that bit is set, and puts the full mask and parameters back when it ends.
class TFindForcedMateNarrowing {
public:
    TFindForcedMateNarrowing(TChessboard& position, bool bNarrow);
    ~TFindForcedMateNarrowing();
    TFindForcedMateNarrowing(const TFindForcedMateNarrowing&) = delete;
    TFindForcedMateNarrowing& operator=(const TFindForcedMateNarrowing&) = delete;

    DWORD FullMask() const { return m_dwFullMask; }
    DWORD FullParams() const { return m_dwFullParams; }

private:
    TChessboard& m_position;
    DWORD m_dwFullMask;
    DWORD m_dwFullParams;
    bool m_bNarrowed;
};

// The verdict of the members without verification, for a reply that reached
// it: in a FindForcedMate node that verifies no other heuristic (negative
// VerifyHeuristics, not forced to verify by the custom FindForcedMate mode,
// pass mode below 2) the reply position is judged by the surrounded-king test
// under the full mask; a listed figure that the reply moved is re-listed on
// its new square first.
// True: the mate is doubtful and the call ends.
template <bool Log>
bool AskSurroundedKingVerdict(const TChessboard& position, TChessboard& reply, const TMove& move, DWORD fullMask,
                              DWORD fullParams);

} // namespace ordering
