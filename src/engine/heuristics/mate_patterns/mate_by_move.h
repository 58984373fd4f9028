// Tests of one white move chosen by the caller: does it mate at once, or does
// a checking move leave a mate in one after every reply (declared here, defined in
// mate_by_move.cpp).
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"

// Does this one white move mate at once (engine/heuristics/mate_patterns/mate_by_move.cpp)?
bool IsMateByMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool IsMateBySquareMove(TChessboard& board, int from, int to);

// Does this checking move mate at once or leave a mate in one after every reply?
bool DoesCheckingMoveMateInTwo(TChessboard& board, int from, int to);
bool DoesCheckingMoveMateInTwoRecordingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);

// The pattern mate search's move checks: the same mate tests, leaving a mating
// move (flags 0) in the search context's pattern-mate slot. The rook, bishop
// and knight forms expect a move of that man that gives check.
bool TryPatternMateMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool TryPatternMateByRook(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool TryPatternMateByBishop(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool TryPatternMateByKnight(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
