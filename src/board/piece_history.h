// What do the men and the line played say: a white man just moved en prise, a knight-check cycle,
// where a man of the root, of the line's start or the Sea snake's pendulum man stands now?
#pragma once

#include "board/chessboard.h"

struct TSeaSnakeDescriptor;

// Small piece and history tests (board/piece_history.cpp).
// A move of the given position that takes a man on its target square (a pass
// takes none; an en passant capture, whose target is empty, is not counted).
bool IsCapture(const TChessboard& before, const TMove& move);

// Black can win the white man that just moved.
bool IsLastMovedWhitePieceEnPrise(const TChessboard& board);

// White has repeated this board (black men taken since aside) with n full moves
// of checks, among them a capture and a knight move.
BYTE IsKnightCheckCycle(const TChessboard& board, std::int16_t n);

// Where the man that stood on the root's square stands now; 255 when taken.
BYTE TracePieceFromRoot(const TChessboard& board, int square);

// The square of the list (marked entries of 64 and above skipped) holding the
// cheapest man, the first of equal ones; 255 for none.
BYTE PickCheapestPieceSquare(const TChessboard& board, int count, const BYTE* squares);

// The first man on the ray when it is a white bishop or queen, else 255.
BYTE FindWhiteBishopOrQueenOnRay(const TChessboard& board, int file, int rank, int fileStep, int rankStep);

// A black pawn (marked or not) stands on the square. Wide on purpose where a
// pawn's own moves are followed: a marked pawn still captures, and a capture
// onto the first rank promotes it, so the man it became is a promoted one.
inline bool IsBlackPawnOn(const TChessboard& position, int square)
{
    return (position.m_aBoard[square] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN;
}

// Black's moves up the chain of parents: this position's last one, then every
// second one. visit(position reached by the move) answers true to stop; the
// answer is the position the walk stopped at, or null. The walk ends with the
// chain.
template <class Visit>
const TChessboard* WalkBlackMovesOfLine(const TChessboard& position, Visit&& visit)
{
    for (const TChessboard* x = &position; x != nullptr && x->m_pParent != nullptr; x = x->m_pParent->m_pParent)
        if (!x->m_LastMove.IsNull() && visit(*x))
            return x;
    return nullptr;
}

// The position before the black pawn move of the line that brought a man to
// the square, following Black's moves up the chain; null when none ended there.
const TChessboard* FindBlackPawnMoveOntoInLine(const TChessboard& position, int square);

// Where the man that stood on the square before the line's first move stands
// now, following the moves of the line; 255 when a move took it.
BYTE TracePieceFromFirstMove(const TChessboard& board, int square);

// Where the descriptor's pendulum man stands now (255 gone).
BYTE FindPendulumManSquare(const TChessboard& board, const struct TSeaSnakeDescriptor& descriptor);
