// Mobility counts and reply tests of the first-move preparation and the
// automatic choice (HasMobileBlackFigure, IsWhiteKingExposedToUncapturableChecks,
// CountSafeMovesOfBlackMan, CountBlackFiguresWithUsefulMoves and
// DoAllBlackRepliesAllowMateInFour, declared here; White's count,
// CountMobileWhiteMen, is the position predicates',
// engine/heuristics/predicates/white_mobility.h). Moves
// and passes are tried on the position's next nodes.
#pragma once

#include "board/chessboard.h"
#include "engine/heuristics/predicates/white_mobility.h"

// The black figures with a legal move (after a White pass when White is to
// move), counting stops at 2; the last one found is kept in the search
// context's m_chMobileBlackFigureSquare.
BYTE CountMobileBlackFiguresUpToTwo(TChessboard& position);

// White to move: White promotes at once, or some pawn move from the sixth
// rank, check, threat or capture leaves Black only replies after which White
// promotes.
bool CanWhiteForcePromotion(TChessboard& position);

// Black to move: every legal reply allows a white promotion at once (no reply:
// true exactly when Black is in check).
bool DoAllBlackRepliesAllowWhitePromotion(TChessboard& position);

// Black to move: the safe moves of the black man on the square (see
// CountSafeMovesOfBlackMan).
BYTE CountSafeMovesOfBlackManBlackToMove(TChessboard& position, int square);

// Black to move: every reply allows White a mate within four moves.
bool DoAllBlackRepliesAllowMateInFour(TChessboard& board);

// The mobility counts and tests the Sea snake asks.
BYTE CountSafeMovesOfBlackMan(TChessboard& board, int square);
BYTE CountBlackFiguresWithUsefulMoves(TChessboard& board);
bool IsWhiteKingExposedToUncapturableChecks(TChessboard& board);
bool HasMobileBlackFigure(TChessboard& board);
