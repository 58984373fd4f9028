// Null-move probes and the black reply tests built on them (members declared
// in board/chessboard.h). Every reply or pass is played on a copy in the
// context's child slot; the probed position is never changed.
#include "engine/search/probes/null_move_probes.h"

#include "board/attack_lists.h"
#include "board/black_mobility.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/capture_safety.h"
#include "board/locked_positions.h"
#include "board/small_patterns.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// The per-ply result word of the search context at the position's plies left,
// which a null move resets as every make-move does.
void ClearPlyResultWord(const TChessboard& b)
{
    if (b.m_pSearchContext != nullptr && b.m_shPliesLeft < TSearchContextBlock::kPlies)
        b.m_pSearchContext->m_plyMoves.SetRepetitionWord(b.m_shPliesLeft, 0);
}

template <bool StrictSafety>
bool HasQualifyingBlackMove(const TChessboard& position, int square, bool bCapturesOnly)
{
    if (!HasChildSlot(position) || square < 0 || square > 63 || !IsBlackPiece(position.m_aBoard[square]))
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = position.GenerateBlackPieceMoves(square, moves);
    const bool bPawn = PieceType(position.m_aBoard[square]) == TYPE_PAWN;
    for (BYTE i = 0; i < count; ++i) {
        TMove& move = moves[i];
        if (bCapturesOnly && position.m_aBoard[move.to] == PIECE_EMPTY &&
            !(bPawn && SquareFile(move.from) != SquareFile(move.to)))
            continue;
        TChessboard* child = PrepareChildSlot(position);
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return true;
        if constexpr (StrictSafety) {
            if (IsLastMovedPieceCapturable(*child) || IsCapturableBlackQueenOnLastFromDiagonal(*child))
                continue;
        }
        if (!IsMateInOne(*child))
            return true;
    }
    return false;
}


} // namespace

bool IsMateInOneThreat(TChessboard& board)
{
    if (board.m_chBlackKingChecker != NO_CHECKER)
        return false;
    TChessboard* pass = MakeBlackPassOnChildCopy(board);
    return pass != nullptr && IsMateInOne(*pass);
}

bool IsMateThreatAfterBlackPass(TChessboard& board)
{
    if (board.m_chBlackKingChecker != NO_CHECKER)
        return false;
    TChessboard* pass = MakeBlackPassOnChildCopy(board);
    if (pass == nullptr)
        return false;
    if (IsMateInOne(*pass))
        return true;
    const WORD plies = pass->m_shPliesLeft;
    if (plies <= 1)
        return false;
    if (plies <= 3)
        return IsMateInTwo(*pass);
    // A deeper position asks only for the mate in two, on a copy cut to 3 plies
    // that hangs below the probed position.
    TChessboard* cut = board.m_pSearchContext->ChildSlot(plies);
    if (cut != pass)
        *cut = *pass;
    cut->m_shPliesLeft = 3;
    cut->m_pParent = &board;
    return IsMateInTwo(*cut);
}

bool HasBlackLegalMove(TChessboard& board)
{
    if (board.IsWhiteToMove()) {
        TChessboard* pass = MakeWhitePassOnChildCopy(board);
        // The copy has Black to move, so this does not recurse further.
        return pass != nullptr && HasBlackLegalMove(*pass);
    }
    if (board.m_LastMove.IsNull() && board.m_pParent != nullptr && board.m_pParent->m_chWhiteKingChecker != NO_CHECKER) {
        // White passed while in check: taking the king counts as a reply.
        const int checker = board.m_pParent->m_chWhiteKingChecker;
        // A double check (64) names no checker square: both checkers then need a legal move like any man.
        if (checker >= 0 && checker < 64 && IsBlackPiece(board.m_aBoard[checker]))
            return true;
        for (int square = 0; square < 64; ++square) {
            if (!IsBlackPiece(board.m_aBoard[square]))
                continue;
            TMove moves[kMaxMovesPerMan];
            const BYTE count = board.GenerateBlackPieceMoves(square, moves);
            if (board.FilterLegalBlackMoves(moves, count) != 0)
                return true;
        }
        return false;
    }
    for (int square = 0; square < 64; ++square)
        if (IsBlackPiece(board.m_aBoard[square]) && CanBlackPieceMoveSafely(board, square, false))
            return true;
    return false;
}

bool CanBlackPieceMoveSafely(const TChessboard& board, int square, bool bCapturesOnly)
{
    return HasQualifyingBlackMove<true>(board, square, bCapturesOnly);
}

