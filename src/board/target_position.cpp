// How a position stands to a target position: the men of each colour beyond
// the target's, the pawns a black pawn of the target can reach excused, and
// whether the position counts as the target (declared in
// board/target_position.h).
#include <cstdlib>

#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/pawn_bands.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/target_position.h"

namespace {

bool IsPawnByte(BYTE piece) { return PieceType(piece) == TYPE_PAWN; }

// Material of the target beyond the position's: knights, bishops, rooks, queens.
BYTE ExcessMaterial(int q, int r, int b, int n, int tq, int tr, int tb, int tn)
{
    const auto more = [](int target, int current) { return target > current ? target - current : 0; };
    return static_cast<BYTE>(more(tq, q) + more(tr, r) + more(tb, b) + more(tn, n));
}

// A white pawn differing from the target is excused when a black pawn of the
// target can reach its square: the listed pawns, or without a list the black
// pawns of the position.
bool IsWhitePawnExcused(const TChessboard& board, const TChessboard& target, const TSquareList24& pawns, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (pawns.Count() != 0) {
        for (const BYTE pawn : pawns)
            if (CanTargetBlackPawnReachSquare(target, f, r, pawn))
                return true;
        return false;
    }
    for (int pawn = 0; pawn < 64; ++pawn)
        if ((board.m_aBoard[pawn] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN && CanTargetBlackPawnReachSquare(target, f, r, pawn))
            return true;
    return false;
}

// A black pawn differing from the target is excused by the first listed pawn
// not standing as a black pawn now that can reach its square; each listed pawn
// excuses one square only.
bool IsBlackPawnExcused(const TChessboard& board, const TChessboard& target, const TSquareList24& pawns,
                        bool (&used)[TSquareList24::kCapacity], int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    for (int i = 0; i < pawns.Count(); ++i) {
        const BYTE pawn = pawns[i];
        if (used[i] || pawn >= 64 || (board.m_aBoard[pawn] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN ||
            !CanTargetBlackPawnReachSquare(target, f, r, pawn))
            continue;
        used[i] = true;
        return true;
    }
    return false;
}

} // namespace

bool CanTargetBlackPawnReachSquare(const TChessboard& target, int file, int rank, int pawnSquare)
{
    if (!OnBoard(file, rank) || pawnSquare < 0 || pawnSquare >= 64 || rank >= SquareRank(pawnSquare))
        return false;
    return CanBlackPawnReachSquare(target, file, rank, pawnSquare);
}

BYTE CollectWhiteMenOffTarget(const TChessboard& board, const TChessboard& target, const TSquareList24& pawns, TSquareList24& out)
{
    const BYTE excess = ExcessMaterial(board.m_nWhiteQueens, board.m_nWhiteRooks, board.m_nWhiteBishops, board.m_nWhiteKnights,
                                       target.m_nWhiteQueens, target.m_nWhiteRooks, target.m_nWhiteBishops,
                                       target.m_nWhiteKnights);
    if (excess != 0)
        return excess;
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const int sq = MakeSquare(file, rank);
            const BYTE man = board.m_aBoard[sq];
            if (!IsWhitePiece(man) || man == target.m_aBoard[sq])
                continue;
            if (man != WHITE_PAWN || !IsWhitePawnExcused(board, target, pawns, sq))
                out.AddUnique(static_cast<BYTE>(sq));
        }
    return 0;
}

BYTE CollectBlackMenOffTarget(const TChessboard& board, const TChessboard& target, const TSquareList24& pawns, TSquareList24& out)
{
    const BYTE excess = ExcessMaterial(board.m_nBlackQueens, board.m_nBlackRooks, board.m_nBlackBishops, board.m_nBlackKnights,
                                       target.m_nBlackQueens, target.m_nBlackRooks, target.m_nBlackBishops,
                                       target.m_nBlackKnights);
    if (excess != 0)
        return excess;
    bool used[TSquareList24::kCapacity] = {};
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const int sq = MakeSquare(file, rank);
            const BYTE man = board.m_aBoard[sq];
            if (!IsBlackPiece(man) || man == target.m_aBoard[sq])
                continue;
            if (PieceType(man) != TYPE_PAWN || !IsBlackPawnExcused(board, target, pawns, used, sq))
                out.AddUnique(static_cast<BYTE>(sq));
        }
    return 0;
}

// Every square that differs from the target differs by a pawn only, as the
// pawn list allows; without a list only far from the black king.
bool MatchesTargetPosition(const TChessboard& board, const TChessboard& target, const TSquareList24& pawns)
{
    const bool bListed = pawns.Count() != 0;
    const int king = board.BlackKingSquare();
    for (int sq = 0; sq < 64; ++sq) {
        const BYTE c = board.m_aBoard[sq];
        const BYTE t = target.m_aBoard[sq];
        if (c == t)
            continue;
        if (c != PIECE_EMPTY && !IsPawnByte(c))
            return false;
        if (IsBlackPawnByte(t) && bListed) {
            if (!pawns.Contains(static_cast<BYTE>(sq)))
                return false;
            continue;
        }
        if (!IsBlackPawnByte(t)) {
            if (c == PIECE_EMPTY && (t != WHITE_PAWN || sq == board.m_LastMove.from))
                return false;
            if (c != PIECE_EMPTY && t != PIECE_EMPTY && t != WHITE_PAWN)
                return false;
        }
        if (!bListed && (king < 0 || KingDistance(sq, king) < 3))
            return false;
    }
    return true;
}
