// Body of the black-node template, included by the two files that
// instantiate it (black_node.cpp and black_node_log.cpp) and nowhere else.
// The templated steps that run for every move are declared inline so that
// the compiler folds them back into the node; the steps that do not depend
// on the template parameters are ordinary functions.
#pragma once

#include <chrono>
#include <optional>
#include <thread>

#include "board/move_list.h"
#include "problems/special_heuristics.h"
#include "engine/ordering/black_reply_ordering.h"
#include "engine/search/black_node.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/white_child_predicates.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"

// The problem's node-count cache (its stand-in lives with the white node's steps).
bool FindNodeCountInCache(TChessProblem* problem, WORD plies, const TChessboard& position, DWORD mask, DWORD params);

namespace blacknode {

// Room for every reply of one side plus the pass of one-colour play.
inline constexpr int kReplyListSize = kMaxMoves + 1;

// Appends the pseudo-legal moves of the black man on the square; never past the list.
void AppendBlackManMoves(const TChessboard& position, int square, TMove* list, int& count);
// The pass of one-colour play, when it applies (mode set, Black not in check).
void AppendPassIfOneColourPlay(const TChessboard& position, TMove* list, int& count);
// Pinned-rook observation directly after White's first move (may set m_sqPinningQueen).
void ObservePinnedRook(TChessboard& position);
// SH_ZUGZWANGTRIANGLES is kept on the child only while it matches the
// pinned-rook reference board.
void UpdateZugzwangTriangles(TChessboard& child);
// The squares of the child determine its register key (no en passant, castling agrees).
bool MayUseRegister(const TChessboard& child);

enum class TPoll { Go, Abandon };

// Polls the problem's scheduler state before reply j. A stop for this
// thread abandons the node, and so does a reorder request whose level lies
// above the node's plies left; any other reorder request is consumed, after
// reordering the list (and stepping j back) when bReorder is set.
TPoll PollScheduler(const TChessboard& position, TMove* list, int count, int& j, bool bReorder);

// Removes the later replies with the same from and to squares as reply j.
void DropOtherPromotions(TMove* list, int& count, int j);

// Black's replies of one batch, and where the node stands in generating them.
struct TReplyBatch {
    TMove list[kReplyListSize];
    int count = 0;
    int scan = 0;               // the next square of the man-by-man generation
    bool bFurtherBatch = false; // man by man: the next black man's replies follow
    bool bDeep = false;         // all replies at once, ordered
    bool bInCheck = false;
};

// Waits while the thread is paused. False: an abort, or a stop for this
// branch, ends the node.
inline bool WaitWhilePaused(const TChessboard& position)
{
    const TSearchContext* X = position.m_pSearchContext;
    const TChessProblem* Q = position.m_pProblem;
    while (X->m_nPause.load() != 0) {
        if (X->m_nPause.load() > 1)
            return false;
        if (Q != nullptr && IsStopForBranch(Q->m_schedulerState, X))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Every black man's replies at once.
void CollectAllReplies(const TChessboard& position, TReplyBatch& replies);
// The replies of the next black man that has any, so that the first refutation is found early.
void CollectNextManReplies(const TChessboard& position, TReplyBatch& replies);
// The ply's list, for the scheduler and the ordering of deeper nodes.
void PublishReplies(const TChessboard& position, TReplyBatch& replies);

// The ordering decided the node, but a reorder for this branch above the
// deepening board sets its verdict aside.
bool IsReorderAboveDeepening(const TChessboard& position);
// The ordering found a repetition: the node passes the reach of the ply
// above on, or answers doubtful when it lies within the node's plies.
BYTE AnswerOrderingRepetition(TChessboard& position);

// What the registers know of the child after a reply.
enum class TReplyLookup : BYTE {
    Open,           // nothing: White's search decides
    Refuted,        // the reply holds (the register's answer comes with it)
    MateInRegister, // the temporary register knows White's mate
    QuickerMate,    // a quicker mate was found
};
// The temporary register, then the global register's gate and the quicker mate.
TReplyLookup LookUpReply(const TChessboard& position, TChessboard& child, BYTE& known);

// The child's heuristics after Black's reply.
void UpdateChildHeuristics(const TChessboard& position, TChessboard& child);
// White's search of the child with SH_DONTLETFIGUREUNBLOCK first: deep, early, and the blockers still enclosed.
bool IsUnblockFirstDue(const TChessboard& position, TChessboard& child);
// White's search ran into a repetition or the forcing-depth end: the node
// passes the reach of the ply above on, or answers doubtful (pass mode 1) or no mate.
BYTE AnswerRepetitionBelow(TChessboard& position, BYTE result);
// The other promotions of an answered promotion reply j need no search.
void DropAnsweredPromotions(const TChessboard& position, TReplyBatch& replies, int j);

// The node's answer when the ordering decided it (kept: -2 no mate, -3 a
// repetition, else doubtful).
template <bool Log>
inline BYTE AnswerFromOrdering(TChessboard& position, int kept)
{
    if (IsReorderAboveDeepening(position))
        return SEARCH_NO_MATE;
    if (kept == -3)
        return AnswerOrderingRepetition(position);
    const BYTE result = kept == -2 ? SEARCH_NO_MATE : SEARCH_DOUBTFUL;
    if constexpr (Log)
        position.LogResultToMovesLogger(result);
    return result;
}

// Black's replies of the next batch: all at once and ordered when deep, else
// one man at a time (all evasions at once when in check). The node's answer
// when the ordering decides it.
template <bool Log>
inline std::optional<BYTE> CollectReplies(TChessboard& position, TReplyBatch& replies)
{
    replies.count = 0;
    replies.bFurtherBatch = false;
    if (replies.bInCheck)
        replies.count = position.GenerateBlackMovesOutOfCheck(replies.list);
    else if (replies.bDeep)
        CollectAllReplies(position, replies);
    else
        CollectNextManReplies(position, replies);
    if (replies.bDeep) {
        const int kept = position.SortBlackMoves<ordering::Verify, Log, ordering::Full>(replies.count, replies.list);
        if (kept < 0)
            return AnswerFromOrdering<Log>(position, kept);
        replies.count = kept;
        // Directly after White's first move.
        if (position.m_shPliesLeft == position.m_shPliesAtStart - 1)
            ObservePinnedRook(position);
    }
    AppendPassIfOneColourPlay(position, replies.list, replies.count);
    PublishReplies(position, replies);
    return std::nullopt;
}

// Runs White's search on the child once with SH_DONTLETFIGUREUNBLOCK and,
// when that finds no mate, once without; the child's mask and HeurParams are
// restored after each.
template <bool Log>
BYTE SearchWithFigureUnblockFirst(TChessboard& child)
{
    const DWORD mask = child.m_dwSpecialHeuristics;
    const DWORD params = child.m_dwHeurParams;
    child.m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    child.m_dwHeurParams = child.ComputeHeurParams();
    BYTE result = child.FindWhiteMateNode<0, Log>(true);
    child.m_dwSpecialHeuristics = mask;
    child.m_dwHeurParams = params;
    if (result != SEARCH_MATE)
        result = child.FindWhiteMateNode<0, Log>(true);
    child.m_dwSpecialHeuristics = mask;
    child.m_dwHeurParams = params;
    return result;
}

// The answer to Black's reply: the registers (with more than two plies
// left), else White's search of the child. The node's answer when the reply
// holds; none when White mates against it.
template <bool Log>
inline std::optional<BYTE> AnswerReply(TChessboard& position, TChessboard& child)
{
    TSearchContext* X = position.m_pSearchContext;
    if (position.m_shPliesLeft > 2) {
        BYTE known = REGISTER_UNDECIDED;
        const TReplyLookup lookup = LookUpReply(position, child, known);
        if constexpr (Log) {
            if (lookup == TReplyLookup::Refuted) {
                X->m_nDoubtfulReason = known == REGISTER_NO_MATE ? 0 : -1;
                child.LogResultToMovesLogger(known);
            } else if (lookup == TReplyLookup::MateInRegister) {
                position.LogTextToMovesLogger("Mate found (pos.in temp.reg.)");
            } else if (lookup == TReplyLookup::QuickerMate && X->m_bQuickerMateAdditional) {
                position.LogTextToMovesLogger("QuickerMate with AdditionalMoves found (with glob.reg./Nalimov lookup)");
            }
        }
        if (lookup == TReplyLookup::Refuted)
            return known;
        if (lookup != TReplyLookup::Open)
            return std::nullopt;
    }
    const BYTE result = IsUnblockFirstDue(position, child) ? SearchWithFigureUnblockFirst<Log>(child)
                                                           : child.FindWhiteMateNode<0, Log>(true);
    if (result == SEARCH_FORCING_DEPTH_END || result == SEARCH_REPETITION)
        return AnswerRepetitionBelow(position, result);
    if (result == SEARCH_MATE)
        return std::nullopt;
    if constexpr (Log)
        child.LogResultToMovesLogger(result);
    return result;
}

// Reply j of the batch, from the scheduler poll to its answer. The node's
// answer when the reply decides it; none when the node goes on. The poll may
// step j back after a reorder.
template <bool Log>
inline std::optional<BYTE> SearchOneReply(TChessboard& position, TReplyBatch& replies, int& j, bool& bLegalPlayed)
{
    TSearchContext* X = position.m_pSearchContext;
    const WORD p = position.m_shPliesLeft;
    if (PollScheduler(position, replies.list, replies.count, j, true) == TPoll::Abandon)
        return SEARCH_NO_MATE;
    TMove reply = replies.list[j];
    TChessboard* child = PrepareChildSlot(position);
    const BYTE made = child->MakeBlackMove(reply, replies.bDeep);
    if (made == BLACK_MOVE_REFUSED)
        return std::nullopt;
    bLegalPlayed = true;
    X->m_abCurrentMoveIndex[p] = static_cast<BYTE>(j);
    X->m_abCurrentMoveIndex2[p] = static_cast<BYTE>(j);
    if constexpr (Log)
        child->LogMoveToMovesLogger(&reply, made != BLACK_MOVE_MATE_IMPOSSIBLE);
    if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
        return SEARCH_NO_MATE;
    UpdateChildHeuristics(position, *child);
    if (const std::optional<BYTE> answer = AnswerReply<Log>(position, *child))
        return answer;
    if (reply.Promotion() != 0 && X->m_bSkipOtherPromotions)
        DropAnsweredPromotions(position, replies, j);
    return std::nullopt;
}

} // namespace blacknode

template <bool Log>
BYTE TChessboard::FindBlackDefenceNode()
{
    using namespace blacknode;
    const WORD p = m_shPliesLeft;
    if (!WaitWhilePaused(*this))
        return SEARCH_NO_MATE;
    // No plies left: only a mate already on the board counts.
    if (p == 0) {
        if (m_chBlackKingChecker == NO_CHECKER)
            return SEARCH_NO_MATE;
        return CanBlackEscapeCheck() ? SEARCH_NO_MATE : SEARCH_MATE;
    }
    // The per-ply arrays and the ply stack end here.
    if (p >= TSearchContextBlock::kPlies)
        return SEARCH_NO_MATE;

    TReplyBatch replies;
    replies.bDeep = p >= kBlackNodeDeepPlies;
    replies.bInCheck = m_chBlackKingChecker != NO_CHECKER;
    bool bLegalPlayed = false;
    do {
        if (const std::optional<BYTE> decided = CollectReplies<Log>(*this, replies))
            return *decided;
        for (int j = 0; j < replies.count; ++j)
            if (const std::optional<BYTE> answer = SearchOneReply<Log>(*this, replies, j, bLegalPlayed))
                return *answer;
        // One more poll after the last reply.
        int end = replies.count;
        if (PollScheduler(*this, replies.list, replies.count, end, false) == TPoll::Abandon)
            return SEARCH_NO_MATE;
    } while (replies.bFurtherBatch);
    // Every legal reply answered; without one it is mate or stalemate.
    if (bLegalPlayed)
        return SEARCH_MATE;
    return replies.bInCheck ? SEARCH_MATE : SEARCH_NO_MATE;
}

namespace blacknode {

// Runs the node once with the black king kept on the edge, and again
// without when that finds no mate; the mask, HeurParams and strictness are
// restored in every case.
template <bool Log>
BYTE RunWithKingOnEdgeFirst(TChessboard& position)
{
    TSearchContext* X = position.m_pSearchContext;
    BYTE result;
    {
        TKingOnEdgeGuard edge(position);
        edge.KeepKingOnEdge();
        ++X->m_bKingOnEdgeFirst;
        result = position.FindBlackDefenceNode<Log>();
        --X->m_bKingOnEdgeFirst;
    }
    if (result != SEARCH_MATE) {
        TKingOnEdgeGuard restore(position);
        result = position.FindBlackDefenceNode<Log>();
    }
    return result;
}

} // namespace blacknode
