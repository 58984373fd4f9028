// Capture tests that play moves on the search context's child slots (members
// declared in board/chessboard.h).
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

// Both tests here try Black's moves on child slots of the search context and leave the position
// itself unplayed. With White to move, each first lets White pass on a child slot and then asks
// itself again there, so the real work is in the Black-to-move part.
bool TChessboard::CanBlackCaptureOnSquareWithoutMateInOne(int file, int rank)
{
    if (!OnBoard(file, rank) || m_pSearchContext == nullptr || m_shPliesLeft == 0 ||
        m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    BYTE attacker = 0;
    if (!IsWhiteToMove()) {
        if (!FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker))
            return false;
        const int target = MakeSquare(file, rank);
        TMove moves[kMaxMovesPerMan];
        // Only the one attacker found is tried; its low six bits serve as its square.
        const BYTE count = GenerateBlackPieceMoves(attacker & 63, moves);
        for (BYTE i = 0; i < count; ++i) {
            if (moves[i].to != target)
                continue;
            TChessboard* child = PrepareChildSlot(*this);
            const BYTE made = child->MakeBlackMove(moves[i]);
            // A capture counts when make-move rules the mate out, or when it is legal and leaves
            // White no mate in one.
            if (made == BLACK_MOVE_MATE_IMPOSSIBLE || (made != BLACK_MOVE_REFUSED && !child->IsMateInOne()))
                return true;
        }
        return false;
    }
    // A checked White cannot pass, so here an attacker is enough and no mate test follows.
    if (m_chWhiteKingChecker != NO_CHECKER)
        return FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker);
    // White passes so that Black is to move.
    TChessboard* passed = PrepareChildSlot(*this);
    passed->MakeNullMoveForWhite();
    return passed->CanBlackCaptureOnSquareWithoutMateInOne(file, rank);
}

BYTE TChessboard::HasBlackUncapturableCheck()
{
    if (m_pSearchContext == nullptr || m_shPliesLeft == 0 || m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 0;
    if (IsWhiteToMove()) {
        // Being in check already answers yes, without asking whether the checker can be taken.
        if (m_chWhiteKingChecker != NO_CHECKER)
            return 1;
        // White passes so that Black is to move.
        TChessboard* passed = PrepareChildSlot(*this);
        passed->MakeNullMoveForWhite();
        return passed->HasBlackUncapturableCheck();
    }
    TMove moves[kMaxMoves];
    const BYTE count = GenerateBlackCheckingMoves(moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(*this);
        TMove move = moves[i];
        const BYTE made = child->MakeBlackMove(move);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return 1;
        int checker = child->m_chWhiteKingChecker;
        if (checker == NO_CHECKER)
            continue;
        const int king = child->WhiteKingSquare();
        BYTE man = 0;
        if (checker == DOUBLE_CHECK) {
            // No single capture by another man ends a double check, so only the king's capture of
            // the moved man is tested.
            checker = move.to;
        } else if (child->FindUnpinnedWhiteAttackerExceptKing(SquareFile(checker), SquareRank(checker), &man)) {
            continue;
        }
        // Only the king could still take the checker: from e1 it never reaches one on e8 (distance
        // 7), and one on e2 (distance 1) only when no black man guards it.
        if (king < 0 || KingDistance(checker, king) > 1 ||
            child->FindBlackAttackerMarkPinned(SquareFile(checker), SquareRank(checker), &man))
            return 1;
    }
    return 0;
}
