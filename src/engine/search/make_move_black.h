// Does Black's move stand on a fresh copy of the parent, and does White's mate stay possible after it
// (the search's black make-moves)?
#pragma once

#include "board/chessboard.h"
#include "board/make_move.h"

// Make-move on a fresh copy of the parent, then the cut-offs that search
// (make-move in engine/search/make_move_black.cpp, the step after it in
// engine/search/black_move_search_cuts.cpp).
TMakeMoveResult MakeBlackMove(TChessboard& board, TMove& move, bool bLegalityKnown = false);

// Black: only the wrong-bishop draw cut off; none; bare with the minor-piece
// material cut-off. Legality is always tested (the flag is not read).
TMakeMoveResult MakeBlackMoveDrawCutoffOnly(TChessboard& board, TMove& move, bool bLegalityKnown = false);
TMakeMoveResult MakeBlackMoveNoCutoff(TChessboard& board, TMove& move, bool bLegalityKnown = false);
TMakeMoveResult MakeBlackMoveBareWithCutoffs(TChessboard& board, TMove& move, bool bLegalityKnown = false);

// Black's move played on the position's child slot (a fresh copy of the
// position), which `child` is set to: MakeBlackMove's result.
TMakeMoveResult PlayBlackMoveOnChildSlot(const TChessboard& position, TMove move, TChessboard*& child);

namespace makemove {

// The forms of Black's make-move above.
enum class TBlackMoveForm { Search, DrawCutoffOnly, NoCutoff, BareWithCutoffs };

// Black's make-move of the form alone: the board update with the search's
// hooks and the cut-offs that read the position. A cut-off that searches is
// left owed in the search context for ApplyOwedBlackMoveCuts
// (engine/search/black_move_search_cuts.h); MakeBlackMove and its variants
// are the two in turn.
template <TBlackMoveForm Form>
TMakeMoveResult PlayBlackMoveOfForm(TChessboard& board, TMove& move, bool bLegalityKnown);
template <>
TMakeMoveResult PlayBlackMoveOfForm<TBlackMoveForm::Search>(TChessboard& board, TMove& move, bool bLegalityKnown);
template <>
TMakeMoveResult PlayBlackMoveOfForm<TBlackMoveForm::DrawCutoffOnly>(TChessboard& board, TMove& move, bool bLegalityKnown);
template <>
TMakeMoveResult PlayBlackMoveOfForm<TBlackMoveForm::NoCutoff>(TChessboard& board, TMove& move, bool bLegalityKnown);
template <>
TMakeMoveResult PlayBlackMoveOfForm<TBlackMoveForm::BareWithCutoffs>(TChessboard& board, TMove& move, bool bLegalityKnown);

} // namespace makemove
