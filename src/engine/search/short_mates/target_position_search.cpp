// The target-position search of SH_ZUGZWANG: the move ordering toward a stored
// target and the short search that forces it (the position is compared with
// the target by board/target_position.h).
#include <cstdlib>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/pawn_bands.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/target_position.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates/target_position_search.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"
#include "engine/search/short_mates/short_sub_searches.h"

namespace {

constexpr signed char kReachesTarget = static_cast<signed char>(128);

} // namespace

// Moves that reach the target first, then safe checks, safe quiet moves,
// checks and quiet moves onto attacked squares, refused moves last.
void ScoreWhiteMovesTowardTarget(const TChessboard& board, TMove* moves, BYTE count, const TChessboard& target,
                                 const TSquareList24& pawns)
{
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        TMove played = moves[i];
        if (!MakeWhiteMove(*child, played)) {
            moves[i].key = 127;
            continue;
        }
        const int f = SquareFile(moves[i].to);
        const int r = SquareRank(moves[i].to);
        int key = child->IsSquareAttackedByBlack(f, r) && !child->IsSquareAttackedByWhite(f, r) ? 10 : 0;
        if (child->m_chBlackKingChecker != NO_CHECKER)
            key -= 5;
        moves[i].key = MatchesTargetPosition(*child, target, pawns) ? kReachesTarget : static_cast<signed char>(key);
    }
    std::qsort(moves, count, sizeof(TMove), CompareMoveOrderKeySigned);
}

// With one ply left a move counts when it mates, or when the black king can
// no longer move and every black reply allows a short mate.
bool CanForceTargetPosition(const TChessboard& board, WORD plies, const TChessboard& target, const TSquareList24& pawns)
{
    if ((plies & 1) == 0) {
        TMove replies[kMaxMoves + 1];
        const int count = GenerateBlackReplies(board, replies);
        return IsUnrefuted(ForEachBlackReply(board, replies, count, [&](TChessboard& child, TMove& reply) {
            const BYTE before = board.m_aBoard[reply.to];
            const bool bCapture = before != PIECE_EMPTY && reply.from != reply.to;
            if (bCapture)
                return LookForQuickerMateComputedDepth(child);
            return CanForceTargetPosition(child, static_cast<WORD>(plies - 1), target, pawns) ||
                   LookForQuickerMateComputedDepth(child);
        }));
    }
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(board, moves);
    ScoreWhiteMovesTowardTarget(board, moves, count, target, pawns);
    return ForEachWhiteMove(board, moves, count, [&](TChessboard& child) {
        if (MatchesTargetPosition(child, target, pawns))
            return true;
        if (plies != 1)
            return CanForceTargetPosition(child, static_cast<WORD>(plies - 1), target, pawns);
        if (child.m_chBlackKingChecker != NO_CHECKER && !child.CanBlackEscapeCheck())
            return true;
        return child.m_shPliesLeft >= 2 && child.BlackKingSquare() >= 0 &&
               child.CanBlackKingMove(child.m_byBlackKingFile, child.m_byBlackKingRank) == 0 &&
               DoAllBlackRepliesAllowShortMate(child);
    }) == TWhiteWalkOutcome::Found;
}
