// Whether Black can give check with its next move (members declared in
// board/chessboard.h).
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/castling_en_passant.h"
#include "board/legality.h"
#include "board/material_patterns.h"
#include "board/move_list.h"
#include "board/pin_rule.h"
#include "board/square_geometry.h"
#include "board/black_checking_moves.h"

namespace {

bool IsStraight(int a, int b) { return SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b); }

// A black slider on `from` could move to t and check the white king from there.
bool CanBlackSliderCheckVia(const TChessboard& board, int from, int t, int king, bool bStraight)
{
    return t >= 0 && t < 64 && !IsBlackPiece(board.m_aBoard[t]) && AreAligned(from, t) && IsStraight(from, t) == bStraight &&
           IsPathClear(board.m_aBoard, from, t) && AreAligned(t, king) && IsStraight(t, king) == bStraight &&
           IsPathClear(board.m_aBoard, t, king) && !IsBlackMoveBlockedByPin(board, from, t);
}

// A bishop or rook on `from` checks by taking the one white man between it and
// the king, or by stepping onto a crossing of its lines and the king's.
bool CanSliderCheck(const TChessboard& board, int from, int king, bool bStraight)
{
    if (AreAligned(from, king) && IsStraight(from, king) == bStraight) {
        const int step = Sign(SquareRank(king) - SquareRank(from)) * 8 + Sign(SquareFile(king) - SquareFile(from));
        int between = -1;
        for (int s = from + step; s != king; s += step)
            if (board.m_aBoard[s] != PIECE_EMPTY) {
                if (between >= 0)
                    return false;
                between = s;
            }
        return between >= 0 && IsWhitePiece(board.m_aBoard[between]) && !IsBlackMoveBlockedByPin(board, from, between);
    }
    const int ff = SquareFile(from), fr = SquareRank(from), kf = SquareFile(king), kr = SquareRank(king);
    if (bStraight)
        return CanBlackSliderCheckVia(board, from, MakeSquare(ff, kr), king, true) || CanBlackSliderCheckVia(board, from, MakeSquare(kf, fr), king, true);
    if (((ff + fr) & 1) != ((kf + kr) & 1))
        return false;
    // Crossings of the diagonals: (file + rank) of one equals that of the other, or (file - rank).
    for (const bool bAntiOfBishop : {false, true}) {
        const int a = bAntiOfBishop ? ff + fr : ff - fr; // the bishop's line constant
        const int b = bAntiOfBishop ? kf - kr : kf + kr; // the king's other line constant
        const int x2 = bAntiOfBishop ? a + b : a + b;
        if (x2 % 2 != 0)
            continue;
        const int f = x2 / 2;
        const int r = bAntiOfBishop ? a - f : f - a;
        if (OnBoard(f, r) && CanBlackSliderCheckVia(board, from, MakeSquare(f, r), king, false))
            return true;
    }
    return false;
}

} // namespace

bool CanBlackQueenGiveCheck(const TChessboard& board, int square)
{
    const int king = board.WhiteKingSquare();
    if (square < 0 || square > 63 || king < 0 || board.m_aBoard[square] != BLACK_QUEEN)
        return false;
    static constexpr int kRays[8][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (const auto& ray : kRays)
        for (int f = SquareFile(square) + ray[0], r = SquareRank(square) + ray[1]; OnBoard(f, r); f += ray[0], r += ray[1]) {
            const int t = MakeSquare(f, r);
            const BYTE man = board.m_aBoard[t];
            if (IsBlackPiece(man))
                break;
            if (AreAligned(t, king) && IsPathClear(board.m_aBoard, t, king) && !IsBlackMoveBlockedByPin(board, square, t))
                return true;
            if (man != PIECE_EMPTY)
                break;
        }
    return false;
}

namespace {

// A direct check by the black knight, bishop, rook or queen on `square`.
bool HasBlackPieceCheckingMoveFrom(const TChessboard& board, int square, int king)
{
    switch (board.m_aBoard[square]) {
    case BLACK_KNIGHT: {
        static constexpr int kJumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
        for (const auto& j : kJumps) {
            const int f = SquareFile(square) + j[0];
            const int r = SquareRank(square) + j[1];
            if (!OnBoard(f, r) || IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]))
                continue;
            const int df = std::abs(f - SquareFile(king));
            const int dr = std::abs(r - SquareRank(king));
            if (df * dr == 2 && !IsBlackMoveBlockedByPin(board, square, MakeSquare(f, r)))
                return true;
        }
        break;
    }
    case BLACK_BISHOP:
        if (CanSliderCheck(board, square, king, false))
            return true;
        break;
    case BLACK_ROOK:
        if (CanSliderCheck(board, square, king, true))
            return true;
        break;
    case BLACK_QUEEN:
        if (CanBlackQueenGiveCheck(board, square))
            return true;
        break;
    default: break;
    }
    return false;
}

} // namespace

