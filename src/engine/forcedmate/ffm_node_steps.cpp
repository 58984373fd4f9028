// The steps of the FindForcedMate node that do not depend on the member.
#include "engine/forcedmate/ffm_node_steps.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "board/material_patterns.h"
#include "board/square_geometry.h"
#include "board/move_list.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/forcedmate/king_line_quick_test.h"
#include "engine/forcedmate/level_candidates.h"
#include "engine/forcedmate/node_predicates.h"
#include "engine/search/heur_params.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/node_hooks.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/reply_ordering_hook.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/solve_run_services.h"

using enum TSearchResult;

namespace ffmnode {

namespace {

// Null for the root and for the position one ply below it, so callers must test the result. From a
// white-to-move node this is the position before White's last move, again with White to move.
const TChessboard* Grandparent(const TChessboard& node)
{
    return node.m_pParent != nullptr ? node.m_pParent->m_pParent : nullptr;
}

int Officers(BYTE queens, BYTE rooks, BYTE bishops, BYTE knights) { return queens + rooks + bishops + knights; }

// White's last move (the parent's) went onto a square that held a queen
// before it.
// Read as "a queen was just taken", as the nodes' quicker-mate rule has it; the level-0 members'
// "made by a queen" is taken for the same test, so one reading serves every member.
bool DidParentMoveTakeQueen(const TChessboard& node)
{
    // The grandparent still holds the board as it was before White's move. Looking up the target
    // square of the parent's m_LastMove there shows what stood on it, which the node's own board
    // no longer can.
    const TChessboard* grandparent = Grandparent(node);
    if (grandparent == nullptr)
        return false;
    return PieceType(grandparent->m_aBoard[node.m_pParent->m_LastMove.to]) == TYPE_QUEEN;
}

// White in check by a black queen that White can take cheaply, or with
// no black guard: the 13-ply test.
bool IsCheckingQueenRule(TChessboard& node)
{
    // The field holds either a square or one of two markers. Both markers must be ruled out before
    // it can index m_aBoard.
    const signed char checker = node.m_chWhiteKingChecker;
    if (checker == NO_CHECKER || checker == DOUBLE_CHECK || node.m_aBoard[checker] != BLACK_QUEEN)
        return false;
    const int q = checker;
    BYTE list[64];
    BYTE n = node.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(q), SquareRank(q), list);
    if ((node.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) != 0)
        KeepOnlyWhiteRookSquares(node, list, n);
    // Tested after the rook filter, because with SH_SWEEPINGWHITEROOK set only rooks count as
    // capturers and the filter may leave none.
    if (n == 0)
        return false;
    const BYTE s = PickCheapestPieceSquare(node, n, list);
    if (s == NO_SQUARE)
        return false;
    // A capturer worth less than 9 settles the rule at once, whether or not Black guards the
    // queen. The steps below deal only with capturers worth 9 or more.
    if (PieceValue(node.m_aBoard[s]) < 9)
        return true;
    // The black king is left out of this search and handled below, because as a guard it counts
    // only against a lone attacker.
    BYTE guard = 0;
    if (node.FindUnpinnedBlackAttackerExceptKing(SquareFile(q), SquareRank(q), &guard))
        return false;
    if (n >= 2)
        return true;
    // With a single attacker, a black king next to the queen could take back. With the queen on
    // f7, a king on g8 (distances 1 and 1) fails the rule, while one on h8 (file distance 2)
    // passes it.
    const bool bKingNext = std::abs(node.m_byBlackKingFile - SquareFile(q)) <= 1 && std::abs(node.m_byBlackKingRank - SquareRank(q)) <= 1;
    return !bKingNext;
}

// The node follows White's first move and Black's reply, which took the
// black king from a corner onto an inner square.
bool IsCornerRule(const TChessboard& node)
{
    // Exactly two plies have been played, for example 15 at the start and 13 left.
    if (node.m_shPliesLeft + 2 != node.m_shPliesAtStart)
        return false;
    const TMove& last = node.m_LastMove;
    if (node.m_aBoard[last.to] != BLACK_KING)
        return false;
    const bool bFromCorner = last.from == 0 || last.from == 7 || last.from == 56 || last.from == 63;
    const int file = SquareFile(last.to);
    const int rank = SquareRank(last.to);
    // From a corner only the diagonal step passes: 63 to 54 lands on file 6, rank 6, while 63 to
    // 62 stays on the edge and fails.
    return bFromCorner && file >= 1 && file <= 6 && rank >= 1 && rank <= 6;
}

} // namespace

