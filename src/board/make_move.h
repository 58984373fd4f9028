// The board's own make-moves, for play outside the search: the games of a
// collection, moves set up on the board, variants written with their check
// and mate marks. They are the search's make-move (board/make_move_core.h)
// without any of its hooks: the board update only, no search context read or
// written (no restriction lists, capture records or repetition entries), no
// heuristic switch and no cut-off; on a position outside any problem and
// search they make exactly the search's moves.
#pragma once

#include "board/chessboard.h"

// The bits of a make-move's answer: a move that stands has the made bit; a
// move that stands but after which White can no longer force mate (a cut-off
// of the search's hooks) has the cut-off bit besides.
inline constexpr BYTE kMoveMadeBit = 0x01;
inline constexpr BYTE kMoveCutOffBit = 0x80;

// Answers of the make-moves: refused, made, or made but cut off. Black's and
// White's make-moves answer with the same codes, each under its colour's name.
enum TMakeMoveResult : BYTE {
    BLACK_MOVE_REFUSED = 0,
    BLACK_MOVE_MADE = kMoveMadeBit,
    BLACK_MOVE_MATE_IMPOSSIBLE = 0xFF,
    WHITE_MOVE_REFUSED = BLACK_MOVE_REFUSED,
    WHITE_MOVE_MADE = BLACK_MOVE_MADE,
    WHITE_MOVE_CUT_OFF = BLACK_MOVE_MATE_IMPOSSIBLE,
};
static_assert((BLACK_MOVE_MATE_IMPOSSIBLE & kMoveMadeBit) != 0 && (BLACK_MOVE_MATE_IMPOSSIBLE & kMoveCutOffBit) != 0,
              "a cut-off move stands: it has both bits");
static_assert((BLACK_MOVE_MADE & kMoveCutOffBit) == 0 && (BLACK_MOVE_REFUSED & kMoveMadeBit) == 0,
              "a plain made move has no cut-off bit, a refused one no made bit");

// The move stands, cut off or not.
constexpr bool IsMoveMade(BYTE result) { return (result & kMoveMadeBit) != 0; }
// The move stands, but White can no longer force mate after it.
constexpr bool IsMoveCutOff(BYTE result) { return (result & kMoveCutOffBit) != 0; }

// The caller copied the position into the child and set the child's parent;
// the move's fourth byte receives the en passant flag. 1 made; 0 refused
// (illegal, or barred by the one-colour play of the position or a marked pawn).
TMakeMoveResult MakePlainWhiteMove(TChessboard& board, TMove& move);
TMakeMoveResult MakePlainBlackMove(TChessboard& board, TMove& move);
