// What does an exchange win without a search: the white piece en prise, the cheapest attacker, the
// best black capture or promotion?
#pragma once

#include "board/chessboard.h"

// Exchange judgements without a search (board/capture_values.cpp).
// The first white queen, rook, bishop or knight Black wins at once, or 255.
BYTE FindWhitePieceEnPrise(const TChessboard& board);
bool IsLastMovedBlackPieceEnPrise(const TChessboard& board);

// Byte of the cheapest unpinned white attacker other than the king, or 0.
BYTE GetCheapestWhiteAttackerCode(const TChessboard& board, int file, int rank);
BYTE GetBestBlackCaptureValue(const TChessboard& board);
BYTE GetBestBlackPromotionValue(TChessboard& board);

// Promotion records: out[0] 1 when the promotion is sound, out[1] its gain.
void EvaluateWhitePromotion(TChessboard& board, BYTE* out, int fromFile, int fromRank, int toFile, int toRank);
// A black pawn on (fromFile, fromRank) promoting on (toFile, toRank): out[0] 1
// when the new man keeps its worth, out[1] what it is worth to Black (8 when
// White cannot take it, else the exchange's balance less one); {0, 0} when the
// move is not possible (check from elsewhere, pin) or loses the man.
void RateBlackPromotionSquare(TChessboard& board, BYTE* out, int fromFile, int fromRank, int toFile, int toRank);
void EvaluateBlackPromotionSafety(TChessboard& board, BYTE* out, int fromFile, int fromRank, int toFile, int toRank);

// 0, 8, or 8 plus the value of the white man a promoting capture takes.
BYTE GetBestBlackPromotionGain(TChessboard& board);