// Takes the candidate list handed to this node, if there is one, and marks it as consumed so that
// the nodes searched below build their own lists. Must run before the node recurses. The count and
// the list are read after ConsumeHandOver, so that call has to leave them in place.
THandOver TakeHandOver(TChessboard& node)
{
    THandOver handOver;
    TSearchContext* ctx = node.m_pSearchContext;
    if (ctx == nullptr || ctx->m_handOver.HandOverMode() == 0)
        return handOver;
    ctx->m_handOver.ConsumeHandOver();
    handOver.bSet = true;
    handOver.count = ctx->m_handOver.HandedMoveCount();
    handOver.moves = ctx->m_handOver.HandedMoves();
    // bSet stays true here. The node then works with an empty handed-over list, does not hand off
    // again and is not noted as a node without candidates.
    if (handOver.moves == nullptr)
        handOver.count = 0;
    return handOver;
}

namespace {
// One counter per thread, so counting needs no lock. A reader sees only the nodes entered on its
// own thread, and the count runs on from search to search.
thread_local unsigned long long t_nFFMNodes = 0;
} // namespace

void CountFFMNode() { ++t_nFFMNodes; }

unsigned long long FFMNodesEnteredOnThisThread() { return t_nFFMNodes; }

// Answers a node too shallow for the candidate search with the short mate tests. The depth used is
// the smaller of the plies left and the limit from nMoves.
TSearchResult AnswerShortDepth(TChessboard& node, WORD pliesLimit)
{
    // Only a depth of exactly three plies leaves room for a mate in two.
    if (NodeDepth(node, pliesLimit) != 3)
        return IsMateInOne(node) ? SEARCH_MATE : SEARCH_NO_MATE;
    if (IsMateInOne(node))
        return SEARCH_MATE;
    // The depth of three may come from the plies left or from the move limit. Only in the first
    // case can the node itself be given to IsMateInTwo.
    if (node.m_shPliesLeft == 3)
        return IsMateInTwo(node) ? SEARCH_MATE : SEARCH_NO_MATE;
    // A stand-in for the node with three plies left.
    TChessboard* shortened = node.m_pSearchContext->ChildSlot(node.m_shPliesLeft);
    *shortened = node;
    // With 7 plies left and nMoves 2 the limit is 3, so the copy is searched with 3 plies and the
    // node keeps its 7. The copy lives in a child slot and holds good only until that slot is used
    // again.
    shortened->m_shPliesLeft = 3;
    return IsMateInTwo(*shortened) ? SEARCH_MATE : SEARCH_NO_MATE;
}

// Tells a miss caused by the move limit from a real one, for the log only. With 7 plies left and a
// limit of 3, no mate is logged as SEARCH_FORCING_DEPTH_END; with 3 left and a limit of 5 it stays
// SEARCH_NO_MATE.
TSearchResult ShortDepthLogCode(const TChessboard& node, WORD pliesLimit, TSearchResult result)
{
    return result == SEARCH_NO_MATE && pliesLimit < node.m_shPliesLeft ? SEARCH_FORCING_DEPTH_END : result;
}

// In modes 1 and 2 at least one empty square is needed among the odd (mode 1) or even (mode 2)
// square indices. Without one, both the probe and the store leave the register alone. Other modes
// need no such square.
bool HasRoomForOneColourMarker(const TChessboard& node)
{
    const BYTE mode = OneColourMode(node);
    if (mode != 1 && mode != 2)
        return true;
    for (int sq = mode == 1 ? 1 : 0; sq < 64; sq += 2)
        if (node.m_aBoard[sq] == PIECE_EMPTY)
            return true;
    return false;
}

