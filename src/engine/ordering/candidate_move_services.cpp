// Services of the per-move evaluators and the candidate-move preparation.
#include "board/chessboard.h"
#include "board/move_list.h"
#include "engine/search/search_context.h"

// STAND-IN until the candidate-move preparation's services are built: answers
// that the man does not bear on the king field, so the bishop diagonals stay open.
bool TChessboard::DoesWhitePieceBearOnKingField(int, int) const
{
    return false;
}

// STAND-IN until the per-move evaluators' services are built: every legal black
// reply (none: true only when mated) leaves White the win of the rook one level shallower.
bool TChessboard::DoAllBlackRepliesLeadToGoal(WORD depth)
{
    if (m_pSearchContext == nullptr || depth < 2)
        return false;
    TMove moves[kMaxMoves];
    BYTE n = 0;
    if (m_chBlackKingChecker != NO_CHECKER)
        n = GenerateBlackMovesOutOfCheck(moves);
    else
        for (int s = 0; s < 64 && n + kMaxMovesPerMan <= kMaxMoves; ++s)
            if (IsBlackPiece(m_aBoard[s]))
                n = static_cast<BYTE>(n + GenerateBlackPieceMoves(s, moves + n));
    n = FilterLegalBlackMoves(moves, n);
    if (n == 0)
        return m_chBlackKingChecker != NO_CHECKER;
    for (int i = 0; i < n; ++i) {
        TChessboard* after = PrepareChildSlot(*this);
        TMove move = moves[i];
        if (after->MakeBlackMoveNoCutoff(move, true) == 0)
            continue;
        if (!after->CanQueenWinBlackRook(static_cast<WORD>(depth - 1)))
            return false;
    }
    return true;
}

// STAND-IN until the check ordering of White's moves is built: keeps the given
// order and count (the make-move skips the illegal ones).
BYTE TChessboard::OrderWhiteMovesByCheck(TMove*, BYTE count)
{
    return count;
}

// STAND-IN until the pawn-race services are built: no black pawn is counted as
// running on the white pawn's file.
bool TChessboard::HasRunningBlackPawnOnPawnFile(int, int)
{
    return false;
}

// STAND-IN until the pawn-race services are built: no white figure is counted as stopping the pawn.
bool TChessboard::CanWhiteFigureStopPawn(int)
{
    return false;
}
