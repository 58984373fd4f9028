// Pure square geometry: betweenness on a line and common neighbours.
#pragma once

#include "board/chessboard.h"

// -1, 0 or 1: the step of a walk along one coordinate.
constexpr int Sign(int v) { return (v > 0) - (v < 0); }

constexpr bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }
constexpr bool IsEdgeSquare(int square)
{
    return SquareFile(square) == 0 || SquareFile(square) == 7 || SquareRank(square) == 0 || SquareRank(square) == 7;
}
// 1 for a light square, 0 for a dark one (a1 is dark).
constexpr int SquareColour(int square) { return (SquareFile(square) + SquareRank(square)) & 1; }
constexpr bool IsCornerSquare(int square) { return square == 0 || square == 7 || square == 56 || square == 63; }

// Two different squares on one rank or file, or on one diagonal.
constexpr bool AreOnFileOrRank(int a, int b)
{
    return a != b && (SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b));
}
constexpr bool AreOnDiagonal(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b), dr = SquareRank(a) - SquareRank(b);
    return a != b && (df == dr || df == -dr);
}
constexpr bool AreAligned(int a, int b) { return AreOnFileOrRank(a, b) || AreOnDiagonal(a, b); }

// Square index step of the walk from a towards b when they share a line, else 0.
constexpr int LineStep(int a, int b)
{
    return AreAligned(a, b) ? Sign(SquareRank(b) - SquareRank(a)) * 8 + Sign(SquareFile(b) - SquareFile(a)) : 0;
}

// King steps from a to b: the larger of the file and rank distances.
constexpr int KingDistance(int a, int b)
{
    const int df = SquareFile(a) > SquareFile(b) ? SquareFile(a) - SquareFile(b) : SquareFile(b) - SquareFile(a);
    const int dr = SquareRank(a) > SquareRank(b) ? SquareRank(a) - SquareRank(b) : SquareRank(b) - SquareRank(a);
    return df > dr ? df : dr;
}
// Two squares a king's step apart; a negative square (none) is next to nothing.
constexpr bool IsNextTo(int a, int b) { return a >= 0 && b >= 0 && KingDistance(a, b) == 1; }
// File distance plus rank distance.
constexpr int ManhattanDistance(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b), dr = SquareRank(a) - SquareRank(b);
    return (df < 0 ? -df : df) + (dr < 0 ? -dr : dr);
}
// A square of files b to g and ranks 2 to 7, off every edge.
constexpr bool IsInnerSquare(int square)
{
    return SquareFile(square) >= 1 && SquareFile(square) <= 6 && SquareRank(square) >= 1 && SquareRank(square) <= 6;
}
// A square index, not a code for none (negative, or 64 and above).
constexpr bool IsSquare(int square) { return square >= 0 && square < 64; }

// (file, rank) steps of a knight's jumps, of the diagonal and of the straight
// neighbours. The knight's order is the one the knight scores and surroundings
// are read in; the other two are walked where the order does not matter.
inline constexpr int kKnightJumpSteps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
inline constexpr int kDiagonalNeighbourSteps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
inline constexpr int kStraightNeighbourSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// Calls visit(file, rank) for the squares next to (file, rank) on the board,
// file by file from the lower one and upward within a file, until visit
// answers true; returns whether it did.
template <class Visit>
bool AnyNeighbour(int file, int rank, Visit&& visit)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df != 0 || dr != 0) && OnBoard(file + df, rank + dr) && visit(file + df, rank + dr))
                return true;
    return false;
}

// King steps between the two kings; 8 when a king is missing.
inline int KingsDistance(const TChessboard& position)
{
    const int w = position.WhiteKingSquare();
    const int b = position.BlackKingSquare();
    return w < 0 || b < 0 ? 8 : KingDistance(w, b);
}

// The first square, in square order from a1, holding the man; -1 when none does.
inline int FindFirstSquareOf(const TChessboard& position, BYTE man)
{
    for (int square = 0; square < 64; ++square)
        if (position.m_aBoard[square] == man)
            return square;
    return -1;
}

// One of the 16 squares of the two long diagonals a1-h8 and a8-h1.
constexpr bool IsOnLongDiagonal(int square)
{
    return SquareFile(square) == SquareRank(square) || SquareFile(square) + SquareRank(square) == 7;
}

