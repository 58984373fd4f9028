// The per-move evaluator's frame and reply loop, written once and compiled as
// the five TChessboard members. Every position it makes lives on the search
// context's slots; the evaluated position is left as it was.
#include "engine/ordering/evaluator/white_move_evaluator.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"
#include "board/capture_safety.h"
#include "board/material_patterns.h"
#include "board/pawn_races.h"
#include "engine/search/heur_params.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/ordering/evaluator/evaluator_position_predicates.h"
#include "engine/ordering/evaluator/evaluator_predicates.h"
#include "engine/ordering/evaluator/last_move_order_class.h"
#include "engine/ordering/evaluator/sacrifice_analysis.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/nodes/white_node.h"
#include "engine/search/nodes/white_node_root_filter.h"
#include "engine/search/global_register_entries.h"
#include "engine/ordering/preevaluation/preevaluation_state.h"

using enum TSearchResult;

namespace {

constexpr WORD kDeepRootSearchPlies = 9;
constexpr int kShufflePretestPlies = 17;
constexpr int kCheckingTestPlies = 23;
constexpr int kMaxRepliesTried = 255;

// What the loop does after one reply.
enum class TReplyEnd { Next, Mated, Refutation, Return };

TSearchContext& ContextOf(const TWhiteMoveEvaluatorCall& call) { return *call.P.m_pSearchContext; }

const TMove& CurrentReply(const TWhiteMoveEvaluatorCall& call) { return call.replies[call.replyIndex]; }

// The move on the next node; false when the make-move (or, for a
// pass, the pass rule) refuses it.
bool PlayEvaluatedMove(TWhiteMoveEvaluatorCall& call)
{
    TChessboard* A = PrepareChildSlot(call.P);
    if (A == nullptr)
        return false;
    call.record.m_pAfter = A;
    call.A = A;
    TMove move = call.record.m_move;
    return move.IsNull() ? MakeWhiteNullMoveInPlace(*A) : MakeWhiteMove(*A, move);
}

// Whether the move checks (directly or not) and, when asked, how many white men it leaves pinned.
void NoteChecksAndPins(TWhiteMoveEvaluatorCall& call)
{
    const TChessboard& A = *call.A;
    const signed char checker = A.m_chBlackKingChecker;
    if (checker != NO_CHECKER) {
        call.record.m_bCheck = 1;
        call.record.m_bIndirectCheck = checker == DOUBLE_CHECK || checker != call.record.m_move.to ? 1 : 0;
    }
    if (call.bCountPinned) {
        TSquareList24 frozen{};
        frozen.Clear();
        A.CollectWhitePiecesFrozenByPin(frozen);
        call.record.m_ucPinnedAfter = frozen.Count();
    }
}

bool IsRepetitionChecked(const TChessboard& P) { return P.m_pProblem != nullptr && P.m_pProblem->m_bFullSearch != 0; }

// What the moved man offers, and a pawn's promotion on the next move.
void ClassifyMovedMan(TWhiteMoveEvaluatorCall& call)
{
    TChessboard& A = *call.A;
    const int to = call.record.m_move.to;
    if (A.m_aBoard[to] == WHITE_PAWN) {
        call.record.m_bCaptureDefence = GetWhiteQueenOrRookEnPriseValue(A) != 0 ? 1 : 0;
        if (to >= 48)
            call.bPromotion = HasSafeWhitePromotion(A);
        return;
    }
    AnalyseWhiteMoveSacrifice(call.P, call.record, A);
}

// Black's replies as the search would try them; only the root weeds out
// illegal ones beforehand, elsewhere the make-move does.
void ListCallReplies(TWhiteMoveEvaluatorCall& call)
{
    int n = GenerateBlackReplies(*call.A, call.replies);
    if (call.P.IsRoot())
        n = call.A->FilterLegalBlackMoves(call.replies, static_cast<BYTE>(std::min(n, kMaxRepliesTried)));
    call.nReplies = std::min(n, kMaxRepliesTried);
}

// The reply on its own next node, R.
BYTE PlayCurrentReply(TWhiteMoveEvaluatorCall& call)
{
    call.R = PrepareChildSlot(*call.A);
    TMove reply = CurrentReply(call);
    return SettleOwedBlackMoveCuts(*call.R, MakeBlackMove(*call.R, reply));
}

// The global register's word on R. Next: not asked or no value;
// Mated: stored as mated within reach (no bookkeeping); Return: no mate.
TReplyEnd AskGlobalRegister(TWhiteMoveEvaluatorCall& call)
{
    const TChessboard& R = *call.R;
    const TChessProblem* Q = call.P.m_pProblem;
    if (!HasStatus(R, kStatusGlobalRegister) || (Q != nullptr && Q->Run().Mode().m_bDefenceAnalysis) || !HasNoCastlingOrEnPassant(R))
        return TReplyEnd::Next;
    TGlobalRegister* reg = GetGlobalRegisterForPositionGated(R);
    const TGlobalRegisterUse use(reg);
    if (reg == nullptr)
        return TReplyEnd::Next;
    const WORD v = reg->IsMateByIndex(R);
    if (v == 0xFFFF)
        return TReplyEnd::Next;
    if (v == 0 || static_cast<std::int16_t>(v) > static_cast<int>(call.P.m_shPliesLeft))
        return TReplyEnd::Return;
    return TReplyEnd::Mated;
}

// The reply repeats a position, or the verdict doubts the mate.
bool IsDoubtfulReply(TWhiteMoveEvaluatorCall& call)
{
    return RepeatsEarlierPosition(*call.R) || (call.P.m_byPassMode <= 1 && verdict::RaisesDoubt(IsMateDoubtful(*call.R)));
}

// The temporary register holds R as mated (later-position solves only).
bool IsMatedInTemporaryRegister(TWhiteMoveEvaluatorCall& call)
{
    TChessboard& R = *call.R;
    TChessProblem* Q = call.P.m_pProblem;
    if (Q == nullptr || Q->Run().Mode().m_bHasMoveHistory == 0 || R.m_shPliesAtStart <= 9)
        return false;
    const TSearchContext& X = ContextOf(call);
    const bool bDeepening = X.m_quickerMateState.QuickerMateExtraGainInForce();
    if ((R.m_shPliesLeft < 3 && !bDeepening) || !AgreesWithRegisterKey(R))
        return false;
    TAggregatedTemporaryChessboardRegister* reg = Q->GetTemporaryRegister();
    if (reg == nullptr)
        return false;
    const TOneColourMarkerGuard marker(R);
    return reg->Find(R.m_shPliesLeft, R, R.m_dwSpecialHeuristics, R.m_dwHeurParams) == 1;
}

// After White's shuffling, a capturable reply of a man other than a
// pawn is looked at deeper when at most one black man has a safe move.
WORD ShuffleReplyDepth(TWhiteMoveEvaluatorCall& call, WORD depth)
{
    const TChessboard& P = call.P;
    if (P.m_shPliesLeft < kShufflePretestPlies || (call.shuffle1 == 0 && call.shuffle2 == 0) ||
        ContextOf(call).m_quickerMateState.QuickerMateNesting() != 0 || depth >= 7)
        return depth;
    const TMove& reply = CurrentReply(call);
    if (IsBlackPawnByte(call.A->m_aBoard[reply.from]) || !IsLastMovedPieceCapturable(*call.R))
        return depth;
    if (call.safeMoveCount < 0) {
        call.safeMoveCount = CountBlackPiecesWithSafeMove(*call.A);
        // The count played its trials on the reply's slot.
        PlayCurrentReply(call);
    }
    return call.safeMoveCount <= 1 ? static_cast<WORD>(7 + 2 * call.shuffle2) : depth;
}

// A search longer than the plies R has left runs its nodes on slots that hold
// R, A and maybe P and their parents: those slots (with their result words and
// move-list bookkeeping) are kept here and put back afterwards, and the
// searched copy is linked to the kept A, so the search neither destroys the
// line nor walks into its own nodes.
class TLengthenedSearch {
public:
    static constexpr int kMaxKept = 8;

