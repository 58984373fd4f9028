// On which squares may the white king stand during a planned king march: the table of its squares and
// the end of the walk?
#pragma once

#include <map>

#include "board/chessboard.h"
#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "engine/heuristics/routes/king_routes.h"

// The white king's square table for a planned king march: per square 1 the
// king may stand there, 0 it may not, 0xFF (-1) once the black pawns guarding
// it are taken; the descriptor's two squares 0 and its approach square 1. A
// square whose verdict depends on squares the king must step to first counts
// once one of them reaches the approach square; such squares go to the
// output map with those squares. The table is stored in the problem's
// king-field cache, and the descriptor's turn-back square is the end of the
// king walk over the cached field set (255 none). The record's route length
// is set to 0; its other members are left as they are.
template <int Stage>
TSeaSnakeKingTable& BuildWhiteKingSquareTable(TChessboard& board, TSeaSnakeKingTable& table, TSeaSnakeDescriptor& descriptor,
                                              std::map<BYTE, TSquareList24>& output);
extern template TSeaSnakeKingTable& BuildWhiteKingSquareTable<1>(TChessboard&, TSeaSnakeKingTable&, TSeaSnakeDescriptor&,
                                                                 std::map<BYTE, TSquareList24>&);
extern template TSeaSnakeKingTable& BuildWhiteKingSquareTable<2>(TChessboard&, TSeaSnakeKingTable&, TSeaSnakeDescriptor&,
                                                                 std::map<BYTE, TSquareList24>&);
extern template TSeaSnakeKingTable& BuildWhiteKingSquareTable<3>(TChessboard&, TSeaSnakeKingTable&, TSeaSnakeDescriptor&,
                                                                 std::map<BYTE, TSquareList24>&);

inline TSeaSnakeKingTable& BuildWhiteKingSquareTableStage1(TChessboard& board, TSeaSnakeKingTable& table,
                                                           TSeaSnakeDescriptor& descriptor,
                                                           std::map<BYTE, TSquareList24>& output)
{
    return BuildWhiteKingSquareTable<1>(board, table, descriptor, output);
}
inline TSeaSnakeKingTable& BuildWhiteKingSquareTableStage2(TChessboard& board, TSeaSnakeKingTable& table,
                                                           TSeaSnakeDescriptor& descriptor,
                                                           std::map<BYTE, TSquareList24>& output)
{
    return BuildWhiteKingSquareTable<2>(board, table, descriptor, output);
}
inline TSeaSnakeKingTable& BuildWhiteKingSquareTableStage3(TChessboard& board, TSeaSnakeKingTable& table,
                                                           TSeaSnakeDescriptor& descriptor,
                                                           std::map<BYTE, TSquareList24>& output)
{
    return BuildWhiteKingSquareTable<3>(board, table, descriptor, output);
}

// The walk from the approach square over the field set: step counts 1, 2, ...
// below min(plies left / 2 + 1, 32), the first square found; from 16 steps on
// a step that took the context's king-walk time limit (500 ms unless set) is
// the last tried.
BYTE SearchWhiteKingTurnBackSquare(TChessboard& board, const signed char* fieldSet, int approach);
// The same walk from any start square, avoiding a square; firstStep (may be
// null) gets the first square walked and stepsFound (may be null) the number
// of steps of the walk that found a square.
BYTE SearchKingWalkDeepening(TChessboard& board, const signed char* fieldSet, int start, int avoided, BYTE* firstStep,
                             int* stepsFound);
// The walk table over a field set: squares of positive weight, each valued 0.
TKingWalkTable MakeFieldSetWalkTable(const signed char* fieldSet);

// The approach square of a king march around the descriptor's man (its first
// and second squares given): a square next to one of them that the white king
// can reach and hold, the one nearest the king first; else a square beside a
// black man next to the black king that White attacks; 255 when none. The
// position is left as it was.
BYTE FindWhiteKingTargetSquare(TChessboard& board, int first, int second, const TSeaSnakeDescriptor& descriptor);
