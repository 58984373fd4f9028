// The rook-or-queen line quick test of the quicker-mate nodes.
#include "engine/forcedmate/king_line_quick_test.h"

#include <cstdlib>

#include "board/make_move.h"
#include "board/man_kinds.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/forcedmate/candidate_list.h"
#include "engine/heuristics/auxiliary_searches/auxiliary_pending_services.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// The move lands on a file or rank next to the black king's and changes it.
bool ClosesInOnKingLines(const TMove& move, int kf, int kr)
{
    const int ff = SquareFile(move.from), fr = SquareRank(move.from);
    const int tf = SquareFile(move.to), tr = SquareRank(move.to);
    return (std::abs(tf - kf) <= 1 && tf != ff) || (std::abs(tr - kr) <= 1 && tr != fr);
}

// The moved piece cannot simply be taken on its square.
bool IsDestinationHeld(TChessboard& after, int to, int king)
{
    const int file = SquareFile(to), rank = SquareRank(to);
    const bool bNextToKing = KingDistance(to, king) == 1;
    const int checker = after.m_chBlackKingChecker;
    if (checker != NO_CHECKER && checker != to) {
        // A discovered or double check: the king's square is cleared, so that
        // a guard along a line through it counts.
        if (!bNextToKing)
            return true;
        after.m_aBoard[king] = PIECE_EMPTY;
        const bool bGuarded = after.IsSquareAttackedByWhiteScanningLines(file, rank);
        after.m_aBoard[king] = BLACK_KING;
        return bGuarded;
    }
    if (bNextToKing && !after.IsSquareAttackedByWhite(file, rank))
        return false;
    BYTE attacker = 0;
    return !after.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker);
}

// 1 every legal reply is mated within 9 plies (or Black is mated), 0 a reply
// escapes or is cut off, 2 Black is stalemated.
int AnswerEveryReplyInNinePlies(TChessboard& after)
{
    const TReplyWalkOutcome outcome = ForEachBlackReply(after, [](TChessboard& reply) { return LookForQuickerMateDepth9(reply); });
    if (!IsUnrefuted(outcome))
        return 0;
    return LeavesNoEscape(outcome, after) ? 1 : 2;
}

} // namespace

bool IsMateAfterRookOrQueenMoveToBlackKingLines(TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (board.m_shPliesLeft <= 10 || king < 0)
        return false;
    const int kf = SquareFile(king), kr = SquareRank(king);
    TMove moves[kMaxMoves];
    BYTE n = 0;
    for (int s = 0; s < 64 && n + kMaxMovesPerMan <= kMaxMoves; ++s)
        if (IsWhiteRookOrQueen(board.m_aBoard[s]))
            n = static_cast<BYTE>(n + board.GenerateWhitePieceMoves(s, moves + n));
    for (BYTE i = 0; i < n; ++i) {
        const TMove& move = moves[i];
        const int tf = SquareFile(move.to), tr = SquareRank(move.to);
        if (!ClosesInOnKingLines(move, kf, kr))
            continue;
        if (KingDistance(move.to, king) > 3 && GetObstacleWeightFromBlackKingZone(board, tf, tr) > 2)
            continue;
        if (IsSquareNearBlackKingLines(board, SquareFile(move.from), SquareRank(move.from)))
            continue;
        TChessboard* after = TryWhiteMove(board, move);
        if (after == nullptr || !IsDestinationHeld(*after, move.to, king))
            continue;
        if (after->m_chBlackKingChecker == NO_CHECKER && !IsMateInFourAfterBlackPass(*after))
            continue;
        if (AnswerEveryReplyInNinePlies(*after) == 1)
            return true;
    }
    return false;
}

BYTE GetObstacleWeightFromBlackKingZone(const TChessboard& board, int file, int rank)
{
    const int kf = board.m_byBlackKingFile, kr = board.m_byBlackKingRank;
    const int dx = file - kf, dy = rank - kr;
    if (std::abs(dx) <= 2 && std::abs(dy) <= 2)
        return 0;
    if (std::abs(dx) <= 1)
        return GetPathObstacleWeight(board, file, kr + 2 * Sign(dy), file, rank);
    // Two files from the king the path has no inner square.
    if (std::abs(dx) == 2)
        return 0;
    return GetPathObstacleWeight(board, kf + 2 * Sign(dx), rank, file, rank);
}

bool IsSquareNearBlackKingLines(const TChessboard& board, int file, int rank)
{
    const int kf = board.m_byBlackKingFile, kr = board.m_byBlackKingRank;
    if (std::abs(file - kf) > 1 && std::abs(rank - kr) > 1)
        return false;
    if (std::abs(file - kf) <= 3 && std::abs(rank - kr) <= 3)
        return true;
    return GetObstacleWeightFromBlackKingZone(board, file, rank) <= 2;
}

bool IsMateInFourAfterBlackPass(TChessboard& board)
{
    TChessboard* pass = MakeBlackPassOnChildCopy(board);
    return pass != nullptr && IsMateInFour(*pass);
}