bool HasBlackPieceCheckingMove(const TChessboard& board)
{
    const int king = board.WhiteKingSquare();
    if (king < 0 || board.m_nBlackKnights + board.m_nBlackBishops + board.m_nBlackRooks + board.m_nBlackQueens == 0)
        return false;
    for (int square = 0; square < 64; ++square)
        if (HasBlackPieceCheckingMoveFrom(board, square, king))
            return true;
    return false;
}

namespace {

int Step(int from, int to) { return Sign(SquareRank(to) - SquareRank(from)) * 8 + Sign(SquareFile(to) - SquareFile(from)); }

// The black man `man` standing on `sq` attacks the white king on `king`
// (pawn, knight, bishop, rook, queen; a king gives no check). The path is
// judged on the present board, with `emptied` read as empty.
bool DoesBlackManCheckFrom(const TChessboard& board, BYTE man, int sq, int king, int emptied = -1)
{
    const int df = SquareFile(king) - SquareFile(sq), dr = SquareRank(king) - SquareRank(sq);
    switch (PieceType(man)) {
    case TYPE_PAWN: return dr == -1 && (df == 1 || df == -1);
    case TYPE_KNIGHT: return df * dr == 2 || df * dr == -2;
    case TYPE_BISHOP: return AreOnDiagonal(sq, king) && IsPathClear(board.m_aBoard, sq, king, emptied);
    case TYPE_ROOK: return AreOnFileOrRank(sq, king) && IsPathClear(board.m_aBoard, sq, king, emptied);
    case TYPE_QUEEN: return AreAligned(sq, king) && IsPathClear(board.m_aBoard, sq, king, emptied);
    default: return false;
    }
}

// A pawn reaching rank 1 on t promotes: a queen there checks along a line
// (the pawn's square read as empty), a knight by its jump.
bool DoesPromotionCheck(const TChessboard& board, int from, int t, int king)
{
    return DoesBlackManCheckFrom(board, BLACK_QUEEN, t, king, from) || DoesBlackManCheckFrom(board, BLACK_KNIGHT, t, king);
}

// The man on s stands on a line of the white king, clear between, with a
// black slider of the line's kind first beyond it: moving it off the line checks.
bool IsBlackManShieldingCheck(const TChessboard& board, int s, int king)
{
    if (!AreAligned(s, king) || !IsPathClear(board.m_aBoard, s, king))
        return false;
    const int fs = Sign(SquareFile(s) - SquareFile(king)), rs = Sign(SquareRank(s) - SquareRank(king));
    return AreOnFileOrRank(s, king) ? board.IsBlackRookOrQueenFirstOnRay(SquareFile(s), SquareRank(s), fs, rs)
                                    : board.IsBlackBishopOrQueenFirstOnRay(SquareFile(s), SquareRank(s), fs, rs);
}

// The black pawn on p takes the white pawn on c en passant without exposing its king.
bool IsEnPassantFree(const TChessboard& board, int p, int c)
{
    return board.IsBlackPinnedWithSquareEmptied(SquareFile(p), SquareRank(p), SquareFile(c), SquareRank(c) - 1, c) == 0;
}

// The last move was a white pawn's double step onto `c` (rank 4), in a line with a parent.
bool WasWhiteDoubleStepTo(const TChessboard& board, int c)
{
    return board.m_pParent != nullptr && board.m_LastMove.to == c && board.m_LastMove.from == c - 16 &&
           SquareRank(c) == 3 && board.m_aBoard[c] == WHITE_PAWN;
}

// Black's castling that checks: the rook arriving on f8 or d8 checks along
// rank 8 or down its file.
bool CanBlackCastleWithCheck(const TChessboard& board, int king)
{
    if (board.m_aBoard[kBlackKingHome] != BLACK_KING)
        return false;
    const int kf = SquareFile(king), kr = SquareRank(king);
    for (const bool bKingSide : {true, false}) {
        const int rookTo = bKingSide ? 61 : 59; // f8 / d8
        bool bChecks = false;
        if (kr == 7)
            bChecks = IsPathClear(board.m_aBoard, kBlackKingHome, king);
        else if (kf == SquareFile(rookTo))
            bChecks = IsPathClear(board.m_aBoard, rookTo, king);
        if (bChecks && board.CanBlackCastle(bKingSide))
            return true;
    }
    return false;
}

} // namespace