    TLengthenedSearch(TWhiteMoveEvaluatorCall& call, WORD plies) : m_context(ContextOf(call))
    {
        const TChessboard& R = *call.R;
        m_first = R.m_shPliesLeft + 1;
        m_last = plies + 1;
        for (int i = m_first; i <= m_last; ++i) {
            const int k = i - m_first;
            m_kept[k] = m_context.PlySlot(i);
            m_words[k] = m_context.m_plyMoves.RepetitionWord(i);
            m_moveIndex[k] = m_context.m_plyMoves.CurrentMoveIndex(i);
            m_moveIndex2[k] = m_context.m_plyMoves.ListedMoveIndex(i);
            m_moveCount[k] = m_context.m_plyMoves.MoveCount(i);
            m_moveList[k] = m_context.m_plyMoves.MoveList(i);
        }
        m_wordBelow = m_context.m_plyMoves.RepetitionWord(R.m_shPliesLeft);
        for (int i = m_first; i <= m_last; ++i)
            m_kept[i - m_first].m_pParent = Relinked(m_kept[i - m_first].m_pParent);
        // The kept copy of R's parent stands in for A.
        TChessboard* copy = &m_context.PlySlot(m_last);
        *copy = R;
        copy->m_pParent = Relinked(R.m_pParent);
        copy->m_shPliesLeft = plies;
        m_context.m_plyMoves.SetRepetitionWord(plies, m_wordBelow);
        m_pCopy = copy;
    }
    ~TLengthenedSearch()
    {
        for (int i = m_first; i <= m_last; ++i) {
            const int k = i - m_first;
            TChessboard& slot = m_context.PlySlot(i);
            slot = m_kept[k];
            slot.m_pParent = Unlinked(slot.m_pParent);
            m_context.m_plyMoves.SetRepetitionWord(i, m_words[k]);
            m_context.m_plyMoves.SetMoveIndices(i, m_moveIndex[k], m_moveIndex2[k]);
            m_context.m_plyMoves.ListMoves(i, m_moveList[k], m_moveCount[k]);
        }
    }
    TLengthenedSearch(const TLengthenedSearch&) = delete;
    TLengthenedSearch& operator=(const TLengthenedSearch&) = delete;

