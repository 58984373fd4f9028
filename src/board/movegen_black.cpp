/*
 * Writes the pseudo-legal moves of one black man into the caller's buffer and returns their
 * number. GenerateBlackPieceMoves picks the generator from the man's board byte; the sliding men,
 * the knight and the king's steps use the shared walkers in movegen, while castling and pawn moves
 * are worked out here. Each generator starts writing at out, so a caller that joins lists must
 * advance the pointer itself.
 */
#include "board/movegen_black.h"

#include "board/castling_en_passant.h"
#include "board/movegen_steps.h"

BYTE TChessboard::GenerateBlackPieceMoves(int square, TMove* out) const
{
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    switch (m_aBoard[square]) {
    case BLACK_KING: return GenerateBlackKingMoves(file, rank, out);
    case BLACK_PAWN:
    // A marked pawn may not advance straight but still captures.
    case BLACK_PAWN | BLACK_PAWN_NO_PUSH: return GenerateBlackPawnMoves(file, rank, out);
    case BLACK_BISHOP: return GenerateBlackBishopMoves(square, out);
    case BLACK_ROOK: return GenerateBlackRookMoves(square, out);
    case BLACK_KNIGHT: return GenerateBlackKnightMoves(file, rank, out);
    // The diagonal moves go behind the n straight ones; passing out unchanged would overwrite
    // them.
    case BLACK_QUEEN: {
        const BYTE n = GenerateBlackRookMoves(square, out);
        return static_cast<BYTE>(n + GenerateBlackBishopMoves(square, out + n));
    }
    default: return 0;
    }
}

BYTE TChessboard::GenerateBlackRookMoves(int square, TMove* out) const
{
    return movegen::SlideRookLines<false, false>(m_aBoard, square, out);
}

BYTE TChessboard::GenerateBlackBishopMoves(int square, TMove* out) const
{
    return movegen::SlideBishopLines<false, false>(m_aBoard, square, out);
}

BYTE TChessboard::GenerateBlackKnightMoves(int file, int rank, TMove* out) const
{
    BYTE n = 0;
    movegen::Leap<false, false>(m_aBoard, MakeSquare(file, rank), movegen::kKnightTargets, out, n);
    return n;
}

BYTE TChessboard::GenerateBlackKingMoves(int file, int rank, TMove* out) const
{
    const int from = MakeSquare(file, rank);
    BYTE n = 0;
    movegen::Leap<false, false>(m_aBoard, MakeSquare(file, rank), movegen::kKingTargets, out, n);

    if (from != kBlackKingHome)
        return n;
    // Only the king's two-square step is recorded, without the rook's move.
    if (CanCastle<false>(*this, true))
        EmitMove(out, n, kBlackKingHome, kBlackKingHome + 2);
    if (CanCastle<false>(*this, false))
        EmitMove(out, n, kBlackKingHome, kBlackKingHome - 2);
    return n;
}

BYTE TChessboard::GenerateBlackPawnMoves(int file, int rank, TMove* out) const
{
    const int from = MakeSquare(file, rank);
    BYTE n = 0;
    if (rank == 0)
        return 0; // no black pawn stands on the first rank
    // Only straight moves depend on the mark. The double step is tested inside this branch, so the
    // square passed over is known to be empty.
    if (m_aBoard[from - 8] == PIECE_EMPTY && (m_aBoard[from] & BLACK_PAWN_NO_PUSH) == 0) {
        if (rank == 1) {
            EmitPromotions(out, n, from, from - 8);
        } else {
            EmitMove(out, n, from, from - 8);
            if (rank == 6 && m_aBoard[from - 16] == PIECE_EMPTY)
                EmitMove(out, n, from, from - 16);
        }
    }
    for (int df = -1; df <= 1; df += 2) {
        const int f = file + df;
        // Without this test a capture would wrap round the board: from a5 (32), 32 - 8 - 1 = 23 is
        // h3.
        if (f < 0 || f > 7)
            continue;
        // Also the en passant target: from d4 (27) towards the e-file, 27 - 8 + 1 = 20, which is
        // e3.
        const int to = from - 8 + df;
        if (m_aBoard[to] & COLOR_WHITE) {
            if (rank == 1)
                EmitPromotions(out, n, from, to);
            else
                EmitMove(out, n, from, to);
        }
        // En passant: the white pawn beside has just made its double step.
        if (rank == 3 && CanBlackPawnTakeEnPassantTowards(*this, f))
            EmitMove(out, n, from, to);
    }
    return n;
}
