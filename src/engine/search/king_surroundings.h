// Tests of the squares around the black king after a White move, for the
// heuristics that prune White's candidates (members declared in
// board/chessboard.h: HasMoreFreeFieldsAroundBlackKingThan,
// CountFreeFieldsAroundBlackKing, CountFreeFieldsAroundBlackKingByList,
// HasFreeCentralFieldNextToBlackKing, TestBlackPiecesAroundBlackKing,
// IsBlackPieceFromPromotion).
#pragma once

#include "board/chessboard.h"

// The mode of the counts that asks the follow-up by material (callers pass 0, 1 or this).
inline constexpr BYTE kSurroundingsModeByMaterial = 254;

// The position before the black pawn move that brought a man to the square,
// following Black's moves up the parent chain (at the search root only when
// the problem carries a move history); null when no pawn move ended there.
const TChessboard* FindBlackPawnMoveOnto(const TChessboard& position, int square);

// Takes the black king off its square for the length of a scope.
class TBlackKingLift {
public:
    explicit TBlackKingLift(const TChessboard& position)
        : m_pPosition(&const_cast<TChessboard&>(position)), m_nSquare(position.BlackKingSquare())
    {
        if (m_nSquare >= 0)
            m_pPosition->m_aBoard[m_nSquare] = PIECE_EMPTY;
    }
    ~TBlackKingLift()
    {
        if (m_nSquare >= 0)
            m_pPosition->m_aBoard[m_nSquare] = BLACK_KING;
    }
    TBlackKingLift(const TBlackKingLift&) = delete;
    TBlackKingLift& operator=(const TBlackKingLift&) = delete;

private:
    TChessboard* m_pPosition;
    int m_nSquare;
};
