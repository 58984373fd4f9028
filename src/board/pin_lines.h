// Cheap geometry that spares the pin test for men no pin can hold.
#pragma once

#include "board/chessboard.h"
#include "board/square_geometry.h"

// A man on the edge can be held by a pin only along that edge, so with its
// king off that edge line it is free whatever stands between them.
inline bool CanEdgeManBePinned(int man, int king)
{
    if (king < 0 || !IsEdgeSquare(king))
        return false;
    constexpr int kLast = 7;
    const bool bSameFile = SquareFile(man) == SquareFile(king);
    const bool bSameRank = SquareRank(man) == SquareRank(king);
    const bool bEdgeFile = SquareFile(man) == 0 || SquareFile(man) == kLast;
    const bool bEdgeRank = SquareRank(man) == 0 || SquareRank(man) == kLast;
    return (bSameFile && bEdgeFile) || (bSameRank && bEdgeRank);
}

// The target lies on the line through the king and the man: the man may move
// along its pin.
inline bool IsOnKingLine(int target, int man, int king)
{
    const int tf = SquareFile(target) - SquareFile(man);
    const int tr = SquareRank(target) - SquareRank(man);
    const int kf = SquareFile(man) - SquareFile(king);
    const int kr = SquareRank(man) - SquareRank(king);
    return tf * kr == tr * kf;
}

// The man on `man` may move to `target` as far as a pin to its king allows.
inline bool IsFreeOfPinFor(const TChessboard& p, int man, int target, bool bWhite)
{
    const int king = bWhite ? p.WhiteKingSquare() : p.BlackKingSquare();
    if (king < 0 || !AreAligned(man, king))
        return true;
    if (IsEdgeSquare(man) && !CanEdgeManBePinned(man, king))
        return true;
    if (IsOnKingLine(target, man, king))
        return true;
    const int file = SquareFile(man), rank = SquareRank(man);
    return !(bWhite ? p.IsPinnedToWhiteKing(file, rank) : p.IsPinnedToBlackKing(file, rank));
}

// The man on the square may move along the line of the (file, rank) step: it
// is not pinned to its own king along another line. The pin is tested once
// per line, so both directions of a line answer alike.
inline bool IsManFreeAlongLine(const TChessboard& board, int square, int fileStep, int rankStep)
{
    const BYTE man = board.m_aBoard[square];
    const int king = IsWhitePiece(man) ? board.WhiteKingSquare() : board.BlackKingSquare();
    if (king < 0 || king == square || !AreAligned(king, square))
        return true;
    const int kingStep = LineStep(king, square);
    const int step = rankStep * 8 + fileStep;
    if (step == kingStep || step == -kingStep)
        return true;
    const int file = SquareFile(square), rank = SquareRank(square);
    return IsWhitePiece(man) ? !board.IsPinnedToWhiteKing(file, rank) : !board.IsPinnedToBlackKing(file, rank);
}
