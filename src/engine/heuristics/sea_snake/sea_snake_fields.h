// Which fields and white-king tables complete a Sea snake descriptor?
#pragma once

#include "board/chessboard.h"

// Where the descriptor's pendulum man stands now (255 gone).
struct TSeaSnakeKingTable& CompleteSeaSnakeFields(TChessboard& board, struct TSeaSnakeKingTable& table,
                                                  struct TSeaSnakeDescriptor& descriptor,
                                                  const struct TSquareList24& guards,
                                                  const struct TSquareList24& pawns,
                                                  const struct TSquareList24& mateSquares,
                                                  const struct TKingStepLists* routeSquares);
// The white king walks from one square to another over the table's current
// verdicts: never onto a closed square (0), onto a barred one (0xFF) only once
// the black pawns guarding it are taken on the way, onto any other freely.
bool CanWhiteKingWalkOverVerdicts(TChessboard& board, const struct TSeaSnakeKingTable& table, int from, int to);
BYTE FindPendulumSecondSquare(const TChessboard& board, int square, const struct TSquareList24& guards,
                              const struct TSquareList24& passOver);
BYTE FindApproachSquareNextToBlackKing(TChessboard& board);
BYTE FindApproachSquareByKingTrials(TChessboard& board, const struct TSeaSnakeDescriptor& descriptor);
void CollectWhiteKingSquaresForDecisiveMove(TChessboard& board, struct TSquareList65& out, const TMove& move);

// The three field-table builders; bMode picks the square test (0, 1, 2).
struct TSeaSnakeKingTable& BuildSquareVerdictTableMode0(TChessboard& board, struct TSeaSnakeKingTable& table,
                                                        struct TSeaSnakeDescriptor& descriptor,
                                                        std::map<BYTE, struct TSquareList24>& candidates);
struct TSeaSnakeKingTable& BuildSquareVerdictTableMode1(TChessboard& board, struct TSeaSnakeKingTable& table,
                                                        struct TSeaSnakeDescriptor& descriptor,
                                                        std::map<BYTE, struct TSquareList24>& candidates);
struct TSeaSnakeKingTable& BuildSquareVerdictTableMode2(TChessboard& board, struct TSeaSnakeKingTable& table,
                                                        struct TSeaSnakeDescriptor& descriptor,
                                                        std::map<BYTE, struct TSquareList24>& candidates);
