// Piece queries of the scoring-pass set-up.
#include "engine/ordering/preevaluation/setup_piece_tests.h"

#include "board/attack_scan.h"
#include "board/attacks.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/evaluator/knight_pawn_geometry.h"

namespace {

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
        if (!OnBoard(f + side, r + 1))
            continue;
        const int q = MakeSquare(f + side, r + 1);
        // A pawn that is pinned off the line to the knight's square cannot take there, so it does
        // not count; the pawn on the other side is still looked at.
        if (IsBlackPawnByte(b.m_aBoard[q]) && !attackscan::IsPinnedOffLine<false>(b, q, n))
            return true;
    }
    return false;
}

} // namespace

BYTE FindFirstBlackFigure(const TChessboard& board)
{
    // The kind outranks the square: with a knight on 50 and a rook on 3 the answer is 50. The
    // counts must agree with m_aBoard, because a kind with a positive count is not followed by a
    // try of the next one.
    if (board.m_nBlackBishops > 0)
        return LowestSquareOf(board, BLACK_BISHOP);
    if (board.m_nBlackKnights > 0)
        return LowestSquareOf(board, BLACK_KNIGHT);
    if (board.m_nBlackRooks > 0)
        return LowestSquareOf(board, BLACK_ROOK);
    return LowestSquareOf(board, BLACK_QUEEN);
}

// Looks outward from the white king, first for pawns, then along the eight lines, then at the
// knight jumps, and returns the first hit. In a double check it therefore names just one of the
// two men.
BYTE FindBlackCheckerOfWhiteKing(const TChessboard& board)
{
    const int wk = board.WhiteKingSquare();
    if (wk < 0)
        return NO_SQUARE;
    const int f = SquareFile(wk), r = SquareRank(wk);
    // Black pawns check from one rank above, and none can stand on rank 7, so a king on rank 6 or
    // 7 skips this step.
    if (r < 6)
        for (const int side : {-1, 1})
            if (OnBoard(f + side, r + 1) && IsBlackPawnByte(board.m_aBoard[MakeSquare(f + side, r + 1)]))
                return static_cast<BYTE>(MakeSquare(f + side, r + 1));
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            // Walks from the king to the first man on the line, as only that one can give check
            // along it. From file 4, rank 0 with step (1, 1) the walk passes (5, 1), (6, 2) and
            // (7, 3), and an empty line ends off the board at (8, 4).
            int lf = f + df, lr = r + dr;
            while (OnBoard(lf, lr) && board.m_aBoard[MakeSquare(lf, lr)] == PIECE_EMPTY) {
                lf += df;
                lr += dr;
            }
            if (!OnBoard(lf, lr))
                continue;
            const BYTE man = board.m_aBoard[MakeSquare(lf, lr)];
            const BYTE kind = df != 0 && dr != 0 ? 0x84 : 0x88;
            // Both bits of the mask must be set, 0x84 on a diagonal and 0x88 on a file or rank. A
            // man with only one of them gives no check here, yet still shields the king from
            // whatever stands behind it.
            if ((man & kind) == kind)
                return static_cast<BYTE>(MakeSquare(lf, lr));
        }
    for (const auto& j : kKnightJumpSteps)
        if (OnBoard(f + j[0], r + j[1]) && board.m_aBoard[MakeSquare(f + j[0], r + j[1])] == BLACK_KNIGHT)
            return static_cast<BYTE>(MakeSquare(f + j[0], r + j[1]));
    return NO_SQUARE;
}

BYTE GetWhiteKingCheckerPiece(const TChessboard& board, BYTE& file, BYTE& rank)
{
    const signed char c = board.m_chWhiteKingChecker;
    int square = NO_SQUARE;
    // DOUBLE_CHECK is a marker and not a square, so one checker has to be chosen: the man that
    // moved last, or, on a board without a parent, the one found by the scan.
    if (c == DOUBLE_CHECK)
        square = board.m_pParent != nullptr ? board.m_LastMove.to : FindBlackCheckerOfWhiteKing(board);
    else if (c >= 0 && c < 64)
        square = c;
    // Covers both no check and a scan without a hit. File and rank are then NO_SQUARE and must not
    // be used as board coordinates; the PIECE_EMPTY result tells the caller so.
    if (square < 0 || square >= 64) {
        file = rank = NO_SQUARE;
        return PIECE_EMPTY;
    }
    file = static_cast<BYTE>(SquareFile(square));
    rank = static_cast<BYTE>(SquareRank(square));
    return board.m_aBoard[square];
}

BYTE CountBlackMenAroundSquare(const TChessboard& board, int file, int rank)
{
    BYTE count = 0;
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
    if (bk >= 0 && KingDistance(bk, knight) == 1 && !board.IsSquareAttackedByWhite(f, r))
        return 0;
    if (board.IsSquareAttackedByBlackExceptKing(f, r))
        return 0;
    // 2 is above the 1 of a covered pawn, so it survives only if no pawn gets rated below it.
    BYTE result = 2;
    if (pawn >= 0 && pawn < 64 && IsBlackPawnByte(board.m_aBoard[pawn])) {
        const BYTE v = KnightStopsPawn(knight, pawn);
        if (v == 0)
            return 0;
        result = v;
    }
    for (const TSquareList24* list : {&first, &second})
        for (const BYTE s : *list) {
            // List entries may be outside the board or name a square whose pawn has gone; the
            // range test comes first because it guards the array access.
            if (s >= 64 || !IsBlackPawnByte(board.m_aBoard[s]))
                continue;
            const BYTE v = KnightStopsPawn(knight, s);
            if (v < result) {
                if (v == 0)
                    return 0;
                result = v;
            }
        }
    return result;
}
