#include "board/pins.h"

#include "board/attack_lists.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/validation.h"

namespace {


// Whether the man on s shields its king on k (same line) from a slider of the
// enemy: every square between them is empty and the first man beyond s, away
// from k, has every bit of the mask (colour and slider bit).
bool IsShieldingFrom(const BYTE* board, int s, int k, BYTE mask)
{
    const int df = Sign(SquareFile(s) - SquareFile(k));
    const int dr = Sign(SquareRank(s) - SquareRank(k));
    int f = SquareFile(k) + df;
    int r = SquareRank(k) + dr;
    for (; MakeSquare(f, r) != s; f += df, r += dr)
        if (board[MakeSquare(f, r)] != PIECE_EMPTY)
            return false;
    for (f += df, r += dr; OnBoard(f, r); f += df, r += dr) {
        const BYTE piece = board[MakeSquare(f, r)];
        if (piece != PIECE_EMPTY)
            return (piece & mask) == mask;
    }
    return false;
}

// Frozen test shared by both colours: a man pinned on a file or rank moves
// along it when it has the rook bit, on a diagonal when it has the bishop bit.
BYTE FrozenByPin(const TChessboard& b, int s, int k, BYTE enemy, bool blackPawnPushes)
{
    if (k < 0 || s == k)
        return 0;
    const BYTE man = b.m_aBoard[s];
    const int df = SquareFile(s) - SquareFile(k);
    const int dr = SquareRank(s) - SquareRank(k);
    if (df == 0 || dr == 0) {
        if (man & TYPE_ROOK) // rook or queen
            return 0;
        if (df == 0 && blackPawnPushes)
            return 0;
        return IsShieldingFrom(b.m_aBoard, s, k, static_cast<BYTE>(enemy | TYPE_ROOK)) ? 1 : 0;
    }
    if (df != dr && df != -dr)
        return 0;
    if (man & TYPE_BISHOP)
        return 0;
    return IsShieldingFrom(b.m_aBoard, s, k, static_cast<BYTE>(enemy | TYPE_BISHOP)) ? 1 : 0;
}

bool IsWhiteSliderOrMinor(BYTE p) { return p == WHITE_BISHOP || p == WHITE_ROOK || p == WHITE_KNIGHT; }

} // namespace

BYTE TChessboard::IsWhitePieceFrozenByPin(int file, int rank) const
{
    if (!OnBoard(file, rank))
        return 0;
    return FrozenByPin(*this, MakeSquare(file, rank), WhiteKingSquare(), COLOR_BLACK, false);
}

BYTE TChessboard::IsBlackPieceFrozenByPin(int file, int rank) const
{
    if (!OnBoard(file, rank))
        return 0;
    const int s = MakeSquare(file, rank);
    // A black pawn on its king's file with the square below empty can still push.
    const bool pushes = m_aBoard[s] == BLACK_PAWN && s >= 8 && m_aBoard[s - 8] == PIECE_EMPTY;
    return FrozenByPin(*this, s, BlackKingSquare(), COLOR_WHITE, pushes);
}

BYTE TChessboard::IsWhitePinnedWithSquareEmptied(int file, int rank, int toFile, int toRank, int emptiedSquare) const
{
    const int k = WhiteKingSquare();
    if (k < 0 || !OnBoard(file, rank) || !OnBoard(toFile, toRank))
        return 0;
    if (!CanPinMatter(MakeSquare(file, rank), MakeSquare(toFile, toRank), k, IsWhiteKingOnEdge(*this)))
        return 0;
    if (emptiedSquare < 0 || emptiedSquare >= 64 || m_aBoard[emptiedSquare] == PIECE_EMPTY)
        return IsPinnedToWhiteKing(file, rank) ? 1 : 0;
    return CopyWithManLifted(*this, emptiedSquare).IsPinnedToWhiteKing(file, rank) ? 1 : 0;
}

BYTE TChessboard::IsBlackPinnedWithSquareEmptied(int file, int rank, int toFile, int toRank, int emptiedSquare) const
{
    const int k = BlackKingSquare();
    if (k < 0 || !OnBoard(file, rank) || !OnBoard(toFile, toRank))
        return 0;
    if (!CanPinMatter(MakeSquare(file, rank), MakeSquare(toFile, toRank), k, BlackKingEdgeDistance(*this) == 0))
        return 0;
    if (emptiedSquare < 0 || emptiedSquare >= 64 || m_aBoard[emptiedSquare] == PIECE_EMPTY)
        return IsPinnedToBlackKing(file, rank) ? 1 : 0;
    return CopyWithManLifted(*this, emptiedSquare).IsPinnedToBlackKing(file, rank) ? 1 : 0;
}

