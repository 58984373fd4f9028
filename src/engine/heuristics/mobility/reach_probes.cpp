// Reach and single-reply probes of the immobility search (declared in
// engine/heuristics/mobility/reach_probes.h): where one black man can go,
// and whether White has a move after which Black's forced single replies leave
// no useful defence. Every tried move is played on a child in the search
// context's slots; the position itself is never changed.
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_lists.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "problems/chess_problem.h"
#include "engine/heuristics/mobility/reach_probes.h"
#include "engine/heuristics/sea_snake/sea_snake_detection.h"
#include "engine/heuristics/verdict/forced_line_searches.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/register_probing_mates.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// The position Black's man is looked at in: the position itself with Black to
// move; after White's pass; after White's first legal answer to a check.
const TChessboard* BlackToMoveFor(TChessboard& b)
{
    if (!b.IsWhiteToMove())
        return &b;
    if (b.m_chWhiteKingChecker == NO_CHECKER)
        return MakeWhitePassOnChildCopy(b);
    TMove moves[kMaxMoves];
    const BYTE n = b.GenerateWhiteMovesOutOfCheck(moves);
    // The first legal evasion.
    TChessboard* evaded = nullptr;
    ForEachWhiteMove(b, moves, n, [&evaded](TChessboard& child) {
        evaded = &child;
        return true;
    });
    return evaded;
}

// White mates the reply's position (White to move) within the short horizon:
// the reply does not escape.
bool IsReplyCaught(TChessboard& q)
{
    if (q.m_shPliesLeft == 0)
        return false;
    if (IsMateInOne(q))
        return true;
    if (q.m_shPliesLeft > 1) {
        TChessboard* narrow = &q;
        if (q.m_shPliesLeft > 5) {
            narrow = PrepareChildSlot(q);
            narrow->m_shPliesLeft = 5;
            narrow->m_pParent = q.m_pParent;
        }
        if (HasMateInThreeNarrowWithRegisterProbe(*narrow))
            return true;
    }
    return HasMateByChecksWithForcedReplies(q, 7);
}

WORD RepetitionBound(const TChessboard& b) { return b.m_pProblem != nullptr ? b.m_pProblem->m_shStartPlies : 3; }

} // namespace

TSquareList65& CollectBlackPieceReachableSquares(TChessboard& board, TSquareList65& out, int square)
{
    out.Clear();
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || square < 0 || square >= 64)
        return out;
    const TChessboard* b = BlackToMoveFor(board);
    if (b == nullptr || b->m_shPliesLeft == 0 || !IsBlackPiece(b->m_aBoard[square]))
        return out;
    TMove moves[kMaxMovesPerMan];
    const BYTE n = b->GenerateBlackPieceMoves(square, moves);
    ForEachBlackReply(*b, moves, n, [&out](TChessboard&, TMove& m) {
        out.AddUnique(m.to);
        return true;
    }, TCutOffMoves::Judge);
    return out;
}

bool FindWhiteMoveLeavingSingleReply(TChessboard& board, TMove& out)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft <= 1 || !board.IsWhiteToMove())
        return false;
    TMove moves[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(board, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* p1 = PrepareChildSlot(board);
        TMove m = moves[i];
        if (!MakeWhiteMove(*p1, m))
            continue;
        TMove reply{};
        bool success = false;
        if (p1->m_chBlackKingChecker == NO_CHECKER) {
            const BYTE k = FindSingleBlackReplyAvoidingForcedMate(*p1, reply);
            success = k == 2 || (k == 1 && reply.from == p1->BlackKingSquare());
        } else {
            const BYTE k = FindSingleBlackReplyAvoidingShortMate(*p1, reply);
            if (k == 2) {
                success = true;
            } else if (k == 1) {
                TChessboard* d = PrepareChildSlot(*p1);
                if (SettleOwedBlackMoveCuts(*d, MakeBlackMove(*d, reply)) == BLACK_MOVE_REFUSED)
                    continue;
                // A forced line that comes back to an earlier position proves nothing.
                if (WalkToEarlierEqualPosition(*d, RepetitionBound(board)) != 0)
                    continue;
                TMove deeper{};
                success = FindWhiteMoveLeavingSingleReply(*d, deeper);
            }
        }
        if (success) {
            out = moves[i];
            return true;
        }
    }
    return false;
}

BYTE FindSingleBlackReplyAvoidingForcedMate(TChessboard& board, TMove& out)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || board.IsWhiteToMove())
        return 0;
    TMove replies[kMaxMoves + 1];
    const int n = GenerateBlackReplies(board, replies);
    int escapes = 0;
    const TMove* list = replies;
    const TReplyWalkOutcome outcome = ForEachBlackReply(board, list, n, [&](TChessboard& q, TMove&, int i) {
        if (IsReplyCaught(q))
            return true;
        if (++escapes > 1)
            return false;
        out = replies[i];
        return true;
    });
    if (!IsUnrefuted(outcome))
        return 0;
    if (escapes == 1)
        return 1;
    return LeavesNoEscape(outcome, board) ? 2 : 0;
}