TRegisterAnswer ProbeFFMRegister(TChessboard& node, WORD pliesLimit, bool bFindForcedMateAtEntry)
{
    // A search that starts with 9 plies (mate in five) or fewer does not ask the register; the
    // first mate length that does is six moves, 11 plies.
    if (node.m_shPliesAtStart <= 9 || node.m_pProblem == nullptr)
        return TRegisterAnswer::Search;
    if (node.m_pParent != nullptr && !AgreesWithRegisterKey(node))
        return TRegisterAnswer::Search;
    if (!HasRoomForOneColourMarker(node))
        return TRegisterAnswer::Search;
    TAggregatedTemporaryChessboardRegister* reg = node.m_pProblem->GetTemporaryRegister();
    if (reg == nullptr)
        return TRegisterAnswer::Search;
    TRegisterVerdict verdict;
    {
        // The marker stands on the board only for the lookup. The inner block ends its life before
        // the verdict is used, so a search that follows sees the plain position.
        TOneColourMarkerGuard marker(node);
        verdict = reg->Find(NodeDepth(node, pliesLimit), node, node.m_dwSpecialHeuristics, node.m_dwHeurParams);
    }
    switch (verdict) {
    case REGISTER_MATE: return TRegisterAnswer::Mate;
    case REGISTER_NO_MATE: return TRegisterAnswer::NoMate;
    // A doubtful entry proves nothing by itself. It ends the node as no mate only in pass modes 0
    // and 1 and when SH_FINDFORCEDMATE was set as the node was entered; otherwise the node is
    // searched.
    case REGISTER_DOUBTFUL:
        return node.m_byPassMode < 2 && bFindForcedMateAtEntry ? TRegisterAnswer::NoMate : TRegisterAnswer::Search;
    default: return TRegisterAnswer::Search;
    }
}

// Finds out whether the line repeats at this node (byTwo) or two plies higher (byOne). At most one
// of the two is set, and ChooseDepthNineTest answers either with its 13-ply test, so nodes with
// fewer than 13 plies left get neither.
TEscalation ComputeEscalation(const TChessboard& node)
{
    TEscalation escalation;
    const WORD p = node.m_shPliesLeft;
    if (p < 13)
        return escalation;
    escalation.byTwo = IsRepetitionExceptCapturedBlackPawn(node);
    // The older position is asked only after six plies or more, for example 21 at the start and 15
    // left.
    if (!escalation.byTwo && node.m_shPliesAtStart - p >= 6) {
        const TChessboard* grandparent = Grandparent(node);
        escalation.byOne = grandparent != nullptr && IsRepetitionExceptCapturedBlackPawn(*grandparent);
    }
    return escalation;
}

void ReportFFMProgress(TChessboard& node)
{
    const WORD p = node.m_shPliesLeft;
    // Reports come at 11, 43, 75 and so on plies left. The 11-ply nodes report whatever the start
    // depth; the higher ones only when at least 11 plies have been played.
    if (p % 32 != 11 || (p != 11 && node.m_shPliesAtStart - p < 11))
        return;
    // The pointer is loaded once and called through the local copy, so a change by another thread
    // between test and call cannot make it null.
    if (const TProgressCallback progress = g_pfnProgressCallback.load()) {
        progress(&node, nullptr);
        node.m_pSearchContext->m_progressReport.NoteProgressReported(platform::GetTickCount64());
    }
}

// Works on a copy of the mask. The node's own mask changes only when TQuickTestMaskGuard installs
// the result.
DWORD ReducedQuickTestMask(const TChessboard& node)
{
    DWORD mask = node.m_dwSpecialHeuristics & ~static_cast<DWORD>(SH_FINDFORCEDMATE);
    // The edge-king-few-officers flag is read as the custom forced-mate mode: nothing sets a flag of that
    // name, and the custom mode is the nearest thing that is set. It is not the same set of positions: the
    // custom decision's edge rule sets the mode for an edge king with few officers, its pawn rule sets it
    // too, and the decision is not made at all when VerifyHeuristics came from its first source or the
    // forced-mate search is the preliminary one.
    if (node.m_pSearchContext->m_forcedMateState.ForcedMateCustomMode() != 0)
        mask &= ~static_cast<DWORD>(SH_ASSERTBLACKKINGSURROUNDED);
    return mask;
}

