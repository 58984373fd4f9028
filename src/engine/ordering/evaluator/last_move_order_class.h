// What does Black win at once after White's last move, and what white material is at risk?
#pragma once

#include "board/chessboard.h"

// Material Black wins at once after White's last move, on the piece-value scale
// (engine/ordering/evaluator/last_move_order_class.cpp); with the flag an even exchange
// of the moved man counts as a loss of its value less one. Black to move. The context's
// m_sqLostHeavyPiece names the white queen or rook when its loss decided the class.
signed char GetLastMoveOrderClass(TChessboard& board, bool bEvenExchangeCounts);

// 0..9: what Black threatens to win after White's last move, the order class
// with an even exchange of the moved man counted (Black to move). The
// context's m_sqLostHeavyPiece is left as it was.
BYTE GetWhiteMaterialAtRisk(TChessboard& board);

// The only white queen (or, without a queen, the only rook), not the man that moved,
// hangs: 9 or 5 with its square written to m_sqLostHeavyPiece, else 0.
BYTE GetWhiteQueenOrRookEnPriseValue(TChessboard& board);

// The value of the black man the king leaves hanging by taking on the edge square.
BYTE GetBlackLossAfterKingStepToEdge(TChessboard& board, int file, int rank);
BYTE GetBlackManAbandonedByKingValue(const TChessboard& board);

// A black man of the kind attacks the square and may take there.
bool CanBlackKnightTakeOnSquare(const TChessboard& board, int file, int rank);
bool CanBlackBishopTakeOnSquare(const TChessboard& board, int file, int rank);
bool CanBlackRookTakeOnSquare(const TChessboard& board, int file, int rank);
bool CanBlackQueenTakeOnSquare(const TChessboard& board, int file, int rank);
signed char CombineWithHeavyPieceEnPrise(TChessboard& board, signed char own);
signed char GetDiscoveredCheckOrderClass(const TChessboard& board);
signed char GetPawnMoveOrderClass(TChessboard& board);
bool CanBlackTakeDoubleStepEnPassant(const TChessboard& board, int file, int rank);
signed char GetQueenOrPromotionOrderClass(TChessboard& board);
signed char GetMinorOrKingMoveOrderClass(TChessboard& board, bool bEvenExchangeCounts, int file, int rank);
signed char GetRookMoveOrderClass(TChessboard& board);
