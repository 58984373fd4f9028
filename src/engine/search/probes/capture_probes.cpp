// Capture tests that play moves on the search context's child slots (declared in
// engine/search/probes/capture_probes.h).
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/capture_safety.h"
#include "engine/search/probes/white_threat_moves.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

// The verdict rests on the one man that the attacker search reports, not on every black man
// bearing on the square, and the king is left out. With White to move the method passes on a child
// slot and calls itself, so captures are played out in the Black-to-move branch.
bool CanBlackCaptureOnSquareWithoutMateInOne(TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank) || board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 ||
        board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    BYTE attacker = 0;
    if (!board.IsWhiteToMove()) {
        if (!board.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker))
            return false;
        const int target = MakeSquare(file, rank);
        TMove moves[kMaxMovesPerMan];
        const BYTE count = board.GenerateBlackPieceMoves(attacker & 63, moves);
        for (BYTE i = 0; i < count; ++i) {
            if (moves[i].to != target)
                continue;
            TChessboard* child = PrepareChildSlot(board);
            const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, moves[i]));
            // A refused move proves nothing and the loop goes on, while a move that already rules
            // out mate counts without the mate-in-one test.
            if (made == BLACK_MOVE_MATE_IMPOSSIBLE || (made != BLACK_MOVE_REFUSED && !IsMateInOne(*child)))
                return true;
        }
        return false;
    }
    // A side in check cannot pass, so the plain attack test answers here and the mate-in-one
    // condition is not applied.
    if (board.m_chWhiteKingChecker != NO_CHECKER)
        return board.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker);
    // White passes so that Black is to move.
    TChessboard* passed = PrepareChildSlot(board);
    MakeNullMoveForWhite(*passed);
    return CanBlackCaptureOnSquareWithoutMateInOne(*passed, file, rank);
}

BYTE HasBlackUncapturableCheck(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 0;
    if (board.IsWhiteToMove()) {
        if (board.m_chWhiteKingChecker != NO_CHECKER)
            return 1;
        // White passes so that Black is to move.
        TChessboard* passed = PrepareChildSlot(board);
        MakeNullMoveForWhite(*passed);
        return HasBlackUncapturableCheck(*passed);
    }
    TMove moves[kMaxMoves];
    const BYTE count = board.GenerateBlackCheckingMoves(moves);
    // A check White cannot meet by a capture (a cut-off check counts as one).
    return IsUnrefuted(ForEachBlackReply(board, moves, count, [](TChessboard& child, TMove& move) {
        // Returning true means White can meet this check; a false return is what makes the whole
        // method answer 1.
        int checker = child.m_chWhiteKingChecker;
        if (checker == NO_CHECKER)
            return true;
        const int king = child.WhiteKingSquare();
        BYTE man = 0;
        // Against a double check no capture by another white man helps, so just the king's capture
        // of the man that moved is weighed.
        if (checker == DOUBLE_CHECK) {
            checker = move.to;
        } else if (child.FindUnpinnedWhiteAttackerExceptKing(SquareFile(checker), SquareRank(checker), &man)) {
            return true;
        }
        return king >= 0 && KingDistance(checker, king) <= 1 &&
               !child.FindBlackAttackerMarkPinned(SquareFile(checker), SquareRank(checker), &man);
    })) ? 0 : 1;
}

namespace {

// After White's move on the child (Black to move), Black cannot take the man
// that moved, or, in check, cannot end the check by a capture.
bool IsMovedManBeyondCapture(TChessboard& child, int t)
{
    const int king = child.BlackKingSquare();
    const int checker = child.m_chBlackKingChecker;
    if (checker == NO_CHECKER)
        return !CanBlackTakeOnSquare(child, t);
    if (checker == DOUBLE_CHECK) {
        if (king < 0 || KingDistance(king, t) != 1)
            return true;
        // The king is lifted so that it does not shield the square behind it: with a white rook on
        // 4, the king on 28 and the moved man on 36, the rook covers 36 once the king leaves 28.
        // It is put back before returning because the child itself is edited.
        child.m_aBoard[king] = PIECE_EMPTY;
        const bool bGuarded = child.IsSquareAttackedByWhiteScanningLines(SquareFile(t), SquareRank(t));
        child.m_aBoard[king] = BLACK_KING;
        return bGuarded;
    }
    BYTE taker = 0;
    // The checker may be another man than the one that moved, as in a discovered check, so the
    // captures aim at the checker's square and not at t.
    const bool bKingTakes = king >= 0 && KingDistance(king, checker) == 1 &&
                            !child.IsSquareAttackedByWhite(SquareFile(checker), SquareRank(checker));
    return !bKingTakes && !child.FindUnpinnedBlackAttackerExceptKing(SquareFile(checker), SquareRank(checker), &taker) &&
           !CanBlackTakeEnPassant(child, checker);
}

} // namespace

bool CanBlackTakeEnPassant(TChessboard& child, int c)
{
    // Only a double step just played qualifies: for a pawn that went from 12 to 28, the takers
    // stand on 27 or 29 and land on 20.
    if (child.m_aBoard[c] != WHITE_PAWN || child.m_LastMove.to != c || child.m_LastMove.from + 16 != c)
        return false;
    for (const int beside : {c - 1, c + 1}) {
        // The rank comparison stops wrapping at the board edge: for a pawn on 24, square 23 is the
        // next number down but lies at the far end of the rank below.
        if (beside < 0 || beside > 63 || SquareRank(beside) != SquareRank(c) ||
            // Any black pawn, marked or not: a pawn barred from advancing still takes en passant.
            (child.m_aBoard[beside] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
            continue;
        TMove capture{static_cast<BYTE>(beside), static_cast<BYTE>(c - 8), 0, 0};
        if (!child.DoesBlackEnPassantExposeKing(capture))
            return true;
    }
    return false;
}

bool HasWhiteMoveLeavingPieceUncapturable(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    TMove moves[kMaxMoves];
    // Only the collected checks and threats are tried, so false says nothing about White's other
    // moves.
    const BYTE count = CollectWhiteChecksAndThreats(board, 0, moves);
    return ForEachWhiteMove(board, moves, count, [](TChessboard& child, TMove& move) {
        return IsMovedManBeyondCapture(child, move.to);
    }) == TWhiteWalkOutcome::Found;
}
