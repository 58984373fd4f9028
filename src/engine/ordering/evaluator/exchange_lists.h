// The exchange estimate on one square: both sides' attack lists (square,
// +64 pinned, +128 x-ray behind another attacker), consumed cheapest first.
#pragma once

#include "board/attack_lists.h"
#include "board/chessboard.h"

struct TExchangeLists {
    static constexpr BYTE kAttackXRay = 128;

    explicit TExchangeLists(const TChessboard& position) : m_position(position) {}

    // Black's cheapest direct attacker taken off the list (an x-ray behind it
    // becomes direct); its value, or 0 when none may take (the king never
    // while White still has an attacker).
    BYTE TakeCheapestBlackAttacker();
    // White's net gain from taking a black man of the value on the square, the
    // exchange followed to its end; never below 0, never taking with the king.
    BYTE GetWhiteRecaptureGain(BYTE taken);

    const TChessboard& m_position;
    BYTE m_aWhite[kMaxAttackListEntries] = {};
    BYTE m_nWhite = 0;
    BYTE m_aBlack[kMaxAttackListEntries] = {};
    BYTE m_nBlack = 0;

private:
    int TakeCheapest(BYTE* list, BYTE& count, bool bOtherSideHasAttackers);
};