// bClearStrict is written on every path. It can be true while the mask comes back unchanged, so
// the caller must heed both results.
DWORD EdgeAwareQuickTestMask(const TChessboard& node, bool& bClearStrict)
{
    bClearStrict = false;
    const DWORD mask = ReducedQuickTestMask(node);
    if ((mask & SH_KEEPKINGONTHEEDGE) == 0)
        return mask;
    // The edge heuristic gives way to the surrounded king, which may be in
    // the mask already.
    const DWORD surrounded = (mask & ~static_cast<DWORD>(SH_KEEPKINGONTHEEDGE)) | SH_ASSERTBLACKKINGSURROUNDED;
    const int officers = Officers(node.m_nWhiteQueens, node.m_nWhiteRooks, node.m_nWhiteBishops, node.m_nWhiteKnights);
    // With the strict setting on, the setting is cleared for any material, but only queen and
    // bishop alone swap the mask. With it off, the swap needs no queen, at most one rook, four
    // officers or more, and kings at least 3 apart, such as rook, two bishops and a knight.
    if (node.m_pSearchContext->m_heuristicParams.EdgeStrict() != 0) {
        bClearStrict = true;
        if (officers == 2 && node.m_nWhiteQueens == 1 && node.m_nWhiteBishops == 1)
            return surrounded;
    } else if (node.m_nWhiteQueens == 0 && node.m_nWhiteRooks <= 1 && officers >= 4 && KingsDistance(node) >= 3) {
        return surrounded;
    }
    return mask;
}

// Turns the run-time value into the template argument; whatever is neither 0 nor 1 takes the -1
// form.
DWORD QuickerMateTestMaskFor(const TChessboard& node, signed char verify, bool& bClearStrict)
{
    if (verify == 0)
        return QuickerMateTestMask<0>(node, bClearStrict);
    if (verify == 1)
        return QuickerMateTestMask<1>(node, bClearStrict);
    return QuickerMateTestMask<-1>(node, bClearStrict);
}

// Installs the test's mask for the guard's lifetime. The old values are saved in the initialisers,
// before the body overwrites them, and the parameters are computed last so that they follow from
// the new mask and the cleared strict setting.
TQuickTestMaskGuard::TQuickTestMaskGuard(TChessboard& node, DWORD testMask, bool bClearStrict)
    : m_node(node), m_dwMask(node.m_dwSpecialHeuristics), m_dwParams(node.m_dwHeurParams), m_bClearedStrict(bClearStrict)
{
    node.m_dwSpecialHeuristics = testMask;
    if (m_bClearedStrict)
        node.m_pSearchContext->m_heuristicParams.SetEdgeStrict(0);
    node.m_dwHeurParams = ComputeHeurParams(node);
}

// Puts back the saved parameters instead of computing them again. The strict setting returns as 1,
// and only if this guard cleared it. The node must outlive the guard, which holds a reference to
// it.
TQuickTestMaskGuard::~TQuickTestMaskGuard()
{
    m_node.m_dwSpecialHeuristics = m_dwMask;
    m_node.m_dwHeurParams = m_dwParams;
    if (m_bClearedStrict)
        m_node.m_pSearchContext->m_heuristicParams.SetEdgeStrict(1);
}

