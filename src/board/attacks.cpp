// Square-attacked tests and the pin tests against either king.
#include "board/attacks.h"
#include "board/reach_sets.h"
#include "board/square_geometry.h"
#include "board/square_sets.h"

#include <bit>
#include <cstdint>
#include <cstdlib>

namespace {

// Board readers: the plain board, or the board with one square read as empty
// (for the tests that ask about a square with a man treated as gone, without
// writing to the position). Hidden() is that square as a set.
struct TPlainBoard {
    const BYTE* b;
    BYTE operator[](int sq) const { return b[sq]; }
    std::uint64_t Hidden() const { return 0; }
};
struct TBoardWithEmptySquare {
    const BYTE* b;
    int empty;
    BYTE operator[](int sq) const { return sq == empty ? BYTE{0} : b[sq]; }
    std::uint64_t Hidden() const { return empty >= 0 && empty < 64 ? std::uint64_t{1} << empty : 0; }
};

// A man of the given byte stands a knight's jump from t (the square that
// the board reads as empty left out): the side's knights read off the
// squares at once instead of eight probes.
template <class Board>
bool IsKnightOnJumpSquare(const Board& board, int t, BYTE knight)
{
    return (SquaresHolding(board.b, knight) & ~board.Hidden() & kReachSets.knightJumps[t]) != 0;
}

// The first man met on one of the four rays of a kind (diagonal or straight)
// from t is one of the men; men holds only squares of occupied.
template <bool bDiagonal>
bool IsFirstOnSomeRay(int t, std::uint64_t occupied, std::uint64_t men)
{
    // Rays 1 and 3 (diagonal) or 0 and 2 (straight) raise the square number:
    // the nearest man on them is the lowest bit, on the other two the highest.
    constexpr int kFirst = bDiagonal ? 1 : 0;
    for (int d = kFirst; d < 4; d += 2) {
        const std::uint64_t ray = kLineRays.ray[d][t];
        if ((ray & men) != 0 && (men >> std::countr_zero(ray & occupied) & 1) != 0)
            return true;
    }
    for (int d = kFirst + 4; d < 8; d += 2) {
        const std::uint64_t ray = kLineRays.ray[d][t];
        if ((ray & men) != 0 && (men >> (63 - std::countl_zero(ray & occupied)) & 1) != 0)
            return true;
    }
    return false;
}

// The line part of the scanning tests: along a diagonal from t (when
// bDiagonals) the first man met has every bit of diagonalMask, or along a
// rank or file (when bStraights) every bit of straightMask. The men of each
// kind are read off the squares at once, and only the rays holding one are
// looked along.
template <class Board>
bool IsLineAttackedByScanning(const Board& board, int t, BYTE diagonalMask, BYTE straightMask, bool bDiagonals,
                              bool bStraights)
{
    if (!bDiagonals && !bStraights)
        return false;
    const TLineMenSquares men = LineMenSquares(board.b, diagonalMask, straightMask);
    const std::uint64_t shown = ~board.Hidden();
    const std::uint64_t occupied = men.occupied & shown;
    if (bDiagonals) {
        const std::uint64_t diagonal = men.diagonal & shown & kReachSets.diagonals[t];
        if (diagonal != 0 && IsFirstOnSomeRay<true>(t, occupied, diagonal))
            return true;
    }
    if (bStraights) {
        const std::uint64_t straight = men.straight & shown & kReachSets.straights[t];
        if (straight != 0 && IsFirstOnSomeRay<false>(t, occupied, straight))
            return true;
    }
    return false;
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
    if (pos.m_nWhiteKnights != 0 && IsKnightOnJumpSquare(board, t, WHITE_KNIGHT))
        return true;
    return IsLineAttackedByScanning(board, t, WHITE_BISHOP, WHITE_ROOK, pos.m_nWhiteBishops + pos.m_nWhiteQueens != 0,
                                    pos.m_nWhiteRooks + pos.m_nWhiteQueens != 0);
}

template <class Board>
bool BlackAttacksByScanning(const TChessboard& pos, const Board& board, int file, int rank, bool withKing)
{
    const int t = MakeSquare(file, rank);
    if (withKing && AreWithinOneStep(pos.m_byBlackKingFile, pos.m_byBlackKingRank, file, rank))
        return true;
    if (rank <= 5) {
        // Wide pawn test: a marked pawn still captures, so it attacks the square.
        if (file > 0 && IsBlackPawnByte(board[t + 7]))
            return true;
        if (file < 7 && IsBlackPawnByte(board[t + 9]))
            return true;
    }
    if (pos.m_nBlackKnights != 0 && IsKnightOnJumpSquare(board, t, BLACK_KNIGHT))
        return true;
    return IsLineAttackedByScanning(board, t, BLACK_BISHOP, BLACK_ROOK, pos.m_nBlackBishops + pos.m_nBlackQueens != 0,
                                    pos.m_nBlackRooks + pos.m_nBlackQueens != 0);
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

namespace {

// The white king next to the square, or a white pawn attacking it. Both are
// written into each of their two callers, the hottest tests of the program.
template <class Board>
[[gnu::always_inline]] inline bool IsAttackedByWhiteKingOrPawn(const TChessboard& pos, const Board& board, int file, int rank)
{
    if (AreWithinOneStep(pos.m_byWhiteKingFile, pos.m_byWhiteKingRank, file, rank))
        return true;
    const int t = MakeSquare(file, rank);
    return rank >= 2 && ((file > 0 && board[t - 9] == WHITE_PAWN) || (file < 7 && board[t - 7] == WHITE_PAWN));
}

// A white knight a jump away from t, read off the piece-square lists while
// they hold every knight (two at most), else off the squares.
template <class Board>
[[gnu::always_inline]] inline bool IsAttackedByListedWhiteKnight(const TChessboard& pos, const Board& board, int t)
{
    if (pos.m_nWhiteKnights > 2)
        return IsKnightOnJumpSquare(board, t, WHITE_KNIGHT);
    const std::uint64_t jumps = kReachSets.knightJumps[t];
    const int first = pos.m_aWhiteKnightSquares[0];
    if (first < 64 && (jumps >> first & 1) != 0)
        return true;
    if (pos.m_nWhiteKnights < 2)
        return false;
    const int second = pos.m_aWhiteKnightSquares[1];
    return second < 64 && (jumps >> second & 1) != 0;
}

// Every square strictly between a and b reads as empty, for b on the ray from
// a in the given direction.
template <class Board>
[[gnu::always_inline]] inline bool IsRayReadAsClearUpTo(const Board& board, int a, int b, int direction)
{
    const int delta = kRayDelta[direction];
    for (int sq = a + delta; sq != b; sq += delta)
        if (board[sq] != PIECE_EMPTY)
            return false;
    return true;
}

// Each listed white slider on a line of its kind through t, with nothing between.
template <class Board>
[[gnu::always_inline]] inline bool IsAttackedByListedWhiteSlider(const TChessboard& pos, const Board& board, int t)
{
    if (pos.m_nWhiteQueens != 0) {
        const int d = RayDirection(t, pos.m_byWhiteQueenSquare);
        if (d != kNoRayDirection && IsRayReadAsClearUpTo(board, t, pos.m_byWhiteQueenSquare, d))
            return true;
    }
    for (int i = 0; i < pos.m_nWhiteRooks && i < 2; ++i) {
        const int d = RayDirection(t, pos.m_aWhiteRookSquares[i]);
        if (d != kNoRayDirection && !IsDiagonalRayDirection(d) && IsRayReadAsClearUpTo(board, t, pos.m_aWhiteRookSquares[i], d))
            return true;
    }
    for (int i = 0; i < pos.m_nWhiteBishops && i < 2; ++i) {
        const int d = RayDirection(t, pos.m_aWhiteBishopSquares[i]);
        if (d != kNoRayDirection && IsDiagonalRayDirection(d) && IsRayReadAsClearUpTo(board, t, pos.m_aWhiteBishopSquares[i], d))
            return true;
    }
    return false;
}

// White's square-attacked test on the squares as the board reader shows them;
// the piece-square lists, while valid, are read as they stand.
template <class Board>
[[gnu::always_inline]] inline bool IsSquareAttackedByWhiteOn(const TChessboard& pos, const Board& board, int file, int rank)
{
    if (!pos.m_bPieceSquaresValid)
        return WhiteAttacksByScanning(pos, board, file, rank, true);
    if (IsAttackedByWhiteKingOrPawn(pos, board, file, rank))
        return true;
    const int t = MakeSquare(file, rank);
    if (pos.m_nWhiteKnights != 0 && IsAttackedByListedWhiteKnight(pos, board, t))
        return true;
    return IsAttackedByListedWhiteSlider(pos, board, t);
}

} // namespace

bool TChessboard::IsSquareAttackedByWhite(int file, int rank) const
{
    return IsSquareAttackedByWhiteOn(*this, TPlainBoard{m_aBoard}, file, rank);
}

bool TChessboard::IsSquareAttackedByWhiteWithSquareEmptied(int file, int rank, int emptiedSquare) const
{
    return IsSquareAttackedByWhiteOn(*this, TBoardWithEmptySquare{m_aBoard, emptiedSquare}, file, rank);
}

TWhiteAttackView::TWhiteAttackView(const TChessboard& pos, int emptiedSquare) : m_pos(pos), m_nEmptied(emptiedSquare)
{
    const std::uint64_t shown = ~TBoardWithEmptySquare{pos.m_aBoard, emptiedSquare}.Hidden();
    if (pos.m_nWhiteKnights != 0)
        m_knights = SquaresHolding(pos.m_aBoard, WHITE_KNIGHT) & shown;
    m_bDiagonals = pos.m_nWhiteBishops + pos.m_nWhiteQueens != 0;
    m_bStraights = pos.m_nWhiteRooks + pos.m_nWhiteQueens != 0;
    if (!pos.m_bPieceSquaresValid && (m_bDiagonals || m_bStraights)) {
        const TLineMenSquares men = LineMenSquares(pos.m_aBoard, WHITE_BISHOP, WHITE_ROOK);
        m_occupied = men.occupied & shown;
        m_diagonal = men.diagonal & shown;
        m_straight = men.straight & shown;
    }
}

bool TWhiteAttackView::IsAttacked(int file, int rank) const
{
    if (m_nEmptied < 0)
        return IsAttackedOn(TPlainBoard{m_pos.m_aBoard}, file, rank);
    return IsAttackedOn(TBoardWithEmptySquare{m_pos.m_aBoard, m_nEmptied}, file, rank);
}

template <class Board>
bool TWhiteAttackView::IsAttackedOn(const Board& board, int file, int rank) const
{
    if (IsAttackedByWhiteKingOrPawn(m_pos, board, file, rank))
        return true;
    const int t = MakeSquare(file, rank);
    if ((m_knights & kReachSets.knightJumps[t]) != 0)
        return true;
    if (m_pos.m_bPieceSquaresValid)
        return IsAttackedByListedWhiteSlider(m_pos, board, t);
    if (m_bDiagonals) {
        const std::uint64_t diagonal = m_diagonal & kReachSets.diagonals[t];
        if (diagonal != 0 && IsFirstOnSomeRay<true>(t, m_occupied, diagonal))
            return true;
    }
    if (m_bStraights) {
        const std::uint64_t straight = m_straight & kReachSets.straights[t];
        if (straight != 0 && IsFirstOnSomeRay<false>(t, m_occupied, straight))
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

bool TChessboard::IsSquareAttackedByBlackExceptKingWithSquareEmptied(int file, int rank, int emptiedSquare) const
{
    return BlackAttacksByScanning(*this, TBoardWithEmptySquare{m_aBoard, emptiedSquare}, file, rank, false);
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
