// Does White have a legal checking move? Answered from the geometry of the
// position, kind of check by kind of check, without generating White's moves;
// the ordering asks it once per call and of reply positions under the forced
// line heuristic, so it stops at the first check it finds.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/movers_to_square.h"
#include "board/square_geometry.h"
#include "engine/ordering/shared/ordering_captures.h"
#include "engine/ordering/white_moves/white_checking_move_test.h"

namespace {

constexpr int kPromotionRank = 7;

bool IsWhiteSlider(BYTE man, bool bDiagonal)
{
    return bDiagonal ? (man == WHITE_BISHOP || man == WHITE_QUEEN) : (man == WHITE_ROOK || man == WHITE_QUEEN);
}

// The squares strictly between two aligned squares are empty; `empty` is read
// as empty, `placed` as occupied, whatever the board holds.
bool IsClearBetweenReading(const TChessboard& b, int from, int to, int empty = -1, int placed = -1)
{
    const int step = LineStep(from, to);
    if (step == 0)
        return false;
    for (int s = from + step; s != to; s += step)
        if (s == placed || (s != empty && b.m_aBoard[s] != PIECE_EMPTY))
            return false;
    return true;
}

// The first man met walking from the square away from `towards` (exclusive),
// with `empty` read as empty and a white pawn read on `placed`; PIECE_EMPTY
// at the edge.
BYTE FirstManBehindSkipping(const TChessboard& b, int square, int towards, int empty = -1, int placed = -1)
{
    const int df = -Sign(SquareFile(towards) - SquareFile(square));
    const int dr = -Sign(SquareRank(towards) - SquareRank(square));
    for (int f = SquareFile(square) + df, r = SquareRank(square) + dr; OnBoard(f, r); f += df, r += dr) {
        const int s = MakeSquare(f, r);
        if (s == placed)
            return WHITE_PAWN;
        if (s != empty && b.m_aBoard[s] != PIECE_EMPTY)
            return b.m_aBoard[s];
    }
    return PIECE_EMPTY;
}

// A man of the type standing on `from` attacks the black king (`empty` read as empty).
bool DoesTypeOnSquareCheckBlackKing(const TChessboard& b, BYTE type, int from, int empty = -1)
{
    const int k = b.BlackKingSquare();
    switch (type) {
    case TYPE_PAWN: return SquareRank(k) == SquareRank(from) + 1 && std::abs(SquareFile(k) - SquareFile(from)) == 1;
    case TYPE_KNIGHT: return IsKnightJump(from, k);
    case TYPE_BISHOP: return AreOnDiagonal(from, k) && IsClearBetweenReading(b, from, k, empty);
    case TYPE_ROOK: return AreOnFileOrRank(from, k) && IsClearBetweenReading(b, from, k, empty);
    case TYPE_QUEEN: return AreAligned(from, k) && IsClearBetweenReading(b, from, k, empty);
    default: return false;
    }
}

// The man on s stands on a clear line to the black king with a white line
// piece of that line's kind behind it.
bool ScreensWhiteLinePiece(const TChessboard& b, int s)
{
    const int k = b.BlackKingSquare();
    if (!AreAligned(s, k) || !IsClearBetweenReading(b, s, k))
        return false;
    return IsWhiteSlider(FirstManBehindSkipping(b, s, k), AreOnDiagonal(s, k));
}

// The man leaving s for t uncovers a white line piece on the black king.
bool UncoversCheck(const TChessboard& b, int s, int t)
{
    const int k = b.BlackKingSquare();
    return ScreensWhiteLinePiece(b, s) && LineStep(s, k) != LineStep(s, t) && LineStep(k, t) != LineStep(k, s);
}

// The black pawn that has just made a double step, or -1.
int BlackDoubleStepSquare(const TChessboard& b)
{
    if (b.m_pParent == nullptr)
        return -1;
    const int t = b.m_LastMove.to;
    if (t < 32 || t > 39 || b.m_LastMove.from != t + 16 || !IsBlackPawnByte(b.m_aBoard[t]))
        return -1;
    return t;
}

// The white pawn on (file, 5th rank) takes the double-stepped pawn en passant
// without exposing its king.
bool CanTakeEnPassantSafely(const TChessboard& b, int pawnFile, int doubleStep)
{
    return b.IsWhitePinnedWithSquareEmptied(pawnFile, 4, SquareFile(doubleStep), 5, doubleStep) == 0;
}

bool HasPawnCheckNearKing(const TChessboard& b)
{
    const int kf = b.m_byBlackKingFile, kr = b.m_byBlackKingRank;
    if (kr < 3)
        return false;
    for (const int tf : {kf - 1, kf + 1}) {
        const int tr = kr - 1;
        if (!OnBoard(tf, tr))
            continue;
        const int t = MakeSquare(tf, tr);
        const BYTE there = b.m_aBoard[t];
        if (IsWhitePiece(there))
            continue;
        if (IsBlackPiece(there)) {
            for (const int pf : {tf - 1, tf + 1}) {
                const int s = MakeSquare(pf, tr - 1);
                if (OnBoard(pf, tr - 1) && b.m_aBoard[s] == WHITE_PAWN && ordering::PassesWhitePinRule(b, s, t))
                    return true;
            }
            continue;
        }
        const int step = MakeSquare(tf, tr - 1);
        if (b.m_aBoard[step] == WHITE_PAWN && ordering::PassesWhitePinRule(b, step, t))
            return true;
        if (kr == 4 && b.m_aBoard[MakeSquare(tf, 2)] == PIECE_EMPTY && b.m_aBoard[MakeSquare(tf, 1)] == WHITE_PAWN &&
            ordering::PassesWhitePinRule(b, MakeSquare(tf, 1), t))
            return true;
    }
    return false;
}

bool HasEnPassantCheck(const TChessboard& b)
{
    const int e = BlackDoubleStepSquare(b);
    if (e < 0 || b.m_byBlackKingRank != 6 || std::abs(SquareFile(e) - b.m_byBlackKingFile) != 1)
        return false;
    for (const int pf : {SquareFile(e) - 1, SquareFile(e) + 1})
        if (pf >= 0 && pf < 8 && b.m_aBoard[MakeSquare(pf, 4)] == WHITE_PAWN && CanTakeEnPassantSafely(b, pf, e))
            return true;
    return false;
}

bool HasPromotionCheck(const TChessboard& b, int s)
{
    const int f = SquareFile(s);
    const int k = b.BlackKingSquare();
    auto checks = [&](int t) {
        if (IsKnightJump(t, k))
            return ordering::PassesWhitePinRule(b, s, t);
        return AreAligned(t, k) && IsClearBetweenReading(b, t, k, s) && ordering::PassesWhitePinRule(b, s, t);
    };
    if (b.m_aBoard[s + 8] == PIECE_EMPTY && checks(s + 8))
        return true;
    if (f > 0 && IsBlackPiece(b.m_aBoard[s + 7]) && checks(s + 7))
        return true;
    return f < 7 && IsBlackPiece(b.m_aBoard[s + 9]) && checks(s + 9);
}

// A line piece checks by taking the single black man between it and the king,
// or by moving to a square where its lines cross the king's.
bool HasLinePieceCheck(const TChessboard& b, int s, bool bDiagonal)
{
    const int k = b.BlackKingSquare();
    if (bDiagonal ? AreOnDiagonal(s, k) : AreOnFileOrRank(s, k)) {
        const int step = LineStep(s, k);
        int between = -1, count = 0;
        for (int q = s + step; q != k; q += step)
            if (b.m_aBoard[q] != PIECE_EMPTY) {
                between = q;
                ++count;
            }
        if (count == 1 && IsBlackPiece(b.m_aBoard[between]) && ordering::PassesWhitePinRule(b, s, between))
            return true;
    }
    int crossings[2];
    int n = 0;
    const int sf = SquareFile(s), sr = SquareRank(s), kf = SquareFile(k), kr = SquareRank(k);
    if (bDiagonal) {
        if (((sf + sr + kf + kr) & 1) != 0)
            return false;
        // Where the bishop's rising diagonal meets the king's falling one, and the reverse.
        const int pairs[2][2] = {{sf - sr, kf + kr}, {kf - kr, sf + sr}};
        for (const auto& p : pairs) {
            const int f = (p[0] + p[1]) / 2, r = (p[1] - p[0]) / 2;
            if (OnBoard(f, r))
                crossings[n++] = MakeSquare(f, r);
        }
    } else {
        crossings[n++] = MakeSquare(sf, kr);
        crossings[n++] = MakeSquare(kf, sr);
    }
    for (int i = 0; i < n; ++i) {
        const int c = crossings[i];
        if (c == s || c == k || IsWhitePiece(b.m_aBoard[c]))
            continue;
        if (IsClearBetweenReading(b, s, c) && IsClearBetweenReading(b, c, k) && ordering::PassesWhitePinRule(b, s, c))
            return true;
    }
    return false;
}

bool HasKnightCheck(const TChessboard& b, int s)
{
    const int k = b.BlackKingSquare();
    for (const auto& j : kKnightJumpSteps) {
        const int f = SquareFile(s) + j[0], r = SquareRank(s) + j[1];
        if (!OnBoard(f, r))
            continue;
        const int t = MakeSquare(f, r);
        if (!IsWhitePiece(b.m_aBoard[t]) && IsKnightJump(t, k) && ordering::PassesWhitePinRule(b, s, t))
            return true;
    }
    return false;
}

// Castling that lands the rook on a clear line to the black king.
bool HasCastlingCheck(const TChessboard& b)
{
    const int k = b.BlackKingSquare();
    const bool bKingSide = b.CanWhiteCastle(true);
    const bool bQueenSide = b.CanWhiteCastle(false);
    if (SquareRank(k) == 0 && IsClearBetweenReading(b, 4, k))
        return bKingSide || bQueenSide;
    if (SquareFile(k) == 3 && IsClearBetweenReading(b, 3, k))
        return bQueenSide;
    if (SquareFile(k) == 5 && IsClearBetweenReading(b, 5, k))
        return bKingSide;
    return false;
}

// The discovered checks of the man on s: it leaves a line that screens a
// white line piece, or, a pawn beside a double-stepped pawn, its en passant
// capture opens one.
bool HasDiscoveredCheck(const TChessboard& b, int s)
{
    const int k = b.BlackKingSquare();
    if (ScreensWhiteLinePiece(b, s) &&
        CanWhiteManLeaveLine(b, SquareFile(s), SquareRank(s), Sign(SquareFile(k) - SquareFile(s)), Sign(SquareRank(k) - SquareRank(s))))
        return true;
    if (b.m_aBoard[s] != WHITE_PAWN || SquareRank(s) != 4)
        return false;
    const int e = BlackDoubleStepSquare(b);
    return e >= 0 && std::abs(SquareFile(e) - SquareFile(s)) == 1 && DoesWhiteEnPassantDiscoverCheck(b, SquareFile(s), 4) &&
           CanTakeEnPassantSafely(b, SquareFile(s), e);
}

bool HasCheckOfMan(const TChessboard& b, int s)
{
    const BYTE man = b.m_aBoard[s];
    switch (PieceType(man)) {
    case TYPE_PAWN:
        if (SquareRank(s) == 6 && HasPromotionCheck(b, s))
            return true;
        break;
    case TYPE_BISHOP:
        if (HasLinePieceCheck(b, s, true))
            return true;
        break;
    case TYPE_ROOK:
        if (HasLinePieceCheck(b, s, false))
            return true;
        break;
    case TYPE_QUEEN: return CanWhiteQueenGiveCheck(b, s);
    case TYPE_KNIGHT:
        if (HasKnightCheck(b, s))
            return true;
        break;
    default: break;
    }
    if (HasDiscoveredCheck(b, s))
        return true;
    return man == WHITE_KING && s == 4 && HasCastlingCheck(b);
}

// After the white man from `from` lands on `to`, the black king is in check:
// by the man itself or by the line it opened.
bool ChecksAfterArrival(const TChessboard& b, int from, int to)
{
    BYTE type = PieceType(b.m_aBoard[from]);
    // A pawn reaching the last rank arrives as a queen or a knight: a promotion that parries may check (b7xa8=Q+).
    if (type == TYPE_PAWN && SquareRank(to) == kPromotionRank && DoesTypeOnSquareCheckBlackKing(b, TYPE_KNIGHT, to, from))
        return true;
    if (type == TYPE_PAWN && SquareRank(to) == kPromotionRank)
        type = TYPE_QUEEN;
    return DoesTypeOnSquareCheckBlackKing(b, type, to, from) || UncoversCheck(b, from, to);
}

} // namespace

