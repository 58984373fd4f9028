// What Black's make-move answers: whether the move stands, and the cut-offs
// that search which it leaves owed to the step after it.
#pragma once

#include <optional>

#include "board/chessboard.h"
#include "board/make_move.h"

// The cut-offs that search, which Black's make-move leaves owed to the step
// after it (SettleOwedBlackMoveCuts): the key-white-figure test of a king move,
// played on the position as the king's move left it, and the mate test of the
// two-knights material rule with whether make-move's last steps wait for the
// test, and the single-queen set-up (which lifts a man off the board); with
// the man the move took.
struct TOwedBlackMoveCuts {
    static constexpr BYTE kNoMateTest = 0;
    static constexpr BYTE kMateInOne = 1;
    static constexpr BYTE kMateInTwo = 2;
    BYTE materialMateTest = kNoMateTest;
    BYTE captured = 0;
    bool bFinishAfterMateTest = false;
    bool bSingleQueenSetUp = false;
    // The move as make-move played it, for the steps owed.
    TMove move{};
    std::optional<TChessboard> keyFigureTestPosition;

    bool IsEmpty() const
    {
        return materialMateTest == kNoMateTest && !bSingleQueenSetUp && !keyFigureTestPosition.has_value();
    }
};

// Black's make-move's answer and what it left owed: dropped, it would drop
// the cuts owed, so every caller settles it.
struct [[nodiscard]] TBlackMoveMade {
    TMakeMoveResult result = BLACK_MOVE_REFUSED;
    TOwedBlackMoveCuts owed;
};