bool CanBlackPieceAvoidMateInOne(const TChessboard& board, int square, bool bCapturesOnly)
{
    return HasQualifyingBlackMove<false>(board, square, bCapturesOnly);
}

BYTE ClassifyBlackRepliesAgainstMateInOne(TChessboard& board, TMove& out)
{
    if (!HasChildSlot(board))
        return 0;
    int avoiding = 0;
    const TReplyWalkOutcome outcome = ForEachBlackReply(board, [&](TChessboard& child, TMove& reply) {
        if (IsMateInOne(child))
            return true;
        out = reply;
        return ++avoiding < 2;
    });
    if (!IsUnrefuted(outcome))
        return 0;
    if (avoiding == 1)
        return 1;
    return LeavesNoEscape(outcome, board) ? 2 : 0;
}

bool DoAllBlackRepliesAllowMateOrSafeQueen(TChessboard& board)
{
    if (!HasChildSlot(board))
        return false;
    return AreAllRepliesAnswered(board, [](TChessboard& child) { return CanWhiteForceSafeQueenPromotion(child); });
}

bool CanWhiteForceSafeQueenPromotion(TChessboard& board)
{
    if (IsMateInOne(board))
        return true;
    if (!HasChildSlot(board))
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(board, moves);
    return ForEachWhiteMove(board, moves, count, [&board](TChessboard& child, TMove& move) {
        const int to = move.to;
        if (move.Promotion() == TYPE_QUEEN && !DoesBlackRecaptureOn(child, to % 8, to / 8))
            return true;
        return board.m_shPliesLeft > 1 && DoAllBlackRepliesAllowMateOrSafeQueen(child);
    }) == TWhiteWalkOutcome::Found;
}

bool IsLastMovedBlackPieceProtectedFromKing(const TChessboard& board)
{
    if (board.m_pSearchContext != nullptr && board.m_pSearchContext->m_heuristicParams.PromotedStrict())
        return true;
    const int s = board.m_LastMove.to;
    if (board.m_pParent == nullptr || s >= 64)
        return true;
    // Only a capture of a white man frozen by a pin matters here.
    const BYTE taken = board.m_pParent->m_aBoard[s];
    if (!(taken & COLOR_WHITE) || !board.m_pParent->IsWhitePieceFrozenByPin(SquareFile(s), SquareRank(s)))
        return true;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = board.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(s), SquareRank(s), attackers);
    if (n == 0)
        return true;
    if (n >= 2 || board.m_aBoard[attackers[0] & 63] != WHITE_KING)
        return false;
    // The king alone cannot take a defended man.
    return board.IsSquareAttackedByBlack(SquareFile(s), SquareRank(s));
}

TMakeMoveResult MakeBlackNullMoveInPlace(TChessboard& board)
{
    const int k = board.BlackKingSquare();
    if (board.m_pParent == nullptr || k < 0 || board.m_shPliesLeft == 0 || board.m_pParent->m_chBlackKingChecker >= 0)
        return BLACK_MOVE_REFUSED;
    board.m_LastMove.from = board.m_LastMove.to = static_cast<BYTE>(k);
    board.m_LastMove.flags = 0;
    --board.m_shPliesLeft;
    ClearPlyResultWord(board);
    board.m_chWhiteKingChecker = board.m_pParent->m_chWhiteKingChecker;
    return BLACK_MOVE_MADE;
}

bool IsMateInOneAfterBlackPass(TChessboard& board)
{
    const int k = board.BlackKingSquare();
    if (board.m_pSearchContext == nullptr || k < 0 || board.m_shPliesLeft == 0 ||
        board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    if (board.m_chBlackKingChecker >= 0) {
        // Black cannot pass out of check, so the unchanged position is probed.
        // A copy in the child slot would keep these plies left and so take that
        // same slot for its own trials, becoming its own parent; a copy here
        // hangs its trials below it in the slot as usual.
        TChessboard copy = board;
        copy.m_pParent = &board;
        return IsMateInOne(copy);
    }
    TChessboard* node = PrepareChildSlot(board);
    --node->m_shPliesLeft;
    node->m_LastMove.from = node->m_LastMove.to = static_cast<BYTE>(k);
    node->m_LastMove.flags = 0;
    ClearPlyResultWord(*node);
    node->m_chWhiteKingChecker = board.m_chWhiteKingChecker;
    return IsMateInOne(*node) != 0;
}