bool HasWhiteForcingMove(const TChessboard& board)
{
    if (board.m_chWhiteKingChecker != NO_CHECKER)
        return HasWhiteCheckingMoveWhileInCheck(board);
    if (HasPawnCheckNearKing(board) || HasEnPassantCheck(board))
        return true;
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(board.m_aBoard[s]) && HasCheckOfMan(board, s))
            return true;
    return false;
}

bool HasWhiteCheckingMoveWhileInCheck(const TChessboard& board)
{
    const int x = board.m_chWhiteKingChecker;
    const int w = board.WhiteKingSquare();
    const int k = board.BlackKingSquare();
    if (x != DOUBLE_CHECK && x != NO_CHECKER) {
        BYTE attackers[kMaxAttackListEntries];
        const BYTE n = board.ListUnpinnedWhiteAttackers(SquareFile(x), SquareRank(x), attackers);
        for (BYTE i = 0; i < n; ++i) {
            const int a = attackers[i] & 63;
            if (a == w) { // the king takes only a checker Black does not cover, else the capture is illegal
                if (!board.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(x), SquareRank(x), w) && UncoversCheck(board, w, x))
                    return true;
                continue;
            }
            if (ChecksAfterArrival(board, a, x))
                return true;
        }
        const int e = BlackDoubleStepSquare(board);
        if (e == x) {
            for (const int pf : {SquareFile(e) - 1, SquareFile(e) + 1}) {
                if (pf < 0 || pf > 7 || board.m_aBoard[MakeSquare(pf, 4)] != WHITE_PAWN || !CanTakeEnPassantSafely(board, pf, e))
                    continue;
                if ((board.m_byBlackKingRank == 6 && std::abs(board.m_byBlackKingFile - SquareFile(e)) == 1) ||
                    DoesWhiteEnPassantDiscoverCheck(board, pf, 4))
                    return true;
            }
        }
        const BYTE checker = PieceType(board.m_aBoard[x]);
        if (checker == TYPE_BISHOP || checker == TYPE_ROOK || checker == TYPE_QUEEN) {
            const int step = LineStep(w, x);
            for (int q = w + step; q != x; q += step) {
                BYTE movers[2 * kMaxMoverEntries];
                const BYTE m = board.ListUnpinnedWhiteMoversToSquare(SquareFile(q), SquareRank(q), movers);
                for (BYTE i = 0; i < m; ++i) {
                    const int from = MakeSquare(movers[2 * i], movers[2 * i + 1]);
                    if (from != w && ChecksAfterArrival(board, from, q))
                        return true;
                }
            }
        }
    }
    if (!ScreensWhiteLinePiece(board, w))
        return false;
    return CanWhiteManLeaveLine(board, SquareFile(w), SquareRank(w), Sign(SquareFile(k) - SquareFile(w)), Sign(SquareRank(k) - SquareRank(w)));
}