    TChessboard& Copy() { return *m_pCopy; }

    // Whether a search of `plies` from R fits the kept slots.
    static bool Fits(const TWhiteMoveEvaluatorCall& call, WORD plies)
    {
        const TSearchContext& X = ContextOf(call);
        return X.m_placement.SideIndex() >= TSearchContext::kSideStackSize && plies + 1 < TSearchContext::kPlyStackSize &&
               plies + 1 - call.R->m_shPliesLeft <= kMaxKept;
    }

private:
    const TChessboard* Relinked(const TChessboard* p) const
    {
        const TChessboard* stack = m_context.m_stacks.PlyStack();
        if (p >= stack + m_first && p <= stack + m_last)
            return &m_kept[p - (stack + m_first)];
        return p;
    }
    const TChessboard* Unlinked(const TChessboard* p) const
    {
        if (p >= m_kept && p < m_kept + (m_last - m_first + 1))
            return m_context.m_stacks.PlyStack() + m_first + (p - m_kept);
        return p;
    }

    TSearchContext& m_context;
    int m_first = 0;
    int m_last = 0;
    TChessboard m_kept[kMaxKept];
    WORD m_words[kMaxKept] = {};
    BYTE m_moveIndex[kMaxKept] = {};
    BYTE m_moveIndex2[kMaxKept] = {};
    BYTE m_moveCount[kMaxKept] = {};
    TMove* m_moveList[kMaxKept] = {};
    WORD m_wordBelow = 0;
    TChessboard* m_pCopy = nullptr;
};

// The search of R at `plies` on a shortened copy in R's next node (or on R
// itself when its plies fit), keeping R's parent link; with bCopyWord the
// copy's result word takes that of R's plies.
TChessboard& ShortenedCopy(TWhiteMoveEvaluatorCall& call, WORD plies, bool bCopyWord)
{
    TChessboard& R = *call.R;
    if (R.m_shPliesLeft == plies)
        return R;
    TSearchContext& X = ContextOf(call);
    TChessboard* copy = X.ChildSlot(R.m_shPliesLeft);
    *copy = R;
    copy->m_shPliesLeft = plies;
    if (bCopyWord)
        X.m_plyMoves.SetRepetitionWord(plies, X.m_plyMoves.RepetitionWord(R.m_shPliesLeft));
    return *copy;
}

// Under the deep root depth a hemmed-in black king is searched with the
// surrounded-king heuristic.
void AssertSurroundedKing(TWhiteMoveEvaluatorCall& call, TChessboard& searched)
{
    if (CountBlackKingFlightSquaresLiftedInPlace(call.P) > 1 || WhiteOfficers(call.P) < 2)
        return;
    searched.m_dwSpecialHeuristics |= SH_ASSERTBLACKKINGSURROUNDED;
    searched.m_dwHeurParams = ComputeHeurParams(searched);
}

template <bool SweepingRook>
bool FindMateOf(TChessboard& position)
{
    if constexpr (SweepingRook)
        return FindWhiteMateWithRootFilter(position, true) == SEARCH_MATE;
    else
        return FindWhiteMate(position, true) == SEARCH_MATE;
}

// The node search of R at `plies` (9 for the deep root depth).
template <bool SweepingRook>
bool SearchReplyAt(TWhiteMoveEvaluatorCall& call, WORD plies, bool bDeepRoot)
{
    TChessboard& R = *call.R;
    if (plies <= R.m_shPliesLeft || !TLengthenedSearch::Fits(call, plies)) {
        const WORD fitted = std::min<WORD>(plies, R.m_shPliesLeft);
        TChessboard& searched = ShortenedCopy(call, fitted, true);
        const DWORD mask = searched.m_dwSpecialHeuristics;
        const DWORD params = searched.m_dwHeurParams;
        if (bDeepRoot)
            AssertSurroundedKing(call, searched);
        const bool bMate = FindMateOf<SweepingRook>(searched);
        // R itself may have been searched: it keeps its own heuristics.
        searched.m_dwSpecialHeuristics = mask;
        searched.m_dwHeurParams = params;
        return bMate;
    }
    TLengthenedSearch lengthened(call, plies);
    if (bDeepRoot)
        AssertSurroundedKing(call, lengthened.Copy());
    return FindMateOf<SweepingRook>(lengthened.Copy());
}

// The first mate test after a reply: a mate in two by a checking move where
// the position calls for it, else a mate in one.
template <bool SweepingRook>
bool RunFirstMateTest(TWhiteMoveEvaluatorCall& call, WORD depth)
{
    const TChessboard& P = call.P;
    const TMove& move = call.record.m_move;
    TChessboard& R = *call.R;
    const int played = P.m_shPliesAtStart - P.m_shPliesLeft;
    const bool bDoubleStep = move.to == move.from + 16 && call.A->m_aBoard[move.to] == WHITE_PAWN;
    const bool bByCheck =
        bDoubleStep || (depth == 1 && (played <= 2 || (P.m_shPliesLeft >= kCheckingTestPlies &&
                                                       (played <= 4 || IsFindForcedMateBeyondMateInOne(P)))));
    if constexpr (SweepingRook)
        return bByCheck ? FindMateInTwoByCheckingMove(R) : FindMateInOneByPattern(R);
    else
        return bByCheck ? HasMateInTwoByCheckingMove(R) : IsMateInOne(R);
}

// Is R mated within `depth`?
template <bool SweepingRook>
bool IsCallReplyMated(TWhiteMoveEvaluatorCall& call, WORD depth)
{
    TChessboard& R = *call.R;
    if (RunFirstMateTest<SweepingRook>(call, depth))
        return true;
    if (depth <= 1)
        return false;
    if (depth == 3 || R.m_shPliesLeft <= 3) {
        if (R.m_shPliesLeft <= 1)
            return IsMateInOne(R);
        TChessboard& searched = ShortenedCopy(call, std::min<WORD>(R.m_shPliesLeft, 3), false);
        if constexpr (SweepingRook)
            return IsMateInTwoWithoutProbe(searched);
        else
            return IsMateInTwo(searched);
    }
    if (depth == kEvaluationDepthDeepRoot)
        return SearchReplyAt<SweepingRook>(call, kDeepRootSearchPlies, true);
    return SearchReplyAt<SweepingRook>(call, depth, false);
}

// Plays the current reply and judges it: refutation proven, register word,
// doubtful reply, mate found in the temporary register or by the search;
// on Return the result is in `early`.
template <bool SweepingRook>
TReplyEnd TryReply(TWhiteMoveEvaluatorCall& call, std::int16_t& early)
{
    TWhiteMoveEvaluation& record = call.record;
    const BYTE made = PlayCurrentReply(call);
    if (IsMoveCutOff(made)) {
        record.m_bRefuted = 1;
        record.m_bPromotionKeep = 0;
        ++record.m_ucLegalReplies;
        early = static_cast<std::int16_t>(call.N + kEvaluationProvenRefutation);
        return TReplyEnd::Return;
    }
    if (made == BLACK_MOVE_REFUSED)
        return TReplyEnd::Next;
    ++record.m_ucLegalReplies;
    const TMove& reply = CurrentReply(call);
    if (reply.to == record.m_move.to || !HasWhitePromotionMove(*call.R))
        record.m_bPromotionKeep = 0;

    switch (AskGlobalRegister(call)) {
    case TReplyEnd::Return:
        record.m_bRefuted = 1;
        early = static_cast<std::int16_t>(call.N + kEvaluationProvenRefutation);
        return TReplyEnd::Return;
    case TReplyEnd::Mated:
        return TReplyEnd::Next;
    default:
        break;
    }

    call.capturedValue = static_cast<BYTE>(PieceValue(call.A->m_aBoard[reply.to]));
    if (IsDoubtfulReply(call)) {
        record.m_bReplyRepetition = 1;
        record.m_bCheckReply = 1;
        record.m_bNonPawnCheckReply = 1;
        ++record.m_bSafeLanding;
        ++record.m_nEvaluatorCount;
        early = static_cast<std::int16_t>(call.N + kEvaluationDoubtfulReply);
        return TReplyEnd::Return;
    }
    if (IsMatedInTemporaryRegister(call)) {
        record.m_bTempRegisterMate = 1;
        return TReplyEnd::Mated;
    }
    call.replyDepth = ShuffleReplyDepth(call, call.depth);
    return IsCallReplyMated<SweepingRook>(call, call.replyDepth) ? TReplyEnd::Mated : TReplyEnd::Refutation;
}

// True when a reply ended the evaluation with `early`.
template <bool SweepingRook>
bool RunReplyLoop(TWhiteMoveEvaluatorCall& call, std::int16_t& early)
{
    call.N = 0;
    call.lastRefutation = kNoRefutationYet;
    call.bNoRefutation = true;
    call.bMoverKept = true;
    call.record.m_bPromotionKeep = 1;
    call.blockedPawns.Clear();
    for (call.replyIndex = 0; call.replyIndex < call.nReplies; ++call.replyIndex) {
        switch (TryReply<SweepingRook>(call, early)) {
        case TReplyEnd::Return:
            return true;
        case TReplyEnd::Mated:
            RecordMatedReply(call);
            break;
        case TReplyEnd::Refutation:
            RecordRefutation(call);
            break;
        case TReplyEnd::Next:
            break;
        }
    }
    return false;
}

// With one ply left no reply can be mated any more and no slot is left to play
// one on: every legal reply (by the legal move generator) is a refutation.
std::int16_t CountRepliesAtTheLastPly(TWhiteMoveEvaluatorCall& call)
{
    TMove replies[kMaxMoves];
    const BYTE count = GenerateLegalBlackMoves(*call.A, replies);
    call.record.m_ucLegalReplies = count;
    if (count == 0 && call.A->m_chBlackKingChecker != NO_CHECKER)
        call.record.m_bMate = 1;
    return count;
}

constexpr bool UsesSweepingRookTests(EWhiteMoveEvaluator kind)
{
    return kind == EWhiteMoveEvaluator::SweepingRook || kind == EWhiteMoveEvaluator::ForKeySweepingRook;
}

} // namespace

