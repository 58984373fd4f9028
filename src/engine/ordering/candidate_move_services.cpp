// Services of the per-move evaluators and the candidate-move preparation.
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/attacks.h"
#include "board/side_moves.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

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

// STAND-IN until the evaluators' rook-target tests are built: the pawn counts
// when Black does not defend it; their side-pawn and between-square tests are
// not asked yet.
BYTE TChessboard::FindRookTargetPawnAbove(int square) const
{
    if (square < 0 || square > 63)
        return 0;
    const int file = SquareFile(square);
    for (int rank = SquareRank(square) + 1; rank < 8; ++rank) {
        const BYTE man = m_aBoard[MakeSquare(file, rank)];
        if (man == PIECE_EMPTY)
            continue;
        if (!IsBlackPawnByte(man) || IsSquareAttackedByBlack(file, rank))
            return 0;
        return static_cast<BYTE>(MakeSquare(file, rank));
    }
    return 0;
}

bool TChessboard::IsPatternMateThreat()
{
    if (m_pSearchContext == nullptr || IsWhiteToMove() || m_chBlackKingChecker != NO_CHECKER ||
        m_shPliesLeft < 2 || m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    TChessboard* passed = PrepareChildSlot(*this);
    return passed->MakeBlackNullMoveInPlace() != 0 && passed->FindMateInOneByPattern();
}

// STAND-IN until the evaluators' pattern-mate reply test is built: a legal
// reply breaks the mate when it takes the threatening man, occupies the
// mating square, or leaves a black man other than the king guarding it; a
// cut-off reply counts as breaking it.
bool TChessboard::HasReplyBreakingPatternMate(int targetSquare, int square)
{
    if (m_pSearchContext == nullptr || IsWhiteToMove() || m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(*this, replies);
    for (int i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(*this);
        TMove reply = replies[i];
        const BYTE made = reply.IsNull() ? after->MakeBlackNullMoveInPlace() : after->MakeBlackMove(reply);
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return true;
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (reply.to == square || reply.to == targetSquare)
            return true;
        if (targetSquare >= 0 && targetSquare < 64 &&
            after->IsSquareAttackedByBlackExceptKing(SquareFile(targetSquare), SquareRank(targetSquare)))
            return true;
    }
    return false;
}
