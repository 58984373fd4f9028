// The FindForcedMate settings a search context carries: the level and its
// relaxations, the VerifyHeuristics source and the custom and preliminary
// modes the heuristics chose. A plain value, copied whole with its context.
// Its fields are private: they are read through the const members and written
// only through the named operations below, so the compiler refuses any other
// write.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/chessboard.h"

class TForcedMateState {
public:
    // Reads, one for each field below.
    BYTE ForcedMateLevel() const { return m_nFFMLevel; }
    BYTE ForcedMateFirstLevel() const { return m_nFFMFirstLevel; }
    BYTE ForcedMateRelaxations() const { return m_nFFMRelaxCount; }
    const TMove& ForcedMateFirstMove() const { return m_moveFFMFirst; }
    signed char VerifyHeuristicsSource() const { return m_nVerifyHeuristicsSource; }
    BYTE ForcedMateCustomMode() const { return m_bFFMCustom; }
    BYTE SurroundedKingSwapKeptOff() const { return m_bFFMFlag2; }
    BYTE PreliminaryForcedMate() const { return m_bFFMPreliminary; }
    BYTE SecondHeuristicsVerification() const { return m_bVerifyHeuristics2; }
    DWORD MaskSavedForPreliminaryForcedMate() const { return m_nSavedMaskFFM; }
    BYTE ForcedMateKingZoneCaptures() const { return m_bFFMKingZoneCaptures; }
    BYTE ForcedMateCustomRelaxations() const { return m_nFFMCustomRelaxCount; }
    BYTE AutomaticVerification() const { return m_bFFMAutoVerification; }

    // The operations that write the state, each named for what it does.
    // The FindForcedMate level in use.
    void SetForcedMateLevel(BYTE level) { m_nFFMLevel = level; }
    // The level raised by one relaxation step.
    void RaiseForcedMateLevel() { ++m_nFFMLevel; }
    // The first level, and the level raises the relaxation may make.
    void SetForcedMateFirstLevel(BYTE level) { m_nFFMFirstLevel = level; }
    void SetForcedMateRelaxations(BYTE relaxations) { m_nFFMRelaxCount = relaxations; }
    // The custom mode: entered with the relaxation count it may use; left, with
    // the level back at the first one or as it is.
    void EnterForcedMateCustomMode()
    {
        m_bFFMCustom = 1;
        m_nFFMCustomRelaxCount = m_nFFMRelaxCount;
    }
    void SetForcedMateCustomRelaxations(BYTE relaxations) { m_nFFMCustomRelaxCount = relaxations; }
    void LeaveForcedMateCustomMode() { m_bFFMCustom = 0; }
    void LeaveForcedMateCustomModeAtFirstLevel()
    {
        m_bFFMCustom = 0;
        m_nFFMLevel = m_nFFMFirstLevel;
    }
    // The custom mode entered (as above) or left, as `custom` says.
    void SetForcedMateCustomMode(bool custom)
    {
        if (custom)
            EnterForcedMateCustomMode();
        else
            LeaveForcedMateCustomMode();
    }
    // FindForcedMate nodes add the captures of the men around the black king
    // (or, set off, do not).
    void AddForcedMateKingZoneCaptures() { m_bFFMKingZoneCaptures = 1; }
    void SetForcedMateKingZoneCaptures(bool add) { m_bFFMKingZoneCaptures = add ? 1 : 0; }
    // The VerifyHeuristics source as the choice sets it (1 yes, 0 no, -1 partial).
    void SetVerifyHeuristicsSource(signed char source) { m_nVerifyHeuristicsSource = source; }
    // The preliminary FindForcedMate pass runs (or not).
    void SetPreliminaryForcedMate(bool preliminary) { m_bFFMPreliminary = preliminary ? 1 : 0; }
    // The first white move handed to a FindForcedMate pass (a null move: none).
    void RecordForcedMateFirstMove(const TMove& move) { m_moveFFMFirst = move; }
    // Settings saved with a problem put back: level, relaxations, first level,
    // captures round the king, VerifyHeuristics source and second verification,
    // the preliminary pass and its saved mask.
    void RestoreForcedMateSettings(BYTE level, BYTE relaxations, BYTE firstLevel, BYTE addCaptures, signed char verifySource,
                                   BYTE verify2, BYTE preliminary, DWORD savedMask)
    {
        m_nFFMLevel = level;
        m_nFFMRelaxCount = relaxations;
        m_nFFMFirstLevel = firstLevel;
        m_bFFMKingZoneCaptures = addCaptures;
        m_nVerifyHeuristicsSource = verifySource;
        m_bVerifyHeuristics2 = verify2;
        m_bFFMPreliminary = preliminary;
        m_nSavedMaskFFM = savedMask;
    }
    // The VerifyHeuristics source: 1 yes (the second verification off), 0 no, -1
    // partial (with the preliminary edge pass or without).
    void VerifyHeuristicsAlways()
    {
        m_bFFMPreliminary = 0;
        m_nVerifyHeuristicsSource = 1;
        m_bVerifyHeuristics2 = 0;
    }
    void VerifyHeuristicsNever()
    {
        m_bFFMPreliminary = 0;
        m_nVerifyHeuristicsSource = 0;
    }
    void VerifyHeuristicsPartially(bool preliminaryEdgePass)
    {
        m_nVerifyHeuristicsSource = -1;
        m_bFFMPreliminary = preliminaryEdgePass ? 1 : 0;
    }
    // The SH_ mask saved while the preliminary FindForcedMate heuristics run.
    void SaveMaskForPreliminaryForcedMate(DWORD mask) { m_nSavedMaskFFM = mask; }
    // The automatic verification of the other heuristics in FindForcedMate
    // passes: set by every reset of the search state.
    void SetAutomaticVerification(bool on) { m_bFFMAutoVerification = on ? 1 : 0; }

private:
    // While set, the white nodes of a FindForcedMate pass leave the
    // surrounded-king test of White's moves aside.
    BYTE m_bFFMAutoVerification = 1;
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
    BYTE m_bVerifyHeuristics2 = 0;
    // The SH_ mask the preliminary FindForcedMate heuristics saved.
    DWORD m_nSavedMaskFFM = 0;
    // FindForcedMate nodes add the captures of the men around the black king:
    // the dialog's option, the automatic choice and the saved settings all
    // write this one flag, which the generators read.
    BYTE m_bFFMKingZoneCaptures = 0;
    // The level raises the relaxation grants while the custom mode holds:
    // copied from the normal count when the mode is entered, raised to 3 by
    // the custom decision for the edge positions with black pawns near
    // promotion.
    BYTE m_nFFMCustomRelaxCount = 0;
};
static_assert(std::is_trivially_copyable_v<TForcedMateState>, "a context clone copies the forced-mate state as bytes");
