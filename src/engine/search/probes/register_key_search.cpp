/*
 * Proves white mates from what is already known and runs the white node search under special
 * conditions. The key searches make White's moves in generation order and pass the resulting
 * positions to one reply judge, which asks the temporary register, then a short mate test, then
 * the precalculated data about Black's replies. Its answer is mated, escaped or undecided, and
 * only the first makes a move a key. The remaining routines search with the black king kept on the
 * edge or an extra black bishop added, extend a move list at its front, and select checks by the
 * replies they leave.
 */
#include "engine/search/probes/register_key_search.h"

#include <algorithm>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/square_lists.h"
#include "engine/search/nodes/search_kinds.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/nodes/white_node.h"
#include "board/special_heuristics.h"
#include "registers/global/global_register.h"
#include "registers/global/register_lookup.h"
#include "registers/temporary/aggregated_register.h"
#include "board/material_patterns.h"
#include "engine/search/heur_params.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/nodes/white_node_log.h"
#include "engine/search/nodes/white_node_refutation.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"
#include "engine/search/probes/black_mobility_checks.h"

using enum TSearchResult;

namespace {

// Below this many plies at the start the registers are neither asked nor filled.
constexpr WORD kMinRegisterStartPlies = 10;

// May the registers be asked about this position at all?
bool IsRegisterUsable(const TChessboard& position)
{
    const TSearchContext* ctx = position.m_pSearchContext;
    if (position.m_shPliesAtStart < kMinRegisterStartPlies)
        return false;
    // One or two plies left are too few unless the context reports extra gain for a quicker mate.
    // Without a context that exception cannot apply, so at least three plies are needed.
    const bool bDeepEnough =
        position.m_shPliesLeft > 2 || (ctx != nullptr && ctx->m_quickerMateState.QuickerMateExtraGainInForce());
    return bDeepEnough && AgreesWithRegisterKey(position);
}

// Chooses the test by the plies left: 1 asks for a mate in one, 2 and 3 for a mate in two, and 0
// has no mate. Deeper positions are cut to 3 plies (White, Black, White) on a copy, so that the
// caller's child keeps its own depth for the lookups that follow.
bool HasShortMate(TChessboard& reply)
{
    const WORD plies = reply.m_shPliesLeft;
    if (plies == 1)
        return IsMateInOne(reply);
    if (plies <= 3)
        return plies >= 2 && IsMateInTwo(reply);
    TChessboard copy = reply;
    copy.m_shPliesLeft = 3;
    return IsMateInTwo(copy);
}

// The judgement of every black reply by the registers and short mate tests.
// The key search proves short mates up to two moves and reads the budget as
// plies; the interface's verdict asks only for a mate in one, and its budget
// 0xFFFF means each reply's own plies left with no limit on the precalculated
// data's values.
template <bool bVerdict>
BYTE JudgeRepliesByRegisters(TChessboard& position, WORD limit)
{
    // A limit of 0 takes one ply off for Black's reply: with 8 plies left, E is 7.
    const WORD E = limit != 0 ? limit : static_cast<WORD>(position.m_shPliesLeft - 1);
    const bool bUnbounded = bVerdict && E == 0xFFFF;
    TAggregatedTemporaryChessboardRegister* reg =
        position.m_pProblem != nullptr ? position.m_pProblem->GetTemporaryRegister() : nullptr;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(position, replies);
    // Stays true while no reply is left open. The callback returns true for an open reply as well,
    // so that the walk goes on and can still find one that refutes.
    bool bAllDecided = true;
    const TReplyWalkOutcome outcome = ForEachBlackReply(position, replies, count, [&](TChessboard& child) {
        if (reg != nullptr && IsRegisterUsable(child)) {
            TSearchResult r;
            {
                // The marker guard covers the lookup alone; the block ends it before the mate
                // tests below run on the same child.
                TOneColourMarkerGuard marker(child);
                r = SearchResultFromRegister(reg->Find(bUnbounded ? child.m_shPliesLeft : E, child, child.m_dwSpecialHeuristics,
                                                       child.m_dwHeurParams));
            }
            if (IsMateResult(r))
                return true;
            // Repetition and undecided settle nothing here, so such a reply goes on to the mate
            // tests. Any other answer that is not a mate refutes the move and ends the walk.
            if (r != SEARCH_REPETITION && r != SEARCH_UNDECIDED)
                return false;
        }
        if constexpr (bVerdict) {
            if (IsMateInOne(child))
                return true;
        } else if (E >= 3 && HasShortMate(child)) {
            return true;
        }
        // The precalculated data: through the gate when the position may use it,
        // else only for small endings inside a deep black-reply ordering.
        TGlobalRegister* global = nullptr;
        if (HasStatus(child, kStatusGlobalRegister)) {
            global = GetGlobalRegisterForPositionGated(child);
        } else {
            // The count leaves out the kings, so up to four other men may be on the board. The
            // depth asked for is that of the ordering's root position, not of the child, which may
            // have few plies left.
            const TSearchContext* ctx = position.m_pSearchContext;
            int men = 0;
            for (BYTE square : child.m_aBoard)
                men += square != PIECE_EMPTY && PieceType(square) != TYPE_KING;
            if (men <= 4 && ctx != nullptr && ctx->m_nesting.ReplyOrderingActive() && ctx->m_nesting.ReplyOrderingRootBoard() != nullptr &&
                ctx->m_nesting.ReplyOrderingRootBoard()->m_shPliesLeft >= 16)
                global = GetGlobalRegisterForPosition(child);
        }
        if (global == nullptr) {
            bAllDecided = false;
            return true;
        }
        // A child with a castling or en passant right is not looked up and stays open. Every path
        // that obtained a register hands it to MarkGlobalRegisterUsed before leaving; a new exit
        // has to do the same.
        if (!HasNoCastlingOrEnPassant(child)) {
            bAllDecided = false;
            MarkGlobalRegisterUsed(global, false);
            return true;
        }
        const WORD v = global->IsMateByIndex(child);
        MarkGlobalRegisterUsed(global, false);
        // Value 0 is no mate and refutes at once. A known mate refutes too when it is longer than
        // the budget: with E at 5 a value of 7 returns false, while 5 passes. 0xFFFF is kept out
        // of the length test because it is not a length.
        if (v == 0 || (v != 0xFFFF && !bUnbounded && static_cast<std::int16_t>(v) > static_cast<std::int16_t>(E)))
            return false;
        // A position the data does not know decides nothing.
        if (v == 0xFFFF)
            bAllDecided = false;
        return true;
    });
    // One open reply is enough to turn the answer into undecided, even if all the others are known
    // mates.
    if (outcome == TReplyWalkOutcome::Answered)
        return bAllDecided ? REGISTERS_EVERY_REPLY_MATED : REGISTERS_UNDECIDED;
    if (outcome != TReplyWalkOutcome::NoLegalReply)
        return REGISTERS_SOME_REPLY_ESCAPES;
    // With no legal reply Black is mated when in check; otherwise it is stalemate, which counts as
    // an escape.
    return position.m_chBlackKingChecker == NO_CHECKER ? REGISTERS_SOME_REPLY_ESCAPES : REGISTERS_EVERY_REPLY_MATED;
}

} // namespace

