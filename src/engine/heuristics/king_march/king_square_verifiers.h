// Could the white king stand on a square while Black moves, with Black kept under control?
#pragma once

#include "board/chessboard.h"

struct TSeaSnakeDescriptor;
struct TSquareList24;

// Could the white king stand on a square while Black moves, with Black kept
// under control? The descriptor names a black man going to and fro between
// its two squares (bytes 0 and 1) whose moves are left out; the square list
// collects squares the white king can step to while keeping control.
//
// The stages differ in the white-answer tests they ask after a black move
// that allows no mate in one: the nested stage is the one the answer tests
// re-enter after the white king takes a checking pawn; the capture stage
// answers every black move with the extended answer test (winning captures).
enum class TKingSquareStage : BYTE { Stage1, Stage2, Stage3, Nested, Captures };

// The verifier: Black to move (White's turns are passed first), the white
// king put on the square (whatever stood there taken off), every black move
// met by a mate in one or by the stage's answer test. The position is
// restored before the answer.
template <TKingSquareStage Stage>
bool VerifyWhiteKingSquare(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                           TSquareList24& list);
extern template bool VerifyWhiteKingSquare<TKingSquareStage::Stage1>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                       TSquareList24&);
extern template bool VerifyWhiteKingSquare<TKingSquareStage::Stage2>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                       TSquareList24&);
extern template bool VerifyWhiteKingSquare<TKingSquareStage::Stage3>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                       TSquareList24&);
extern template bool VerifyWhiteKingSquare<TKingSquareStage::Nested>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                       TSquareList24&);
extern template bool VerifyWhiteKingSquare<TKingSquareStage::Captures>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                         TSquareList24&);

inline bool VerifyWhiteKingSquareStage1(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                        TSquareList24& list)
{
    return VerifyWhiteKingSquare<TKingSquareStage::Stage1>(board, file, rank, descriptor, list);
}
inline bool VerifyWhiteKingSquareStage2(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                        TSquareList24& list)
{
    return VerifyWhiteKingSquare<TKingSquareStage::Stage2>(board, file, rank, descriptor, list);
}
inline bool VerifyWhiteKingSquareStage3(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                        TSquareList24& list)
{
    return VerifyWhiteKingSquare<TKingSquareStage::Stage3>(board, file, rank, descriptor, list);
}
inline bool VerifyWhiteKingSquareNested(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                        TSquareList24& list)
{
    return VerifyWhiteKingSquare<TKingSquareStage::Nested>(board, file, rank, descriptor, list);
}
// The capture stage: every black move must be met by a mate in one or by
// CanWhiteWinAfterBlackReply (engine/heuristics/king_march/king_square_captures.h).
inline bool VerifyWhiteKingSquareByCaptures(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                            TSquareList24& list)
{
    return VerifyWhiteKingSquare<TKingSquareStage::Captures>(board, file, rank, descriptor, list);
}

// The square test in front of the verifier (White's turns passed first): 1
// when the king may stand on the square now. The square must be empty or
// hold the white king, a black pawn, or the described man on its second
// square, and Black must not attack it (king lifted). When black pawns
// attack it that the king could take, standing on their squares, 0 is
// answered and *pOut (when given) tells whether the square would do once
// they are gone. The stages use their own verifier; they differ only in how
// a pawn guard pinned to its king counts.
template <TKingSquareStage Stage>
BYTE TestWhiteKingSquare(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                         TSquareList24& list, bool* pOut);
extern template BYTE TestWhiteKingSquare<TKingSquareStage::Stage1>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                     TSquareList24&, bool*);
extern template BYTE TestWhiteKingSquare<TKingSquareStage::Stage2>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                     TSquareList24&, bool*);
extern template BYTE TestWhiteKingSquare<TKingSquareStage::Stage3>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                     TSquareList24&, bool*);
extern template BYTE TestWhiteKingSquare<TKingSquareStage::Nested>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                     TSquareList24&, bool*);

inline BYTE TestWhiteKingSquareStage1(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                      TSquareList24& list, bool* pOut)
{
    return TestWhiteKingSquare<TKingSquareStage::Stage1>(board, file, rank, descriptor, list, pOut);
}
inline BYTE TestWhiteKingSquareStage2(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                      TSquareList24& list, bool* pOut)
{
    return TestWhiteKingSquare<TKingSquareStage::Stage2>(board, file, rank, descriptor, list, pOut);
}
inline BYTE TestWhiteKingSquareStage3(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                      TSquareList24& list, bool* pOut)
{
    return TestWhiteKingSquare<TKingSquareStage::Stage3>(board, file, rank, descriptor, list, pOut);
}
inline bool TestWhiteKingSquareNested(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                      TSquareList24& list, bool* pOut)
{
    return TestWhiteKingSquare<TKingSquareStage::Nested>(board, file, rank, descriptor, list, pOut) != 0;
}
