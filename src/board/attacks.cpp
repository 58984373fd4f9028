// Square-attacked tests and the pin tests against either king.
#include "board/attacks.h"
#include "board/square_geometry.h"

#include <cstdlib>

namespace {

// Board readers: the plain board, or the board with one square read as empty
// (for the tests that ask about a square with a man treated as gone, without
// writing to the position).
struct TPlainBoard {
    const BYTE* b;
    BYTE operator[](int sq) const { return b[sq]; }
};
struct TBoardWithEmptySquare {
    const BYTE* b;
    int empty;
    BYTE operator[](int sq) const { return sq == empty ? BYTE{0} : b[sq]; }
};


// True when the first man on the ray from t has every bit of mask set.
template <class Board>
bool IsSliderFirstOnRay(const Board& board, int t, int dir, BYTE mask)
{
    int sq = t;
    for (int n = g_RayLengths.length[t][dir]; n > 0; --n) {
        sq += kRayDelta[dir];
        const BYTE p = board[sq];
        if (p != 0)
            return (p & mask) == mask;
    }
    return false;
}

bool SharesLine(int a, int b) { return SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b); }
bool SharesDiagonal(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b);
    const int dr = SquareRank(a) - SquareRank(b);
    return df == dr || df == -dr;
}

template <class Board>
bool WhiteAttacksByScanning(const TChessboard& pos, const Board& board, int file, int rank, bool withKing)
{
    const int t = MakeSquare(file, rank);
    if (withKing && AreWithinOneStep(pos.m_byWhiteKingFile, pos.m_byWhiteKingRank, file, rank))
        return true;
    if (rank >= 2) {
        if (file > 0 && board[t - 9] == WHITE_PAWN)
            return true;
        if (file < 7 && board[t - 7] == WHITE_PAWN)
            return true;
    }
    if (pos.m_nWhiteKnights != 0) {
        const auto& row = KnightJumpRow(t);
        int hits = 0;
        for (int j = 0; j < 8; ++j)
            hits += board[t + row[j]] == WHITE_KNIGHT;
        if (hits != 0)
            return true;
    }
    if (pos.m_nWhiteBishops + pos.m_nWhiteQueens != 0)
        for (int d = RAY_UP_RIGHT; d <= RAY_DOWN_LEFT; ++d)
            if (IsSliderFirstOnRay(board, t, d, WHITE_BISHOP))
                return true;
    if (pos.m_nWhiteRooks + pos.m_nWhiteQueens != 0)
        for (int d = RAY_DOWN; d <= RAY_RIGHT; ++d)
            if (IsSliderFirstOnRay(board, t, d, WHITE_ROOK))
                return true;
    return false;
}

template <class Board>
bool BlackAttacksByScanning(const TChessboard& pos, const Board& board, int file, int rank, bool withKing)
{
    const int t = MakeSquare(file, rank);
    if (withKing && AreWithinOneStep(pos.m_byBlackKingFile, pos.m_byBlackKingRank, file, rank))
        return true;
    if (rank <= 5) {
        if (file > 0 && IsBlackPawnByte(board[t + 7]))
            return true;
        if (file < 7 && IsBlackPawnByte(board[t + 9]))
            return true;
    }
    if (pos.m_nBlackKnights != 0) {
        const auto& row = KnightJumpRow(t);
        int hits = 0;
        for (int j = 0; j < 8; ++j)
            hits += board[t + row[j]] == BLACK_KNIGHT;
        if (hits != 0)
            return true;
    }
    if (pos.m_nBlackBishops + pos.m_nBlackQueens != 0)
        for (int d = RAY_UP_RIGHT; d <= RAY_DOWN_LEFT; ++d)
            if (IsSliderFirstOnRay(board, t, d, BLACK_BISHOP))
                return true;
    if (pos.m_nBlackRooks + pos.m_nBlackQueens != 0)
        for (int d = RAY_DOWN; d <= RAY_RIGHT; ++d)
            if (IsSliderFirstOnRay(board, t, d, BLACK_ROOK))
                return true;
    return false;
}

// Pin walk shared by the pin tests: s and the king k are aligned. The squares
// between them must be empty, and the first man beyond s, walking away from
// the king, must carry every bit of the line's slider mask.
bool IsShieldingKingFromSlider(const BYTE* board, int s, int k, BYTE lineMask, BYTE diagonalMask,
                               bool lineSliderExists, bool diagonalSliderExists)
{
    const int df = Sign(SquareFile(s) - SquareFile(k));
    const int dr = Sign(SquareRank(s) - SquareRank(k));
    const int away = dr * 8 + df;
    for (int sq = s - away; sq != k; sq -= away)
        if (board[sq] != 0)
            return false;
    const bool straight = df == 0 || dr == 0;
    if (straight ? !lineSliderExists : !diagonalSliderExists)
        return false;
    const BYTE mask = straight ? lineMask : diagonalMask;
    int f = SquareFile(s) + df;
    int r = SquareRank(s) + dr;
    for (; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
        const BYTE p = board[MakeSquare(f, r)];
        if (p != 0)
            return (p & mask) == mask;
    }
    return false;
}

} // namespace