TWhiteMoveEvaluatorMember DescribeWhiteMoveEvaluator(EWhiteMoveEvaluator kind)
{
    TWhiteMoveEvaluatorMember member;
    member.bSweepingRookTests = UsesSweepingRookTests(kind);
    member.bCountWinningRefutations =
        kind == EWhiteMoveEvaluator::ForKey || kind == EWhiteMoveEvaluator::ForKeySweepingRook;
    member.bFirstMoves = kind == EWhiteMoveEvaluator::ForFirstMoves;
    switch (kind) {
    case EWhiteMoveEvaluator::Plain:
    case EWhiteMoveEvaluator::ForKey:
        member.reEvaluate = &EvaluateWhiteMove;
        break;
    case EWhiteMoveEvaluator::SweepingRook:
    case EWhiteMoveEvaluator::ForKeySweepingRook:
        member.reEvaluate = &EvaluateWhiteMoveSweepingRook;
        break;
    case EWhiteMoveEvaluator::ForFirstMoves:
        member.reEvaluate = &EvaluateWhiteMoveForFirstMoves;
        break;
    }
    return member;
}

template <EWhiteMoveEvaluator Kind>
std::int16_t EvaluateWhiteMoveAs(TChessboard& position, TWhiteMoveEvaluation& record, BYTE bShallow,
                                 BYTE bCountPinned, BYTE bCheckReply)
{
    constexpr bool kSweepingRook = UsesSweepingRookTests(Kind);
    if (position.m_pSearchContext == nullptr || position.m_shPliesLeft == 0 ||
        position.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return kEvaluationIllegalMove;
    TWhiteMoveEvaluatorCall call(position, record, DescribeWhiteMoveEvaluator(Kind), bShallow, bCountPinned,
                                 bCheckReply);
    ComputeEvaluatedPositionFlags(call);
    if (!PlayEvaluatedMove(call))
        return kEvaluationIllegalMove;
    NoteChecksAndPins(call);
    if (IsRepetitionChecked(position) && RepeatsEarlierPosition(*call.A)) {
        record.m_bRepetition = 1;
        return kEvaluationRepetition;
    }
    // At the last ply only a pawn's flags are taken: the sacrifice analysis and the reply loop play two plies down.
    if (position.m_shPliesLeft < 3) {
        if (call.A->m_aBoard[record.m_move.to] == WHITE_PAWN)
            ClassifyMovedMan(call);
        return CountRepliesAtTheLastPly(call);
    }
    ClassifyMovedMan(call);
    ComputeShuffleIndicators(call);
    ListCallReplies(call);
    call.depth = ChooseEvaluationDepth(call);
    ContextOf(call).m_preEvaluationState.SetEvaluationDepth(call.depth == kEvaluationDepthDeepRoot ? kDeepRootSearchPlies : call.depth);

    std::int16_t early = 0;
    if (RunReplyLoop<kSweepingRook>(call, early))
        return early;
    if (call.N == 0 && record.m_ucLegalReplies == 0 && call.A->m_chBlackKingChecker != NO_CHECKER)
        record.m_bMate = 1;
    if (call.N == 1)
        AnalyseSingleWhiteMoveRefutation(call);
    else if (call.N == 2 && AnalyseTwoWhiteMoveRefutations(call))
        return call.N;
    return FinishWhiteMoveEvaluation(call);
}

// Explicit template instantiations
template std::int16_t EvaluateWhiteMoveAs<EWhiteMoveEvaluator::Plain>(TChessboard&, TWhiteMoveEvaluation&, BYTE, BYTE,
                                                                       BYTE);
template std::int16_t EvaluateWhiteMoveAs<EWhiteMoveEvaluator::SweepingRook>(TChessboard&, TWhiteMoveEvaluation&, BYTE,
                                                                              BYTE, BYTE);
template std::int16_t EvaluateWhiteMoveAs<EWhiteMoveEvaluator::ForKey>(TChessboard&, TWhiteMoveEvaluation&, BYTE, BYTE,
                                                                        BYTE);
template std::int16_t EvaluateWhiteMoveAs<EWhiteMoveEvaluator::ForKeySweepingRook>(TChessboard&, TWhiteMoveEvaluation&,
                                                                                    BYTE, BYTE, BYTE);
template std::int16_t EvaluateWhiteMoveAs<EWhiteMoveEvaluator::ForFirstMoves>(TChessboard&, TWhiteMoveEvaluation&, BYTE,
                                                                               BYTE, BYTE);

std::int16_t EvaluateWhiteMove(TChessboard& board, TWhiteMoveEvaluation& record, BYTE bShallow, BYTE bCountPinned, BYTE,
                               BYTE bCheckReply)
{
    return EvaluateWhiteMoveAs<EWhiteMoveEvaluator::Plain>(board, record, bShallow, bCountPinned, bCheckReply);
}

std::int16_t EvaluateWhiteMoveSweepingRook(TChessboard& board, TWhiteMoveEvaluation& record, BYTE bShallow,
                                           BYTE bCountPinned, BYTE, BYTE bCheckReply)
{
    return EvaluateWhiteMoveAs<EWhiteMoveEvaluator::SweepingRook>(board, record, bShallow, bCountPinned, bCheckReply);
}

std::int16_t EvaluateWhiteMoveForKey(TChessboard& board, TWhiteMoveEvaluation& record, BYTE bShallow, BYTE bCountPinned,
                                     BYTE, BYTE bCheckReply)
{
    return EvaluateWhiteMoveAs<EWhiteMoveEvaluator::ForKey>(board, record, bShallow, bCountPinned, bCheckReply);
}

std::int16_t EvaluateWhiteMoveForKeySweepingRook(TChessboard& board, TWhiteMoveEvaluation& record, BYTE bShallow,
                                                 BYTE bCountPinned, BYTE, BYTE bCheckReply)
{
    return EvaluateWhiteMoveAs<EWhiteMoveEvaluator::ForKeySweepingRook>(board, record, bShallow, bCountPinned,
                                                                         bCheckReply);
}

std::int16_t EvaluateWhiteMoveForFirstMoves(TChessboard& board, TWhiteMoveEvaluation& record, BYTE bShallow,
                                            BYTE bCountPinned, BYTE, BYTE bCheckReply)
{
    return EvaluateWhiteMoveAs<EWhiteMoveEvaluator::ForFirstMoves>(board, record, bShallow, bCountPinned,
                                                                    bCheckReply);
}
