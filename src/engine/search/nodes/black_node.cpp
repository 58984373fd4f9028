// The plain black node, its helpers and the king-on-the-edge-first entry.
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_sets.h"
#include "board/square_geometry.h"
#include "engine/search/nodes/black_node_body.h"
#include "engine/search/scheduler_requests.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <thread>
#include "board/material_patterns.h"
#include "board/one_colour_pretests.h"
#include "engine/search/probes/blocking_figure_enclosure.h"
#include "engine/search/heur_params.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/pinned_rook_try_state.h"
#include "engine/search/probes/white_piece_checks.h"

using enum TSearchResult;

namespace blacknode {

// Appends the man's moves behind the count entries already in the list. They are not filtered for
// legality here, so a move that leaves the black king in check can be among them.
void AppendBlackManMoves(const TChessboard& position, int square, TMove* list, int& count)
{
    // A man never has more than kMaxMovesPerMan moves, and a side never more
    // replies than the list holds; the bound only guards the buffer (a reply
    // left out would be a fault: the checked builds stop on it).
    TQ_CHECK(count <= kMaxMoves - kMaxMovesPerMan);
    if (count > kMaxMoves - kMaxMovesPerMan)
        return;
    count += position.GenerateBlackPieceMoves(square, list + count);
}

// In one-colour play Black may also stand still. The pass is written as a king move onto its own
// square and goes last in the list; in check there is none, since the check must be answered.
void AppendPassIfOneColourPlay(const TChessboard& position, TMove* list, int& count)
{
    if (!IsOneColourPlay(position) || position.m_chBlackKingChecker != NO_CHECKER || count >= kReplyListSize)
        return;
    const int king = position.BlackKingSquare();
    if (king < 0)
        return;
    TMove pass;
    pass.from = pass.to = static_cast<BYTE>(king);
    list[count++] = pass;
}

namespace {


} // namespace

// Looks for a white queen that has just moved to pin Black's only rook on a diagonal, and notes
// her square in the search context when she can still move safely after a black pass. Once a queen
// is noted, later calls leave at the first test. P itself is not changed.
void ObservePinnedRook(TChessboard& P)
{
    TSearchContext* X = P.m_pSearchContext;
    const int blackKing = P.BlackKingSquare();
    const int whiteKing = P.WhiteKingSquare();
    if (blackKing < 0 || whiteKing < 0 || KingDistance(blackKing, whiteKing) != 2 || P.m_chBlackKingChecker != NO_CHECKER ||
        (P.m_dwSpecialHeuristics & SH_USEBLOCKBLACKPAWNSLEVEL) || X->m_pinnedRookState.PinningQueen() != NO_SQUARE)
        return;
    const int q = P.m_LastMove.to;
    if (P.m_aBoard[q] != WHITE_QUEEN)
        return;
    // The queen must stand exactly three diagonal steps from the black king. With the king on 63
    // and the queen on 36 both differences are -3, so step is -9: the rook must be on 54 and
    // square 45 empty.
    const int df = SquareFile(q) - SquareFile(blackKing);
    const int dr = SquareRank(q) - SquareRank(blackKing);
    if (std::abs(df) != 3 || std::abs(dr) != 3)
        return;
    if (WhiteOfficers(P) != 1 || P.m_nBlackRooks != 1 ||
        P.m_nBlackQueens != 0 || P.m_nBlackBishops != 0 || P.m_nBlackKnights != 0)
        return;
    const int step = (dr > 0 ? 8 : -8) + (df > 0 ? 1 : -1);
    if (P.m_aBoard[blackKing + step] != BLACK_ROOK || P.m_aBoard[blackKing + 2 * step] != PIECE_EMPTY)
        return;
    // The king is three steps away and cannot take the queen, so it is left out; any other
    // unpinned attacker ends the pattern.
    BYTE attacker = 0;
    if (P.FindUnpinnedBlackAttackerExceptKing(SquareFile(q), SquareRank(q), &attacker))
        return;
    // Plays the black pass by hand on the child slot: parent, null king move, one ply less, no
    // check on the white king. This overwrites whatever the slot held. The repetition word of the
    // child's ply is cleared so that no value from an earlier line is read there.
    TChessboard* child = X->ChildSlot(P.m_shPliesLeft);
    *child = P;
    child->m_pParent = &P;
    child->m_LastMove = TMove{static_cast<BYTE>(blackKing), static_cast<BYTE>(blackKing), 0, 0};
    child->m_shPliesLeft = static_cast<WORD>(P.m_shPliesLeft - 1);
    child->m_chWhiteKingChecker = NO_CHECKER;
    X->m_plyMoves.SetRepetitionWord(child->m_shPliesLeft, 0);
    if (HasWhitePieceSafeMoveForDefenceSearch(*child, q))
        X->m_pinnedRookState.NotePinningQueen(static_cast<BYTE>(q));
}

// Keeps SH_ZUGZWANGTRIANGLES on the child only while its board differs from the reference board in
// permitted ways: black pawns, the queen on her listed squares and the rook on its own. The first
// other difference ends the scan and clears the bit.
void UpdateZugzwangTriangles(TChessboard& child)
{
    const TSearchContext* X = child.m_pSearchContext;
    bool bKeep = child.m_nWhiteQueens == 1 && child.m_nBlackRooks >= 1;
    for (int square = 0; square < 64 && bKeep; ++square) {
        const BYTE now = child.m_aBoard[square];
        const BYTE before = X->m_pinnedRookState.PinnedRookReferenceBoard()[square];
        if (now == before)
            continue;
        // The mask strips the no-push mark, so a marked and an unmarked black pawn both count as
        // pawns.
        const bool bPawnNow = (now & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN;
        const bool bPawnBefore = (before & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN;
        // Pawns may move, appear or vanish freely, but a queen standing where the reference board
        // has a black pawn is not excused here.
        if ((bPawnNow || bPawnBefore) && !(bPawnBefore && now == WHITE_QUEEN))
            continue;
        const bool bQueenSquare = std::find(std::begin(X->m_pinnedRookState.PinnedRookQueenSquares()), std::end(X->m_pinnedRookState.PinnedRookQueenSquares()),
                                            static_cast<BYTE>(square)) != std::end(X->m_pinnedRookState.PinnedRookQueenSquares());
        // One sum covers both directions: the queen has arrived on an empty square or has left it.
        // A queen in place of another man gives a different sum and fails.
        if (bQueenSquare && now + before == WHITE_QUEEN)
            continue;
        const bool bRookSquare = std::find(std::begin(X->m_pinnedRookState.PinnedRookRookSquares()), std::end(X->m_pinnedRookState.PinnedRookRookSquares()),
                                           static_cast<BYTE>(square)) != std::end(X->m_pinnedRookState.PinnedRookRookSquares());
        if (bRookSquare && now + before == BLACK_ROOK)
            continue;
        bKeep = false;
    }
    if (!bKeep) {
        child.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_ZUGZWANGTRIANGLES);
        // The register is searched with both the mask and the parameters, so the parameters are
        // computed anew whenever the mask changes.
        child.m_dwHeurParams = ComputeHeurParams(child);
    }
}

// Applies to endings where each side has one bishop, the two on opposite colours, White has at
// most knights besides and Black only pawns. If all tests pass, the black bishop is taken off the
// child's board and the child goes on in one-colour mode; otherwise the child is left as it was.
void TrySetAsideSeparatedBishop(TChessboard& child)
{
    const TSolveRun* run = NodeRun(child);
    const bool bLaterStart = run != nullptr && run->Mode().m_bHasMoveHistory;
    // The white bishop and knight squares are read from the piece lists below, hence the test that
    // those are valid. The start position itself is excluded unless the run has a move history,
    // and more than 12 plies must be left.
    if (!child.m_bPieceSquaresValid || IsOneColourPlay(child) ||
        !(child.m_shPliesLeft != child.m_shPliesAtStart || bLaterStart) || child.m_shPliesLeft <= 12 ||
        child.m_nBlackKnights != 0 || child.m_nBlackRooks != 0 || child.m_nBlackQueens != 0 || child.m_nWhiteRooks != 0 ||
        child.m_nWhiteQueens != 0 || child.m_nWhiteBishops != 1 || child.m_nBlackBishops != 1 ||
        child.m_chWhiteKingChecker != NO_CHECKER)
        return;
    int blackBishop = -1;
    for (int square = 0; square < 64 && blackBishop < 0; ++square)
        if (child.m_aBoard[square] == BLACK_BISHOP)
            blackBishop = square;
    const int whiteBishop = child.m_aWhiteBishopSquares[0];
    if (blackBishop < 0 || whiteBishop >= 64)
        return;
    // Squares share a colour when file plus rank have the same parity: file 2, rank 0 gives 0,
    // while file 2, rank 7 gives 9 and so 1.
    auto colour = [](int square) { return (SquareFile(square) + SquareRank(square)) & 1; };
    const int whiteColour = colour(whiteBishop);
    if (colour(blackBishop) == whiteColour)
        return;
    // A bishop that is one of the blocking figures stays on the board while that heuristic is on.
    if (child.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK)
        for (BYTE square : child.m_aBlockingFigureSquares)
            if (square == blackBishop)
                return;
    TMove bishopMoves[kMaxMovesPerMan];
    // With black pawns on the board the bishop needs at least five moves to count as mobile;
    // without pawns its moves are not generated at all.
    const bool bMobile = child.m_nBlackPawns == 0 || child.GenerateBlackBishopMoves(blackBishop, bishopMoves) >= 5;
    const int whiteKing = child.WhiteKingSquare();
    // Having no knights is fine. Otherwise they must be near the black king, and the first two
    // listed must stand on the white bishop's colour.
    bool bKnightsFit = child.m_nWhiteKnights == 0;
    if (!bKnightsFit) {
        bKnightsFit = AreAllWhiteKnightsNearBlackKing(child);
        for (int i = 0; i < child.m_nWhiteKnights && i < 2 && bKnightsFit; ++i)
            bKnightsFit = colour(child.m_aWhiteKnightSquares[i]) == whiteColour;
    }
    if (!bMobile || !TestSquareNextToBlackKing(child, blackBishop) || whiteKing < 0 || colour(whiteKing) != whiteColour ||
        !HaveWhiteKnightsApproachSquares(child, true) || !AreBlackPawnsFixedOnSquareColour(child, whiteColour) || !bKnightsFit)
        return;
    // The order matters: the parameters are computed with the mode already set but the bishop
    // still on the board. The square and the bishop count then change together, so that board and
    // material agree.
    SetOneColourMode(child, whiteColour == 1 ? ONE_COLOUR_LIGHT_SQUARES : ONE_COLOUR_DARK_SQUARES);
    child.m_dwHeurParams = ComputeHeurParams(child);
    child.m_aBoard[blackBishop] = PIECE_EMPTY;
    --child.m_nBlackBishops;
}

bool MayUseRegister(const TChessboard& child) { return AgreesWithRegisterKey(child); }

// Translates the scheduler's poll into what the reply loop does next. The list is handed over only
// when bReorder is set; otherwise the poll gets a null list. It may move j.
TPoll PollScheduler(const TChessboard& position, TMove* list, int count, int& j, bool bReorder)
{
    // The quiet case answers at once, without the poll's outcome record.
    if (IsQuietAfterNotifyingPoll(position))
        return TPoll::Go;
    // The user's pause holds the poll; a worker its scheduler level pauses is
    // held at the entry of its next black node (WaitWhilePaused), not here.
    const TPollOutcome outcome = PollBeforeEntryNotQuiet(position, {.bHoldOnPauseByte = false}, bReorder ? list : nullptr, count, j);
    switch (outcome.verdict) {
    case TPollVerdict::Go: return outcome.bServed ? TPoll::Served : TPoll::Go;
    case TPollVerdict::AboveLevel: return TPoll::GiveUp;
    case TPollVerdict::Stop: break;
    }
    return TPoll::Stop;
}

// The promotions of the same pawn move as entry j leave the list when they
// stand further down; those right after it are passed over (j moves onto the
// last of them, the loop steps past it) by the defence analysis, and leave
// the list as well in the solve's node.
void DropOtherPromotions(TMove* list, int& count, int& j, TFollowingPromotions following)
{
    const BYTE from = list[j].from;
    const BYTE to = list[j].to;
    const auto isSamePawnMove = [&](const TMove& m) { return m.from == from && m.to == to; };
    if (following == TFollowingPromotions::PassedOver)
        while (j + 1 < count && isSamePawnMove(list[j + 1]))
            ++j;
    // Example with j = 0 and the list a queen promotion, a knight promotion of the same pawn move,
    // a king move, a rook promotion. PassedOver moves j to 1 and keeps three entries, up to the
    // king move; the other mode leaves j at 0 and keeps two.
    int kept = j + 1;
    for (int i = j + 1; i < count; ++i)
        if (!isSamePawnMove(list[i]))
            list[kept++] = list[i];
    count = kept;
}


void CollectAllReplies(const TChessboard& position, TReplyBatch& replies)
{
    // Each set bit is a black man's square; men &= men - 1 clears the lowest one, so the men come
    // in ascending square order.
    for (std::uint64_t men = BlackMenSquares(position.m_aBoard); men != 0; men &= men - 1)
        AppendBlackManMoves(position, std::countr_zero(men), replies.list, replies.count);
}

// Expects replies.count to be 0 on entry, since the loop runs only while no reply has been found.
// The test of scan against 64 also keeps the shift below the word's width.
void CollectNextManReplies(const TChessboard& position, TReplyBatch& replies)
{
    // The black men from the scan's square on, in square order; the scan
    // ends past the man that had replies, or at the end of the board.
    std::uint64_t men = replies.scan < 64 ? BlackMenSquares(position.m_aBoard) & (~std::uint64_t{0} << replies.scan) : 0;
    // With scan at 12, a blocked man on 12 and a man with three moves on 20, the batch gets those
    // three and scan becomes 21, where the next call resumes.
    for (; men != 0 && replies.count == 0; men &= men - 1) {
        const int square = std::countr_zero(men);
        AppendBlackManMoves(position, square, replies.list, replies.count);
        replies.scan = square + 1;
    }
    if (replies.count == 0)
        replies.scan = 64;
    replies.bFurtherBatch = replies.count != 0;
}

void PublishReplies(const TChessboard& position, TReplyBatch& replies)
{
    TSearchContext* X = position.m_pSearchContext;
    // The count is passed as a byte, so it is capped at 255; a count of 256 would otherwise wrap
    // to 0.
    X->m_plyMoves.ListMoves(position.m_shPliesLeft, replies.list, static_cast<BYTE>(replies.count < 255 ? replies.count : 255));
}

// Plies left shrink on the way down, so a larger level lies nearer the root. With the deepening
// board at 8 plies left, a reorder for level 10 answers true and one for level 8 false.
bool IsReorderAboveDeepening(const TChessboard& position)
{
    const TSolveRun* run = NodeRun(position);
    if (run == nullptr)
        return false;
    const TSchedulerState& S = run->m_schedulerState;
    const TSearchContext* X = position.m_pSearchContext;
    return S.State() == SCHEDULER_REORDER && IsAddressedToBranch(S, X) && X->m_nesting.DeepeningBoard() != nullptr &&
           X->m_nesting.DeepeningBoard()->m_shPliesLeft < S.ReorderLevel();
}

// The word at p - 1 is what the ply below left: the plies left at the repeated position. With p =
// 6 and a word of 10 the repetition belongs to a node higher up, so the word is copied to this ply
// and passed on; a word of 6 or less ends here as doubtful.
TSearchResult AnswerOrderingRepetition(TChessboard& position)
{
    WORD* R = position.m_pSearchContext->m_plyMoves.RepetitionWordsInPlace();
    const WORD p = position.m_shPliesLeft;
    const WORD w = R[p - 1];
    if (p >= w)
        return SEARCH_DOUBTFUL;
    R[p] = w;
    return SEARCH_REPETITION;
}

namespace {

// Asks the temporary register about the child. Open means the reply must still be searched; known
// is written only when the answer is Refuted, and tells no mate from doubtful.
TReplyLookup LookUpTemporaryRegister(const TChessboard& position, TChessboard& child, TRegisterVerdict& known, bool bRefutationKind)
{
    const TSearchContext* X = position.m_pSearchContext;
    TChessProblem* Q = position.m_pProblem;
    const bool bAdditional = X->m_quickerMateState.QuickerMateExtraGainInForce();
    TAggregatedTemporaryChessboardRegister* reg = Q != nullptr ? Q->GetTemporaryRegister() : nullptr;
    if (reg == nullptr || child.m_shPliesAtStart <= 9 || (child.m_shPliesLeft < 3 && !bAdditional) || !MayUseRegister(child))
        return TReplyLookup::Open;
    TRegisterVerdict found = REGISTER_UNDECIDED;
    {
        // The marker guard lives for this block only, so it is gone from the child again before
        // the verdict is used.
        TOneColourMarkerGuard marker(child);
        found = reg->Find(child.m_shPliesLeft, child, child.m_dwSpecialHeuristics, child.m_dwHeurParams);
    }
    // From pass mode 2 on, a stored doubtful verdict is not accepted and the reply is searched
    // again.
    if (found == REGISTER_UNDECIDED || (found == REGISTER_DOUBTFUL && position.m_byPassMode >= 2))
        return TReplyLookup::Open;
    if (found == REGISTER_NO_MATE || found == REGISTER_DOUBTFUL) {
        known = found;
        return TReplyLookup::Refuted;
    }
    // Counting defences needs the mate's node count as well.
    // The refutation search measures its subtrees: the cached count goes into both counters.
    if (NodeRun(position)->Mode().m_bDefenceAnalysis && X->m_quickerMateState.QuickerMateNesting() == 0 &&
        !(bRefutationKind ? Q->FindNodeCountInCacheCounted(child, child.m_dwSpecialHeuristics, child.m_dwHeurParams)
                          : Q->FindNodeCountInCache(child, child.m_dwSpecialHeuristics, child.m_dwHeurParams)))
        return TReplyLookup::Open;
    return TReplyLookup::MateInRegister;
}

} // namespace

// A child that has a global register is not searched for a quicker mate here: the register is
// marked as used and the answer is false.
bool IsQuickerMateFound(TChessboard& child, bool bRefutationKind)
{
    TGlobalRegister* global = nullptr;
    if (HasStatus(child, kStatusGlobalRegister) && HasNoCastlingOrEnPassant(child)) {
        global = GetGlobalRegisterForPositionGated(child);
        if (global != nullptr)
            MarkGlobalRegisterUsed(global, false);
    }
    if (global != nullptr)
        return false;
    return bRefutationKind ? LookForQuickerMateInRefutationSearch(child) : LookForQuickerMateComputedDepth(child);
}

// The register is asked first, and the quicker-mate search runs only if it leaves the reply open.
// While the child still carries SH_ZUGZWANGTRIANGLES that search is skipped, so
// UpdateChildHeuristics affects the result if it runs before.
TReplyLookup LookUpReply(const TChessboard& position, TChessboard& child, TRegisterVerdict& known, bool bRefutationKind)
{
    const TReplyLookup temporary = LookUpTemporaryRegister(position, child, known, bRefutationKind);
    if (temporary != TReplyLookup::Open || (child.m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES) != 0)
        return temporary;
    return IsQuickerMateFound(child, bRefutationKind) ? TReplyLookup::QuickerMate : TReplyLookup::Open;
}

// The parent's mask decides whether the triangle test runs, while the bit is cleared on the child.
// The bishop is set aside in pass mode 1 only.
void UpdateChildHeuristics(const TChessboard& position, TChessboard& child, TZugzwangTriangleTest test)
{
    if (position.m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES) {
        if (test == TZugzwangTriangleTest::ReferenceBoard) {
            UpdateZugzwangTriangles(child);
        } else if (!MatchesQueenVsRookPattern(child, child.m_pSearchContext->QueenVsRookPattern())) {
            child.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_ZUGZWANGTRIANGLES);
            child.m_dwHeurParams = ComputeHeurParams(child);
        }
    }
    if (position.m_byPassMode == 1 && (child.m_dwSpecialHeuristics & SH_ONECOLORPLAYPOSSIBLE))
        TrySetAsideSeparatedBishop(child);
}

// Limited to the top of a deep search: at least 17 plies left and fewer than 7 below the start.
// From a start of 20, a node at 17 qualifies; from 24 it does not, as 24 - 17 is 7.
bool IsUnblockFirstDue(const TChessboard& position, TChessboard& child)
{
    const WORD p = position.m_shPliesLeft;
    return p >= 17 && position.m_shPliesAtStart - p < 7 && position.m_pSearchContext->m_unblockState.TryUnblockFirst() &&
           AreBlockingFiguresStillEnclosed(child);
}

// A word above p points to a node higher up, so the result is handed on with the word. Otherwise
// the repetition closes at or below this node and is settled here: doubtful in pass mode 1, no
// mate in the others.
TSearchResult AnswerRepetitionBelow(TChessboard& position, TSearchResult result)
{
    WORD* R = position.m_pSearchContext->m_plyMoves.RepetitionWordsInPlace();
    const WORD p = position.m_shPliesLeft;
    const WORD w = R[p - 1];
    if (w > p) {
        R[p] = w;
        return result;
    }
    return position.m_byPassMode == 1 ? SEARCH_DOUBTFUL : SEARCH_NO_MATE;
}

// j must still be the entry just answered, as its squares select what is dropped. The switch is
// cleared so that it does not act on a later reply, and the shortened list is published again to
// keep the context's list in step.
void DropAnsweredPromotions(const TChessboard& position, TReplyBatch& replies, int& j, TFollowingPromotions following)
{
    position.m_pSearchContext->m_blackMoveSwitches.ClearSkipOtherPromotions();
    DropOtherPromotions(replies.list, replies.count, j, following);
    PublishReplies(position, replies);
}

} // namespace blacknode

TSearchResult FindBlackDefence(TChessboard& board) { return FindBlackDefenceNode<kSearchKindMain, false>(board); }

TSearchResult FindBlackDefenceWithKingOnEdgeFirst(TChessboard& board) { return blacknode::RunWithKingOnEdgeFirst<kSearchKindMain, false>(board); }

// Explicit template instantiations
template TSearchResult FindBlackDefenceNode<kSearchKindMain, false>(TChessboard&);