bool CanWhiteQueenGiveCheck(const TChessboard& board, int queenSquare)
{
    const int k = board.BlackKingSquare();
    static constexpr int kDirections[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& d : kDirections) {
        for (int f = SquareFile(queenSquare) + d[0], r = SquareRank(queenSquare) + d[1]; OnBoard(f, r); f += d[0], r += d[1]) {
            const int t = MakeSquare(f, r);
            const BYTE there = board.m_aBoard[t];
            if (IsWhitePiece(there) || t == k)
                break;
            if (AreAligned(t, k) && IsClearBetweenReading(board, t, k) && ordering::PassesWhitePinRule(board, queenSquare, t))
                return true;
            if (there != PIECE_EMPTY)
                break;
        }
    }
    return false;
}

bool DoesWhiteEnPassantDiscoverCheck(const TChessboard& board, int pawnFile, int pawnRank)
{
    const int e = BlackDoubleStepSquare(board);
    if (e < 0)
        return false;
    const int p = MakeSquare(pawnFile, pawnRank);
    const int k = board.BlackKingSquare();
    if (board.m_byBlackKingRank == pawnRank)
        return IsClearBetweenReading(board, k, p, e) && IsWhiteSlider(FirstManBehindSkipping(board, p, k, e), false);
    if (board.m_byBlackKingFile == pawnFile)
        return IsClearBetweenReading(board, k, p) && IsWhiteSlider(FirstManBehindSkipping(board, p, k), false);
    if (AreOnDiagonal(p, k)) {
        // The capturing pawn lands on the square behind the double-stepped
        // pawn: on the diagonal, between the king and its square or beyond
        // it, it closes the line again.
        const int target = e + 8;
        return IsClearBetweenReading(board, k, p, -1, target) &&
               IsWhiteSlider(FirstManBehindSkipping(board, p, k, -1, target), true);
    }
    return false;
}