bool HasBlackCheckingMove(const TChessboard& board)
{
    const int king = board.WhiteKingSquare();
    if (king < 0 || board.BlackKingSquare() < 0)
        return false;
    if (board.m_chBlackKingChecker != NO_CHECKER)
        return HasBlackCheckingMoveWhileInCheck(board);
    const int kf = SquareFile(king), kr = SquareRank(king);
    const BYTE* sq = board.m_aBoard;
    // Pawn checks next to the white king. A marked pawn makes no straight step
    // but takes like any pawn (wide pawn test on the captures).
    if (kr <= 4)
        for (const int side : {-1, 1}) {
            if (!OnBoard(kf + side, kr + 1))
                continue;
            const int t = MakeSquare(kf + side, kr + 1);
            if (sq[t] == PIECE_EMPTY) {
                if (sq[t + 8] == BLACK_PAWN && !IsBlackMoveBlockedByPin(board, t + 8, t))
                    return true;
                if (kr == 3 && sq[t + 8] == PIECE_EMPTY && sq[t + 16] == BLACK_PAWN && !IsBlackMoveBlockedByPin(board, t + 16, t))
                    return true;
            } else if (IsWhitePiece(sq[t])) {
                for (const int pf : {kf + side - 1, kf + side + 1})
                    // Wide pawn test: a marked pawn still checks by a capture.
                    if (OnBoard(pf, kr + 2) && IsBlackPawnByte(sq[MakeSquare(pf, kr + 2)]) &&
                        !IsBlackMoveBlockedByPin(board, MakeSquare(pf, kr + 2), t))
                        return true;
            }
        }
    // En passant check: the pawn lands on rank 3 next to a king on rank 2.
    if (kr == 1 && board.m_pParent != nullptr) {
        const int c = board.m_LastMove.to;
        if (c >= 0 && c < 64 && WasWhiteDoubleStepTo(board, c) && std::abs(SquareFile(c) - kf) == 1)
            for (const int pf : {SquareFile(c) - 1, SquareFile(c) + 1})
                // Wide pawn test: a marked pawn checks by taking en passant too.
                if (OnBoard(pf, 3) && IsBlackPawnByte(sq[MakeSquare(pf, 3)]) && IsEnPassantFree(board, MakeSquare(pf, 3), c))
                    return true;
    }
    TChessboard scratch = board; // the line tests lift men for a moment
    for (int s = 0; s < 64; ++s) {
        const BYTE man = sq[s];
        if (!IsBlackPiece(man))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        // A marked pawn's moves are those of a pawn (its push is left to make-move).
        switch (man & ~BLACK_PAWN_NO_PUSH) {
        case BLACK_PAWN:
            if (r == 1) {
                // Every promotion counts, the knight's jump too: e2-e1=N checks a king on c2.
                if (man == BLACK_PAWN && sq[s - 8] == PIECE_EMPTY && DoesPromotionCheck(board, s, s - 8, king) &&
                    !IsBlackMoveBlockedByPin(board, s, s - 8))
                    return true;
                for (const int df : {-1, 1})
                    if (OnBoard(f + df, 0) && IsWhitePiece(sq[s - 8 + df]) && DoesPromotionCheck(board, s, s - 8 + df, king) &&
                        !IsBlackMoveBlockedByPin(board, s, s - 8 + df))
                        return true;
            } else if (r == 3) {
                const int c = board.m_LastMove.to;
                if (c >= 24 && c < 32 && std::abs(SquareFile(c) - f) == 1 && WasWhiteDoubleStepTo(board, c) &&
                    DoesBlackEnPassantGiveDiscoveredCheck(scratch, f, r) && IsEnPassantFree(board, s, c))
                    return true;
            }
            break;
        case BLACK_KNIGHT:
        case BLACK_BISHOP:
        case BLACK_ROOK:
            if (HasBlackPieceCheckingMoveFrom(board, s, king))
                return true;
            break;
        case BLACK_QUEEN:
            if (CanBlackQueenGiveCheck(board, s))
                return true;
            break;
        case BLACK_KING:
            if (s == kBlackKingHome && CanBlackCastleWithCheck(board, king))
                return true;
            break;
        default: break;
        }
        if (PieceType(man) != TYPE_QUEEN && IsBlackManShieldingCheck(board, s, king) &&
            CanBlackManLeaveLine(scratch, f, r, Sign(f - kf), Sign(r - kr)))
            return true;
    }
    return false;
}

