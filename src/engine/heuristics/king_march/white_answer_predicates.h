// After a black move of a king-square verification, does White keep Black under control?
#pragma once

#include "board/chessboard.h"

struct TSeaSnakeDescriptor;
struct TSquareList24;

// After a black move of a king-square verification (White to move): does
// White keep Black under control? In order: a forced mate of the sub-position
// solver; a capture winning a piece (or giving check) after which every black
// reply is answered; unless the black move captured, a quiet move after which
// Black has no escape. With a square list every quiet move is examined and the
// white king's destinations that keep control are collected (each once).
//
// The kinds differ in the steps they take: the quiet kind has no capture
// step and uses the short escape test; the nested and stage-1 kinds re-enter
// the square tests (nested, stage 1) when a black pawn checks the king from
// a square Black does not defend; the extended kind also accepts the
// heuristic mate in four after a capture of a piece.
enum class TWhiteAnswerKind : BYTE { Nested, Stage1, Quiet, Extended };

template <TWhiteAnswerKind Kind>
bool FindWhiteAnswer(TChessboard& board, const TMove& blackMove, TSquareList24* list,
                     const TSeaSnakeDescriptor& descriptor);
extern template bool FindWhiteAnswer<TWhiteAnswerKind::Nested>(TChessboard&, const TMove&, TSquareList24*,
                                                                 const TSeaSnakeDescriptor&);
extern template bool FindWhiteAnswer<TWhiteAnswerKind::Stage1>(TChessboard&, const TMove&, TSquareList24*,
                                                                 const TSeaSnakeDescriptor&);
extern template bool FindWhiteAnswer<TWhiteAnswerKind::Quiet>(TChessboard&, const TMove&, TSquareList24*,
                                                                const TSeaSnakeDescriptor&);
extern template bool FindWhiteAnswer<TWhiteAnswerKind::Extended>(TChessboard&, const TMove&, TSquareList24*,
                                                                   const TSeaSnakeDescriptor&);

inline bool FindWhiteAnswerNested(TChessboard& board, const TMove& blackMove, TSquareList24* list,
                                  const TSeaSnakeDescriptor& descriptor)
{
    return FindWhiteAnswer<TWhiteAnswerKind::Nested>(board, blackMove, list, descriptor);
}
inline bool FindWhiteAnswerStage1(TChessboard& board, const TMove& blackMove, TSquareList24* list,
                                  const TSeaSnakeDescriptor& descriptor)
{
    return FindWhiteAnswer<TWhiteAnswerKind::Stage1>(board, blackMove, list, descriptor);
}
inline bool FindWhiteAnswerQuiet(TChessboard& board, const TMove& blackMove, TSquareList24* list,
                                 const TSeaSnakeDescriptor& descriptor)
{
    return FindWhiteAnswer<TWhiteAnswerKind::Quiet>(board, blackMove, list, descriptor);
}

// After White's quiet move (Black to move), given the black move before it:
// has Black a move that escapes? Taking back that black move is not tried;
// a draw cut-off is an escape; a move met by a mate in one, or by the deeper
// test (the narrow mate in three; the mate in two for the short test), is
// none; a move back onto the square the black move left escapes only when
// Black has a piece move avoiding the short mate there.
bool CanBlackEscapeAfterWhiteMove(TChessboard& board, const TMove& blackMove);
bool CanBlackEscapeAfterWhiteMoveShort(TChessboard& board, const TMove& blackMove);
