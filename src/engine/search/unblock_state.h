// The state of the don't-let-figure-unblock heuristic in a search context:
// the blocking-figure list, the working values of its dynamic application and
// relaxation, and the trial searches over it. A plain record, copied whole
// with its context.
#pragma once

#include <algorithm>
#include <type_traits>

#include "board/chessboard.h"

struct TUnblockState {
    // The "EFF" parameter of SH_DONTLETFIGUREUNBLOCK.
    BYTE m_nEffParam = 1;
    // Figures that must not unblock: count, the count a relaxation saved,
    // current and root squares.
    BYTE m_nBlockingFigures = 0;
    BYTE m_nBlockingFiguresSaved = 0;
    BYTE m_aBlockingFigureSquares[8] = {};
    BYTE m_aBlockingFigureRootSquares[8] = {};
    // The entry the verdict's blocking-figure section examines; the excusing
    // short mates read it.
    BYTE m_byUnblockFigureIndex = 0;
    // The dynamic application of the list, whether the black node first
    // searches with the heuristic added, a partial drop, whether a listed figure
    // is a black pawn or promoted man, whether the list was made at the root
    // and the plies left when it was applied, and whether the relaxation took
    // the heuristic away.
    BYTE m_bApplyUnblockDynamically = 1;
    BYTE m_bUnblockDynamicActive = 0;
    BYTE m_bTryUnblockFirst = 0;
    BYTE m_bUnblockPartialDrop = 0;
    BYTE m_bUnblockPawnsAllowed = 0;
    BYTE m_bUnblockListAtRoot = 0;
    WORD m_usUnblockListPlies = 0;
    BYTE m_bUnblockRelaxedAway = 0;
    // Trial searches over the list: plies of the last trial search that ran,
    // listed black bishops and knights, and the listed black rooks and queens
    // a single-figure trial left out.
    BYTE m_ucLastTrialDepth = 0;
    BYTE m_ucUnblockMinorCount = 0;
    BYTE m_ucUnblockOmittedHeavyCount = 0;
    // One pass runs without the unblock list, which then comes back first.
    BYTE m_bUnblockRestorePending = 0;
    // Enclosed black figures that the unblock list sheds first, and their count.
    BYTE m_aUnblockDropSquares[8] = {};
    BYTE m_ucUnblockDropCount = 0;
};
static_assert(std::is_trivially_copyable_v<TUnblockState>, "a context clone copies the unblock state as bytes");

// The entries the blocking-figure list holds: its count, kept to the list's eight places.
inline int ListedBlockingFigureCount(const TUnblockState& unblock) { return std::min<int>(unblock.m_nBlockingFigures, 8); }
