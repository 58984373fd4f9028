// The moves a multithreading level or the white-move pre-evaluation hands
// over to the node that searches next on this context, and how: 0 nothing
// handed over, 1 the pre-evaluation's list, 2 a level's slot. The node that
// takes the hand-over consumes its mode; the list stays for the probes that
// read it. A plain value, copied whole with its context. Its fields are
// private: they are read through the const members and written only through
// the named operations below.
#pragma once

#include <type_traits>

#include "board/chessboard.h"

class THandOverState {
public:
    static constexpr BYTE kNothingHandedOver = 0;
    static constexpr BYTE kListHandedOver = 1;
    static constexpr BYTE kSlotHandedOver = 2;

    BYTE HandOverMode() const { return m_nMode; }
    bool IsHandedOver() const { return m_nMode != 0; }
    BYTE HandedMoveCount() const { return m_nCount; }
    // The handed moves (null when none were given).
    const TMove* HandedMoves() const { return m_pMoves; }
    TMove* HandedMoves() { return m_pMoves; }

    // A level hands its slot's moves to the node searched next, in the given mode.
    void HandOverMoves(TMove* moves, BYTE count, BYTE mode)
    {
        m_nMode = mode;
        m_nCount = count;
        m_pMoves = moves;
    }
    // The moves offered for the probes, with no mode (the pre-evaluation's list).
    void OfferMoves(TMove* moves, BYTE count)
    {
        m_nCount = count;
        m_pMoves = moves;
    }
    void ForgetHandedMoves()
    {
        m_nCount = 0;
        m_pMoves = nullptr;
    }
    // The node takes the hand-over: the mode it had, and none from now on.
    BYTE ConsumeHandOver()
    {
        const BYTE mode = m_nMode;
        m_nMode = 0;
        return mode;
    }

private:
    BYTE m_nCount = 0;
    TMove* m_pMoves = nullptr;
    BYTE m_nMode = 0;
};
static_assert(std::is_trivially_copyable_v<THandOverState>, "a context clone copies the hand-over state as bytes");