TQuickerMateChoice ChooseDepthNineTest(TChessboard& node, WORD pliesLimit, TEscalation escalation)
{
    const WORD p = node.m_shPliesLeft;
    // Under a tight limit the test stays two plies, one white move, below it and never goes over
    // 11. A limit of 9 gives 7; limits of 13 and 15 both give 11, if that many plies are left.
    if (pliesLimit <= 15) {
        const WORD d = std::min<WORD>({static_cast<WORD>(pliesLimit - 2), p, 11});
        return {d, d, false};
    }
    if (p == 11)
        return {11, 11, false};
    if (p <= 9)
        return {9, p, false};
    // From here an odd p is at least 13, so the 13-ply test fits into the plies left. The capture
    // counts only when it removed Black's last queen.
    const bool bQueenTaken = node.m_nBlackQueens == 0 && p != node.m_shPliesAtStart && DidParentMoveTakeQueen(node);
    // The rule that has to list attackers stands last and runs only when the cheaper conditions
    // fail.
    if (escalation.byTwo || escalation.byOne || bQueenTaken || IsCheckingQueenRule(node))
        return {13, 13, false};
    if (node.m_chWhiteKingChecker != NO_CHECKER || IsCornerRule(node))
        return {11, 11, false};
    // The extra king-line test is asked for only with more than 15 plies left, and only for this
    // plain 9-ply choice.
    return {9, 9, p > 15};
}

// The tight-limit branch equals the one of the depth-nine choice. Beyond it the test is a fixed 11
// plies: repetitions, checks and captured queens do not deepen it, which is why no escalation is
// passed in.
TQuickerMateChoice ChooseDepthElevenTest(const TChessboard& node, WORD pliesLimit)
{
    const WORD p = node.m_shPliesLeft;
    if (pliesLimit <= 15) {
        const WORD d = std::min<WORD>({static_cast<WORD>(pliesLimit - 2), p, 11});
        return {d, d, false};
    }
    return {11, std::min<WORD>(p, 11), false};
}

TQuickerMateChoice ChooseQuickerMateTest(TChessboard& node, WORD pliesLimit, TEscalation escalation, short qmDepth)
{
    return qmDepth == 9 ? ChooseDepthNineTest(node, pliesLimit, escalation) : ChooseDepthElevenTest(node, pliesLimit);
}

TQuickerMate RunQuickerMateChoice(TChessboard& node, const TQuickerMateChoice& choice)
{
    // The credit is cleared first so that the value read below belongs to this test and not to an
    // earlier one.
    ClearQuickerMateCredit(node);
    TQuickerMate result{LookForQuickerMate(node, static_cast<std::int16_t>(choice.cap)), choice.depth, 0};
    // The king-line test is a second chance after a miss. A mate it finds is reported with depth
    // 11, whatever depth was chosen.
    if (!result.bMate && choice.bKingLinesAfter && IsMateAfterRookOrQueenMoveToBlackKingLines(node))
        result = {true, 11, 0};
    // The allowance the mate took up, which the deepening no longer holds.
    if (result.bMate)
        result.extra = QuickerMateCredit(node);
    return result;
}

TQuickerMate RunQuickerMateTestFor(TChessboard& node, WORD pliesLimit, TEscalation escalation, signed char verify,
                                   short qmDepth)
{
    const bool bNine = qmDepth == 9;
    if (verify == 0)
        return bNine ? RunQuickerMateTest<0, 9>(node, pliesLimit, escalation) : RunQuickerMateTest<0, 11>(node, pliesLimit, escalation);
    if (verify == 1)
        return bNine ? RunQuickerMateTest<1, 9>(node, pliesLimit, escalation) : RunQuickerMateTest<1, 11>(node, pliesLimit, escalation);
    return bNine ? RunQuickerMateTest<-1, 9>(node, pliesLimit, escalation) : RunQuickerMateTest<-1, 11>(node, pliesLimit, escalation);
}

// True when White's last move took a black queen and the heuristics fallback is on. FindMateFFM
// then lets a level-2 member try the same node before its own candidates.
bool IsQueenCaptureCheckDue(const TChessboard& node)
{
    const TChessboard* grandparent = Grandparent(node);
    if (grandparent == nullptr)
        return false;
    const BYTE square = node.m_pParent->m_LastMove.to;
    if (grandparent->m_aBoard[square] != BLACK_QUEEN)
        return false;
    const int played = static_cast<int>(node.m_shPliesAtStart) - static_cast<int>(node.m_shPliesLeft);
    // Later than two plies into the search, a queen that came from a promotion does not count.
    // With 15 plies at the start and 11 left, 4 have been played and the origin is checked; with
    // 13 left it is not.
    if (played > 2 && IsPromotedBlackPiece(*grandparent, square) != 0)
        return false;
    return node.m_pSearchContext->m_solveFlags.HeuristicsFallback() != 0;
}

