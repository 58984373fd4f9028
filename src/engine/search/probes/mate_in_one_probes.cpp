// Small probes the searches run around a node: does every black reply allow a
// mate in one, a cheap ordering of White's candidates by one trial move each,
// and the bounded mate search run at growing bounds.
#include <algorithm>
#include <cstdlib>

#include "board/capture_values.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/verification_search.h"

namespace {

// Replies held by the probes: every black move plus the one-colour pass.
constexpr int kMaxProbeReplies = 248;

// Black's replies in the order the probes try them: every man in square order
// (and the pass under a one-colour restriction), or the answers to a check.
int GenerateProbeReplies(const TChessboard& position, TMove* replies)
{
    TMove buffer[kMaxMoves + 1];
    const int count = std::min(GenerateBlackReplies(position, buffer), kMaxProbeReplies);
    std::copy(buffer, buffer + count, replies);
    return count;
}

bool AllRepliesAllowMateInOne(TChessboard& position)
{
    TMove replies[kMaxProbeReplies];
    const int count = GenerateProbeReplies(position, replies);
    return AreRepliesAnswered(position, replies, count, [](TChessboard& reply) { return IsMateInOne(reply); });
}

// Can Black take the white man that has just arrived on `to` (Black to move)?
bool CanBlackTakeArrivedMan(TChessboard& position, int to)
{
    const int king = position.BlackKingSquare();
    const int file = SquareFile(to);
    const int rank = SquareRank(to);
    const signed char checker = position.m_chBlackKingChecker;
    if (checker == NO_CHECKER || checker == to) {
        if (king >= 0 && IsNextTo(king, to) && !position.IsSquareAttackedByWhite(file, rank))
            return true;
        BYTE attacker = 0;
        return position.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker);
    }
    // Another man gives check: only the king can take, and only a man White
    // does not cover once the king has left its square.
    if (king < 0 || !IsNextTo(king, to))
        return false;
    const BYTE kingByte = position.m_aBoard[king];
    position.m_aBoard[king] = PIECE_EMPTY;
    const bool bCovered = position.IsSquareAttackedByWhiteScanningLines(file, rank);
    position.m_aBoard[king] = kingByte;
    return !bCovered;
}

// The depth the verification search runs at for a bound: below the plies
// left, since every move it makes needs a ply left below it; 0 when the
// position leaves no room for it (one ply left or none).
WORD VerificationDepthForBound(const TChessboard& position, WORD bound)
{
    if (position.m_shPliesLeft <= 1)
        return 0;
    return std::clamp<WORD>(bound, 1, static_cast<WORD>(position.m_shPliesLeft - 1));
}

// The verification search's answer where it cannot run: with one ply left
// only a mate in one leaves Black no escape; with none Black escapes.
BYTE AnswerWithoutVerificationDepth(TChessboard& position)
{
    return position.m_shPliesLeft == 1 && IsMateInOne(position) ? VERIFY_NO_ESCAPE : VERIFY_ESCAPE;
}

} // namespace

bool DoAllBlackMovesAllowMateInOne(TChessboard& board) { return AllRepliesAllowMateInOne(board); }

// The searches over precalculated data keep their own copy of the routine.
bool DoAllBlackMovesAllowMateInOneInRegisterSearch(TChessboard& board) { return AllRepliesAllowMateInOne(board); }

BYTE PreScoreAndSortWhiteMoves(TChessboard& board, BYTE count, TMove* moves)
{
    if (count == 0)
        return 0;
    BYTE legal = 0;
    for (int i = 0; i < count; ++i) {
        TMove& move = moves[i];
        TChessboard* child = PrepareChildSlot(board);
        TMove trial = move;
        if (!MakeWhiteMove(*child, trial)) {
            move.key = 127;
            continue;
        }
        ++legal;
        int key = 0;
        if (child->m_chBlackKingChecker != NO_CHECKER)
            key = -8;
        else if (IsMateInOneAfterBlackPass(*child))
            key = -4;
        const int to = move.to;
        if (move.Promotion() == TYPE_QUEEN) {
            if (!CanBlackTakeArrivedMan(*child, to))
                key -= 4;
        } else if (child->m_aBoard[to] >= WHITE_BISHOP && IsWhitePiece(child->m_aBoard[to])) {
            if (CanBlackTakeArrivedMan(*child, to))
                key += 2;
        }
        if (GetBestBlackPromotionGain(*child) != 0)
            key += 4;
        move.key = static_cast<signed char>(key);
    }
    std::sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.key < b.key; });
    return legal;
}

BYTE SearchMateWithIncreasingDepth(TChessboard& board, WORD firstBound, WORD lastBound, bool bSkipWhenMateInOne)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr || ctx->m_quickerMateState.QuickerMateNesting() != 0)
        return 0;
    // More plies than the context's ply stack holds: no search can run, and
    // nothing is known, so the position counts as doubtful.
    if (board.m_shPliesLeft >= TSearchContext::kPlies)
        return VERIFY_DOUBTFUL;
    if (bSkipWhenMateInOne && IsMateInOne(board))
        return 0;
    ctx->m_nesting.EnterDeepening(&board);
    BYTE result = 0;
    WORD searchedDepth = 0;
    for (unsigned bound = firstBound; bound <= lastBound; bound += 2) {
        if (bound == 6) {
            bool bQuick;
            if (board.m_shPliesLeft <= 1) {
                bQuick = IsMateInOne(board);
            } else if (board.m_shPliesLeft <= 3) {
                bQuick = IsMateInTwo(board);
            } else {
                // A copy of its own: the child slots stay free for the test's moves.
                TChessboard copy = board;
                copy.m_shPliesLeft = 3;
                bQuick = IsMateInTwo(copy);
            }
            // A mate in two leaves Black no escape at this bound or any
            // deeper one: the deepening ends with the verdict 0 (no escape),
            // which every caller reads as the mate it is.
            if (bQuick)
                break;
        }
        // A bound at or above the plies left searches the depth below them,
        // which an earlier bound may already have answered with 0.
        const WORD depth = VerificationDepthForBound(board, static_cast<WORD>(bound));
        if (depth != 0 && depth == searchedDepth)
            continue;
        searchedDepth = depth;
        const BYTE r = depth != 0 ? FindWhiteMateWithinDepth(board, depth) : AnswerWithoutVerificationDepth(board);
        if (r != 0) {
            result = r;
            break;
        }
    }
    ctx->m_nesting.LeaveDeepening();
    return result;
}