BYTE IsMateAfterEveryBlackReplyByRegisters(TChessboard& board, WORD limit)
{
    return JudgeRepliesByRegisters<false>(board, limit);
}

BYTE JudgeBlackReplies(TChessboard& board, WORD budget) { return JudgeRepliesByRegisters<true>(board, budget); }

namespace {

// The white moves in generation order after which every black reply is a
// mate the registers know within the budget, written to out (at most
// capacity); stops at the first when capacity is 1.
int CollectVerdictMoves(TChessboard& position, WORD budget, TMove* out, int capacity)
{
    TMove moves[kMaxMoves];
    const int count = GenerateAllWhiteMovesInOrder(position, moves);
    int found = 0;
    // The walk compares with the capacity only after storing a move, so a capacity of 0 must be
    // turned away here or one record would be written beyond the array.
    if (capacity <= 0)
        return found;
    const TMove* list = moves;
    ForEachWhiteMove(position, list, count, [&](TChessboard& child, TMove&, int i) {
        // White's move and Black's reply use two plies: a budget of 8 leaves 6 for the mate after
        // each reply. A budget of 2 passes 0, which the judge reads as the child's plies left less
        // one.
        if (JudgeBlackReplies(child, static_cast<WORD>(budget - 2)) == REGISTERS_EVERY_REPLY_MATED)
            out[found++] = moves[i];
        // Here true ends the walk, whereas in the walk over black replies false does.
        return found >= capacity;
    });
    return found;
}

} // namespace

