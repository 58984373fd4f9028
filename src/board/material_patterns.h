// Which material patterns decide before a search: the pawn endings and wrong-bishop draws the make-
// moves cut on, the men White can set aside?
#pragma once

#include "board/chessboard.h"

// Material and pattern tests (board/material_patterns.cpp).
// Draws the make-moves cut on: the first white pawn held by the black king
// (White's king and one pawn), the wrong bishop with a rook pawn.
bool IsWhitePawnEndingDrawn(const TChessboard& board);
bool IsWrongBishopRookPawnDraw(const TChessboard& board);

// Takes White's only bishop or knight off the board (its counter lowered,
// the lists left as they are) unless it shields a line onto the black king;
// answers its byte and square, or 0.
BYTE LiftSingleWhiteMinorPiece(TChessboard& board, BYTE& square);

// The first men of each kind in square order; sets the lists valid.
void RebuildWhitePieceSquares(TChessboard& board);

// Every white pawn on the first one's file, a or h (true with none).
bool AreWhitePawnsAllOnOneRookFile(const TChessboard& board);

// 1 with one white minor piece at most, no rook or queen and a pawn, and the
// black king hemmed in by fewer than two own men (none in a corner).
BYTE IsLowMaterialWithBlackKingUnblocked(const TChessboard& board);
BYTE IsWhiteBishopsOnlyMaterialInsufficient(const TChessboard& board);
signed char IsQueenVersusRookReductionCandidate(const TChessboard& board);
bool HasWhiteBishopsOnBothColours(const TChessboard& board);
bool HasTwoWhiteBishopsOnOneColour(const TChessboard& board);

// The stored queen-against-rook board: 4 queen squares, 3 rook squares, a spare
// byte and 64 squares; black pawns are not compared.
bool MatchesQueenVsRookPattern(const TChessboard& board, const BYTE* pattern);
bool IsWhitePawnNextToBlackKing(const TChessboard& board);
bool IsProtectedWhitePawnNextToBlackKing(const TChessboard& board);
bool HasMobileBlackPawn(const TChessboard& board);

// No castling right by the parent chain and no en passant capture now.
bool HasNoCastlingOrEnPassant(const TChessboard& board);

// The move fits the man's way of moving on this board (colour of the target,
// check and castling rights are not looked at; a pass only in one-colour play).
bool IsMoveGeometricallyPossible(const TChessboard& board, const TMove& move);

// Black's en passant capture by the pawn on (file, rank) of the white pawn that
// just double-stepped uncovers a line onto the white king.
bool DoesBlackEnPassantGiveDiscoveredCheck(TChessboard& position, int file, int rank);

// The black man on the square has a legal move off the line through it in the
// direction (its king lifted for a moment when it is the king).
bool CanBlackManLeaveLine(TChessboard& board, int file, int rank, int fileStep, int rankStep);

// Drops, in place, the entries whose square does not hold a white rook.
void KeepOnlyWhiteRookSquares(const TChessboard& board, BYTE* squares, BYTE& count);

// The black man the white slider on the square pins against the black king
// (a pawn or knight on any line), or 0.
BYTE FindBlackManPinnedByWhitePiece(const TChessboard& board, int square);
