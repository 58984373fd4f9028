// Can Black bring an attack onto a square with one move: per man, and for the
// whole side (members of TChessboard, declared in chessboard.h). Both only
// read the position: a man treated as gone is a square read as empty.
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/black_attack_reach.h"

namespace {

constexpr int kKnightSteps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
constexpr int kStraight[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int kDiagonal[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

constexpr bool OnDiagonal(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b), dr = SquareRank(a) - SquareRank(b);
    return a != b && (df == dr || df == -dr);
}

constexpr bool OnFileOrRank(int a, int b)
{
    return a != b && (SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b));
}

constexpr bool OnLine(int a, int b) { return OnDiagonal(a, b) || OnFileOrRank(a, b); }

// The pin rule for a move of a black man other than the king; a direction is
// judged by its first square.
bool MayMove(const TChessboard& b, int from, int to)
{
    return !IsBlackMoveBlockedByPin(b, from, to);
}

// A slider of the given directions on m: walking each direction the pins
// allow, does it reach t or a square from which t is on a line of its kind
// (rank, file or diagonal as `lineOk` says) with the squares between empty?
template <class LineOk>
bool SliderReaches(const TChessboard& b, int m, int t, const int (*dirs)[2], int nDirs, LineOk lineOk)
{
    for (int d = 0; d < nDirs; ++d) {
        int f = SquareFile(m) + dirs[d][0], r = SquareRank(m) + dirs[d][1];
        if (!OnBoard(f, r) || !MayMove(b, m, MakeSquare(f, r)))
            continue;
        for (; OnBoard(f, r); f += dirs[d][0], r += dirs[d][1]) {
            const int q = MakeSquare(f, r);
            const BYTE man = b.m_aBoard[q];
            if (IsBlackPiece(man))
                break;
            if (q == t || (lineOk(q, t) && IsPathClear(b.m_aBoard, q, t)))
                return true;
            if (man != PIECE_EMPTY)
                break;
        }
    }
    return false;
}

// The castling rule of the king: the rook lands on rookTo (f8 or d8) and
// from there sees t along rank 8 or down its file.
bool CastlingAttacks(const TChessboard& b, int t, bool bKingSide)
{
    const int rookTo = bKingSide ? 61 : 59;
    const int rookFile = SquareFile(rookTo);
    if (SquareRank(t) != 7 && SquareFile(t) != rookFile)
        return false;
    if (!b.HasBlackCastlingRight(bKingSide))
        return false;
    if (bKingSide) {
        if (b.m_aBoard[61] != PIECE_EMPTY || b.m_aBoard[62] != PIECE_EMPTY)
            return false;
        if (b.IsSquareAttackedByWhite(5, 7) || b.IsSquareAttackedByWhite(6, 7))
            return false;
    } else {
        if (b.m_aBoard[57] != PIECE_EMPTY || b.m_aBoard[58] != PIECE_EMPTY || b.m_aBoard[59] != PIECE_EMPTY)
            return false;
        if (b.IsSquareAttackedByWhite(3, 7) || b.IsSquareAttackedByWhite(2, 7))
            return false;
    }
    if (t == rookTo)
        return true;
    // The king leaves e8, so e8 reads as empty on the rook's way.
    return b.m_aBoard[rookTo] == PIECE_EMPTY && IsPathClear(b.m_aBoard, rookTo, t, 60);
}

bool KingReaches(const TChessboard& b, int k, int t)
{
    if (KingDistance(k, t) == 2) {
        BYTE set[4];
        GetCommonNeighbourSquares(k, t, set);
        for (int i = 1; i <= set[0]; ++i)
            if (!IsBlackPiece(b.m_aBoard[set[i]]) && !b.IsSquareAttackedByWhite(SquareFile(set[i]), SquareRank(set[i])))
                return true;
    }
    if (k != 60 || b.m_chBlackKingChecker != NO_CHECKER)
        return false;
    return CastlingAttacks(b, t, true) || CastlingAttacks(b, t, false);
}

bool PawnReaches(const TChessboard& b, int m, int t)
{
    const int fm = SquareFile(m), rm = SquareRank(m), ft = SquareFile(t), rt = SquareRank(t);
    const int df = ft - fm;
    auto whiteOn = [&](int f, int r) { return OnBoard(f, r) && IsWhitePiece(b.m_aBoard[MakeSquare(f, r)]); };
    auto emptyOn = [&](int f, int r) { return OnBoard(f, r) && b.m_aBoard[MakeSquare(f, r)] == PIECE_EMPTY; };
    // A marked pawn has no push, straight or promoting: make-move refuses it.
    const bool pushes = b.m_aBoard[m] == BLACK_PAWN;
    if (rt <= 4 && df >= -2 && df <= 2) {
        if ((df == 2 || df == -2) && rt == rm - 2 && whiteOn(fm + df / 2, rm - 1) &&
            MayMove(b, m, MakeSquare(fm + df / 2, rm - 1)))
            return true;
        if ((df == 1 || df == -1) && pushes && rt == rm - 2 && emptyOn(fm, rm - 1) && MayMove(b, m, m - 8))
            return true;
        if ((df == 1 || df == -1) && pushes && rm == 6 && rt == rm - 3 && emptyOn(fm, 5) && emptyOn(fm, 4) &&
            MayMove(b, m, m - 16))
            return true;
        if (df == 0 && rt == rm - 2)
            for (int side : {-1, 1})
                if (whiteOn(fm + side, rm - 1) && MayMove(b, m, MakeSquare(fm + side, rm - 1)))
                    return true;
    }
    if (rm == 1) {
        // A promotion: the new piece may be any, so a line or a knight's jump will do.
        for (int side : {0, -1, 1}) {
            const int f = fm + side;
            if (!OnBoard(f, 0) || (side == 0 ? !pushes || !emptyOn(f, 0) : !whiteOn(f, 0)))
                continue;
            const int dest = MakeSquare(f, 0);
            if (dest != t && MayMove(b, m, dest) && b.IsLineOrKnightJumpClear(fm, rm, f, 0, ft, rt))
                return true;
        }
    }
    return false;
}

bool KnightReaches(const TChessboard& b, int m, int t)
{
    for (const auto& s : kKnightSteps) {
        const int f = SquareFile(m) + s[0], r = SquareRank(m) + s[1];
        if (!OnBoard(f, r))
            continue;
        const int q = MakeSquare(f, r);
        if (!IsBlackPiece(b.m_aBoard[q]) && IsKnightJump(q, t) && MayMove(b, m, q))
            return true;
    }
    return false;
}

bool RookReaches(const TChessboard& b, int m, int t)
{
    if (!OnFileOrRank(m, t)) {
        for (const int corner : {MakeSquare(SquareFile(t), SquareRank(m)), MakeSquare(SquareFile(m), SquareRank(t))})
            if (!IsBlackPiece(b.m_aBoard[corner]) && IsPathClear(b.m_aBoard, m, corner) &&
                IsPathClear(b.m_aBoard, corner, t) && MayMove(b, m, corner))
                return true;
        return false;
    }
    const int step = Sign(SquareRank(t) - SquareRank(m)) * 8 + Sign(SquareFile(t) - SquareFile(m));
    int between = -1, count = 0;
    for (int q = m + step; q != t; q += step)
        if (b.m_aBoard[q] != PIECE_EMPTY) {
            between = q;
            ++count;
        }
    return count == 1 && IsWhitePiece(b.m_aBoard[between]) && MayMove(b, m, between);
}

// The man on m leaves the line m-t (of the given kind) and uncovers a black
// slider behind it; `offLine` chooses the moves that count.
bool UncoversSlider(const TChessboard& b, int m, int t, bool bDiagonal)
{
    if (!IsPathClear(b.m_aBoard, m, t))
        return false;
    const int fileStep = Sign(SquareFile(m) - SquareFile(t)), rankStep = Sign(SquareRank(m) - SquareRank(t));
    const int fm = SquareFile(m), rm = SquareRank(m);
    const bool behind = bDiagonal ? b.IsBlackBishopOrQueenFirstOnRay(fm, rm, fileStep, rankStep)
                                  : b.IsBlackRookOrQueenFirstOnRay(fm, rm, fileStep, rankStep);
    if (!behind)
        return false;
    const BYTE man = b.m_aBoard[m];
    const BYTE type = PieceType(man);
    if (type == TYPE_ROOK || type == TYPE_BISHOP) {
        // One step off the line along the man's own kind of move.
        for (const auto& d : type == TYPE_ROOK ? kStraight : kDiagonal) {
            const int f = fm + d[0], r = rm + d[1];
            if (OnBoard(f, r) && !IsBlackPiece(b.m_aBoard[MakeSquare(f, r)]) && MayMove(b, m, MakeSquare(f, r)))
                return true;
        }
        return false;
    }
    TMove moves[kMaxMovesPerMan];
    const BYTE n = b.GenerateBlackPieceMoves(m, moves);
    for (BYTE i = 0; i < n; ++i) {
        const int to = moves[i].to;
        if (bDiagonal ? IsSquareBetween(to, m, t)
                      : (SquareFile(m) == SquareFile(t) ? SquareFile(to) == SquareFile(m) : SquareRank(to) == SquareRank(m)))
            continue;
        if (type != TYPE_KING) {
            if (MayMove(b, m, to))
                return true;
            continue;
        }
        if (!b.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(to), SquareRank(to), m))
            return true;
    }
    return false;
}

