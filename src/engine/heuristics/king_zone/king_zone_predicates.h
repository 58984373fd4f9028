// How do the squares around the black king stand: its safe squares after a move, the squares White
// covers through a battery, the queen's supported squares?
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"

// The flight count after the move, made on a child; 8 when the make-move cuts off.
BYTE CountSafeSquaresForBlackKingAroundWithoutPiece(TChessboard& board, int file, int rank, int square);

// A white queen or rook reaches the square two files or ranks beside the black king along its own line.
bool IsWhiteQueenAlignedWithBlackKing(const TChessboard& board);

// Unpinned black officers guarding squares next to the black king, one per (square, guard).
BYTE CountBlackPieceGuardsOfKingZone(const TChessboard& board);
