// Short mate tests the pre-evaluation asks of a white move: the heuristic mates
// in three and four (Black's replies filtered by the black-reply ordering),
// whether every black reply runs into one of them, and whether a check drives
// the black king towards the edge into one.
#include "engine/ordering/evaluator/heuristic_short_mates.h"

#include "board/capture_safety.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"

using enum TSearchResult;

namespace {

// Below this many plies at the start of the search the register is neither
// probed nor written.
constexpr WORD kMinRegisterStartPlies = 10;

bool HasUsableDepth(const TChessboard& board)
{
    return board.m_pSearchContext != nullptr && board.m_shPliesLeft != 0 &&
           board.m_shPliesLeft < TSearchContext::kPlyStackSize;
}

// The register's answer for plies: SEARCH_MATE, SEARCH_NO_MATE, or
// SEARCH_UNDECIDED when the search must run.
TSearchResult ProbeRegisterForShortMate(TChessboard& board, WORD plies)
{
    TChessProblem* problem = board.m_pProblem;
    TAggregatedTemporaryChessboardRegister* reg = problem != nullptr ? problem->GetTemporaryRegister() : nullptr;
    if (reg == nullptr || board.m_shPliesAtStart < kMinRegisterStartPlies || !AgreesWithRegisterKey(board))
        return SEARCH_UNDECIDED;
    TRegisterVerdict known;
    {
        const TOneColourMarkerGuard marker(board);
        known = reg->Find(plies, board, board.m_dwSpecialHeuristics, board.m_dwHeurParams);
    }
    if (known == REGISTER_MATE)
        return SEARCH_MATE;
    if (known == REGISTER_NO_MATE || (known == REGISTER_DOUBTFUL && board.m_byPassMode < 2))
        return SEARCH_NO_MATE;
    return SEARCH_UNDECIDED;
}

// The quick test after a reply: mate in one with one ply left, in two with
// three, and in two on a copy with three plies when more are left.
bool IsQuickMateAfterReply(TChessboard& board) { return HasUsableDepth(board) && DoesWhiteMateWithinMoves(board, 2); }

// Every reply the ordering keeps after White's move is answered by the test;
// false also when the ordering cuts the search (bCut set).
template <class ReplyTest>
bool DoKeptRepliesLose(TChessboard& afterWhite, ReplyTest&& test, bool& bCut)
{
    TMove replies[kMaxMoves + 1];
    const int generated = GenerateBlackReplies(afterWhite, replies);
    const int kept = SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Reduced>(afterWhite, generated, replies);
    if (kept < 0) {
        bCut = true;
        return false;
    }
    return AreRepliesAnswered(afterWhite, replies, kept, [&test](TChessboard& reply) { return test(reply); });
}

// White mates within Plies plies against the kept replies; the caller has
// checked that at least that many plies are left.
template <WORD Plies, class ReplyTest>
bool SearchHeuristicMate(TChessboard& board, ReplyTest&& test)
{
    const TSearchResult known = ProbeRegisterForShortMate(board, Plies);
    if (known != SEARCH_UNDECIDED)
        return known == SEARCH_MATE;
    TMove moves[kMaxMoves + 1];
    const int count = GenerateAllWhiteMovesInOrder(board, moves);
    bool bCut = false;
    if (ForEachWhiteMove(board, moves, count, [&](TChessboard& child) { return DoKeptRepliesLose(child, test, bCut); }) ==
        TWhiteWalkOutcome::Found) {
        shortmates::StoreVerdict(board, Plies, true);
        return true;
    }
    if (!bCut)
        shortmates::StoreVerdict(board, Plies, false);
    return false;
}

} // namespace

bool IsMateInThreeHeuristic(TChessboard& board)
{
    if (!HasUsableDepth(board))
        return false;
    if (board.m_shPliesLeft < 5)
        return IsQuickMateAfterReply(board);
    return SearchHeuristicMate<5>(board, [](TChessboard& reply) { return IsQuickMateAfterReply(reply); });
}

bool IsMateInFourHeuristic(TChessboard& board)
{
    if (!HasUsableDepth(board))
        return false;
    if (board.m_shPliesLeft < 7)
        return IsMateInThreeHeuristic(board);
    return SearchHeuristicMate<7>(board, [](TChessboard& reply) { return IsMateInThreeHeuristic(reply); });
}

bool DoAllBlackRepliesAllowMateInThree(TChessboard& board)
{
    if (!HasUsableDepth(board) || board.IsWhiteToMove())
        return false;
    return IsUnrefuted(ForEachBlackReply(board, [](TChessboard& reply) {
        return reply.m_shPliesLeft != 0 && (IsMateInOne(reply) || IsQuickMateAfterReply(reply) || IsMateInThreeHeuristic(reply));
    }));
}

bool DoesCheckDriveBlackKingToEdge(TChessboard& board)
{
    const int checker = board.m_chBlackKingChecker;
    const int king = board.BlackKingSquare();
    if (!HasUsableDepth(board) || checker == NO_CHECKER || king < 0)
        return false;
    if (checker != DOUBLE_CHECK && checker >= 0 && checker < 64 && CanBlackTakeOnSquare(board, checker))
        return false;
    TMove answers[kMaxMoves];
    const BYTE count = board.FilterLegalBlackMoves(answers, board.GenerateBlackMovesOutOfCheck(answers));
    const int edge = KingEdgeDistance(SquareFile(king), SquareRank(king));
    for (int i = 0; i < count; ++i) {
        if (answers[i].from != king)
            return false;
        if (KingEdgeDistance(SquareFile(answers[i].to), SquareRank(answers[i].to)) < edge)
            continue;
        TChessboard* reply = PrepareChildSlot(board);
        const BYTE made = SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, answers[i]));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made != BLACK_MOVE_MADE || !IsMateInFourHeuristic(*reply))
            return false;
    }
    return true;
}
