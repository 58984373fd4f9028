// Does Black's move stand on a fresh copy of the parent, and does White's mate stay possible after it
// (the search's black make-moves)?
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

// Make-move on a fresh copy of the parent (engine/search/make_move/make_move_black.cpp);
// it only moves: what would search is left owed in its answer, for
// SettleOwedBlackMoveCuts.
TBlackMoveMade MakeBlackMove(TChessboard& board, TMove& move, bool bLegalityKnown = false);

// Black: only the wrong-bishop draw cut off; none; bare with the minor-piece
// material cut-off. Legality is always tested (the flag is not read).
TBlackMoveMade MakeBlackMoveDrawCutoffOnly(TChessboard& board, TMove& move, bool bLegalityKnown = false);
TBlackMoveMade MakeBlackMoveNoCutoff(TChessboard& board, TMove& move, bool bLegalityKnown = false);
TBlackMoveMade MakeBlackMoveBareWithCutoffs(TChessboard& board, TMove& move, bool bLegalityKnown = false);

// Black's move played on the position's child slot (a fresh copy of the
// position), which `child` is set to: MakeBlackMove's answer, to be settled on `*child`.
TBlackMoveMade PlayBlackMoveOnChildSlot(const TChessboard& position, TMove move, TChessboard*& child);

// The step after Black's make-move, on the position it made: settles what it
// left owed (engine/search/make_move/black_move_search_cuts.cpp): the single-queen
// set-up, the key-white-figure test (the heuristic switched off when no
// checking move leads anywhere new),
// then the mate test of the two-knights material rule
// (BLACK_MOVE_MATE_IMPOSSIBLE when it finds no mate; otherwise the steps of
// make-move that waited for it). Nothing owed: the make-move's result as it is.
[[nodiscard]] TMakeMoveResult ApplyOwedBlackMoveCuts(TChessboard& position, const TBlackMoveMade& made);
[[nodiscard]] inline TMakeMoveResult SettleOwedBlackMoveCuts(TChessboard& position, const TBlackMoveMade& made)
{
    return made.owed.IsEmpty() ? made.result : ApplyOwedBlackMoveCuts(position, made);
}
