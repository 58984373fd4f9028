#include "engine/heuristics/king_zone/queen_access.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/square_geometry.h"

namespace {

// Squares are (x, y) with x along the target's line: x is the file for the
// file test and the rank for the rank test.
struct TAxes {
    bool bFile;
    int Square(int x, int y) const { return bFile ? MakeSquare(x, y) : MakeSquare(y, x); }
};

bool IsEmptyBetween(const TChessboard& b, int a, int c) { return a == c || KingDistance(a, c) == 1 || IsPathClear(b.m_aBoard, a, c); }

bool IsBlackTakerExceptKing(const TChessboard& b, int square)
{
    BYTE found = 0;
    return b.FindUnpinnedBlackAttackerExceptKing(SquareFile(square), SquareRank(square), &found);
}

bool IsBlackTaker(const TChessboard& b, int square)
{
    BYTE found = 0;
    return b.FindUnpinnedBlackAttacker(SquareFile(square), SquareRank(square), &found);
}

// Through the one man between queen and target on the target's line.
bool ReachesThroughOneMan(const TChessboard& b, int target, int queen)
{
    const int man = FindOnlyManBetween(b.m_aBoard, target, queen);
    if (man < 0)
        return false;
    if (IsWhitePiece(b.m_aBoard[man]))
        return true;
    if (IsWhiteMoveBlockedByPin(b, queen, man))
        return false;
    return !IsBlackTakerExceptKing(b, man);
}

// By the corner on the queen's own line across: queen to corner, corner to target.
bool ReachesByOrthogonalCorner(const TChessboard& b, int target, int queen, int corner, bool bKingLine)
{
    if (!IsEmptyBetween(b, queen, corner) || !IsEmptyBetween(b, corner, target) || IsWhitePiece(b.m_aBoard[corner]))
        return false;
    if (!bKingLine && IsWhiteMoveBlockedByPin(b, queen, corner))
        return false;
    return !IsBlackTakerExceptKing(b, corner);
}

bool IsDiagonalCornerFree(const TChessboard& b, int target, int queen, int corner)
{
    return IsEmptyBetween(b, queen, corner) && IsEmptyBetween(b, corner, target) && !IsWhitePiece(b.m_aBoard[corner]);
}

bool CanQueenReach(const TChessboard& b, int file, int rank, int queen, bool bFile)
{
    if (!OnBoard(file, rank) || queen < 0 || queen > 63)
        return false;
    const TAxes axes{bFile};
    const int target = MakeSquare(file, rank);
    // a: the target's line; (qa, qb): the queen, in the test's own axes.
    const int a = bFile ? file : rank;
    const int qa = bFile ? SquareFile(queen) : SquareRank(queen), qb = bFile ? SquareRank(queen) : SquareFile(queen);
    if (qa == a)
        return ReachesThroughOneMan(b, target, queen);
    const int king = b.WhiteKingSquare();
    const bool bKingLine = king >= 0 && (bFile ? SquareRank(king) == qb : SquareFile(king) == qb);
    if (ReachesByOrthogonalCorner(b, target, queen, axes.Square(a, qb), bKingLine))
        return true;
    const int v = std::abs(qa - a);
    if (qb + v <= 7) {
        const int upper = axes.Square(a, qb + v);
        if (IsDiagonalCornerFree(b, target, queen, upper) && !IsBlackTaker(b, upper))
            return true;
    }
    if (qb - v < 0)
        return false;
    const int lower = axes.Square(a, qb - v);
    return IsDiagonalCornerFree(b, target, queen, lower) && !IsBlackTaker(b, lower);
}

} // namespace

bool CanWhiteQueenReachSquareOnFile(const TChessboard& board, int file, int rank, int queen)
{
    return CanQueenReach(board, file, rank, queen, true);
}

bool CanWhiteQueenReachSquareOnRank(const TChessboard& board, int file, int rank, int queen)
{
    return CanQueenReach(board, file, rank, queen, false);
}

BYTE CountBlackDefendersAroundKing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return 0;
    int sum = 0;
    AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        BYTE attackers[kMaxAttackListEntries];
        const BYTE n = board.ListUnpinnedBlackAttackersExceptKing(f, r, attackers);
        for (BYTE i = 0; i < n; ++i)
            sum += !IsBlackPawnByte(board.m_aBoard[attackers[i] & 63]); // every black pawn is left out, marked or not: it attacks as a pawn
        return false;
    });
    return static_cast<BYTE>(sum);
}
