// The black pawn sets of the scoring-pass set-up: the pawns White must stop,
// the undefended ones with or without a free way down, the chains a black
// piece guards, the pawns that block would-be passers, and the file between
// two rook's-side pawns.
#include "engine/ordering/preevaluation/black_pawn_sets.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"

namespace {

// A white pawn stands on the file or a neighbouring one below the rank.
bool HasWhitePawnBelow(const TChessboard& b, int file, int rank)
{
    for (int f = file - 1; f <= file + 1; ++f)
        for (int r = 0; r < rank; ++r)
            if (HoldsWhitePawn(b, f, r))
                return true;
    return false;
}

// The white rook's square: the first piece-square list entry while the lists
// are valid, else the first rook from a1 on; -1 when there is none.
int FindWhiteRook(const TChessboard& b)
{
    if (b.m_bPieceSquaresValid && b.m_nWhiteRooks > 0 && b.m_aWhiteRookSquares[0] < 64 &&
        b.m_aBoard[b.m_aWhiteRookSquares[0]] == WHITE_ROOK)
        return b.m_aWhiteRookSquares[0];
    return FindFirstSquareOf(b, WHITE_ROOK);
}

// Every white pawn meets a black pawn ahead of it, up to the seventh rank, on
// its own or a neighbouring file.
bool DoesEveryWhitePawnMeetBlackPawn(const TChessboard& b)
{
    for (int w = 0; w < 64; ++w) {
        if (b.m_aBoard[w] != WHITE_PAWN)
            continue;
        bool bMet = false;
        for (int r = SquareRank(w) + 1; r <= 6 && !bMet; ++r)
            for (int f = SquareFile(w) - 1; f <= SquareFile(w) + 1 && !bMet; ++f)
                bMet = HoldsBlackPawn(b, f, r);
        if (!bMet)
            return false;
    }
    return true;
}

// Something on the black pawn's way down at q stops it.
bool StopsPawnAt(const TChessboard& b, int q)
{
    const BYTE man = b.m_aBoard[q];
    if (man != PIECE_EMPTY && !IsBlackPawnByte(man) && man != WHITE_KING)
        return true;
    const int f = SquareFile(q), r = SquareRank(q);
    if (HoldsWhitePawn(b, f - 1, r) || HoldsWhitePawn(b, f + 1, r))
        return true;
    BYTE attacker = 0;
    return b.FindUnpinnedWhiteAttackerExceptKing(f, r, &attacker);
}

// A black bishop or queen diagonally next to i, a rook or queen beside, below
// or above it, or a knight a jump away.
bool IsGuardedByBlackPiece(const TChessboard& b, int i)
{
    const int f = SquareFile(i);
    if (b.m_nBlackQueens + b.m_nBlackBishops > 0) {
        const auto diagonal = [&](int s) { return (b.m_aBoard[s] & 0x84) == 0x84; };
        if (f > 0 && (diagonal(i + 7) || diagonal(i - 9)))
            return true;
        if (f < 7 && (diagonal(i + 9) || diagonal(i - 7)))
            return true;
    }
    if (b.m_nBlackQueens + b.m_nBlackRooks > 0) {
        const auto straight = [&](int s) { return (b.m_aBoard[s] & 0x88) == 0x88; };
        if ((f > 0 && straight(i - 1)) || (f < 7 && straight(i + 1)) || straight(i - 8) || straight(i + 8))
            return true;
    }
    for (const auto& j : kKnightJumpSteps) {
        const int jf = f + j[0], jr = SquareRank(i) + j[1];
        if (OnBoard(jf, jr) && b.m_aBoard[MakeSquare(jf, jr)] == BLACK_KNIGHT)
            return true;
    }
    return false;
}

} // namespace

void CollectPawnsToStop(const TChessboard& board, const TSquareList24& source, TSquareList24& stop)
{
    for (const BYTE s : source)
        if (s < 64 && IsBlackPawnByte(board.m_aBoard[s]))
            stop.AddUnique(s);
    for (int x = 0; x < 64; ++x)
        if (IsBlackPawnByte(board.m_aBoard[x]) && !source.Contains(static_cast<BYTE>(x)) &&
            !HasWhitePawnBelow(board, SquareFile(x), SquareRank(x)))
            stop.AddUnique(static_cast<BYTE>(x));
}

