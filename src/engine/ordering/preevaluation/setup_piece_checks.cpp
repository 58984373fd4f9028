// Piece queries of the scoring-pass set-up.
#include "engine/ordering/preevaluation/setup_piece_checks.h"

#include "board/attack_scan.h"
#include "board/attacks.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/evaluator/knight_pawn_geometry.h"

namespace {

// FindFirstSquareOf reports a failed search as a negative number, which a BYTE cannot hold, so it
// is turned into NO_SQUARE here.
BYTE LowestSquareOf(const TChessboard& b, BYTE man)
{
    const int s = FindFirstSquareOf(b, man);
    return s < 0 ? NO_SQUARE : static_cast<BYTE>(s);
}

// A black pawn diagonally above the knight that may take it.
bool CanBlackPawnTakeKnight(const TChessboard& b, int n)
{
    const int f = SquareFile(n), r = SquareRank(n);
    for (const int side : {-1, 1}) {
        // On an edge file one of the two diagonals falls off the board; it has to be dropped
        // before MakeSquare and the board access.
        if (!OnBoard(f + side, r + 1))
            continue;
        const int q = MakeSquare(f + side, r + 1);
        if (IsBlackPawnByte(b.m_aBoard[q]) && !attackscan::IsPinnedOffLine<false>(b, q, n))
            return true;
    }
    return false;
}

} // namespace

BYTE FindFirstBlackFigure(const TChessboard& board)
{
    if (board.m_nBlackBishops > 0)
        return LowestSquareOf(board, BLACK_BISHOP);
    if (board.m_nBlackKnights > 0)
        return LowestSquareOf(board, BLACK_KNIGHT);
    if (board.m_nBlackRooks > 0)
        return LowestSquareOf(board, BLACK_ROOK);
    // The queen needs no count test: she is the last kind tried, and LowestSquareOf already
    // answers NO_SQUARE when the board holds none.
    return LowestSquareOf(board, BLACK_QUEEN);
}

BYTE CountBlackMenAroundSquare(const TChessboard& board, int file, int rank)
{
    BYTE count = 0;
    // The callback answers false even for a black man, so that a hit does not end the walk and the
    // count takes in the remaining neighbours.
    AnyNeighbour(file, rank, [&](int f, int r) {
        count = static_cast<BYTE>(count + (IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]) ? 1 : 0));
        return false;
    });
    return count;
}

BYTE RateKnightAgainstRunningPawns(const TChessboard& board, int knight, int pawn, const TSquareList24& first,
                                   const TSquareList24& second)
{
    const int f = SquareFile(knight), r = SquareRank(knight);
    if (knight < 48 && board.m_nBlackPawns > 0 && CanBlackPawnTakeKnight(board, knight))
        return 0;
    const int bk = board.BlackKingSquare();
    // The king may take only an undefended knight, so White's cover matters here. For the other
    // black men, tested next, an attack alone is enough to give 0.
    if (bk >= 0 && KingDistance(bk, knight) == 1 && !board.IsSquareAttackedByWhite(f, r))
        return 0;
    if (board.IsSquareAttackedByBlackExceptKing(f, r))
        return 0;
    BYTE result = 2;
    if (pawn >= 0 && pawn < 64 && IsBlackPawnByte(board.m_aBoard[pawn])) {
        const BYTE v = KnightStopsPawn(knight, pawn);
        if (v == 0)
            return 0;
        result = v;
    }
    for (const TSquareList24* list : {&first, &second})
        for (const BYTE s : *list) {
            if (s >= 64 || !IsBlackPawnByte(board.m_aBoard[s]))
                continue;
            const BYTE v = KnightStopsPawn(knight, s);
            // The worst pawn decides: with 1 from an earlier pawn, a later 0 makes the answer 0 at
            // once, while another 1 changes nothing.
            if (v < result) {
                if (v == 0)
                    return 0;
                result = v;
            }
        }
    return result;
}
