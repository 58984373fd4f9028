// Does a black figure stay confined: its safe squares, its escapes along the lines, the white men the
// blockade rests on?
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"

// Confinement tests of black figures. A square is safe for the figure when White's
// cheapest eligible attacker is no pawn and Black holds the square; the white men on
// which a blockade rests are appended to the guard list, never removed from it.
bool PickCheapestWhiteAttacker(const TChessboard& board, int file, int rank, int figureFile, int figureRank, BYTE& bSingleAttacker,
                               struct TSquareList24& guards);
bool HasRookLineEscape(TChessboard& board, int square, int figureSquare, BYTE bAnyCapture, struct TSquareList24& guards);
bool HasBishopLineEscape(TChessboard& board, int square, int figureSquare, BYTE bAnyCapture, struct TSquareList24& guards);
bool IsBlackQueenStillBlocked(TChessboard& board, int file, int rank, struct TSquareList24& visited, struct TSquareList24& guards);
bool IsBlackRookStillBlocked(TChessboard& board, int file, int rank, BYTE& counter, struct TSquareList24& guards);
bool IsBlackBishopStillBlocked(TChessboard& board, int file, int rank, BYTE& counter, struct TSquareList24& guards, BYTE bAnyCapture);
bool IsBlackBishopBoxedIn(TChessboard& board, int file, int rank, BYTE& counter, struct TSquareList24& guards, BYTE bKingCounts,
                          BYTE unused, BYTE bDeep, BYTE unused2);
bool IsBlackFigureStillBlocked(TChessboard& board, int square, BYTE bKingCounts, BYTE bDeep);
bool IsSquareAttackedByBlockedBlackFigure(TChessboard& board, int square);
