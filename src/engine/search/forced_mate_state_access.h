// The operations through which the FindForcedMate settings of a search context is written:
// each says what it does, and the record's fields change nowhere else.
#pragma once

#include "engine/search/forced_mate_state.h"

// The FindForcedMate level in use.
inline void SetForcedMateLevel(TForcedMateState& ffm, BYTE level) { ffm.m_nFFMLevel = level; }
// The level raised by one relaxation step.
inline void RaiseForcedMateLevel(TForcedMateState& ffm) { ++ffm.m_nFFMLevel; }
// The first level, and the level raises the relaxation may make.
inline void SetForcedMateFirstLevel(TForcedMateState& ffm, BYTE level) { ffm.m_nFFMFirstLevel = level; }
inline void SetForcedMateRelaxations(TForcedMateState& ffm, BYTE relaxations) { ffm.m_nFFMRelaxCount = relaxations; }
// The custom mode: entered with the relaxation count it may use; left, with
// the level back at the first one or as it is.
inline void EnterForcedMateCustomMode(TForcedMateState& ffm)
{
    ffm.m_bFFMCustom = 1;
    ffm.m_nFFMCustomRelaxCount = ffm.m_nFFMRelaxCount;
}
inline void SetForcedMateCustomRelaxations(TForcedMateState& ffm, BYTE relaxations) { ffm.m_nFFMCustomRelaxCount = relaxations; }
inline void LeaveForcedMateCustomMode(TForcedMateState& ffm) { ffm.m_bFFMCustom = 0; }
inline void LeaveForcedMateCustomModeAtFirstLevel(TForcedMateState& ffm)
{
    ffm.m_bFFMCustom = 0;
    ffm.m_nFFMLevel = ffm.m_nFFMFirstLevel;
}
// FindForcedMate nodes add the captures of the men around the black king.
inline void AddForcedMateKingZoneCaptures(TForcedMateState& ffm) { ffm.m_bFFMKingZoneCaptures = 1; }
// The VerifyHeuristics source as the choice sets it (1 yes, 0 no, -1 partial).
inline void SetVerifyHeuristicsSource(TForcedMateState& ffm, signed char source) { ffm.m_nVerifyHeuristicsSource = source; }
// The preliminary FindForcedMate pass runs (or not).
inline void SetPreliminaryForcedMate(TForcedMateState& ffm, bool preliminary) { ffm.m_bFFMPreliminary = preliminary ? 1 : 0; }
// The first white move handed to a FindForcedMate pass (a null move: none).
inline void RecordForcedMateFirstMove(TForcedMateState& ffm, const TMove& move) { ffm.m_moveFFMFirst = move; }
// Settings saved with a problem put back: level, relaxations, first level,
// captures round the king, VerifyHeuristics source and second verification,
// the preliminary pass and its saved mask.
inline void RestoreForcedMateSettings(TForcedMateState& ffm, BYTE level, BYTE relaxations, BYTE firstLevel, BYTE addCaptures,
                                      signed char verifySource, BYTE verify2, BYTE preliminary, DWORD savedMask)
{
    ffm.m_nFFMLevel = level;
    ffm.m_nFFMRelaxCount = relaxations;
    ffm.m_nFFMFirstLevel = firstLevel;
    ffm.m_bFFMAddCaptures = addCaptures;
    ffm.m_nVerifyHeuristicsSource = verifySource;
    ffm.m_bVerifyHeuristics2 = verify2;
    ffm.m_bFFMPreliminary = preliminary;
    ffm.m_nSavedMaskFFM = savedMask;
}
// FindForcedMate #2 and beyond also try captures round the black king.
inline void SetForcedMateAddsCaptures(TForcedMateState& ffm, bool add) { ffm.m_bFFMAddCaptures = add ? 1 : 0; }
// The VerifyHeuristics source: 1 yes (the second verification off), 0 no, -1
// partial (with the preliminary edge pass or without).
inline void VerifyHeuristicsAlways(TForcedMateState& ffm)
{
    ffm.m_bFFMPreliminary = 0;
    ffm.m_nVerifyHeuristicsSource = 1;
    ffm.m_bVerifyHeuristics2 = 0;
}
inline void VerifyHeuristicsNever(TForcedMateState& ffm)
{
    ffm.m_bFFMPreliminary = 0;
    ffm.m_nVerifyHeuristicsSource = 0;
}
inline void VerifyHeuristicsPartially(TForcedMateState& ffm, bool preliminaryEdgePass)
{
    ffm.m_nVerifyHeuristicsSource = -1;
    ffm.m_bFFMPreliminary = preliminaryEdgePass ? 1 : 0;
}
// The SH_ mask saved while the preliminary FindForcedMate heuristics run.
inline void SaveMaskForPreliminaryForcedMate(TForcedMateState& ffm, DWORD mask) { ffm.m_nSavedMaskFFM = mask; }
