// The FindForcedMate settings a search context carries: the level and its
// relaxations, the VerifyHeuristics source and the custom and preliminary
// modes the heuristics chose. A plain record, copied whole with its context.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/chessboard.h"

struct TForcedMateState {
    BYTE m_nFFMLevel = 2;
    BYTE m_nFFMFirstLevel = 0;
    BYTE m_nFFMRelaxCount = 0;
    // The first white move handed to a FindForcedMate pass.
    TMove m_moveFFMFirst{};
    signed char m_nVerifyHeuristicsSource = -1;
    BYTE m_bFFMCustom = 0;
    // Set, the surrounded-king swap of the edge heuristic stays off (nothing
    // sets it yet).
    BYTE m_bFFMFlag2 = 0;
    BYTE m_bFFMPreliminary = 0;
    // FindForcedMate #2 and beyond also try captures of men round the black king.
    BYTE m_bFFMAddCaptures = 0;
    BYTE m_bVerifyHeuristics2 = 0;
    // The SH_ mask the preliminary FindForcedMate heuristics saved.
    DWORD m_nSavedMaskFFM = 0;
    // FindForcedMate nodes add the captures of the men around the black king.
    BYTE m_bFFMKingZoneCaptures = 0;
    // The level raises the relaxation may make while the custom mode holds.
    BYTE m_nFFMCustomRelaxCount = 0;
    BYTE m_ucFFMCustomRelaxCount = 0;
};
static_assert(std::is_trivially_copyable_v<TForcedMateState>, "a context clone copies the forced-mate state as bytes");
