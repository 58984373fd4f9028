// The state of the quicker-mate deepening in a search context: its nesting,
// the position and plies it started from and the gains it asks for. A plain
// record, copied whole with its context.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/chessboard.h"

struct TQuickerMateState {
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
