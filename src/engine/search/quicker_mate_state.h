// The state of the quicker-mate deepening in a search context: its nesting,
// the position and plies it started from and the gains it asks for. A plain
// value, copied whole with its context. Its fields are private: they are read
// through the const members and written only through the named operations
// below, so the compiler refuses any other write.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/chessboard.h"

class TQuickerMateState {
public:
    // Reads, one for each field below.
    BYTE QuickerMateNesting() const { return m_nQuickerMateNesting; }
    const TChessboard* QuickerMateStartBoard() const { return m_pQuickerMateStartBoard; }
    std::int16_t QuickerMateGain() const { return m_shQuickerMateGain; }
    std::int16_t QuickerMateExtraGain() const { return m_shQuickerMateExtraGain; }
    BYTE QuickerMateAdditionalTaken() const { return m_bQuickerMateAdditional; }
    std::int16_t QuickerMateCredit() const { return m_shQuickerMateCredit; }
    BYTE QuickerMateMaterialByte() const { return m_byQuickerMateByte; }
    WORD QuickerMateStartPlies() const { return m_shQuickerMateStartPlies; }
    BYTE QuickerMateDepthCap() const { return m_byQuickerMateDepthCap; }
    // A quicker-mate test runs and allows additional moves.
    bool QuickerMateExtraGainInForce() const { return m_nQuickerMateNesting != 0 && m_shQuickerMateExtraGain > 0; }

    // The operations that write the state, each named for what it does.
    // A quicker-mate test begins: the nesting rises, and the outermost test
    // starts from `start` with `plies` left and no gains yet.
    void EnterQuickerMateTest(const TChessboard* start, WORD plies)
    {
        ++m_nQuickerMateNesting;
        if (m_nQuickerMateNesting == 1) {
            m_shQuickerMateGain = 0;
            m_shQuickerMateExtraGain = 0;
            m_shQuickerMateStartPlies = plies;
            m_pQuickerMateStartBoard = start;
        }
    }
    // A test ends: the outermost clears the gains, a nested one puts back those
    // its caller had; the nesting falls.
    void LeaveQuickerMateTest(std::int16_t gain, std::int16_t extraGain)
    {
        if (m_nQuickerMateNesting == 1) {
            m_shQuickerMateGain = 0;
            m_shQuickerMateExtraGain = 0;
        } else {
            m_shQuickerMateGain = gain;
            m_shQuickerMateExtraGain = extraGain;
        }
        --m_nQuickerMateNesting;
    }
    // A step that runs outside the test's nesting (the pinned-rook try), and back in.
    void StepOutOfQuickerMateNesting() { --m_nQuickerMateNesting; }
    void StepBackIntoQuickerMateNesting() { ++m_nQuickerMateNesting; }
    // The outermost test's gain of a deepening step (`t` full moves); the extra
    // gain follows it where `followExtra` says so.
    void SetOutermostQuickerMateGain(std::int16_t t, bool followExtra)
    {
        m_shQuickerMateGain = t;
        if (followExtra)
            m_shQuickerMateExtraGain = t;
    }
    // The outermost test allows additional moves: `t` full moves, not yet taken for a longer mate.
    void AllowQuickerMateAdditionalMoves(std::int16_t t)
    {
        m_bQuickerMateAdditional = 0;
        m_shQuickerMateExtraGain = t;
    }
    // A nested test's step adds `t` to the gains (the extra gain only where one is allowed), and takes it back.
    void AddNestedQuickerMateGain(std::int16_t t)
    {
        m_shQuickerMateGain = static_cast<std::int16_t>(m_shQuickerMateGain + t);
        if (m_shQuickerMateExtraGain != 0)
            m_shQuickerMateExtraGain = static_cast<std::int16_t>(m_shQuickerMateExtraGain + t);
    }
    void TakeBackNestedQuickerMateExtraGain(std::int16_t t)
    {
        if (m_shQuickerMateExtraGain != 0)
            m_shQuickerMateExtraGain = static_cast<std::int16_t>(m_shQuickerMateExtraGain - t);
    }
    // A longer mate was taken for one within the additional moves.
    void MarkQuickerMateAdditionalTaken() { m_bQuickerMateAdditional = 1; }
    // A mate found with the flag above set credits the allowance in force.
    void RecordQuickerMateCredit()
    {
        if (m_bQuickerMateAdditional != 0 && m_shQuickerMateExtraGain > m_shQuickerMateCredit)
            m_shQuickerMateCredit = m_shQuickerMateExtraGain;
    }
    void ForgetQuickerMateCredit() { m_shQuickerMateCredit = 0; }

private:
    // Nesting depth of the quicker-mate tests: while non-zero nothing is
    // written to the analysis log and the black node accepts register mates
    // without the node-count check.
    BYTE m_nQuickerMateNesting = 0;
    const TChessboard* m_pQuickerMateStartBoard = nullptr;
    std::int16_t m_shQuickerMateGain = 0;
    std::int16_t m_shQuickerMateExtraGain = 0;
    BYTE m_bQuickerMateAdditional = 0;
    // The allowance (full moves) the mates found since the last
    // ClearQuickerMateCredit took up: the largest additional-moves allowance
    // in force when a test mated with the flag above set. A test's end puts
    // the allowance itself back, so a caller that stores the test's mate
    // reads this instead.
    std::int16_t m_shQuickerMateCredit = 0;
    // 0 lets the deepening's material rule pass (nothing sets it yet).
    BYTE m_byQuickerMateByte = 0;
    WORD m_shQuickerMateStartPlies = 0;
    // The cap (plies) of the computed quicker-mate test on a marked line, 255
    // none. No search lowers it, so the test runs uncapped there.
    BYTE m_byQuickerMateDepthCap = 255;
};
static_assert(std::is_trivially_copyable_v<TQuickerMateState>, "a context clone copies the quicker-mate state as bytes");