bool HasBlackCheckingMoveWhileInCheck(const TChessboard& board)
{
    const int king = board.WhiteKingSquare();
    const int blackKing = board.BlackKingSquare();
    if (king < 0 || blackKing < 0)
        return false;
    const int checker = board.m_chBlackKingChecker;
    TChessboard scratch = board; // the line tests lift men for a moment
    if (checker >= 0 && checker < 64) {
        // Captures of the checker; the king's own captures are judged with its steps below.
        BYTE takers[kMaxAttackListEntries];
        const BYTE n = board.ListUnpinnedBlackAttackers(SquareFile(checker), SquareRank(checker), takers);
        for (BYTE i = 0; i < n; ++i) {
            const int m = takers[i] & 63;
            const BYTE man = board.m_aBoard[m];
            if (man == BLACK_KING)
                continue;
            // A pawn taking onto rank 1 promotes, and the new man is judged there.
            // Wide pawn test: a marked pawn promotes by a capture.
            const bool bPromotes = IsBlackPawnByte(man) && SquareRank(checker) == 0;
            if (bPromotes ? DoesPromotionCheck(board, m, checker, king) : DoesBlackManCheckFrom(board, man, checker, king))
                return true;
            if (IsBlackManShieldingCheck(board, m, king))
                return true;
        }
        // En passant of the checking pawn.
        if (WasWhiteDoubleStepTo(board, checker))
            for (const int pf : {SquareFile(checker) - 1, SquareFile(checker) + 1}) {
                // Wide pawn test: a marked pawn takes en passant too.
                if (!OnBoard(pf, 3) || !IsBlackPawnByte(board.m_aBoard[MakeSquare(pf, 3)]))
                    continue;
                const int p = MakeSquare(pf, 3);
                if (!IsEnPassantFree(board, p, checker))
                    continue;
                if ((SquareRank(king) == 1 && std::abs(SquareFile(king) - SquareFile(checker)) == 1) ||
                    DoesBlackEnPassantGiveDiscoveredCheck(scratch, pf, 3))
                    return true;
            }
        // Interpositions by a bishop, rook or queen's line, from the king outwards.
        const BYTE type = PieceType(board.m_aBoard[checker]);
        if (type == TYPE_BISHOP || type == TYPE_ROOK || type == TYPE_QUEEN) {
            const int step = Step(blackKing, checker);
            for (int s = blackKing + step; s != checker; s += step) {
                BYTE pairs[2 * kMaxMoverListPairs];
                const BYTE movers = board.ListUnpinnedBlackMoversToSquare(SquareFile(s), SquareRank(s), pairs);
                for (BYTE i = 0; i < movers; ++i) {
                    const int m = MakeSquare(pairs[2 * i], pairs[2 * i + 1]);
                    const BYTE man = board.m_aBoard[m];
                    // A man stepping along its own line to the white king uncovers nothing.
                    const bool bLeavesLine = !AreAligned(m, king) || !AreAligned(s, king) || Step(king, s) != Step(king, m);
                    // Wide pawn test: a marked pawn promotes by a capture.
                    const bool bPromotes = IsBlackPawnByte(man) && SquareRank(s) == 0;
                    if ((bPromotes ? DoesPromotionCheck(board, m, s, king) : DoesBlackManCheckFrom(board, man, s, king)) ||
                        (bLeavesLine && IsBlackManShieldingCheck(board, m, king)))
                        return true;
                }
            }
        }
    }
    // King steps that uncover a line onto the white king.
    if (IsBlackManShieldingCheck(board, blackKing, king))
        return CanBlackManLeaveLine(scratch, SquareFile(blackKing), SquareRank(blackKing),
                                    Sign(SquareFile(blackKing) - SquareFile(king)), Sign(SquareRank(blackKing) - SquareRank(king)));
    return false;
}

