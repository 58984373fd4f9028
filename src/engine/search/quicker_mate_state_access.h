// The operations through which the quicker-mate state of a search context is written:
// each says what it does, and the record's fields change nowhere else.
#pragma once

#include <cstdint>

#include "engine/search/quicker_mate_state.h"

// A quicker-mate test begins: the nesting rises, and the outermost test
// starts from `start` with `plies` left and no gains yet.
inline void EnterQuickerMateTest(TQuickerMateState& s, const TChessboard* start, WORD plies)
{
    ++s.m_nQuickerMateNesting;
    if (s.m_nQuickerMateNesting == 1) {
        s.m_shQuickerMateGain = 0;
        s.m_shQuickerMateExtraGain = 0;
        s.m_shQuickerMateStartPlies = plies;
        s.m_pQuickerMateStartBoard = start;
    }
}
// A test ends: the outermost clears the gains, a nested one puts back those
// its caller had; the nesting falls.
inline void LeaveQuickerMateTest(TQuickerMateState& s, std::int16_t gain, std::int16_t extraGain)
{
    if (s.m_nQuickerMateNesting == 1) {
        s.m_shQuickerMateGain = 0;
        s.m_shQuickerMateExtraGain = 0;
    } else {
        s.m_shQuickerMateGain = gain;
        s.m_shQuickerMateExtraGain = extraGain;
    }
    --s.m_nQuickerMateNesting;
}
// A step that runs outside the test's nesting (the pinned-rook try), and back in.
inline void StepOutOfQuickerMateNesting(TQuickerMateState& s) { --s.m_nQuickerMateNesting; }
inline void StepBackIntoQuickerMateNesting(TQuickerMateState& s) { ++s.m_nQuickerMateNesting; }
// The outermost test's gain of a deepening step (`t` full moves); the extra
// gain follows it where `followExtra` says so.
inline void SetOutermostQuickerMateGain(TQuickerMateState& s, std::int16_t t, bool followExtra)
{
    s.m_shQuickerMateGain = t;
    if (followExtra)
        s.m_shQuickerMateExtraGain = t;
}
// The outermost test allows additional moves: `t` full moves, not yet taken for a longer mate.
inline void AllowQuickerMateAdditionalMoves(TQuickerMateState& s, std::int16_t t)
{
    s.m_bQuickerMateAdditional = 0;
    s.m_shQuickerMateExtraGain = t;
}
// A nested test's step adds `t` to the gains (the extra gain only where one is allowed), and takes it back.
inline void AddNestedQuickerMateGain(TQuickerMateState& s, std::int16_t t)
{
    s.m_shQuickerMateGain = static_cast<std::int16_t>(s.m_shQuickerMateGain + t);
    if (s.m_shQuickerMateExtraGain != 0)
        s.m_shQuickerMateExtraGain = static_cast<std::int16_t>(s.m_shQuickerMateExtraGain + t);
}
inline void TakeBackNestedQuickerMateExtraGain(TQuickerMateState& s, std::int16_t t)
{
    if (s.m_shQuickerMateExtraGain != 0)
        s.m_shQuickerMateExtraGain = static_cast<std::int16_t>(s.m_shQuickerMateExtraGain - t);
}
// A longer mate was taken for one within the additional moves.
inline void MarkQuickerMateAdditionalTaken(TQuickerMateState& s) { s.m_bQuickerMateAdditional = 1; }
// A mate found with the flag above set credits the allowance in force.
inline void RecordQuickerMateCredit(TQuickerMateState& s)
{
    if (s.m_bQuickerMateAdditional != 0 && s.m_shQuickerMateExtraGain > s.m_shQuickerMateCredit)
        s.m_shQuickerMateCredit = s.m_shQuickerMateExtraGain;
}
inline void ForgetQuickerMateCredit(TQuickerMateState& s) { s.m_shQuickerMateCredit = 0; }