void TChessboard::CollectWhitePiecesFrozenByPin(TSquareList24& list) const
{
    const auto consider = [&](int sq) {
        if (IsWhitePieceFrozenByPin(SquareFile(sq), SquareRank(sq)))
            list.AddUnique(static_cast<BYTE>(sq));
    };
    if (m_bPieceSquaresValid) {
        for (int i = 0; i < m_nWhiteRooks && i < 2; ++i)
            consider(m_aWhiteRookSquares[i]);
        for (int i = 0; i < m_nWhiteBishops && i < 2; ++i)
            consider(m_aWhiteBishopSquares[i]);
        for (int i = 0; i < m_nWhiteKnights && i < 2; ++i)
            consider(m_aWhiteKnightSquares[i]);
        return;
    }
    // The queen is never collected: it can always move along its pin line.
    for (int sq = 0; sq < 64; ++sq)
        if (IsWhiteSliderOrMinor(m_aBoard[sq]))
            consider(sq);
}

namespace {

bool IsFirstOnRay(const BYTE* board, int file, int rank, int fileStep, int rankStep, BYTE mask)
{
    // A zero step would never leave the start square.
    if ((fileStep == 0 && rankStep == 0) || fileStep < -1 || fileStep > 1 || rankStep < -1 || rankStep > 1)
        return false;
    for (int f = file + fileStep, r = rank + rankStep; OnBoard(f, r); f += fileStep, r += rankStep) {
        const BYTE piece = board[MakeSquare(f, r)];
        if (piece != PIECE_EMPTY)
            return (piece & mask) == mask;
    }
    return false;
}

} // namespace

bool TChessboard::IsBlackRookOrQueenFirstOnRay(int file, int rank, int fileStep, int rankStep) const
{
    return IsFirstOnRay(m_aBoard, file, rank, fileStep, rankStep, BLACK_ROOK);
}

bool TChessboard::IsBlackBishopOrQueenFirstOnRay(int file, int rank, int fileStep, int rankStep) const
{
    return IsFirstOnRay(m_aBoard, file, rank, fileStep, rankStep, BLACK_BISHOP);
}

BYTE TChessboard::IsFirstBlackPieceTowardKingFilePinned(int square) const
{
    const int k = BlackKingSquare();
    if (k < 0 || square < 0 || square >= 64)
        return 0;
    const int sf = SquareFile(square);
    const int sr = SquareRank(square);
    const int kf = SquareFile(k);
    if (sf == kf)
        return 0;
    const int step = kf > sf ? 1 : -1;
    for (int f = sf + step; f >= 0 && f < 8; f += step) {
        const int m = MakeSquare(f, sr);
        const BYTE piece = m_aBoard[m];
        if (piece == PIECE_EMPTY)
            continue;
        if (!(piece & COLOR_BLACK) || piece == BLACK_KING)
            return 0;
        // The pin rule with the start square as target: a man on the line through
        // the king and the start square is never reported.
        if (!CanPinMatter(m, square, k, BlackKingEdgeDistance(*this) == 0))
            return 0;
        return IsPinnedToBlackKing(f, sr) ? static_cast<BYTE>(m) : 0;
    }
    return 0;
}

// A white line piece pins a black man (neither a pawn nor a slider along the
// same line) to the black king.
bool DoesWhitePiecePinToBlackKing(const TChessboard& board, int square)
{
    const int king = board.BlackKingSquare();
    if (square < 0 || square > 63 || king < 0)
        return false;
    const BYTE piece = board.m_aBoard[square];
    const int step = LineStep(square, king);
    if (!IsWhitePiece(piece) || step == 0)
        return false;
    const bool bDiagonal = AreOnDiagonal(square, king);
    const BYTE slider = bDiagonal ? TYPE_BISHOP : TYPE_ROOK;
    if ((PieceType(piece) & slider) != slider)
        return false;
    int s = square + step;
    while (s != king && board.m_aBoard[s] == PIECE_EMPTY)
        s += step;
    if (s == king)
        return false;
    const BYTE first = board.m_aBoard[s];
    // A pawn, or a slider that moves along the line, is not held by the pin.
    if (!IsBlackPiece(first) || PieceType(first) == TYPE_PAWN || (PieceType(first) & slider) == slider)
        return false;
    for (s += step; s != king; s += step)
        if (board.m_aBoard[s] != PIECE_EMPTY)
            return false;
    return true;
}
