// Body of the black-node template, included by the two files that
// instantiate it (black_node.cpp and black_node_log.cpp) and nowhere else.
#pragma once

#include <chrono>
#include <thread>

#include "board/move_list.h"
#include "problems/special_heuristics.h"
#include "engine/ordering/black_reply_ordering.h"
#include "engine/search/black_node.h"
#include "engine/search/search_context.h"
#include "engine/search/white_node_tests.h"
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

} // namespace blacknode

template <bool Log>
BYTE TChessboard::FindBlackDefenceNode()
{
    using namespace blacknode;
    TSearchContext* X = m_pSearchContext;
    TChessProblem* Q = m_pProblem;
    const WORD p = m_shPliesLeft;

    // A paused thread waits here; an abort or a stop for this thread ends the node.
    while (X->m_nPause.load() != 0) {
        if (X->m_nPause.load() > 1)
            return SEARCH_NO_MATE;
        if (Q != nullptr) {
            const std::int16_t owner = Q->m_schedulerState.m_shOwnerBranchId.load();
            if (Q->m_schedulerState.m_ucState.load() >= 3 && (owner == -1 || owner == X->m_shBranchId))
                return SEARCH_NO_MATE;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // No plies left: only a mate already on the board counts.
    if (p == 0) {
        if (m_chBlackKingChecker == NO_CHECKER)
            return SEARCH_NO_MATE;
        return CanBlackEscapeCheck() ? SEARCH_NO_MATE : SEARCH_MATE;
    }
    // The per-ply arrays and the ply stack end here.
    if (p >= TSearchContextBlock::kPlies)
        return SEARCH_NO_MATE;

    const bool bDeep = p >= kBlackNodeDeepPlies;
    const bool bInCheck = m_chBlackKingChecker != NO_CHECKER;
    bool bLegalPlayed = false;
    int scan = 0;
    TMove list[kReplyListSize];

    for (;;) {
        // Black's replies: all at once and ordered when deep, else one man at a time.
        int count = 0;
        bool bFurtherBatch = false;
        if (bDeep) {
            if (bInCheck) {
                count = GenerateBlackMovesOutOfCheck(list);
            } else {
                for (int square = 0; square < 64; ++square)
                    if (IsBlackPiece(m_aBoard[square]))
                        AppendBlackManMoves(*this, square, list, count);
            }
            const int kept = SortBlackMoves<ordering::Verify, Log, ordering::Full>(count, list);
            if (kept < 0) {
                // The ordering decided the node.
                if (Q != nullptr) {
                    const TSchedulerState& S = Q->m_schedulerState;
                    const std::int16_t owner = S.m_shOwnerBranchId.load();
                    if (S.m_ucState.load() == 2 && (owner == -1 || owner == X->m_shBranchId) &&
                        X->m_pDeepeningBoard != nullptr && X->m_pDeepeningBoard->m_shPliesLeft < S.m_usReorderLevel)
                        return SEARCH_NO_MATE;
                }
                if (kept == -3) {
                    const WORD w = X->m_ashRepetitionPlies[p - 1];
                    if (p >= w)
                        return SEARCH_DOUBTFUL;
                    X->m_ashRepetitionPlies[p] = w;
                    return SEARCH_REPETITION;
                }
                if constexpr (Log)
                    LogResultToMovesLogger(kept == -2 ? SEARCH_NO_MATE : SEARCH_DOUBTFUL);
                return kept == -2 ? SEARCH_NO_MATE : SEARCH_DOUBTFUL;
            }
            count = kept;
            // Directly after White's first move.
            if (p == m_shPliesAtStart - 1)
                ObservePinnedRook(*this);
        } else if (bInCheck) {
            count = GenerateBlackMovesOutOfCheck(list);
        } else {
            // One black man at a time, so that the first refutation is found early.
            for (; scan < 64 && count == 0; ++scan)
                if (IsBlackPiece(m_aBoard[scan]))
                    AppendBlackManMoves(*this, scan, list, count);
            bFurtherBatch = count != 0;
        }
        // The pass of one-colour play.
        AppendPassIfOneColourPlay(*this, list, count);
        // The ply's list, for the scheduler and the ordering of deeper nodes.
        X->m_abMoveCount[p] = static_cast<BYTE>(count < 255 ? count : 255);
        X->m_apMoveList[p] = list;

        // The replies in list order.
        for (int j = 0; j < count; ++j) {
            if (PollScheduler(*this, list, count, j, true) == TPoll::Abandon)
                return SEARCH_NO_MATE;
            TMove reply = list[j];
            TChessboard* child = X->ChildSlot(p);
            *child = *this;
            child->m_pParent = this;
            const BYTE made = child->MakeBlackMove(reply, bDeep);
            if (made == 0)
                continue;
            bLegalPlayed = true;
            X->m_abCurrentMoveIndex[p] = static_cast<BYTE>(j);
            X->m_abCurrentMoveIndex2[p] = static_cast<BYTE>(j);
            if constexpr (Log)
                child->LogMoveToMovesLogger(&reply, made != 255);
            if (made == 255)
                return SEARCH_NO_MATE;

            if (m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES)
                UpdateZugzwangTriangles(*child);
            if (m_byPassMode == 1 && (child->m_dwSpecialHeuristics & SH_ONECOLORPLAYPOSSIBLE))
                TrySetAsideSeparatedBishop(*child);

            bool bAnswered = false;
            if (p > 2) {
                // Temporary register.
                const bool bAdditional = X->m_nQuickerMateNesting != 0 && X->m_shQuickerMateExtraGain > 0;
                TAggregatedTemporaryChessboardRegister* reg = Q != nullptr ? Q->GetTemporaryRegister() : nullptr;
                if (reg != nullptr && child->m_shPliesAtStart > 9 && (child->m_shPliesLeft >= 3 || bAdditional) &&
                    MayUseRegister(*child)) {
                    BYTE known = REGISTER_UNDECIDED;
                    {
                        TOneColourMarkerGuard marker(*child);
                        known = reg->Find(child->m_shPliesLeft, *child, child->m_dwSpecialHeuristics, child->m_dwHeurParams);
                    }
                    const bool bGoOn = known == REGISTER_UNDECIDED || (known == REGISTER_DOUBTFUL && m_byPassMode >= 2);
                    if (!bGoOn) {
                        if (known == REGISTER_NO_MATE || known == REGISTER_DOUBTFUL) {
                            if constexpr (Log) {
                                X->m_nDoubtfulReason = known == REGISTER_NO_MATE ? 0 : -1;
                                child->LogResultToMovesLogger(known);
                            }
                            return known;
                        }
                        bAnswered = !(Q->m_bDefenceAnalysis && X->m_nQuickerMateNesting == 0 &&
                                      !FindNodeCountInCache(Q, child->m_shPliesLeft, *child, child->m_dwSpecialHeuristics,
                                                           child->m_dwHeurParams));
                        if constexpr (Log)
                            if (bAnswered)
                                LogTextToMovesLogger("Mate found (pos.in temp.reg.)");
                    }
                }
                // Global register and quicker mate.
                if (!bAnswered && (child->m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES) == 0) {
                    TGlobalRegister* global = nullptr;
                    if ((child->m_wStatus & 0x800) && child->HasNoCastlingOrEnPassant()) {
                        global = GetGlobalRegisterForPositionGated(*child);
                        if (global != nullptr)
                            MarkGlobalRegisterUsed(global, false);
                    }
                    if (global == nullptr && child->LookForQuickerMateComputedDepth()) {
                        bAnswered = true;
                        if constexpr (Log)
                            if (X->m_bQuickerMateAdditional)
                                LogTextToMovesLogger("QuickerMate with AdditionalMoves found (with glob.reg./Nalimov lookup)");
                    }
                }
            }

            if (!bAnswered) {
                // White search.
                BYTE result = SEARCH_NO_MATE;
                if (p >= 17 && m_shPliesAtStart - p < 7 && X->m_bTryUnblockFirst && child->AreBlockingFiguresStillEnclosed()) {
                    const DWORD mask = child->m_dwSpecialHeuristics;
                    const DWORD params = child->m_dwHeurParams;
                    child->m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
                    child->m_dwHeurParams = child->ComputeHeurParams();
                    result = child->FindWhiteMateNode<0, Log>(true);
                    child->m_dwSpecialHeuristics = mask;
                    child->m_dwHeurParams = params;
                    if (result != SEARCH_MATE)
                        result = child->FindWhiteMateNode<0, Log>(true);
                    child->m_dwSpecialHeuristics = mask;
                    child->m_dwHeurParams = params;
                } else {
                    result = child->FindWhiteMateNode<0, Log>(true);
                }
                if (result == SEARCH_FORCING_DEPTH_END || result == SEARCH_REPETITION) {
                    const WORD w = X->m_ashRepetitionPlies[p - 1];
                    if (w > p) {
                        X->m_ashRepetitionPlies[p] = w;
                        return result;
                    }
                    return m_byPassMode == 1 ? SEARCH_DOUBTFUL : SEARCH_NO_MATE;
                }
                if (result != SEARCH_MATE) {
                    if constexpr (Log)
                        child->LogResultToMovesLogger(result);
                    return result;
                }
            }

            // The other promotions of an answered promotion need no search.
            if (reply.Promotion() != 0 && X->m_bSkipOtherPromotions) {
                X->m_bSkipOtherPromotions = 0;
                DropOtherPromotions(list, count, j);
                X->m_abMoveCount[p] = static_cast<BYTE>(count < 255 ? count : 255);
            }
        }

        // One more poll after the last reply.
        int end = count;
        if (PollScheduler(*this, list, count, end, false) == TPoll::Abandon)
            return SEARCH_NO_MATE;
        if (!bFurtherBatch)
            break;
    }
    // Every legal reply answered; without one it is mate or stalemate.
    if (bLegalPlayed)
        return SEARCH_MATE;
    return bInCheck ? SEARCH_MATE : SEARCH_NO_MATE;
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