bool BatteryReaches(const TChessboard& b, int m, int t)
{
    const BYTE type = PieceType(b.m_aBoard[m]);
    const bool blackDiagonalSliders = b.m_nBlackBishops + b.m_nBlackQueens > 0;
    const bool blackStraightSliders = b.m_nBlackRooks + b.m_nBlackQueens > 0;
    switch (type) {
    case TYPE_QUEEN:
        return false;
    case TYPE_ROOK:
        return OnDiagonal(m, t) && blackDiagonalSliders && UncoversSlider(b, m, t, true);
    case TYPE_BISHOP:
        return OnFileOrRank(m, t) && blackStraightSliders && UncoversSlider(b, m, t, false);
    default:
        if (OnFileOrRank(m, t))
            return blackStraightSliders && UncoversSlider(b, m, t, false);
        return OnDiagonal(m, t) && blackDiagonalSliders && UncoversSlider(b, m, t, true);
    }
}

} // namespace

bool CanBlackPieceReachSquareInTwoMoves(const TChessboard& board, int fromSquare, int targetSquare)
{
    if (fromSquare < 0 || fromSquare >= 64 || targetSquare < 0 || targetSquare >= 64 || fromSquare == targetSquare)
        return false;
    const BYTE man = board.m_aBoard[fromSquare];
    if (!IsBlackPiece(man))
        return false;
    bool reaches = false;
    switch (PieceType(man)) {
    case TYPE_KING: reaches = KingReaches(board, fromSquare, targetSquare); break;
    case TYPE_PAWN: reaches = PawnReaches(board, fromSquare, targetSquare); break;
    case TYPE_KNIGHT: reaches = KnightReaches(board, fromSquare, targetSquare); break;
    case TYPE_BISHOP: reaches = SliderReaches(board, fromSquare, targetSquare, kDiagonal, 4, OnDiagonal); break;
    case TYPE_ROOK: reaches = RookReaches(board, fromSquare, targetSquare); break;
    case TYPE_QUEEN:
        reaches = SliderReaches(board, fromSquare, targetSquare, kStraight, 4, OnLine) ||
                  SliderReaches(board, fromSquare, targetSquare, kDiagonal, 4, OnLine);
        break;
    default: return false;
    }
    return reaches || BatteryReaches(board, fromSquare, targetSquare);
}

bool CanBlackAttackSquareInOneMove(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    const int t = MakeSquare(file, rank);
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (!IsBlackPiece(man) || s == t)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        // A pawn is tried move by move, each move under the pin rule: pinned on
        // a diagonal it may still take its pinner, also from further up the pin
        // line than next to its king (Kh8, Pf6, Be5: f6xe5 is legal), which the
        // frozen test would miss. Wide test: a marked pawn takes as well.
        const bool tested = man == BLACK_KING || IsBlackPawnByte(man);
        if (!tested && board.IsBlackPieceFrozenByPin(f, r))
            continue;
        if (CanBlackPieceReachSquareInTwoMoves(board, s, t))
            return true;
    }
    return false;
}
