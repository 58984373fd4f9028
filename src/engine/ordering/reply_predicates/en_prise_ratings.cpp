#include "engine/ordering/reply_predicates/en_prise_ratings.h"

#include <algorithm>

#include "board/attack_lists.h"
#include "board/capture_safety.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/ordering/black_replies/reply_sections.h"

namespace {

constexpr int kQueenRating = 5;
constexpr int kCheapQueenAttacker = 6;

// A white man worth less than a rook, not pinned and not behind another
// attacker, bears on the square.
bool HasCheapWhiteAttacker(const TChessboard& b, int q)
{
    BYTE list[kMaxAttackListEntries];
    const int n = b.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(q), SquareRank(q), list);
    for (int i = 0; i < n; ++i)
        if (list[i] < 64 && PieceValue(b.m_aBoard[list[i]]) < kCheapQueenAttacker)
            return true;
    return false;
}

// A white line piece of the line's kind (only rooks while White sweeps with a
// rook) that may move along the line towards `square` as far as a pin goes.
bool IsLinePieceFor(const TChessboard& b, int a, int square, bool bDiagonal)
{
    const BYTE man = b.m_aBoard[a];
    if (!IsWhitePiece(man))
        return false;
    const BYTE type = PieceType(man);
    // A sweeping rook is held by a pin like any other line piece.
    if ((b.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) != 0 && (type != TYPE_ROOK || bDiagonal))
        return false;
    if (type != TYPE_QUEEN && type != (bDiagonal ? TYPE_BISHOP : TYPE_ROOK))
        return false;
    const int k = b.WhiteKingSquare();
    if (k < 0 || !AreAligned(k, a) || !IsPathClear(b.m_aBoard, k, a))
        return true;
    return LineStep(k, square) == LineStep(k, a) || !b.IsPinnedToWhiteKing(SquareFile(a), SquareRank(a));
}

// White wins the black man on t with the piece on a: the piece is worth less,
// or no black man covers t and the black king is not next to it.
bool IsWonBy(const TChessboard& b, int t, int a)
{
    if (PieceValue(b.m_aBoard[a]) < PieceValue(b.m_aBoard[t]))
        return true;
    BYTE cover[kMaxAttackListEntries];
    return !b.FindUnpinnedBlackAttackerExceptKing(SquareFile(t), SquareRank(t), cover) &&
           KingDistance(b.BlackKingSquare(), t) != 1;
}

// Appends the black man on t with the white piece on a when a wins him.
void AppendIfWon(const TChessboard& b, int t, int a, BYTE* men, BYTE* pieces, int& n)
{
    if (!IsWonBy(b, t, a))
        return;
    men[n] = static_cast<BYTE>(t);
    pieces[n] = static_cast<BYTE>(a);
    ++n;
}

// The first man met walking from the attacker a along its line towards v and
// on past it; -1 at the board's edge.
int FirstManFromAttackerThrough(const TChessboard& b, int a, int v)
{
    const int df = Sign(SquareFile(v) - SquareFile(a)), dr = Sign(SquareRank(v) - SquareRank(a));
    for (int f = SquareFile(a) + df, r = SquareRank(a) + dr; OnBoard(f, r); f += df, r += dr)
        if (b.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return MakeSquare(f, r);
    return -1;
}

// With the piece lists valid: every listed white line piece on a line with
// the square, queen and rooks on its rank or file first, then queen and
// bishops on its diagonals. Its target is the first man on its line towards
// the square and beyond, so a black man standing between the piece and the
// square is the one it wins (the man that moved may have stepped there).
int ListBlackMenWonFromListedPieces(const TChessboard& reply, int square, BYTE* men, BYTE* pieces)
{
    int n = 0;
    const auto tryAttacker = [&](int a, bool bDiagonal) {
        if (!IsSquare(a) || a == square)
            return;
        if (bDiagonal ? !AreOnDiagonal(a, square) : !AreOnFileOrRank(a, square))
            return;
        for (int i = 0; i < n; ++i)
            if (pieces[i] == a)
                return;
        if (!IsLinePieceFor(reply, a, square, bDiagonal))
            return;
        const int t = FirstManFromAttackerThrough(reply, a, square);
        if (t < 0 || !IsBlackPiece(reply.m_aBoard[t]) || PieceType(reply.m_aBoard[t]) == TYPE_PAWN)
            return;
        AppendIfWon(reply, t, a, men, pieces, n);
    };
    const int queen = reply.m_nWhiteQueens != 0 ? reply.m_byWhiteQueenSquare : -1;
    tryAttacker(queen, false);
    for (int i = 0; i < reply.m_nWhiteRooks && i < 2; ++i)
        tryAttacker(reply.m_aWhiteRookSquares[i], false);
    tryAttacker(queen, true);
    for (int i = 0; i < reply.m_nWhiteBishops && i < 2; ++i)
        tryAttacker(reply.m_aWhiteBishopSquares[i], true);
    return n;
}

} // namespace