bool IsKnightCheckCycleNode(const TChessboard& node) { return IsKnightCheckCycle(node, 8) != 0; }

BYTE CopyHandedOverCandidates(const THandOver& handOver, TMove* list)
{
    // Cut to the size of the caller's array. A null list arrives with count 0 from TakeHandOver,
    // so nothing is read through it.
    const BYTE count = std::min<BYTE>(handOver.count, ffm::kListCapacity);
    std::copy(handOver.moves, handOver.moves + count, list);
    return count;
}

namespace {

template <int Level>
BYTE BuildFFMCandidatesOfLevel(TChessboard& node, const THandOver& handOver, TEscalation escalation, bool bVerify,
                               bool bKnightCycle, TMove* list)
{
    return bVerify ? BuildFFMCandidates<Level, ffm::Verify>(node, handOver, escalation, bKnightCycle, list)
                   : BuildFFMCandidates<Level, ffm::NoVerify>(node, handOver, escalation, bKnightCycle, list);
}

using TCandidateBuilder = BYTE (*)(TChessboard&, const THandOver&, TEscalation, bool, bool, TMove*);
// Indexed by level, so entry i must be the builder of level i; a new level needs its entry at the
// matching place.
constexpr TCandidateBuilder kCandidateBuilders[10] = {
    &BuildFFMCandidatesOfLevel<0>, &BuildFFMCandidatesOfLevel<1>, &BuildFFMCandidatesOfLevel<2>,
    &BuildFFMCandidatesOfLevel<3>, &BuildFFMCandidatesOfLevel<4>, &BuildFFMCandidatesOfLevel<5>,
    &BuildFFMCandidatesOfLevel<6>, &BuildFFMCandidatesOfLevel<7>, &BuildFFMCandidatesOfLevel<8>,
    &BuildFFMCandidatesOfLevel<9>};

} // namespace

BYTE BuildFFMCandidatesFor(TChessboard& node, const THandOver& handOver, TEscalation escalation, BYTE level,
                           bool bVerify, bool bKnightCycle, TMove* list)
{
    // The members' levels; the generators serve the raised levels 10 to 12 as level 9.
    const BYTE form = level > 9 ? 9 : level;
    return kCandidateBuilders[form](node, handOver, escalation, bVerify, bKnightCycle, list);
}

// Orders the list and may shorten it: with 20 candidates and nToTry 8, the node's loop sees the
// first 8 only. True means the tablebases already prove a win, and the node returns mate without
// searching. Below 13 plies the list stays as built.
bool OrderFFMCandidates(TChessboard& node, WORD pliesLimit, BYTE& count, TMove* list)
{
    // An empty list is ordered too: the tablebase shortcut may still answer a win,
    // and the call's switches on the node position are read by the node's fallback.
    if (NodeDepth(node, pliesLimit) < 13)
        return false;
    const TWhiteMoveOrder order = SortWhiteMoves(node, count, list, false);
    // The clamp keeps a negative number, or one above the list's length, from giving a wrong BYTE
    // count.
    count = static_cast<BYTE>(std::clamp(order.nToTry, 0, static_cast<int>(count)));
    return order.nTablebaseWins != 0;
}

