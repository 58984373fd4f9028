// The bounded mate search run at growing bounds (the mate-in-one reply test
// and the ordering of White's candidates by one trial move each stand in
// mate_in_one_replies.cpp and white_move_prescore.cpp).
#include "engine/search/probes/mate_in_one_probes.h"

#include <algorithm>

#include "board/chessboard.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/short_mates/verification_search.h"

namespace {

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