bool TChessboard::IsSquareAttackedByWhite(int file, int rank) const
{
    if (!m_bPieceSquaresValid)
        return WhiteAttacksByScanning(*this, TPlainBoard{m_aBoard}, file, rank, true);
    const int t = MakeSquare(file, rank);
    if (AreWithinOneStep(m_byWhiteKingFile, m_byWhiteKingRank, file, rank))
        return true;
    if (rank >= 2) {
        if (file > 0 && m_aBoard[t - 9] == WHITE_PAWN)
            return true;
        if (file < 7 && m_aBoard[t - 7] == WHITE_PAWN)
            return true;
    }
    if (m_nWhiteKnights != 0) {
        const auto& row = KnightJumpRow(t);
        int hits = 0;
        for (int j = 0; j < 8; ++j)
            hits += m_aBoard[t + row[j]] == WHITE_KNIGHT;
        if (hits != 0)
            return true;
    }
    if (m_nWhiteQueens != 0) {
        const int q = m_byWhiteQueenSquare;
        if (q != t && (SharesLine(q, t) || SharesDiagonal(q, t)) && IsPathClear(m_aBoard, q, t))
            return true;
    }
    for (int i = 0; i < m_nWhiteRooks && i < 2; ++i) {
        const int r = m_aWhiteRookSquares[i];
        if (r != t && SharesLine(r, t) && IsPathClear(m_aBoard, r, t))
            return true;
    }
    for (int i = 0; i < m_nWhiteBishops && i < 2; ++i) {
        const int b = m_aWhiteBishopSquares[i];
        if (b != t && SharesDiagonal(b, t) && IsPathClear(m_aBoard, b, t))
            return true;
    }
    return false;
}

bool TChessboard::IsSquareAttackedByWhiteScanningLines(int file, int rank) const
{
    return WhiteAttacksByScanning(*this, TPlainBoard{m_aBoard}, file, rank, true);
}

bool TChessboard::IsSquareAttackedByWhiteIgnoringSquare(int file, int rank, int ignoredSquare) const
{
    return WhiteAttacksByScanning(*this, TBoardWithEmptySquare{m_aBoard, ignoredSquare}, file, rank, true);
}

bool TChessboard::IsSquareAttackedByWhiteExceptKing(int file, int rank) const
{
    return WhiteAttacksByScanning(*this, TPlainBoard{m_aBoard}, file, rank, false);
}

bool TChessboard::IsSquareAttackedByBlack(int file, int rank) const
{
    return BlackAttacksByScanning(*this, TPlainBoard{m_aBoard}, file, rank, true);
}

bool TChessboard::IsSquareAttackedByBlackExceptKing(int file, int rank) const
{
    return BlackAttacksByScanning(*this, TPlainBoard{m_aBoard}, file, rank, false);
}

bool TChessboard::IsSquareAttackedByBlackWithSquareEmptied(int file, int rank, int emptiedSquare) const
{
    return BlackAttacksByScanning(*this, TBoardWithEmptySquare{m_aBoard, emptiedSquare}, file, rank, true);
}

bool TChessboard::IsPinnedToBlackKing(int file, int rank) const
{
    const int k = BlackKingSquare();
    const int s = MakeSquare(file, rank);
    if (k < 0 || !AreSquaresAligned(s, k))
        return false;
    return IsShieldingKingFromSlider(m_aBoard, s, k, WHITE_ROOK, WHITE_BISHOP, m_nWhiteRooks + m_nWhiteQueens != 0,
                                     m_nWhiteBishops + m_nWhiteQueens != 0);
}

bool TChessboard::IsPinnedToWhiteKing(int file, int rank) const
{
    const int k = WhiteKingSquare();
    const int s = MakeSquare(file, rank);
    if (k < 0 || !AreSquaresAligned(s, k))
        return false;
    return IsShieldingKingFromSlider(m_aBoard, s, k, BLACK_ROOK, BLACK_BISHOP, m_nBlackRooks + m_nBlackQueens != 0,
                                     m_nBlackBishops + m_nBlackQueens != 0);
}

bool TChessboard::IsSquarePinnedToBlackKing(int square) const
{
    const int k = BlackKingSquare();
    if (k < 0 || square < 0 || square >= 64 || !AreSquaresAligned(square, k))
        return false;
    return IsShieldingKingFromSlider(m_aBoard, square, k, WHITE_ROOK, WHITE_BISHOP, true, true);
}