void ListWhiteMovesWithVerdicts(TChessboard& board, TMove& out, WORD budget)
{
    out = TMove{};
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft < 2 || !IsRegisterUsable(board))
        return;
    CollectVerdictMoves(board, budget != 0 ? budget : board.m_shPliesLeft, &out, 1);
}

// The two forms report differently. With a null array the first move goes to out and count stays
// 0, so the caller tests out; with an array out is written only when a move was found, so the
// caller tests count first.
void ListWhiteMovesWithRegisterVerdicts(TChessboard& board, TMove& out, TMove* moves, BYTE& count)
{
    count = 0;
    if (moves == nullptr)
        out = TMove{};
    TAggregatedTemporaryChessboardRegister* reg = board.m_pProblem != nullptr ? board.m_pProblem->GetTemporaryRegister() : nullptr;
    if (board.m_pSearchContext == nullptr || reg == nullptr || board.m_shPliesLeft < 2 || !IsRegisterUsable(board))
        return;
    BYTE known;
    {
        TOneColourMarkerGuard marker(board);
        known = reg->Find(board.m_shPliesLeft, board, board.m_dwSpecialHeuristics, board.m_dwHeurParams);
    }
    // The moves are tried only if the register already holds this position as a mate; unknown and
    // no mate both end here without a move.
    if (known != 1)
        return;
    if (moves == nullptr) {
        CollectVerdictMoves(board, board.m_shPliesLeft, &out, 1);
        return;
    }
    count = static_cast<BYTE>(CollectVerdictMoves(board, board.m_shPliesLeft, moves, kMaxMoves - 1));
    if (count != 0)
        out = moves[0];
}

void FindKeyMoveByRegisterLookup(TChessboard& board, TMove& out)
{
    out.from = out.to = 0;
    // Below 2 plies the replies' budget (plies left - 2) would wrap to no limit and prove a move by longer mates.
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft < 2 || !IsRegisterUsable(board))
        return;
    TMove moves[kMaxMoves];
    const int count = GenerateAllWhiteMovesInOrder(board, moves);
    const TMove* list = moves;
    ForEachWhiteMove(board, list, count, [&](TChessboard& child, TMove&, int i) {
        // The undecided answer is 255 and thus not zero, so the result must be compared with the
        // mated answer and not tested as true or false.
        if (IsMateAfterEveryBlackReplyByRegisters(child, static_cast<WORD>(board.m_shPliesLeft - 2)) != REGISTERS_EVERY_REPLY_MATED)
            return false;
        out = moves[i];
        return true;
    });
}