// A black pawn (free to advance or not), or a white pawn, stands on
// (file, rank); off the board stands none.
inline bool HoldsBlackPawn(const TChessboard& position, int file, int rank)
{
    return OnBoard(file, rank) && (position.m_aBoard[MakeSquare(file, rank)] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN;
}
inline bool HoldsWhitePawn(const TChessboard& position, int file, int rank)
{
    return OnBoard(file, rank) && position.m_aBoard[MakeSquare(file, rank)] == WHITE_PAWN;
}
// The square is next to the black king (not the king's own square).
inline bool IsNextToBlackKing(const TChessboard& position, int square)
{
    const int king = position.BlackKingSquare();
    return king >= 0 && KingDistance(king, square) == 1;
}
// The black king stands in a corner (a king off the board stands in none).
constexpr bool IsBlackKingInCorner(const TChessboard& position)
{
    const int f = position.m_byBlackKingFile, r = position.m_byBlackKingRank;
    return (f == 0 || f == 7) && (r == 0 || r == 7);
}

// The move is a single step of the white king.
inline bool IsWhiteKingStep(const TChessboard& position, const TMove& move)
{
    return position.m_aBoard[move.from] == WHITE_KING && KingDistance(move.from, move.to) == 1;
}
// The first black pawn (free to advance or not) on a square above `after`,
// the square `skipped` passed over; -1 for none.
inline int FindNextBlackPawn(const TChessboard& position, int after, int skipped)
{
    for (int s = after + 1; s < 64; ++s)
        if (s != skipped && (position.m_aBoard[s] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN)
            return s;
    return -1;
}

// Black men on the squares next to the black king.
inline int CountBlackMenNextToBlackKing(const TChessboard& position)
{
    const int k = position.BlackKingSquare();
    int count = 0;
    if (k >= 0)
        AnyNeighbour(SquareFile(k), SquareRank(k), [&](int f, int r) {
            count += IsBlackPiece(position.m_aBoard[MakeSquare(f, r)]) ? 1 : 0;
            return false;
        });
    return count;
}

// True when a lies strictly between b and c on one rank, file or diagonal.
bool IsSquareBetween(int a, int b, int c);

// Every square strictly between a and b, two different squares on one rank,
// file or diagonal, is empty; the square `emptied` (a man about to leave it)
// reads as empty. Inline: the attack tests and generators call it per slider.
inline bool IsPathClear(const BYTE* board, int a, int b, int emptied = -1)
{
    const int step = Sign(SquareRank(b) - SquareRank(a)) * 8 + Sign(SquareFile(b) - SquareFile(a));
    for (int sq = a + step; sq != b; sq += step)
        if (sq != emptied && board[sq] != PIECE_EMPTY)
            return false;
    return true;
}
// Two different squares on one line with every square between them empty;
// the square emptied counts as empty.
inline bool IsLineClear(const TChessboard& board, int a, int b, int emptied = -1)
{
    return AreAligned(a, b) && IsPathClear(board.m_aBoard, a, b, emptied);
}

// The square of the first man walking from s by the step (df, dr), s itself
// left out; -1 at the board's edge.
inline int FirstManFrom(const BYTE* board, int s, int df, int dr)
{
    for (int f = SquareFile(s) + df, r = SquareRank(s) + dr; OnBoard(f, r); f += df, r += dr)
        if (board[MakeSquare(f, r)] != PIECE_EMPTY)
            return MakeSquare(f, r);
    return -1;
}

// The first man met walking from (file, rank) by the step, the square itself
// left out; PIECE_EMPTY at the board's edge, off the board or for no step.
inline BYTE FirstManMetByStep(const TChessboard& b, int file, int rank, int df, int dr)
{
    if ((df == 0 && dr == 0) || !OnBoard(file, rank))
        return PIECE_EMPTY;
    const int square = FirstManFrom(b.m_aBoard, MakeSquare(file, rank), df, dr);
    return square < 0 ? static_cast<BYTE>(PIECE_EMPTY) : b.m_aBoard[square];
}

// The square of the only man strictly between a and b, two different squares
// on one rank, file or diagonal; -1 when none or more than one stands there.
inline int FindOnlyManBetween(const BYTE* board, int a, int b)
{
    const int step = Sign(SquareRank(b) - SquareRank(a)) * 8 + Sign(SquareFile(b) - SquareFile(a));
    int man = -1;
    for (int sq = a + step; sq != b; sq += step)
        if (board[sq] != PIECE_EMPTY) {
            if (man >= 0)
                return -1;
            man = sq;
        }
    return man;
}

// The squares next to both a and b, for two squares two king steps apart
// (Chebyshev distance 2): set[0] is the count, set[1..3] the squares. For
// squares at any other distance the set is left empty.
void GetCommonNeighbourSquares(int a, int b, BYTE (&set)[4]);

// x lies strictly between x1 and x2 (either order) and y strictly between y1 and y2.
constexpr bool IsPointStrictlyBetween(int x, int y, int x1, int y1, int x2, int y2)
{
    const auto strictly = [](int v, int a, int b) { return (a < v && v < b) || (b < v && v < a); };
    return strictly(x, x1, x2) && strictly(y, y1, y2);
}

// Kings in direct opposition: two squares apart on one file or one rank.
constexpr bool AreInDirectOpposition(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b), dr = SquareRank(a) - SquareRank(b);
    return (df == 0 && (dr == 2 || dr == -2)) || (dr == 0 && (df == 2 || df == -2));
}