int FindFileBetweenRookPawns(const TChessboard& board, const TSquareList24& running)
{
    if (board.m_nWhiteRooks != 1 || running.Count() < 2)
        return 0;
    if (board.m_nBlackQueens + board.m_nBlackRooks + board.m_nBlackBishops + board.m_nBlackKnights != 0 ||
        board.m_nWhiteKnights + board.m_nWhiteBishops + board.m_nWhiteQueens != 0)
        return 0;
    const int rook = FindWhiteRook(board);
    if (rook < 0 || SquareRank(rook) != 0 || !DoesEveryWhitePawnMeetBlackPawn(board))
        return 0;
    // The files of the last two entries on the first two ranks, as the
    // running value keeps them: one byte each, file + 1.
    WORD v = 0;
    for (const BYTE e : running)
        if (e < 16)
            v = static_cast<WORD>(v * 256 + 1 + SquareFile(e));
    if (v <= 8)
        return 0;
    const int d = (v & 0xFF) - 1, e = (v >> 8) - 1;
    if (std::abs(d - e) != 4)
        return 0;
    for (const BYTE s : running) {
        const int r = SquareRank(s), f = SquareFile(s);
        if ((r == 0 || r == 2 || r == 3) && (std::abs(f - d) == 1 || std::abs(f - e) == 1))
            return 0;
    }
    return (d + e) / 2;
}

void ClassifyUndefendedBlackPawns(const TChessboard& board, TSquareList24& stopped, TSquareList24& free)
{
    for (int x = 0; x < 64; ++x) {
        if (!IsBlackPawnByte(board.m_aBoard[x]) || board.IsSquareAttackedByBlack(SquareFile(x), SquareRank(x)))
            continue;
        bool bStopped = false;
        for (int q = x - 8; q >= 0 && !bStopped; q -= 8)
            bStopped = StopsPawnAt(board, q);
        (bStopped ? stopped : free).AddUnique(static_cast<BYTE>(x));
    }
}

bool IsPawnChainBehindGuarded(const TChessboard& board, int square)
{
    for (int i = square + 8; i < 56 && IsBlackPawnByte(board.m_aBoard[i]); i += 8)
        if (IsGuardedByBlackPiece(board, i))
            return true;
    return false;
}

void CollectPawnsBlockingPassers(const TChessboard& board, TSquareList24& out)
{
    out.Clear();
    for (int x = 16; x < 64; ++x) {
        if (!IsBlackPawnByte(board.m_aBoard[x]))
            continue;
        int w = -1;
        if (board.m_aBoard[x - 8] == WHITE_PAWN)
            w = x - 8;
        else if (board.m_aBoard[x - 8] == PIECE_EMPTY && board.m_aBoard[x - 16] == WHITE_PAWN)
            w = x - 16;
        if (w >= 0 && !board.IsSquareAttackedByBlack(SquareFile(x), SquareRank(x)) && IsWhitePawnPassedWithout(board, w, x))
            out.AddUnique(static_cast<BYTE>(x));
    }
}

bool IsWhitePawnPassedWithout(const TChessboard& board, int w, int x)
{
    // The man on x reads as taken off; nothing on the board changes.
    const auto man = [&](int file, int rank) {
        const int s = MakeSquare(file, rank);
        return s == x ? BYTE{PIECE_EMPTY} : board.m_aBoard[s];
    };
    const int f = SquareFile(w);
    for (int r = SquareRank(w) + 1; r <= 6; ++r) {
        const BYTE ahead = man(f, r);
        if (ahead == WHITE_PAWN || IsBlackPawnByte(ahead))
            return false;
        for (const int side : {f - 1, f + 1})
            if (side >= 0 && side < 8 && IsBlackPawnByte(man(side, r)))
                return false;
    }
    return true;
}