namespace {

// The white node of the search kind, asked with the register probe at its entry.
template <int Kind, bool Log>
TSearchResult SearchWhiteNode(TChessboard& P)
{
    if constexpr (Kind == kSearchKindRefutation)
        return FindWhiteMateInRefutationSearch(P, true);
    else if constexpr (Log)
        return FindWhiteMateWithLog(P, true);
    else
        return FindWhiteMate(P, true);
}

template <int Kind>
bool LookForQuickerMateOfKind(TChessboard& P)
{
    if constexpr (Kind == kSearchKindRefutation)
        return LookForQuickerMateInRefutationSearch(P);
    else
        return LookForQuickerMateComputedDepth(P);
}

// With no rook or queen and at most two minor pieces, White mates only with
// the kings near, so the probe keeps them near too once a white man bears on
// the black king's zone.
bool KeepsKingsNearWithLightMaterial(const TChessboard& P)
{
    // White's pawns are not counted, so a position with pawns and no more than two minor pieces
    // qualifies as well.
    if (P.m_nWhiteRooks + P.m_nWhiteQueens != 0 || P.m_nWhiteBishops + P.m_nWhiteKnights > 2)
        return false;
    TSquareList24 attackers;
    return CollectWhiteAttackersOfBlackKingZoneExclPawnsAndKing(P, attackers) != 0;
}

template <int Kind, bool Log>
TSearchResult RunWithKingOnEdge(TChessboard& P)
{
    TKingOnEdgeGuard edge(P);
    if (KeepsKingsNearWithLightMaterial(P))
        P.m_dwSpecialHeuristics |= SH_AREKINGSNEAR;
    edge.KeepKingOnEdge();
    const TSearchResult r = SearchWhiteNode<Kind, Log>(P);
    // Any result but a mate, an undecided one included, becomes SEARCH_NO_MATE.
    return IsMateResult(r) ? r : SEARCH_NO_MATE;
}

// Puts a black bishop on each empty square of one colour in turn and asks whether White still
// mates. The first square without a mate ends the loop with false; occupied squares are passed
// over and do not count against the mate.
template <int Kind, bool Log>
bool MatesDummyBishopEverywhere(TChessboard& P)
{
    const BYTE restriction = OneColourMode(P);
    // The mode was read before being switched off because its low bit picks the bishop's squares.
    // The copy in saved is taken after the switch and the new parameters, so that each round
    // starts with both in place.
    SetOneColourMode(P, ONE_COLOUR_OFF);
    P.m_dwHeurParams = ComputeHeurParams(P);
    const TChessboard saved = P;
    bool bAllMated = true;
    for (int i = 0; i < 32 && bAllMated; ++i) {
        P = saved;
        // Walks the 32 squares of one colour, moving by one square on every other rank. With the
        // low bit 1, i = 0 gives 0 and i = 4 gives 8 + 1 = 9; with the low bit 0 they give 1 and
        // 8.
        const int q = 2 * i + ((restriction & 1) ^ ((i / 4) & 1) ^ 1);
        P.m_LastMove = TMove{};
        P.m_LastMove.from = P.m_LastMove.to = static_cast<BYTE>(q);
        // P already carries the changed last move, but the next round or the copy after the loop
        // restores it.
        if (P.m_aBoard[q] != PIECE_EMPTY)
            continue;
        P.PutPiece(q, BLACK_BISHOP);
        // The bishop may now block the line of the man giving check. If no black man but the king
        // attacks the white king any more, the recorded checker is cleared, or the search would
        // still take White to be in check.
        const int king = P.WhiteKingSquare();
        if (P.m_chWhiteKingChecker != NO_CHECKER && king >= 0 &&
            !P.IsSquareAttackedByBlackExceptKing(SquareFile(king), SquareRank(king)))
            P.m_chWhiteKingChecker = NO_CHECKER;
        // The quicker-mate search goes first and the full white node runs only when it finds
        // nothing. With at most two plies left, or with SH_ZUGZWANGTRIANGLES set, the node alone
        // decides.
        bool bMated = P.m_shPliesLeft > 2 && !(P.m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES) && LookForQuickerMateOfKind<Kind>(P);
        if (!bMated) {
            const TSearchResult r = SearchWhiteNode<Kind, Log>(P);
            bMated = IsMateResult(r);
        }
        bAllMated = bMated;
    }
    // The order matters: saved holds the position with the mode switched off, so the mode is set
    // again after the copy, and the parameters are computed last, from the restored position.
    P = saved;
    SetOneColourMode(P, restriction);
    P.m_dwHeurParams = ComputeHeurParams(P);
    return bAllMated;
}

} // namespace

