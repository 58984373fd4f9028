#include "board/line_predicates.h"

#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/square_geometry.h"

namespace {

// The white pawn on the square has a move that takes it off the line of the
// given step (a file, rank or diagonal), pins to its own king obeyed.
bool CanWhitePawnLeaveLine(const TChessboard& b, int square, int df, int dr)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (r >= 7)
        return false;
    const auto capture = [&](int cf) {
        return cf >= 0 && cf < 8 && IsBlackPiece(b.m_aBoard[MakeSquare(cf, r + 1)]) &&
               !IsWhiteMoveBlockedByPin(b, square, MakeSquare(cf, r + 1));
    };
    const auto push = [&] {
        return b.m_aBoard[square + 8] == PIECE_EMPTY && !IsWhiteMoveBlockedByPin(b, square, square + 8);
    };
    if (df == 0)
        return capture(f - 1) || capture(f + 1);
    if (dr == 0)
        return push() || capture(f - 1) || capture(f + 1);
    // On a diagonal the push leaves it, and so does the capture along the other diagonal.
    const int otherFile = (df == dr) ? f - 1 : f + 1;
    return push() || capture(otherFile);
}

// The man met on the way may leave the line or fall without loss.
bool CanManOnLineGiveWay(const TChessboard& b, int square, int df, int dr)
{
    const BYTE man = b.m_aBoard[square];
    const int f = SquareFile(square), r = SquareRank(square);
    if (IsBlackPiece(man)) {
        if (b.IsSquareAttackedByBlackExceptKing(f, r))
            return false;
        const int king = b.BlackKingSquare();
        BYTE attackers[kMaxAttackListEntries];
        return !(king >= 0 && KingDistance(king, square) == 1 && b.ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers) == 0);
    }
    if (PieceType(man) != TYPE_PAWN)
        return !b.IsWhitePieceFrozenByPin(f, r);
    return CanWhitePawnLeaveLine(b, square, df, dr);
}


bool IsDiagonalRunEmpty(const TChessboard& board, int file, int rank, int n, int fileStep, int rankStep)
{
    if (n <= 0)
        return false;
    for (int i = 1; i <= n; ++i) {
        const int f = file + i * fileStep, r = rank + i * rankStep;
        if (f < 0 || f > 7 || r < 0 || r > 7 || board.m_aBoard[MakeSquare(f, r)] != 0)
            return false;
    }
    return true;
}

// What stands between a white slider on s and the black king, walking from s.
struct TLineToBlackKing {
    bool valid = false;    // s holds a white slider of the line's kind aimed along a line at the king
    int firstMan = -1;     // square of the first man met before the king, -1 none
    bool restEmpty = false; // nothing else between that man and the king
    BYTE lineMask = 0;     // rook or bishop bit of the line's kind
};

TLineToBlackKing WalkToBlackKing(const TChessboard& b, int s)
{
    TLineToBlackKing w;
    const int k = b.BlackKingSquare();
    if (k < 0 || s < 0 || s > 63 || !AreSquaresAligned(s, k))
        return w;
    const int df = Sign(SquareFile(k) - SquareFile(s)), dr = Sign(SquareRank(k) - SquareRank(s));
    w.lineMask = (df == 0 || dr == 0) ? TYPE_ROOK : TYPE_BISHOP;
    const BYTE slider = COLOR_WHITE | w.lineMask;
    if ((b.m_aBoard[s] & slider) != slider)
        return w;
    w.valid = true;
    const int step = dr * 8 + df;
    int sq = s + step;
    for (; sq != k; sq += step)
        if (b.m_aBoard[sq] != 0)
            break;
    if (sq == k)
        return w;
    w.firstMan = sq;
    w.restEmpty = true;
    for (sq += step; sq != k; sq += step)
        if (b.m_aBoard[sq] != 0)
            w.restEmpty = false;
    return w;
}

} // namespace

bool IsDiagonalRunEmptyUpRight(const TChessboard& board, int file, int rank, int n) { return IsDiagonalRunEmpty(board, file, rank, n, 1, 1); }
bool IsDiagonalRunEmptyDownRight(const TChessboard& board, int file, int rank, int n) { return IsDiagonalRunEmpty(board, file, rank, n, 1, -1); }
bool IsDiagonalRunEmptyUpLeft(const TChessboard& board, int file, int rank, int n) { return IsDiagonalRunEmpty(board, file, rank, n, -1, 1); }
bool IsDiagonalRunEmptyDownLeft(const TChessboard& board, int file, int rank, int n) { return IsDiagonalRunEmpty(board, file, rank, n, -1, -1); }

bool TChessboard::IsLineOrKnightJumpClear(int emptyFile, int emptyRank, int fromFile, int fromRank, int toFile, int toRank) const
{
    const int df = toFile - fromFile, dr = toRank - fromRank;
    if (df * dr == 2 || df * dr == -2 || (df == 0 && dr == 0))
        return true;
    if (!(df == 0 || dr == 0 || df == dr || df == -dr))
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = fromFile + sf, r = fromRank + sr; f != toFile || r != toRank; f += sf, r += sr)
        if (m_aBoard[MakeSquare(f, r)] != 0 && !(f == emptyFile && r == emptyRank))
            return false;
    return true;
}

