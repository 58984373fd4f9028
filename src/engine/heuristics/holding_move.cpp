// A white move that holds a blockade against every black reply, and the
// quick forcing-mate search it asks after each reply.
#include "engine/heuristics/holding_move.h"

#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/mate_in_two.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates.h"

namespace {

// Black to move: every legal reply allows White a quick mate; a reply the
// make-move cuts off fails. Stalemate fails, checkmate holds.
bool DoAllRepliesAllowQuickMate(TChessboard& afterWhite)
{
    // With no slot left for a reply nothing can be proved, and that counts as failure.
    if (!HasChildSlot(afterWhite))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(afterWhite, replies);
    bool bLegal = false;
    for (int i = 0; i < count; ++i) {
        // All replies share this one child slot, so a reply's position lasts only until the next
        // pass.
        TChessboard* reply = PrepareChildSlot(afterWhite);
        TMove played = replies[i];
        const BYTE made = MakeBlackMove(*reply, played);
        // A refused move is not a legal reply: it neither fails the test nor sets bLegal.
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if ((made & 0x80) != 0 || !HasChildSlot(*reply))
            return false;
        bLegal = true;
        // The longer search is asked only when there is no mate in one.
        if (!IsMateInOne(*reply) && !IsMateInFour(*reply))
            return false;
    }
    // If any legal reply was seen, all of them passed. If none was, the black king's checker tells
    // checkmate from stalemate.
    return bLegal || afterWhite.m_chBlackKingChecker != NO_CHECKER;
}

} // namespace

// Tries the white moves in generated order and stops at the first that passes, so the order
// decides which one is reported. When the result is 0, the caller's move is left unwritten.
BYTE FindWhiteMoveForcingQuickMate(TChessboard& board, TMove* out)
{
    if (!board.IsWhiteToMove() || !HasChildSlot(board))
        return 0;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(board, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* afterWhite = PrepareChildSlot(board);
        TMove move = moves[i];
        if (!MakeWhiteMove(*afterWhite, move) || !DoAllRepliesAllowQuickMate(*afterWhite))
            continue;
        if (out != nullptr)
            *out = moves[i];
        return 1;
    }
    return 0;
}

bool DoesWhiteMoveHoldAgainstAllReplies(TChessboard& board, int from, int to, int excluded)
{
    // The range is tested on the ints, before the casts: -1 would otherwise become square 255.
    if (from < 0 || from >= 64 || to < 0 || to >= 64 || !board.IsWhiteToMove() || !HasChildSlot(board))
        return false;
    TChessboard* afterWhite = PrepareChildSlot(board);
    TMove move;
    move.from = static_cast<BYTE>(from);
    move.to = static_cast<BYTE>(to);
    if (!MakeWhiteMove(*afterWhite, move) || !HasChildSlot(*afterWhite))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(*afterWhite, replies);
    for (int i = 0; i < count; ++i) {
        const TMove& candidate = replies[i];
        // The man is looked up on the board after White's move, where the replies start.
        if (candidate.from == excluded || PieceType(afterWhite->m_aBoard[candidate.from]) == TYPE_PAWN)
            continue;
        // Worked out before the reply is made but used only after the refusal test, so an illegal
        // capture does not fail the move.
        const bool bCaptures = !candidate.IsNull() && afterWhite->m_aBoard[candidate.to] != PIECE_EMPTY;
        TChessboard* reply = PrepareChildSlot(*afterWhite);
        TMove played = candidate;
        const BYTE made = MakeBlackMove(*reply, played);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if ((made & 0x80) != 0 || bCaptures)
            return false;
        TMove answer;
        // This search needs further slots below the reply; when they run out it returns 0, and the
        // move does not hold.
        if (FindWhiteMoveForcingQuickMate(*reply, &answer) == 0)
            return false;
    }
    // Also reached when there was no reply, or when each was set aside or refused.
    return true;
}
