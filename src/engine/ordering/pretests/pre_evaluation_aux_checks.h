// Small stateless tests shared by the white-move evaluation and scoring passes:
// coordinate clamps, key runs of a scored move list and the pin pre-test.
#pragma once

#include "board/chessboard.h"

// Maps a file or rank into b..g / 2..7: 0 and 7 move one step inwards.
constexpr int ClampToInnerCoordinate(int coordinate)
{
    return coordinate < 1 ? 1 : (coordinate > 6 ? 6 : coordinate);
}

// Number of leading moves whose key equals the first one's (at least 1).
int LeadingEqualKeyRun(const TMove* moves, int count);
// Length of the longest run of adjacent equal keys among the first count moves; 1 below two moves.
int LongestEqualKeyRun(const TMove* moves, int count);

// Whether a pin of the man on `man` to the king on `king` is possible at all:
// they share a line, and a man on the outer ring can only be held along an
// outer line it shares with its king. Only then is the real pin test worth asking.
bool CanManBePinnedToKing(int man, int king);

// Squares, pawns, history (pre_evaluation_aux_checks.cpp). The checking-move
// trial is made in the next child slot; the rest only read the position
// (a man lifted for a test is put back).
bool IsLegalCheckingMove(const TChessboard& board, const TMove& move);
bool IsFileBelowEmptyAndUnattacked(const TChessboard& board, int square);
bool IsWhitePawnBelowWithOpenSides(const TChessboard& board, int file, int rank);
bool HasBlackPawnAboveOnFile(const TChessboard& board, int file, int rank);
bool HasBlockedBlackPawnOnFile(const TChessboard& board, int file);

// Rank of the first pawn of either colour below the square (0 when none);
// bPassedOther is set (never cleared) when another man is passed on the way.
int FindPawnBelowOnFile(const TChessboard& board, int file, int rank, bool& bPassedOther);
BYTE FindBlackPieceOnLongDiagonal(const TChessboard& board, int square);
bool IsSquareBackedByWhiteHeavyPiece(const TChessboard& board, int file, int rank);

// Asked of the position two plies back: could White have played the move there?
bool WasMovePlayableTwoPliesEarlier(const TChessboard& board, const TMove& move);
BYTE FindLastMovedBlackFigureSquare(const TChessboard& board);

// The last white move took a man within three steps of the black king, and Black cannot take back.
bool IsLastCaptureSafeNearBlackKing(const TChessboard& board);
BYTE FindRunawayBlackPawn(const TChessboard& board);

// No passed white pawn outside the black king's square beats the black pawn to promotion.
bool IsBlackPawnAheadInRace(TChessboard& board, int blackPawnSquare);

// The black pawn moves from the square, and over the whole board.
BYTE CountBlackPawnMovesFrom(const TChessboard& board, int file, int rank);
BYTE CountBlackPawnMoves(const TChessboard& board);
