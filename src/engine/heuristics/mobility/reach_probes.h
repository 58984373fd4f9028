// Where can a black man go, and which white move leaves Black only forced single replies without a
// useful defence?
#pragma once

#include "board/chessboard.h"

// Reach and single-reply probes of the immobility search
// (engine/heuristics/mobility/reach_probes.cpp): where the black man on the square
// can go; a white move after which Black's forced single replies leave no
// useful defence; Black's replies escaping White's short mates (1 exactly
// one, in out; 0 several or stalemate; 2 none).
struct TSquareList65& CollectBlackPieceReachableSquares(TChessboard& board, struct TSquareList65& out, int square);
bool FindWhiteMoveLeavingSingleReply(TChessboard& board, TMove& out);
BYTE FindSingleBlackReplyAvoidingForcedMate(TChessboard& board, TMove& out);