// Decides whether the node's candidates may be shared among workers. The pointers are tested first
// because the long condition reads through them. The root, a node that was itself handed its list,
// a single candidate, and nodes inside nested tests or reply ordering are refused.
bool MayHandOffFFM(const TChessboard& node, WORD nMoves, bool bHandedOver, BYTE count)
{
    const TSearchContext* ctx = node.m_pSearchContext;
    const TChessProblem* problem = node.m_pProblem;
    if (nMoves <= kNoMoveLimit || problem == nullptr || ctx == nullptr)
        return false;
    const int p = node.m_shPliesLeft;
    const int s = node.m_shPliesAtStart;
    // Half the plies played is the number of full moves. With three levels, nodes one and two full
    // moves deep qualify: from 21 plies, those with 19 or 17 left. The relaxed load yields the
    // number alone and orders no other memory.
    return (s - p) / 2 <= problem->m_byMultithreadingLevels.load(std::memory_order_relaxed) - 1 && ctx->m_quickerMateState.QuickerMateNesting() == 0 &&
           ctx->m_nesting.DeepeningNesting() == 0 && p != s && !bHandedOver && count >= 2 &&
           !ctx->m_blackMoveSwitches.IsBlackPawnBlockSet() && (node.m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES) == 0 &&
           !ctx->m_nesting.ReplyOrderingActive() && ctx->m_preEvaluationState.PreEvaluationNesting() == 0 &&
           (p >= 13 || (p >= 11 && HasStatus(node, kStatusEarlyMultithreading)));
}

TSearchResult FoldHandOffAnswer(TSearchResult driverAnswer)
{
    // A level answer is folded as mate only when it is one: the forced-mate workers answer mate, no mate or
    // interrupted, so a repetition or doubtful code (which a literal fold would take for a mate) cannot come
    // from them, and were one to come it would prove nothing.
    if (driverAnswer == SEARCH_MATE || driverAnswer == SEARCH_INTERRUPTED)
        return driverAnswer;
    return SEARCH_NO_MATE;
}

void RecordFFMMoves(TChessboard& position, int count, TMove* list)
{
    TSearchContext* ctx = position.m_pSearchContext;
    // The count is capped at 255 because it is passed as a BYTE; 256 would turn into 0.
    ctx->m_plyMoves.ListMoves(position.m_shPliesLeft, list, static_cast<BYTE>(std::min(count, 255)));
}

void RecordFFMMoveIndex(TChessboard& position, BYTE index)
{
    TSearchContext* ctx = position.m_pSearchContext;
    ctx->m_plyMoves.NoteCurrentMove(position.m_shPliesLeft, index);
}

// Null means the move was refused, and the caller treats the candidate as refuted. The position
// returned lies in a child slot, so the caller does not free it.
TChessboard* PlayFFMCandidateMove(TChessboard& node, TMove& move)
{
    TChessboard* child = PrepareChildSlot(node);
    if (!MakeWhiteMove(*child, move))
        return nullptr;
    return child;
}

bool IsCheckmateFFM(const TChessboard& child) { return IsBlackInCheck(child) && !child.CanBlackEscapeCheck(); }

// Lists Black's replies, some of which may still be refused when PlayFFMReply plays them; the
// caller therefore counts legal replies itself. kTooManyReplies makes the caller give up the
// candidate, since a mate cannot be claimed with replies left out.
int GenerateFFMReplies(const TChessboard& child, TMove* list)
{
    if (IsBlackInCheck(child))
        return child.GenerateBlackMovesOutOfCheck(list);
    int count = 0;
    TMove man[kMaxMovesPerMan];
    for (int sq = 0; sq < 64; ++sq) {
        if (!IsBlackPiece(child.m_aBoard[sq]))
            continue;
        const int n = child.GenerateBlackPieceMoves(sq, man);
        // Each man's moves go to a buffer of their own and are copied only when they all fit, so
        // the list is not written past its end.
        if (count + n > kReplyCapacity)
            return kTooManyReplies;
        for (int k = 0; k < n; ++k)
            list[count++] = man[k];
    }
    // In one-colour mode Black may also pass, written as a king move onto its own square. A Black
    // side out of check thus has at least one reply in the list.
    if (OneColourMode(child) != 0) {
        if (count >= kReplyCapacity)
            return kTooManyReplies;
        const BYTE king = static_cast<BYTE>(child.BlackKingSquare());
        TMove pass{};
        pass.from = king;
        pass.to = king;
        pass.flags = 0;
        list[count++] = pass;
    }
    return count;
}

