// Make-move for White and Black (MakeWhiteMove, MakeBlackMove,
// MakeNullMoveForWhite, declared in board/chessboard.h).
//
// A move is made on a fresh copy of its parent in the search context's child
// slot (PrepareChildSlot) and never unmade; a refused move leaves the copy
// half-updated and the caller copies the parent afresh for the next one.
#pragma once

#include "board/chessboard.h"

namespace makemove {

// The white make-moves: the search's (every cut-off), and outside it one that
// keeps every update but cuts nothing (the board, IsLegalMove, the verdict
// lists), one without heuristic and register steps (solution texts, stored
// variants), and a bare one for the searches over precalculated data (no
// restrictions, reduced bookkeeping, only the knights-only cut-off).
enum class TWhiteMoveKind { Search, Unpruned, NoRegister, Bare };

// Checker code of the enemy king after a move of the given colour that put
// its man on move.to (255 none, a square, 64 double check). epSquare is the
// square of a pawn taken en passant, or -1; rookSquare the castling rook's new
// square, or -1.
signed char ComputeCheckerAfterMove(const TChessboard& pos, const TMove& move, bool bWhiteMoved, int epSquare,
                                    int rookSquare);

// First man met walking from the king through square s (s on one of its
// lines) is a slider of the other colour that attacks along that line.
bool IsLineOpenedToKing(const TChessboard& pos, int kingSquare, int s, bool bWhiteKing);

// Castling rook check: the rook square holds in the parent what it held in the
// root, and no move of the parent chain ended on it.
bool IsCastlingRookUntouched(const TChessboard& pos, int rookSquare);

// What the shared steps of White's make-move leave for the rest of it.
struct TWhitePlacement {
    BYTE mover = PIECE_EMPTY;    // the man that moved, before any promotion
    BYTE captured = PIECE_EMPTY; // the black man taken, PIECE_EMPTY for none
    BYTE promotion = 0;
    int capturedSquare = -1; // where the taken man stood (differs from m.to en passant)
    int rookSquare = -1;     // the castling rook's new square, or -1
    bool bEnPassant = false;
};

// The steps that MakeWhiteMove and MakeWhiteMoveQuick share, in order: play
// restrictions, en passant flag in m.key, placement and promotion, castling
// rook, piece squares, own-king safety and the bookkeeping of a capture. False
// refuses the move (the copy is then left half-changed). The quick form moves
// piece-square entries whatever their validity flag says and counts a pawn
// taken en passant as a plain black pawn.
template <bool bQuick>
bool PlayWhiteMoveOnBoard(TChessboard& pos, TMove& m, TWhitePlacement& placed);
extern template bool PlayWhiteMoveOnBoard<false>(TChessboard&, TMove&, TWhitePlacement&);
extern template bool PlayWhiteMoveOnBoard<true>(TChessboard&, TMove&, TWhitePlacement&);

} // namespace makemove
