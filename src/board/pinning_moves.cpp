// White moves that pin a man to the black king: a white line piece of the
// line's kind put behind the man, a man unmasking one already behind, a
// promotion onto the line, or castling that brings a rook onto it (declared in
// board/pinning_moves.h). The position is only read.
#include <algorithm>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/pinning_moves.h"

namespace {

// White's line pieces in the order the walk offers them: queens, then the
// pieces of the line's own kind (bishops or rooks).
struct TLinePieces {
    BYTE queens[10];
    int nQueens = 0;
    BYTE others[10];
    int nOthers = 0;
};

void AddIfHolds(const TChessboard& b, BYTE* list, int& n, int square, BYTE piece)
{
    if (square < 64 && b.m_aBoard[square] == piece && n < 10)
        list[n++] = static_cast<BYTE>(square);
}

TLinePieces ScanLinePieces(const TChessboard& b, BYTE kind)
{
    TLinePieces p;
    for (int s = 0; s < 64; ++s) {
        AddIfHolds(b, p.queens, p.nQueens, s, WHITE_QUEEN);
        AddIfHolds(b, p.others, p.nOthers, s, static_cast<BYTE>(COLOR_WHITE | kind));
    }
    return p;
}

// The piece-square lists hold one queen and two rooks and bishops; with more
// on the board they cannot tell, and the scan answers instead.
TLinePieces ListedLinePieces(const TChessboard& b, BYTE kind)
{
    const BYTE nOthers = kind == TYPE_BISHOP ? b.m_nWhiteBishops : b.m_nWhiteRooks;
    if (b.m_nWhiteQueens > 1 || nOthers > 2)
        return ScanLinePieces(b, kind);
    TLinePieces p;
    if (b.m_nWhiteQueens == 1)
        AddIfHolds(b, p.queens, p.nQueens, b.m_byWhiteQueenSquare, WHITE_QUEEN);
    const BYTE* squares = kind == TYPE_BISHOP ? b.m_aWhiteBishopSquares : b.m_aWhiteRookSquares;
    for (int i = 0; i < nOthers; ++i)
        AddIfHolds(b, p.others, p.nOthers, squares[i], static_cast<BYTE>(COLOR_WHITE | kind));
    // The lists keep a moved piece in its slot; in square order, as the scan
    // finds them, both twins offer the same moves in the same order.
    std::sort(p.others, p.others + p.nOthers);
    return p;
}

struct TOut {
    TMove* moves;
    BYTE n = 0;
    void Add(int from, int to, BYTE flags = 0)
    {
        if (n >= kMaxCountedMoves)
            return;
        EmitMove(moves, n, from, to, flags);
        moves[n - 1].key = 0;
    }
};

bool Reaches(const TChessboard& b, int from, int to, bool diagonal, bool straight)
{
    if (from == to)
        return false;
    const bool onLine = (diagonal && AreOnDiagonal(from, to)) || (straight && AreOnFileOrRank(from, to));
    return onLine && IsPathClear(b.m_aBoard, from, to);
}

// The walk beyond x away from the king along the line of the given kind.
void WalkBehind(const TChessboard& b, int k, int x, BYTE kind, const TLinePieces& pieces, TOut& out)
{
    const bool diagonal = kind == TYPE_BISHOP;
    const BYTE lineBits = static_cast<BYTE>(COLOR_WHITE | kind);
    const BYTE promotion = diagonal ? TYPE_BISHOP : TYPE_ROOK;
    const int df = Sign(SquareFile(x) - SquareFile(k)), dr = Sign(SquareRank(x) - SquareRank(k));
    for (int f = SquareFile(x) + df, r = SquareRank(x) + dr; OnBoard(f, r); f += df, r += dr) {
        const int q = MakeSquare(f, r);
        const BYTE man = b.m_aBoard[q];
        if (IsWhitePiece(man)) {
            // A line piece further on is unmasked by any move of this man off the line.
            int behind = -1;
            for (int g = f + df, h = r + dr; OnBoard(g, h); g += df, h += dr)
                if (b.m_aBoard[MakeSquare(g, h)] != PIECE_EMPTY) {
                    behind = MakeSquare(g, h);
                    break;
                }
            if (behind >= 0 && (b.m_aBoard[behind] & lineBits) == lineBits) {
                TMove moves[kMaxMovesPerMan];
                const BYTE n = b.GenerateWhitePieceMoves(q, moves);
                for (BYTE i = 0; i < n; ++i) {
                    const int t = moves[i].to;
                    const bool stays = diagonal ? AreOnDiagonal(t, k) && AreOnDiagonal(t, behind)
                                                : (SquareFile(k) == SquareFile(x) ? SquareFile(t) == SquareFile(k)
                                                                                  : SquareRank(t) == SquareRank(k));
                    if (!stays)
                        out.Add(moves[i].from, t, moves[i].flags);
                }
            }
            return;
        }
        if (man == PIECE_EMPTY && r == 7 && b.m_aBoard[q - 8] == WHITE_PAWN) {
            out.Add(q - 8, q, TYPE_QUEEN);
            out.Add(q - 8, q, promotion);
        }
        for (int i = 0; i < pieces.nQueens; ++i)
            if (Reaches(b, pieces.queens[i], q, true, true))
                out.Add(pieces.queens[i], q);
        for (int i = 0; i < pieces.nOthers; ++i)
            if (Reaches(b, pieces.others[i], q, diagonal, !diagonal))
                out.Add(pieces.others[i], q);
        if (man != PIECE_EMPTY)
            return;
    }
}

// A black pawn on the king's file is held by a pin along it only when it
// cannot advance but could take a white man diagonally downward.
bool IsFilePawnWorthPinning(const TChessboard& b, int x)
{
    const int f = SquareFile(x), r = SquareRank(x);
    if (r == 0 || b.m_aBoard[x - 8] == PIECE_EMPTY)
        return false;
    for (int side : {-1, 1})
        if (OnBoard(f + side, r - 1) && IsWhitePiece(b.m_aBoard[MakeSquare(f + side, r - 1)]))
            return true;
    return false;
}

bool AreFileSquaresEmptyBetween(const TChessboard& b, int a, int x)
{
    return a == x || KingDistance(a, x) == 1 || IsPathClear(b.m_aBoard, a, x);
}

// Castling that puts a rook onto the line of x and the black king: along
// rank 1, or up the d-file (long) or f-file (short) below the king.
void AddCastlingPins(const TChessboard& b, int k, int x, TOut& out)
{
    constexpr int e1 = 4, a1 = 0, h1 = 7, b1 = 1, c1 = 2, d1 = 3, f1 = 5, g1 = 6;
    if (b.m_aBoard[e1] != WHITE_KING || b.m_chWhiteKingChecker != NO_CHECKER ||
        (b.m_aBoard[a1] != WHITE_ROOK && b.m_aBoard[h1] != WHITE_ROOK) || !IsPathClear(b.m_aBoard, x, k))
        return;
    const bool onRank1 = SquareRank(x) == 0 && SquareRank(k) == 0;
    // A pawn free to advance keeps moving along a file pin; a marked one is frozen by it.
    const bool belowKing = SquareRank(k) > SquareRank(x) && SquareFile(k) == SquareFile(x) && b.m_aBoard[x] != BLACK_PAWN;
    const bool dFile = belowKing && SquareFile(x) == 3 && b.m_aBoard[a1] == WHITE_ROOK;
    const bool fFile = belowKing && SquareFile(x) == 5 && b.m_aBoard[h1] == WHITE_ROOK;
    if (!onRank1 && !dFile && !fFile)
        return;
    if ((onRank1 || dFile) && b.HasWhiteCastlingRight(false) && b.m_aBoard[b1] == PIECE_EMPTY &&
        b.m_aBoard[c1] == PIECE_EMPTY && b.m_aBoard[d1] == PIECE_EMPTY && (onRank1 || AreFileSquaresEmptyBetween(b, d1, x)) &&
        !b.IsSquareAttackedByBlack(3, 0) && !b.IsSquareAttackedByBlack(2, 0))
        out.Add(e1, c1);
    if ((onRank1 || fFile) && b.HasWhiteCastlingRight(true) && b.m_aBoard[f1] == PIECE_EMPTY &&
        b.m_aBoard[g1] == PIECE_EMPTY && (onRank1 || AreFileSquaresEmptyBetween(b, f1, x)) &&
        !b.IsSquareAttackedByBlack(5, 0) && !b.IsSquareAttackedByBlack(6, 0))
        out.Add(e1, g1);
}

BYTE CollectPinningMoves(const TChessboard& b, TMove* moves, int file, int rank, bool bScan)
{
    const int k = b.BlackKingSquare();
    if (moves == nullptr || k < 0 || !OnBoard(file, rank))
        return 0;
    const int x = MakeSquare(file, rank);
    if (x == k || !AreAligned(x, k) || !IsPathClear(b.m_aBoard, k, x))
        return 0;
    TOut out{moves};
    const BYTE man = b.m_aBoard[x];
    if (AreOnDiagonal(x, k)) {
        if ((man & BLACK_BISHOP) != BLACK_BISHOP && b.m_nWhiteBishops + b.m_nWhiteQueens > 0)
            WalkBehind(b, k, x, TYPE_BISHOP,
                       bScan ? ScanLinePieces(b, TYPE_BISHOP) : ListedLinePieces(b, TYPE_BISHOP), out);
    } else {
        // Only a pawn free to advance may slip along a file pin; a marked one is frozen by it.
        const bool filePawn = man == BLACK_PAWN && SquareFile(x) == SquareFile(k);
        if ((man & BLACK_ROOK) != BLACK_ROOK && b.m_nWhiteRooks + b.m_nWhiteQueens > 0 &&
            (!filePawn || IsFilePawnWorthPinning(b, x)))
            WalkBehind(b, k, x, TYPE_ROOK, bScan ? ScanLinePieces(b, TYPE_ROOK) : ListedLinePieces(b, TYPE_ROOK), out);
    }
    AddCastlingPins(b, k, x, out);
    return out.n;
}

} // namespace

BYTE CollectWhitePinningMovesFromPieceLists(const TChessboard& board, TMove* out, int file, int rank)
{
    return CollectPinningMoves(board, out, file, rank, false);
}

BYTE CollectWhitePinningMovesByScan(const TChessboard& board, TMove* out, int file, int rank)
{
    return CollectPinningMoves(board, out, file, rank, true);
}
