// After a black check far from the horizon: does White have an answer that
// survives? Each answer is played out one or two plies on the slots below the
// position; Black's mate in two is asked of the colour-reversed position.
#include "board/special_heuristics.h"
#include "board/position_flags.h"
#include "engine/ordering/shared/ordering_moves.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/small_patterns.h"
#include "engine/search/heur_params.h"
#include "engine/ordering/white_answers/white_answer_quick_predicates.h"
#include "engine/ordering/white_answers/white_check_answers.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// The search context's root for the length of a scope: a reversed trial copy
// is its own root, so that its castling rights come from its own squares and
// never from the real line's history.
class TRootSwap {
public:
    TRootSwap(TSearchContext& context, const TChessboard& root) : m_context(context), m_pOld(context.m_placement.Root())
    {
        m_context.m_placement.SetRoot(&root);
    }
    ~TRootSwap() { m_context.m_placement.SetRoot(m_pOld); }
    TRootSwap(const TRootSwap&) = delete;
    TRootSwap& operator=(const TRootSwap&) = delete;

private:
    TSearchContext& m_context;
    const TChessboard* m_pOld;
};

// Calls visit on the position after every legal white move until it answers true.
template <class Visit>
bool AnyLegalWhiteMove(TChessboard& position, Visit&& visit)
{
    TMove moves[kMaxMoves];
    const BYTE count = ordering::GenerateWhiteTrialMoves(position, moves);
    return ForEachWhiteMove(position, moves, count, [&visit](TChessboard& child) { return static_cast<bool>(visit(child)); }) ==
           TWhiteWalkOutcome::Found;
}

// Some black move mates White at once, or ends White's attempt by the
// make-move's own material rules.
bool HasBlackUnparriedCheck(TChessboard& a)
{
    TMove moves[kMaxMoves];
    const BYTE count = ordering::GenerateAllBlackMoves(a, moves);
    // A move that is cut off, or a check White cannot answer.
    return !IsUnrefuted(ForEachBlackReply(a, moves, count, [](TChessboard& child) {
        return child.m_chWhiteKingChecker == NO_CHECKER || CanWhiteAnswerCheck(child);
    }));
}

} // namespace

bool HasWhiteMoveSafeFromUnparriedChecks(TChessboard& board)
{
    return AnyLegalWhiteMove(board, [](TChessboard& a) { return !HasBlackUnparriedCheck(a); });
}

bool HasWhiteMoveFailingQuickMateTest(TChessboard& board)
{
    return AnyLegalWhiteMove(board, [](TChessboard& a) { return !IsBlackMateInTwo(a); });
}

bool IsBlackMateInTwo(TChessboard& board)
{
    // The reversed copy has no history of its own: no parent, and its own root.
    TChessboard copy = board;
    copy.m_pParent = nullptr;
    MirrorBoardSwapColours(copy);
    copy.m_shPliesLeft = 3;
    copy.TryValidatePosition(true);
    copy.m_dwSpecialHeuristics &= ~SH_DONTLETFIGUREUNBLOCK;
    ClearMark(copy, kMarkWrongBishop);
    copy.m_dwHeurParams = ComputeHeurParams(copy);
    TRootSwap root(*board.m_pSearchContext, copy);
    return IsMateInTwo(copy);
}