signed char RateEnPriseFiguresAfterReply(TChessboard& reply, int count, const BYTE* squares, const BYTE* flags,
                                         bool bPromotingPawn)
{
    int lost = 0, covered = 0;
    const int whiteKing = reply.WhiteKingSquare();
    for (int i = 0; i < count; ++i) {
        const int q = squares[i];
        const BYTE man = reply.m_aBoard[q];
        if (q == reply.m_LastMove.from || man == PIECE_EMPTY)
            continue;
        const int c = ordering::ReplyManClassWithPromotingFlag(reply, man, bPromotingPawn);
        const int qf = SquareFile(q), qr = SquareRank(q);
        BYTE out[kMaxAttackListEntries];
        if (reply.m_chWhiteKingChecker != NO_CHECKER) {
            if (whiteKing >= 0 && KingDistance(q, whiteKing) == 1 &&
                FindBlackAttackerWithSquareEmptied(reply, qf, qr, out, whiteKing) == 0)
                lost = std::max(lost, c);
        } else if (flags[i] == 0) {
            if (reply.IsSquareAttackedByBlack(qf, qr))
                covered = std::max(covered, c);
            else
                lost = std::max(lost, c);
        } else if (CanWhitePawnCaptureOnSquare(reply, qf, qr)) {
            lost = std::max(lost, c);
        } else if (man == BLACK_QUEEN && HasCheapWhiteAttacker(reply, q)) {
            lost = std::max(lost, kQueenRating);
        }
    }
    if (lost == 0)
        return static_cast<signed char>(-covered);
    return static_cast<signed char>(covered > lost ? lost - covered : lost);
}

int ListBlackMenWonThroughSquare(TChessboard& reply, int square, BYTE* men, BYTE* pieces)
{
    if (reply.m_aBoard[square] != PIECE_EMPTY ||
        reply.m_nWhiteQueens + reply.m_nWhiteRooks + reply.m_nWhiteBishops == 0)
        return 0;
    if (reply.m_bPieceSquaresValid)
        return ListBlackMenWonFromListedPieces(reply, square, men, pieces);
    // Without the lists, both sides of every line through the square: a white
    // line piece first on one side, the man it then bears on first on the other.
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            const int a = FirstManFrom(reply.m_aBoard, square, df, dr);
            if (a < 0 || !IsLinePieceFor(reply, a, square, df != 0 && dr != 0))
                continue;
            const int t = FirstManFrom(reply.m_aBoard, square, -df, -dr);
            if (t < 0 || !IsBlackPiece(reply.m_aBoard[t]) || PieceType(reply.m_aBoard[t]) == TYPE_PAWN)
                continue;
            AppendIfWon(reply, t, a, men, pieces, n);
        }
    return n;
}

int ListWhiteLinesOpenedByLastMove(TChessboard& reply, BYTE* men, BYTE* pieces)
{
    const TMove& last = reply.m_LastMove;
    int n = ListBlackMenWonThroughSquare(reply, last.from, men, pieces);
    const BYTE mover = reply.m_aBoard[last.to];
    const bool bEnPassant = IsBlackPiece(mover) && PieceType(mover) == TYPE_PAWN &&
                            SquareFile(last.from) != SquareFile(last.to) && reply.m_pParent != nullptr &&
                            reply.m_pParent->m_aBoard[last.to] == PIECE_EMPTY && last.to + 8 < 64;
    if (bEnPassant)
        n += ListBlackMenWonThroughSquare(reply, last.to + 8, men + n, pieces + n);
    return n;
}

BYTE FindBlackAttackerWithSquareEmptied(TChessboard& board, int file, int rank, BYTE* out, int emptied)
{
    predicatesteps::TLiftedMan lifted(board, emptied);
    return board.FindBlackAttackerMarkPinned(file, rank, out);
}
