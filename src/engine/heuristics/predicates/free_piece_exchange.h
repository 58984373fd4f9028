// What does the exchange on Black's only free top-class piece leave: the position after the recapture
// and the black king's flights there?
#pragma once

#include "board/chessboard.h"

// The exchange on Black's only free top-class piece and Black's recapture: the
// position two plies down, or nullptr; the black king's flights there, 255 none.
TChessboard* FindExchangeOnFreeBlackPiece(TChessboard& board);
BYTE CountBlackKingFlightsAfterExchange(TChessboard& board);
void ListFreeBlackPiecesOfTopClass(TChessboard& board, struct TSquareList65& list);
void ListFreeWhitePiecesOfTopClass(TChessboard& board, struct TSquareList65& list);
bool IsBlackPieceNearBlackKing(const TChessboard& board, int file, int rank);
