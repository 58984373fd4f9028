// How mobile is Black: the men with a safe move, the mobile pieces and men, a move that avoids a mate
// in one?
#pragma once

#include "board/chessboard.h"
#include "board/legality.h"

// Black mobility and escape tests. The counts answer for the position after a White
// pass when White is to move; trial moves are played on the context's child slots.
// The legal-move reading of single men lives in board/piece_mobility.cpp.
BYTE CountBlackPiecesWithSafeMove(TChessboard& board);
BYTE CountAndListMobileBlackMen(TChessboard& board, struct TSquareList24* list);
bool HasBlackPieceAvoidingMateInOne(TChessboard& board);
BYTE CountBlackPiecesAvoidingMateInOne(TChessboard& board);

bool HasBlackPieceSafeMoveFromSquare(TChessboard& board, int square);
bool DoAllBlackRepliesAllowMateInOne(TChessboard& board);

// 1 the one reply that avoids a mate in one is in out; 0 none or several (or a
// stalemate, or too many flight squares); 2 no reply avoids it.
BYTE FindSingleBlackReplyAvoidingMateInOne(TChessboard& board, TMove& out, BYTE excludedSquare);
bool CanBlackReachSquare(const TChessboard& board, int file, int rank);

// The counts answer for the position after a White pass when White is to
// move; trial moves are played on the context's child slots.
BYTE CountMobileBlackPieces(TChessboard& board);
BYTE CountMobileBlackMen(TChessboard& board, BYTE bIncludePawnPushes, BYTE unused = 0);
bool HasBlackPieceMoveAvoidingMateInOne(TChessboard& board);
bool HasBlackPieceMoveEscapingShortMate(TChessboard& board);

// Black to move, not in check: Black has exactly one legal move (castling and
// en passant judged by playing them on the child slot).
bool HasBlackExactlyOneLegalMove(TChessboard& board);
