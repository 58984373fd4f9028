// Pending services: operations on the position defined in pending_services.cpp.
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations of services these routines call whose owners are not
// built yet (engine/heuristics/pending_services.cpp says what each answers).
bool SolveSubPositionShort(TChessboard& board);
bool SolveSubPosition(TChessboard& board);
bool TestSquareAndNeighboursForWhiteLines(TChessboard& board, int file, int rank, struct TSquareList24& l1, struct TSquareList24& l2,
                                          struct TSquareList24& l3, struct TSquareList24& l4);
bool FloodSquaresReachableByBlackCaptures(TChessboard& board, int file, int rank, struct TSquareList24& l1, struct TSquareList24& l2);
void CollectSquaresAttackedByMan(const TChessboard& board, int square, struct TSquareList24& out);

// STAND-IN declaration (engine/heuristics/pending_services.cpp) of the
// black-reply ordering's test the closing rules ask.
bool IsBlackHeavyPieceOnlyMobileMan(TChessboard& board);

// STAND-IN declarations (engine/heuristics/pending_services.cpp) of the
// services the Sea snake asks whose owners are not built yet.
BYTE FindApproachSquareNearPendulum(TChessboard& board, int square2, int square1, const struct TSeaSnakeDescriptor& descriptor);
BYTE TestWhiteKingSquareStage1(TChessboard& board, int file, int rank, const struct TSeaSnakeDescriptor& descriptor,
                               struct TSquareList24& candidates, bool& bStop);
BYTE TestWhiteKingSquareStage2(TChessboard& board, int file, int rank, const struct TSeaSnakeDescriptor& descriptor,
                               struct TSquareList24& candidates, bool& bStop);
BYTE TestWhiteKingSquareStage3(TChessboard& board, int file, int rank, const struct TSeaSnakeDescriptor& descriptor,
                               struct TSquareList24& candidates, bool& bStop);
void BuildKingTableFallbackStage1(TChessboard& board, struct TSeaSnakeKingTable& table, const struct TSeaSnakeDescriptor& descriptor);
void BuildKingTableFallbackStage2(TChessboard& board, struct TSeaSnakeKingTable& table, const struct TSeaSnakeDescriptor& descriptor);
void BuildKingTableFallbackStage3(TChessboard& board, struct TSeaSnakeKingTable& table, const struct TSeaSnakeDescriptor& descriptor);

// STAND-IN declarations (engine/heuristics/pending_services.cpp) of the
// auxiliary searches the edge tests call, until their owners declare them.
bool CanWhiteRemoveSquareDefender(TChessboard& board, int file, int rank);
bool FindWhiteCheckWithSingleReply(TChessboard& board, TMove& out);
BYTE ListBlackInterpositions(const TChessboard& board, int checker, int king, TMove* out);
bool HasMateInTwoAfterForcedLine(TChessboard& board);
BYTE CountWhiteKingStepsToSquare(const TChessboard& board, int kingFile, int kingRank, int targetFile, int targetRank,
                                 const BYTE* allowed);
bool CanWhiteManReachPawnPath(const TChessboard& board, int file, int rank);
bool IsCheckFollowedByMate(TChessboard& board);
bool CanWhiteCoverSquaresBetween(const TChessboard& board, int file1, int rank1, int file2, int rank2);
bool SolveSubPositionWithRegister(TChessboard& board);
bool HasMateInThreeWithRegister(TChessboard& board);

// Services the per-move evaluator's analyses after its reply loop ask for. White to
// move: a forced mate by the move evaluators' forcing moves within the budget of White
// moves (1 mate, 0 none); a mate by a series of checks, Black's replies onto the
// excluded square (-1 none) left out.
template <int Level>
BYTE FindMateFFMForMoveEvaluation(TChessboard& board, WORD moves);
