// Castling and en passant rights. Neither is stored in the position: both
// follow from the position, its last move, the chain of parent positions and
// the root of the search (members of TChessboard, declared in chessboard.h).
#pragma once

#include "board/attacks.h"
#include "board/chessboard.h"

// The root of the search a context belongs to, or null. The board never sees a
// search context's layout: the search installs this lookup when it builds its
// first context, and GetSearchRoot asks it for positions that have one.
using TSearchRootLookup = const TChessboard* (*)(const TSearchContext* context);
void SetSearchRootLookup(TSearchRootLookup lookup);

// A move of the position's chain ended on the square: the last move of the
// position and of each of its ancestors that has a parent, past the search's
// root (a later position's root has the moves that led to it above it).
bool IsSquareReachedOnParentChain(const TChessboard& b, int square);

// Home squares of the castling men.
inline constexpr int kWhiteKingHome = 4;  // e1
inline constexpr int kWhiteRookHomeKingSide = 7;  // h1
inline constexpr int kWhiteRookHomeQueenSide = 0; // a1
inline constexpr int kBlackKingHome = 60; // e8
inline constexpr int kBlackRookHomeKingSide = 63;  // h8
inline constexpr int kBlackRookHomeQueenSide = 56; // a8

// A white pawn on rank index 4 may take en passant towards file x: the black
// pawn there has just made its double step (never in the root; wide pawn test,
// a marked pawn is taken en passant too).
inline bool CanWhitePawnTakeEnPassantTowards(const TChessboard& pos, int x)
{
    return pos.m_pParent != nullptr && pos.m_LastMove.from == MakeSquare(x, 6) &&
           pos.m_LastMove.to == MakeSquare(x, 4) && IsBlackPawnByte(pos.m_aBoard[MakeSquare(x, 4)]);
}

// Black's twin for a black pawn on rank index 3.
inline bool CanBlackPawnTakeEnPassantTowards(const TChessboard& pos, int x)
{
    return pos.m_pParent != nullptr && pos.m_LastMove.from == MakeSquare(x, 1) &&
           pos.m_LastMove.to == MakeSquare(x, 3) && pos.m_aBoard[MakeSquare(x, 3)] == WHITE_PAWN;
}

// The castling rule, shared by the generators and CanWhiteCastle /
// CanBlackCastle: the king not in check, the squares between king and rook
// empty, the right kept (HasWhite/BlackCastlingRight) and the squares the king
// crosses and reaches not attacked. Inline, and the board tests first, so that
// a generator pays only for those in the usual case.
template <bool bWhite>
inline bool CanCastle(const TChessboard& pos, bool bKingSide)
{
    constexpr int rank = bWhite ? 0 : 7;
    const BYTE* homeRank = pos.m_aBoard + 8 * rank;
    if ((bWhite ? pos.m_chWhiteKingChecker : pos.m_chBlackKingChecker) >= 0)
        return false;
    auto isAttacked = [&pos](int file) {
        return bWhite ? pos.IsSquareAttackedByBlack(file, rank) : pos.IsSquareAttackedByWhite(file, rank);
    };
    auto hasRight = [&pos](bool bSide) {
        return bWhite ? pos.HasWhiteCastlingRight(bSide) : pos.HasBlackCastlingRight(bSide);
    };
    if (bKingSide)
        return homeRank[5] == PIECE_EMPTY && homeRank[6] == PIECE_EMPTY && hasRight(true) && !isAttacked(5) &&
               !isAttacked(6);
    return homeRank[1] == PIECE_EMPTY && homeRank[2] == PIECE_EMPTY && homeRank[3] == PIECE_EMPTY && hasRight(false) &&
           !isAttacked(3) && !isAttacked(2);
}