namespace {

// The first man met walking from `from` away from `king` along their line, or -1.
int FirstHeldSquareBeyond(const TChessboard& board, int king, int from)
{
    const int sf = Sign(SquareFile(from) - SquareFile(king));
    const int sr = Sign(SquareRank(from) - SquareRank(king));
    for (int f = SquareFile(from) + sf, r = SquareRank(from) + sr; OnBoard(f, r); f += sf, r += sr)
        if (board.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return MakeSquare(f, r);
    return -1;
}

bool IsDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

// The white slider of the line's kind first beyond `from`, or 255.
BYTE WhiteSliderBeyond(const TChessboard& board, int king, int from, bool bStraight)
{
    const int s = FirstHeldSquareBeyond(board, king, from);
    const BYTE kind = bStraight ? WHITE_ROOK : WHITE_BISHOP;
    return s >= 0 && (board.m_aBoard[s] & kind) == kind && IsWhitePiece(board.m_aBoard[s]) ? static_cast<BYTE>(s) : NO_SQUARE;
}

} // namespace

BYTE GetDiscoveredCheckerOfWhitePawnMove(const TChessboard& position, const TMove& move)
{
    const int king = position.BlackKingSquare();
    if (king < 0 || move.from > 63 || move.to > 63)
        return NO_SQUARE;
    const int from = move.from;
    const int taken = MakeSquare(SquareFile(move.to), SquareRank(from));
    TChessboard board = position;
    if (IsDiagonal(king, taken) && IsPathClear(board.m_aBoard, king, taken)) {
        const BYTE checker = WhiteSliderBeyond(board, king, taken, false);
        if (checker != NO_SQUARE)
            return checker;
    }
    if (SquareRank(king) == SquareRank(from) && king != taken) {
        board.m_aBoard[from] = PIECE_EMPTY;
        const BYTE checker = IsPathClear(board.m_aBoard, taken, king) ? WhiteSliderBeyond(board, king, taken, true) : NO_SQUARE;
        board.m_aBoard[from] = position.m_aBoard[from];
        if (checker != NO_SQUARE)
            return checker;
    }
    if (AreAligned(from, king) && IsStraight(from, king)) {
        board.m_aBoard[taken] = PIECE_EMPTY;
        const BYTE checker = IsPathClear(board.m_aBoard, from, king) ? WhiteSliderBeyond(board, king, from, true) : NO_SQUARE;
        board.m_aBoard[taken] = position.m_aBoard[taken];
        if (checker != NO_SQUARE)
            return checker;
    }
    if (IsDiagonal(from, king) && !IsDiagonal(move.to, king) && IsPathClear(board.m_aBoard, from, king))
        return WhiteSliderBeyond(board, king, from, false);
    return NO_SQUARE;
}

namespace {

// The white man on `from` taking on `to` uncovers a white slider onto the black king.
bool DoesCaptureDiscoverCheck(const TChessboard& board, int from, int to)
{
    const int king = board.BlackKingSquare();
    if (king < 0 || !AreAligned(from, king) || !IsPathClear(board.m_aBoard, from, king))
        return false;
    const int kf = SquareFile(king), kr = SquareRank(king);
    const bool leaves = (SquareFile(from) - SquareFile(to)) * (SquareRank(from) - kr) !=
                        (SquareRank(from) - SquareRank(to)) * (SquareFile(from) - kf);
    return leaves && WhiteSliderBeyond(board, king, from, IsStraight(from, king)) != NO_SQUARE;
}

} // namespace

bool CanWhiteCaptureOnSquare(const TChessboard& position, int file, int rank)
{
    const int king = position.WhiteKingSquare(), blackKing = position.BlackKingSquare();
    if (!OnBoard(file, rank) || king < 0 || blackKing < 0)
        return false;
    const int target = MakeSquare(file, rank);
    if (!IsBlackPiece(position.m_aBoard[target]) || position.m_aBoard[target] == BLACK_KING)
        return false; // nothing to take
    TChessboard board = position;
    if (IsNextTo(king, target)) {
        board.m_aBoard[king] = PIECE_EMPTY;
        const bool bFree = !board.IsSquareAttackedByBlack(file, rank);
        board.m_aBoard[king] = WHITE_KING;
        if (bFree)
            return true;
    }
    if (position.m_chWhiteKingChecker != NO_CHECKER && position.m_chWhiteKingChecker != target)
        return false;
    BYTE candidates[kMaxAttackListEntries];
    const BYTE count = position.ListUnpinnedWhiteAttackersExceptKing(file, rank, candidates);
    // Wide pawn test: a marked pawn that has just double-stepped is taken en passant too.
    if (rank == 4 && position.IsWhiteToMove() && position.m_pParent != nullptr && position.m_LastMove.to == target &&
        position.m_LastMove.from == target + 16 && (position.m_aBoard[target] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN) {
        const int landing = target + 8;
        for (const int beside : {target - 1, target + 1}) {
            if (SquareRank(beside) != 4 || position.m_aBoard[beside] != WHITE_PAWN)
                continue;
            TMove capture{static_cast<BYTE>(beside), static_cast<BYTE>(landing), 0, 0};
            if (board.DoesWhiteEnPassantExposeKing(capture))
                continue;
            // The en passant candidates are judged first.
            bool bCounts = position.DoesWhitePawnMoveDiscoverCheck(capture);
            board.m_aBoard[beside] = board.m_aBoard[target] = PIECE_EMPTY;
            BYTE guard = 0;
            bCounts = bCounts || !board.FindUnpinnedBlackAttackerExceptKing(SquareFile(landing), 5, &guard);
            if (bCounts && IsNextTo(blackKing, landing)) {
                board.m_aBoard[beside] = WHITE_PAWN;
                board.m_aBoard[blackKing] = PIECE_EMPTY;
                bCounts = board.IsSquareAttackedByWhiteScanningLines(SquareFile(landing), 5);
                board.m_aBoard[blackKing] = BLACK_KING;
            }
            board.m_aBoard[beside] = WHITE_PAWN;
            board.m_aBoard[target] = position.m_aBoard[target];
            if (bCounts)
                return true;
        }
    }
    // The en passant candidates that failed are gone from the list.
    const bool bSeveral = count > 1;
    for (BYTE i = 0; i < count; ++i) {
        const int from = candidates[i] & 63;
        bool bCounts;
        if (position.m_aBoard[from] == WHITE_PAWN && position.m_aBoard[target] == PIECE_EMPTY) {
            TMove move{static_cast<BYTE>(from), static_cast<BYTE>(target), 0, 0};
            bCounts = position.DoesWhitePawnMoveDiscoverCheck(move);
        } else {
            bCounts = DoesCaptureDiscoverCheck(position, from, target);
        }
        if (!bCounts) {
            board.m_aBoard[from] = PIECE_EMPTY;
            BYTE guard = 0;
            bCounts = !board.FindUnpinnedBlackAttackerExceptKing(file, rank, &guard);
            board.m_aBoard[from] = position.m_aBoard[from];
        }
        if (bCounts && (bSeveral || !IsNextTo(blackKing, target)))
            return true;
    }
    return false;
}