// This entry and the five below differ in the condition, the search kind and the log. Without a
// search context each answers that there is no mate.
TSearchResult FindWhiteMateWithKingOnEdge(TChessboard& board)
{
    return board.m_pSearchContext != nullptr ? RunWithKingOnEdge<kSearchKindMain, false>(board) : SEARCH_NO_MATE;
}
TSearchResult FindWhiteMateWithLogWithKingOnEdge(TChessboard& board)
{
    return board.m_pSearchContext != nullptr ? RunWithKingOnEdge<kSearchKindMain, true>(board) : SEARCH_NO_MATE;
}
TSearchResult FindWhiteMateInRefutationSearchWithKingOnEdge(TChessboard& board)
{
    return board.m_pSearchContext != nullptr ? RunWithKingOnEdge<kSearchKindRefutation, false>(board) : SEARCH_NO_MATE;
}
bool IsMateWithDummyBlackBishopAnywhere(TChessboard& board)
{
    return board.m_pSearchContext != nullptr && MatesDummyBishopEverywhere<kSearchKindMain, false>(board);
}
bool IsMateWithDummyBlackBishopAnywhereWithLog(TChessboard& board)
{
    return board.m_pSearchContext != nullptr && MatesDummyBishopEverywhere<kSearchKindMain, true>(board);
}
bool IsMateWithDummyBlackBishopAnywhereInRefutationSearch(TChessboard& board)
{
    return board.m_pSearchContext != nullptr && MatesDummyBishopEverywhere<kSearchKindRefutation, false>(board);
}

BYTE PrependSeaSnakeSecondMoves(const TChessboard& position, TMove* moves, BYTE count, int capacity,
                                const std::set<TMove, TMoveIdentityLess>& set)
{
    if (set.empty())
        return count;
    TMove legal[kMaxMoves];
    const BYTE legalCount = GenerateLegalWhiteMoves(position, legal);
    for (const TMove& m : set) {
        // Since count grows with each insertion, moves just added are compared too. A full list
        // keeps its old moves and skips the new one.
        const bool bListed = std::any_of(moves, moves + count, [&](const TMove& x) { return IsSameMove(x, m); });
        if (bListed || count >= capacity)
            continue;
        const TMove* found = std::find_if(legal, legal + legalCount, [&](const TMove& x) { return IsSameMove(x, m); });
        if (found == legal + legalCount)
            continue;
        // Source and target overlap by one place, so the copy has to start at the back. A list A,
        // B with C and D taken from the set in that order becomes D, C, A, B. The generated record
        // goes in, not the one of the set.
        std::copy_backward(moves, moves + count, moves + count + 1);
        moves[0] = *found;
        ++count;
    }
    return count;
}

// Keeps the checks that tie Black to the square its last move started from. The man that moved
// last may go back if this repeats no earlier position; another man may land there only if Black
// then has no piece move out of the short mate. A legal reply to any other square drops the check.
BYTE GenerateKeyFigureChecks(TChessboard& board, TMove* out)
{
    if (board.m_pSearchContext == nullptr)
        return 0;
    TMove checks[kMaxMoves];
    const BYTE checkCount = board.GenerateWhiteCheckingMoves(checks);
    const TMove previous = board.m_LastMove; // Black's move before this position
    BYTE written = 0;
    for (int i = 0; i < checkCount; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        // The move is made from a copy, so that out receives the check as it was generated.
        TMove check = checks[i];
        if (!MakeWhiteMove(*child, check))
            continue;
        const bool bPassed = IsUnrefuted(ForEachBlackReply(*child, [&previous](TChessboard& reply, TMove& r) {
            if (r.from == previous.to && r.to == previous.from)
                return FindEarlierRepetition(reply, reply.m_shPliesLeft) == 0;
            // Any other reply must go back to where Black's last move came
            // from, and leaves Black no piece move out of the short mate.
            return r.to == previous.from && reply.m_shPliesLeft > 1 &&
                   !(reply.m_dwSpecialHeuristics & SH_SEASNAKE ? HasBlackPieceMoveEscapingShortMate(reply)
                                                                : HasBlackPieceMoveAvoidingMateInOne(reply));
        }));
        if (bPassed)
            out[written++] = checks[i];
    }
    return written;
}

// The white node's name for the same generator.
BYTE GenerateKeyFigurePinMoves(TChessboard& board, TMove* moves) { return GenerateKeyFigureChecks(board, moves); }
