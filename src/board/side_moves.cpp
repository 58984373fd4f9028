/*
 * Fills caller-supplied buffers with a side's moves. One template serves both colours: a king in
 * check gets the evasion generator alone, otherwise the board is scanned from square 0 and each
 * man's moves are appended. Black's replies build on that list and may add a pass, and the vector
 * versions run the same functions on a full-size buffer and cut it to the count.
 */
#include "board/side_moves.h"

#include "board/position_flags.h"

namespace {

template <bool White>
BYTE GenerateAllMovesInOrder(const TChessboard& position, TMove* out)
{
    if ((White ? position.m_chWhiteKingChecker : position.m_chBlackKingChecker) != NO_CHECKER)
        return White ? position.GenerateWhiteMovesOutOfCheck(out) : position.GenerateBlackMovesOutOfCheck(out);
    const BYTE colour = White ? COLOR_WHITE : COLOR_BLACK;
    BYTE n = 0;
    for (int square = 0; square < 64; ++square) {
        if ((position.m_aBoard[square] & colour) == 0)
            continue;
        if (n + kMaxMovesPerMan > 255)
            break; // never write past the buffer nor the byte count; no real position gets here
        n = static_cast<BYTE>(n + (White ? position.GenerateWhitePieceMoves(square, out + n)
                                         : position.GenerateBlackPieceMoves(square, out + n)));
    }
    return n;
}

} // namespace

BYTE GenerateAllWhiteMovesInOrder(const TChessboard& position, TMove* out) { return GenerateAllMovesInOrder<true>(position, out); }
BYTE GenerateAllBlackMovesInOrder(const TChessboard& position, TMove* out) { return GenerateAllMovesInOrder<false>(position, out); }

int AppendWhiteCapturesInOrder(const TChessboard& position, TMove* out, int count)
{
    for (int s = 0; s < 64 && count + kMaxMovesPerMan <= kMaxMoves; ++s)
        if (IsWhitePiece(position.m_aBoard[s]))
            count += position.GenerateWhitePieceCaptures(s, out + count);
    return count;
}

int GenerateBlackReplies(const TChessboard& position, TMove* replies)
{
    int count = GenerateAllBlackMovesInOrder(position, replies);
    const int king = position.BlackKingSquare();
    // The pass is stored on the king's square, so without a black king there is none; in check a
    // pass would leave the king attacked.
    if (position.m_chBlackKingChecker == NO_CHECKER && IsOneColourPlay(position) && king >= 0) {
        TMove pass;
        pass.from = pass.to = static_cast<BYTE>(king);
        replies[count++] = pass;
    }
    return count;
}

std::vector<TMove> ListAllWhiteMovesInOrder(const TChessboard& position)
{
    std::vector<TMove> moves(kMaxMoves + 1);
    moves.resize(GenerateAllWhiteMovesInOrder(position, moves.data()));
    return moves;
}

std::vector<TMove> ListBlackReplies(const TChessboard& position)
{
    // The extra record leaves room for the pass. The full size must be there beforehand, because
    // the generator writes through a bare pointer.
    std::vector<TMove> moves(kMaxMoves + 1);
    moves.resize(static_cast<std::size_t>(GenerateBlackReplies(position, moves.data())));
    return moves;
}