// Null stands only for a refused move. The code in made must be read as well: a position that
// comes with BLACK_MOVE_MATE_IMPOSSIBLE refutes the candidate.
TChessboard* PlayFFMReply(TChessboard& child, TMove& reply, BYTE& made)
{
    TChessboard* position = PrepareChildSlot(child);
    made = SettleOwedBlackMoveCuts(*position, MakeBlackMove(*position, reply, false));
    return made == BLACK_MOVE_REFUSED ? nullptr : position;
}

// Due only when it really shortens the reply's search, which the caller then limits to 4 moves:
// nMoves 6 would leave 5 and is capped, nMoves 5 leaves 4 and is not. A pawn that has just become
// a queen counts as a queen move too.
bool IsQueenMoveCapDue(const TChessboard& node, const TChessboard& child, WORD nMoves)
{
    return child.m_aBoard[child.m_LastMove.to] == WHITE_QUEEN && CountBlackOfficersNotInBlockingList(node) < 3 &&
           static_cast<WORD>(nMoves - 1) > 4;
}

namespace {
std::atomic<TLevelThreeRetryObserver> g_pfnLevelThreeRetryObserver{nullptr};
} // namespace

void SetLevelThreeRetryObserverForTesting(TLevelThreeRetryObserver observer)
{
    g_pfnLevelThreeRetryObserver.store(observer);
}

// Raises the context's forcing level to 3 while a reply is retried. The old level is saved first,
// and the level is set before the parameters are computed, so that they are those of level 3.
TLevelThreeRetry::TLevelThreeRetry(TChessboard& reply)
    : m_pContext(reply.m_pSearchContext), m_nSavedLevel(reply.m_pSearchContext->m_forcedMateState.ForcedMateLevel())
{
    m_pContext->m_forcedMateState.SetForcedMateLevel(3);
    reply.m_dwHeurParams = ComputeHeurParams(reply);
    if (const TLevelThreeRetryObserver observer = g_pfnLevelThreeRetryObserver.load(std::memory_order_relaxed))
        observer(reply, m_nSavedLevel);
}

// Restores the context's level on every way out of the retry; the reply keeps the parameters
// computed for it.
TLevelThreeRetry::~TLevelThreeRetry() { m_pContext->m_forcedMateState.SetForcedMateLevel(m_nSavedLevel); }

void LimitFallbackReply(TChessboard& reply, WORD replyMoves)
{
    // The reply stands in for itself with the node's shorter depth, as the
    // short-depth answer does, so that a mate beyond the node's limit is not taken.
    const WORD limit = PliesLimit(replyMoves);
    // With 4 moves the limit is 7: a reply with 11 plies left is cut to 7, one with 5 stays as it
    // is. The reply is changed in place.
    if (limit < reply.m_shPliesLeft)
        reply.m_shPliesLeft = limit;
}

TSearchResult ExitWithFFMMateStored(TChessboard& node, WORD bound, std::int16_t creditedMoves)
{
    // The answer is still mate; it is only not stored, either because fewer than 3 plies are left
    // or because the one-colour marker has no empty square.
    if (node.m_shPliesLeft < 3 || !HasRoomForOneColourMarker(node))
        return SEARCH_MATE;
    // Credited moves become plies, two for each, so 2 moves give 4. A negative credit counts as
    // none.
    return StoreFFMMate(node, bound, static_cast<WORD>(2 * std::max<std::int16_t>(creditedMoves, 0)));
}

TSearchResult ExitWithFFMMateFor(TChessboard& node, WORD bound, bool bUseTmpReg, std::int16_t creditedMoves)
{
    return bUseTmpReg ? ExitWithFFMMate<true>(node, bound, creditedMoves) : ExitWithFFMMate<false>(node, bound, creditedMoves);
}

// Called by logging members when a node that was handed no list finds no candidate; it notes the
// forced-mate restriction as the reason for doubt.
void NoteEmptyFFMCandidates(TChessboard& node)
{
    if (node.m_pSearchContext != nullptr)
        node.m_pSearchContext->m_analysisLog.NoteDoubtfulReason(SH_FINDFORCEDMATE);
}

} // namespace ffmnode
