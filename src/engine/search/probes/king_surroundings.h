// Tests of the squares around the black king after a White move, for the
// heuristics that prune White's candidates (members declared in
// board/chessboard.h: HasMoreFreeFieldsAroundBlackKingThan,
// CountFreeFieldsAroundBlackKing, CountFreeFieldsAroundBlackKingByList,
// HasFreeCentralFieldNextToBlackKing, TestBlackPiecesAroundBlackKing,
// IsBlackPieceFromPromotion).
#pragma once

#include "board/chessboard.h"
#include "board/position_restore.h"

// The free squares next to the black king in scan order (not held by Black,
// not covered by White with batteries counted), and how many lie on the edge.
struct TFreeSquareList {
    BYTE squares[8] = {};
    int n = 0;
    int edge = 0;
    // Weighted, free edge squares count half (rounded down).
    int Count(bool bWeighted) const { return bWeighted ? n - edge / 2 : n; }
};

// The first steps of the free-square counts, the black king lifted meanwhile:
// the free squares; when more than n, the line rule (bDecided, count 3) when
// four free squares hold a row of three that White closes (with bTakeUpLine
// also by a queen or rook that can take up the row at once), else the
// recount with the black men next to the king taken off that Black defends
// only with the king and White attacks twice.
struct TFreeSquareTally {
    TFreeSquareList list;
    int count = 0;
    bool bDecided = false;
};
TFreeSquareTally TallyFreeSquaresAroundBlackKing(const TChessboard& position, int n, bool bWeighted, bool bTakeUpLine);

// 0 when every listed free square is tight for the king (at most n free
// squares around it, or n + 1 where White closes one more at once), or when
// heavy material and a closed ring decide; else count.
int JudgeFreeSquaresTightness(const TChessboard& position, const TFreeSquareList& list, int n, int count, bool bWeighted);

// test(square) of each white queen (with bQueens) and then each white rook:
// the listed ones when the piece-square lists are valid, else by square
// order; true at the first that passes.
template <class Test>
bool AnyWhiteQueenOrRook(const TChessboard& p, bool bQueens, Test&& test)
{
    if (p.m_bPieceSquaresValid) {
        if (bQueens && p.m_nWhiteQueens != 0 && p.m_byWhiteQueenSquare < 64 && test(p.m_byWhiteQueenSquare))
            return true;
        for (int i = 0; i < p.m_nWhiteRooks && i < 2; ++i)
            if (p.m_aWhiteRookSquares[i] < 64 && test(p.m_aWhiteRookSquares[i]))
                return true;
        return false;
    }
    for (const BYTE kind : {WHITE_QUEEN, WHITE_ROOK})
        if (bQueens || kind == WHITE_ROOK)
            for (int s = 0; s < 64; ++s)
                if (p.m_aBoard[s] == kind && test(s))
                    return true;
    return false;
}

// A queen on the square would be near enough the black king to cover its
// squares: at most two king steps away, or a free way along its file or rank
// to the line next to the king, or along a diagonal to a square next to it.
bool IsSquareWithinQueenReachOfBlackKing(const TChessboard& position, int square);

// A corner and the edge squares next to it among the squares (two of those,
// or one with an edge square beside it).
bool IsCornerPatternAmongSquares(const BYTE* squares, int count);

// The mode of the counts that asks the follow-up by material (callers pass 0, 1 or this).
inline constexpr BYTE kSurroundingsModeByMaterial = 254;

// The position before the black pawn move that brought a man to the square,
// following Black's moves up the parent chain (at the search root only when
// the problem carries a move history); null when no pawn move ended there.
const TChessboard* FindBlackPawnMoveOnto(const TChessboard& position, int square);

// A tracked white man on the file or next to it has a free way up to the
// last rank (engine/search/nodes/candidate_moves.cpp).
bool HasMoreFreeFieldsAroundBlackKingThan(const TChessboard& board, int n);
BYTE CountFreeFieldsAroundBlackKing(const TChessboard& board, int n, BYTE flag);
BYTE CountFreeFieldsAroundBlackKingByList(const TChessboard& board, int n, BYTE flag);
bool HasFreeCentralFieldNextToBlackKing(const TChessboard& board);
bool TestBlackPiecesAroundBlackKing(const TChessboard& board);
bool IsBlackPieceFromPromotion(const TChessboard& board, int square);

// 1 when the black man on the square came from a black pawn's promotion in
// the line (engine/search/probes/king_surroundings.cpp: the root needs the problem's
// move history).
BYTE IsPromotedBlackPiece(const TChessboard& board, int square);
