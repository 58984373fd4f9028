// Move lists of the ordering's short look-ahead searches: every man's
// pseudo-legal moves of one side in square order, or the moves out of check;
// the make-move routines drop the illegal ones.
#pragma once

#include "board/move_list.h"
#include "board/position_flags.h"

namespace ordering {

// White's moves: out of check when in check, else every white man's moves.
inline BYTE GenerateWhiteTrialMoves(const TChessboard& b, TMove* out)
{
    if (b.m_chWhiteKingChecker != NO_CHECKER)
        return b.GenerateWhiteMovesOutOfCheck(out);
    int count = 0;
    for (int s = 0; s < 64 && count < kMaxMoves - 32; ++s)
        if (IsWhitePiece(b.m_aBoard[s]))
            count += b.GenerateWhitePieceMoves(s, out + count);
    return static_cast<BYTE>(count);
}

// Black's moves by scanning the board, king with castling.
inline BYTE GenerateAllBlackMoves(const TChessboard& b, TMove* out)
{
    int count = 0;
    for (int s = 0; s < 64 && count < kMaxMoves - 32; ++s)
        if (IsBlackPiece(b.m_aBoard[s]))
            count += b.GenerateBlackPieceMoves(s, out + count);
    return static_cast<BYTE>(count);
}

// Black's moves: out of check when in check, else every black man's moves
// and, in one-colour play, the pass (from and to the black king's square).
inline BYTE GenerateBlackTrialMoves(const TChessboard& b, TMove* out)
{
    if (b.m_chBlackKingChecker != NO_CHECKER)
        return b.GenerateBlackMovesOutOfCheck(out);
    BYTE count = GenerateAllBlackMoves(b, out);
    if (IsOneColourPlay(b) && count < kMaxCountedMoves) {
        const BYTE k = static_cast<BYTE>(b.BlackKingSquare());
        out[count++] = TMove{k, k, 0, 0};
    }
    return count;
}

} // namespace ordering
