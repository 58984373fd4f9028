// Whether Black can give check with its next move (members declared in
// board/chessboard.h).
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/move_list.h"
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

bool HasBlackPieceCheckingMove(const TChessboard& board)
{
    const int king = board.WhiteKingSquare();
    if (king < 0 || board.m_nBlackKnights + board.m_nBlackBishops + board.m_nBlackRooks + board.m_nBlackQueens == 0)
        return false;
    for (int square = 0; square < 64; ++square) {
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
    }
    return false;
}

bool HasBlackCheckingMove(const TChessboard& board)
{
    if (board.WhiteKingSquare() < 0 || board.BlackKingSquare() < 0)
        return false;
    if (board.m_chBlackKingChecker != NO_CHECKER)
        return HasBlackCheckingMoveWhileInCheck(board);
    TMove moves[kMaxMoves];
    return board.FilterLegalBlackMoves(moves, board.GenerateBlackCheckingMoves(moves)) != 0;
}

bool HasBlackCheckingMoveWhileInCheck(const TChessboard& board)
{
    // Only replies to the check can be played: the checking generator's
    // candidates go through the filter that knows the check.
    TMove moves[kMaxMoves];
    return board.FilterLegalBlackMoves(moves, board.GenerateBlackCheckingMoves(moves)) != 0;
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