bool TChessboard::IsSliderAimedAtBlackKingThroughOnePiece(int square) const
{
    const TLineToBlackKing w = WalkToBlackKing(*this, square);
    if (!w.valid || w.firstMan < 0 || !w.restEmpty)
        return false;
    const BYTE m = m_aBoard[w.firstMan];
    const BYTE blackSlider = COLOR_BLACK | w.lineMask;
    return !(IsBlackPiece(m) && (m & blackSlider) == blackSlider);
}

BYTE TChessboard::FindBlackPiecePinnedBySlider(int square) const
{
    const TLineToBlackKing w = WalkToBlackKing(*this, square);
    if (!w.valid || w.firstMan < 0 || !w.restEmpty)
        return 0;
    const BYTE m = m_aBoard[w.firstMan];
    const BYTE blackSlider = COLOR_BLACK | w.lineMask;
    // Wide pawn test: no pawn, marked or not, is named as the pinned man here.
    if (!IsBlackPiece(m) || (m & blackSlider) == blackSlider || IsBlackPawnByte(m))
        return 0;
    return static_cast<BYTE>(w.firstMan);
}

bool TChessboard::IsBlackPiecePinnedBySlider(int square) const
{
    const TLineToBlackKing w = WalkToBlackKing(*this, square);
    if (!w.valid || w.firstMan < 0 || !w.restEmpty)
        return false;
    const BYTE m = m_aBoard[w.firstMan];
    const BYTE blackSlider = COLOR_BLACK | w.lineMask;
    // Wide pawn test: no pawn, marked or not, counts as the pinned man here.
    return IsBlackPiece(m) && (m & blackSlider) != blackSlider && !IsBlackPawnByte(m);
}

bool TChessboard::IsBlackQueenAttackedByLastMove() const
{
    if (m_nBlackQueens == 0)
        return false;
    const int from = m_LastMove.from, to = m_LastMove.to;
    if (from > 63 || to > 63)
        return false;
    for (int q = 0; q < 64; ++q) {
        if (m_aBoard[q] != BLACK_QUEEN)
            continue;
        // The moved man itself: it is among the white attackers of the queen.
        BYTE attackers[kMaxAttackListEntries];
        const int n = ListWhiteAttackersMarkPinned(SquareFile(q), SquareRank(q), attackers);
        for (int i = 0; i < n; ++i)
            if ((attackers[i] & 63) == to)
                return true;
        // A line the move opened: queen and from-square aligned with nothing
        // between, and a white slider of the line's kind first beyond from.
        if (!AreSquaresAligned(q, from))
            continue;
        const int df = Sign(SquareFile(from) - SquareFile(q)), dr = Sign(SquareRank(from) - SquareRank(q));
        if (!IsPathClear(m_aBoard, q, from))
            continue;
        const BYTE slider = COLOR_WHITE | ((df == 0 || dr == 0) ? TYPE_ROOK : TYPE_BISHOP);
        for (int f = SquareFile(from) + df, r = SquareRank(from) + dr; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
            const BYTE p = m_aBoard[MakeSquare(f, r)];
            if (p == 0)
                continue;
            if ((p & slider) == slider)
                return true;
            break;
        }
    }
    return false;
}

bool IsDiscoveringKingStep(const TChessboard& b, const TMove& m)
{
    const int bk = b.BlackKingSquare();
    const int w = m.from;
    if (bk < 0)
        return false;
    const int df = SquareFile(w) - SquareFile(bk), dr = SquareRank(w) - SquareRank(bk);
    if (!(df == 0 || dr == 0 || df == dr || df == -dr) || !IsPathClear(b.m_aBoard, bk, w))
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    // A step along the line keeps the king on it.
    if ((SquareFile(m.to) - SquareFile(w)) * sr == (SquareRank(m.to) - SquareRank(w)) * sf)
        return false;
    const BYTE lineBit = (df == 0 || dr == 0) ? TYPE_ROOK : TYPE_BISHOP;
    for (int f = SquareFile(w) + sf, r = SquareRank(w) + sr; OnBoard(f, r); f += sf, r += sr) {
        const BYTE man = b.m_aBoard[MakeSquare(f, r)];
        if (man != PIECE_EMPTY)
            return (man & (COLOR_WHITE | lineBit)) > COLOR_WHITE;
    }
    return false;
}

bool CanLineBetweenSquaresBeOpened(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    if (!OnBoard(fromFile, fromRank) || !OnBoard(toFile, toRank))
        return false;
    const int a = MakeSquare(fromFile, fromRank), b = MakeSquare(toFile, toRank);
    if (!AreAligned(a, b))
        return false;
    const int df = Sign(toFile - fromFile), dr = Sign(toRank - fromRank);
    bool bManMet = false;
    for (int f = fromFile + df, r = fromRank + dr; MakeSquare(f, r) != b; f += df, r += dr) {
        const int s = MakeSquare(f, r);
        if (board.m_aBoard[s] == PIECE_EMPTY || board.m_aBoard[s] == WHITE_KING)
            continue;
        if (bManMet || !CanManOnLineGiveWay(board, s, df, dr))
            return false;
        bManMet = true;
    }
    return true;
}
