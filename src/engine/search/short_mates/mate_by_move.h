// Tests of one white move chosen by the caller: does it mate at once, or does
// a checking move leave a mate in one after every reply (declared here, defined in
// mate_by_move.cpp).
#pragma once

#include "board/chessboard.h"

// Does this one white move mate at once (engine/search/short_mates/mate_by_move.cpp)?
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

// Destination squares of the king for the two castlings.
inline constexpr int kKingSideCastlingTarget = 6;
inline constexpr int kQueenSideCastlingTarget = 2;

// Does this one white move mate at once? The rook, bishop and knight forms
// take a man of that type whose move gives check.
bool IsMateByPromotion(TChessboard& board, int from, int to, BYTE pieceType);
bool IsMateByCastling(TChessboard& board, int kingTo);
bool IsMateByRookMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool IsMateByBishopMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool IsMateByKnightMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);

// Does this checking move mate at once or leave a mate in one after every reply?
bool DoesCheckingMoveMateInTwoByFileRank(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool DoesCheckingMoveMateInTwoWithFlags(TChessboard& board, int from, int to, BYTE pieceType);
bool DoesCheckingMoveMateInTwoVariant(TChessboard& board, int kingTo);
