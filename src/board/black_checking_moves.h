// Has Black a check at hand, and which white slider does a white en passant capture uncover onto the
// black king?
#pragma once

#include "board/chessboard.h"

// Black's checks at hand, Black to move (board/black_checking_moves.cpp): any
// legal checking move; a direct check by a knight, bishop, rook or queen (pins
// obeyed, Black's own check not looked at); a direct check by the queen on the square.
bool HasBlackCheckingMove(const TChessboard& board);
bool HasBlackCheckingMoveWhileInCheck(const TChessboard& board);
bool HasBlackPieceCheckingMove(const TChessboard& board);
bool CanBlackQueenGiveCheck(const TChessboard& board, int square);

// The white slider that checks the black king after this white en passant
// capture uncovers its line, or 255.
BYTE GetDiscoveredCheckerOfWhitePawnMove(const TChessboard& position, const TMove& move);

// White to move can take the man on the square without Black winning the
// capturer back at once (a discovered check or no black guard but the king,
// and the king's retake answered by a second capturer or kept off).
bool CanWhiteCaptureOnSquare(const TChessboard& position, int file, int rank);