bool CanWhiteManLeaveLine(const TChessboard& board, int file, int rank, int fileStep, int rankStep)
{
    const int s = MakeSquare(file, rank);
    const BYTE man = board.m_aBoard[s];
    auto offLine = [&](int df, int dr) { return !(df == fileStep && dr == rankStep) && !(df == -fileStep && dr == -rankStep); };
    if (!IsWhitePiece(man))
        return false;
    switch (PieceType(man)) {
    case TYPE_KING:
        return AnyNeighbour(file, rank, [&](int f, int r) {
            return offLine(f - file, r - rank) && !IsWhitePiece(board.m_aBoard[MakeSquare(f, r)]) &&
                   !board.IsSquareAttackedByBlackWithSquareEmptied(f, r, s);
        });
    case TYPE_PAWN: {
        if (rank == 7)
            return false;
        if (fileStep != 0 && board.m_aBoard[s + 8] == PIECE_EMPTY && ordering::PassesWhitePinRule(board, s, s + 8))
            return true;
        for (const int df : {-1, 1})
            if (OnBoard(file + df, rank + 1) && IsBlackPiece(board.m_aBoard[s + 8 + df]) && offLine(df, 1) &&
                ordering::PassesWhitePinRule(board, s, s + 8 + df))
                return true;
        return false;
    }
    case TYPE_KNIGHT: return CanWhiteKnightMove(board, file, rank);
    case TYPE_BISHOP:
    case TYPE_ROOK:
    case TYPE_QUEEN: {
        static constexpr int kDirections[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        const int first = PieceType(man) == TYPE_BISHOP ? 4 : 0;
        const int last = PieceType(man) == TYPE_ROOK ? 4 : 8;
        for (int i = first; i < last; ++i) {
            const int df = kDirections[i][0], dr = kDirections[i][1];
            if (!offLine(df, dr) || !OnBoard(file + df, rank + dr))
                continue;
            const int t = MakeSquare(file + df, rank + dr);
            if (!IsWhitePiece(board.m_aBoard[t]) && ordering::PassesWhitePinRule(board, s, t))
                return true;
        }
        return false;
    }
    default: return false;
    }
}

bool CanWhiteKnightMove(const TChessboard& board, int file, int rank)
{
    const int s = MakeSquare(file, rank);
    for (const auto& j : kKnightJumpSteps) {
        const int f = file + j[0], r = rank + j[1];
        if (OnBoard(f, r) && !IsWhitePiece(board.m_aBoard[MakeSquare(f, r)]) && ordering::PassesWhitePinRule(board, s, MakeSquare(f, r)))
            return true;
    }
    return false;
}
