// The steps of a FindForcedMate root that do not depend on its parameters.
#include "engine/forcedmate/ffm_root_steps.h"

#include <algorithm>

#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/forcedmate/search_protocol.h"
#include "engine/search/heur_params.h"
#include "engine/search/analysis_log.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"

using enum TSearchResult;

namespace ffmroot {

namespace {

constexpr WORD kNodeMoveBudget = 0x7FFE;

// Appends moves[0..n) after the list's count; false, appending nothing,
// when they do not fit in kReplyCapacity.
bool AppendBounded(TMove* list, int& count, const TMove* moves, int n)
{
    if (n > kReplyCapacity - count)
        return false;
    std::copy(moves, moves + std::max(n, 0), list + count);
    count += std::max(n, 0);
    return true;
}

// What one reply's searches say.
enum class TReplyVerdict : BYTE { Mated, Escapes, Interrupted };

TReplyVerdict SearchOneRootReply(TChessboard& root, const TMove& hint, TChessboard& afterHint, TChessboard& afterReply,
                             const TRootNodes& nodes, bool bKnightCycle)
{
    TSearchResult m = nodes.node != nullptr ? nodes.node(afterReply, kNodeMoveBudget) : SEARCH_NO_MATE;
    if (m == SEARCH_NO_MATE && bKnightCycle && nodes.fallback3 != nullptr) {
        const TFFMLevelGuard level(afterReply, 3);
        afterReply.m_dwHeurParams = ComputeHeurParams(afterReply);
        m = nodes.fallback3(afterReply, kNodeMoveBudget);
    }
    WithdrawReorderBelow(root);
    // A search given up for a scheduler request has no verdict: neither a
    // mate nor a refutation.
    if (IsInterruptedResult(m))
        return TReplyVerdict::Interrupted;
    EndRequestBelowOfAnsweredReply(root);
    if (IsMateResult(m))
        return TReplyVerdict::Mated;
    const TFallbackOutcome fallback = TryStandardSearchFallback(root, hint, afterHint, afterReply, nodes.bLog);
    if (fallback == TFallbackOutcome::Interrupted) {
        WithdrawReorderBelow(root);
        return TReplyVerdict::Interrupted;
    }
    EndRequestBelowOfAnsweredReply(root);
    // The fallback's mate answers this reply only: the first move becomes a key
    // once every other reply is mated too, never at once (that would make a
    // move whose later replies escape a key, a wrong key).
    return fallback == TFallbackOutcome::Mates ? TReplyVerdict::Mated : TReplyVerdict::Escapes;
}

} // namespace

TRootStateGuard::TRootStateGuard(TChessboard& root)
    : m_root(root), m_dwMask(root.m_dwSpecialHeuristics), m_dwParams(root.m_dwHeurParams),
      m_bStrict(root.m_pSearchContext->m_heuristicParams.EdgeStrict()),
      m_nLevel(root.m_pSearchContext->m_forcedMateState.ForcedMateLevel()),
      m_nMoveCount(root.m_pSearchContext->m_plyMoves.MoveCount(root.m_shPliesLeft)),
      m_pMoveList(root.m_pSearchContext->m_plyMoves.MoveList(root.m_shPliesLeft))
{
}

TRootStateGuard::~TRootStateGuard()
{
    TSearchContext& X = *m_root.m_pSearchContext;
    m_root.m_dwSpecialHeuristics = m_dwMask;
    m_root.m_dwHeurParams = m_dwParams;
    X.m_heuristicParams.SetEdgeStrict(m_bStrict);
    X.m_forcedMateState.SetForcedMateLevel(m_nLevel);
    X.m_plyMoves.ListMoves(m_root.m_shPliesLeft, m_pMoveList, m_nMoveCount);
}

TFFMLevelGuard::TFFMLevelGuard(TChessboard& position, BYTE level)
    : m_position(position), m_nSaved(position.m_pSearchContext->m_forcedMateState.ForcedMateLevel())
{
    position.m_pSearchContext->m_forcedMateState.SetForcedMateLevel(level);
}

TFFMLevelGuard::~TFFMLevelGuard() { m_position.m_pSearchContext->m_forcedMateState.SetForcedMateLevel(m_nSaved); }

int TakeHandedOverMoves(TChessboard& root, TMove* list)
{
    TSearchContext& X = *root.m_pSearchContext;
    const BYTE mode = X.m_handOver.ConsumeHandOver();
    if (mode == 0)
        return -1;
    const int count = X.m_handOver.HandedMoves() != nullptr ? std::min<int>(X.m_handOver.HandedMoveCount(), kCandidateCapacity) : 0;
    if (count > 0)
        std::copy(X.m_handOver.HandedMoves(), X.m_handOver.HandedMoves() + count, list);
    return count;
}

bool IsPreStageDue(const TChessboard& root)
{
    const TChessboard* parent = root.m_pParent;
    if (parent == nullptr || parent->m_pParent == nullptr)
        return false;
    const TChessboard& grandparent = *parent->m_pParent;
    const BYTE to = parent->m_LastMove.to;
    if (to >= 64 || grandparent.m_aBoard[to] != BLACK_QUEEN)
        return false;
    if (root.m_shPliesAtStart - root.m_shPliesLeft > 2 && IsPromotedBlackPiece(grandparent, to) != 0)
        return false;
    return root.m_pSearchContext->m_solveFlags.HeuristicsFallback() != 0;
}

int CollectRootReplies(const TChessboard& afterHint, TMove* list)
{
    TMove moves[kMaxMoves];
    int count = 0;
    if (afterHint.m_chBlackKingChecker != NO_CHECKER)
        return AppendBounded(list, count, moves, afterHint.GenerateBlackMovesOutOfCheck(moves)) ? count : kTooManyRootReplies;
    for (int square = 0; square < 64; ++square)
        if (IsBlackPiece(afterHint.m_aBoard[square]) &&
            !AppendBounded(list, count, moves, afterHint.GenerateBlackPieceMoves(square, moves)))
            return kTooManyRootReplies;
    if (IsOneColourPlay(afterHint)) {
        const int king = afterHint.BlackKingSquare();
        if (king >= 0 && count >= kReplyCapacity)
            return kTooManyRootReplies;
        if (king >= 0) {
            TMove pass;
            pass.from = pass.to = static_cast<BYTE>(king);
            list[count++] = pass;
        }
    }
    return count;
}

TRootVerdict SearchRootReplies(TChessboard& root, const TMove& hint, TChessboard& afterHint, TMove* replies,
                               int count, const TRootNodes& nodes, bool bKnightCycle, bool bCheckOnly)
{
    TSearchContext& X = *root.m_pSearchContext;
    const WORD plies = afterHint.m_shPliesLeft;
    X.m_plyMoves.ListMoves(plies, replies, static_cast<BYTE>(std::clamp(count, 0, 255)));
    int played = 0;
    // Each reply set aside for a request below the root comes once more after the others: given up, it is no
    // mated reply, and a mate of the hint lists a key.
    TReplySearchOrder order(count);
    for (int j = 0; order.Next(j);) {
        TChessboard* afterReply = PrepareChildSlot(afterHint);
        TMove reply = replies[j];
        const TMakeMoveResult made = SettleOwedBlackMoveCuts(*afterReply, MakeBlackMove(*afterReply, reply));
        // Past this reply White can no longer mate, by the make-move's own rules.
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return TRootVerdict::Fails;
        if (made == BLACK_MOVE_REFUSED)
            continue;
        ++played;
        X.m_plyMoves.NoteCurrentMove(plies, static_cast<BYTE>(j));
        if (nodes.bLog)
            LogMoveToMovesLogger(*afterReply, &reply, true);
        // Black can repeat the position.
        if (IsFFMLineRepetition(*afterReply))
            return TRootVerdict::Fails;
        switch (SearchOneRootReply(root, hint, afterHint, *afterReply, nodes, bKnightCycle)) {
        case TReplyVerdict::Mated: break;
        case TReplyVerdict::Escapes: return TRootVerdict::Fails;
        case TReplyVerdict::Interrupted:
            if (order.SetAside(root, j))
                break;
            return TRootVerdict::Interrupted;
        }
    }
    // Every reply is mated; without any reply and not in check Black is stalemated.
    if (bCheckOnly || afterHint.m_chBlackKingChecker != NO_CHECKER || played > 0)
        return TRootVerdict::Mates;
    return TRootVerdict::Fails;
}

void NoteEmptyRootCandidates(TChessboard& root) { root.m_pSearchContext->m_analysisLog.NoteDoubtfulReason(SH_FINDFORCEDMATE); }

void StoreRootMate(TChessboard& root)
{
    if (root.m_shPliesLeft >= 3)
        StoreFFMMate(root);
}

} // namespace ffmroot
