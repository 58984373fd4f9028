// Does a black reply bring back an earlier position of the line? In quick
// mode that decides the node at once; otherwise a repetition four plies back
// marks the cycle (the node ends after the loop) and one further back is
// tried first.
#include "engine/ordering/black_replies/reply_repetition.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "problems/chess_problem.h"

namespace ordering {
namespace {

constexpr WORD kNearRepetitionPlies = 4;
constexpr signed char kFarRepetitionKey = -128;

// Plies between the reply position and the repeated one; inside a
// quicker-mate deepening plies left are not consecutive, so the parents are counted.
WORD RepetitionDistance(const TChessboard& reply, WORD repeatedPlies)
{
    if (reply.m_pSearchContext->m_quickerMateState.QuickerMateNesting() == 0)
        return static_cast<WORD>(repeatedPlies - reply.m_shPliesLeft);
    WORD steps = 0;
    for (const TChessboard* p = &reply; p != nullptr && p->m_shPliesLeft != repeatedPlies; p = p->m_pParent)
        ++steps;
    return steps;
}

// The move into the position can be taken back: it has a parent, and the move
// is a pass or moved no pawn and took nothing.
bool CanMoveIntoBeTakenBack(const TChessboard& position)
{
    const TChessboard* parent = position.m_pParent;
    if (parent == nullptr)
        return false;
    const TMove& m = position.m_LastMove;
    // By type: a pawn marked as barred from advancing is a pawn too, and its move is as irreversible;
    // read before the move, a promotion is the pawn move it is.
    return m.IsNull() || (PieceType(parent->m_aBoard[m.from]) != TYPE_PAWN && parent->m_aBoard[m.to] == PIECE_EMPTY);
}

// The boards the repetition walk from a reply compares the reply's board with,
// whatever the reply (the reply's own move is taken as one that can be taken
// back, so the list holds them all).
void ListRepetitionBoards(const TChessboard& position, TOrderingCall& call)
{
    call.bRepetitionBoards = true;
    call.repetitionBoardCount = 0;
    call.bManyRepetitionBoards = false;
    const TChessboard* q = &position;
    // Three moves up to the first board, then two for each further one.
    for (int steps = 3;; steps = 2) {
        for (int i = 0; i < steps; ++i) {
            if (!CanMoveIntoBeTakenBack(*q))
                return;
            q = q->m_pParent;
        }
        if (call.repetitionBoardCount == TOrderingCall::kRepetitionBoards) {
            call.bManyRepetitionBoards = true;
            return;
        }
        call.repetitionBoards[call.repetitionBoardCount++] = q->m_aBoard;
    }
}

bool AreSameSquares(const BYTE* a, const BYTE* b)
{
#if defined(__SSE2__)
    __m128i same = _mm_set1_epi8(-1);
    for (int i = 0; i < 64; i += 16)
        same = _mm_and_si128(same, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
    return _mm_movemask_epi8(same) == 0xFFFF;
#else
    return std::memcmp(a, b, 64) == 0;
#endif
}

// Whether an earlier position of the line has the reply's board at all; the
// repetition walk finds nothing otherwise.
bool CanReplyRepeat(const TChessboard& position, const TChessboard& reply, TOrderingCall& call)
{
    if (!call.bRepetitionBoards)
        ListRepetitionBoards(position, call);
    if (call.bManyRepetitionBoards)
        return true;
    for (int i = 0; i < call.repetitionBoardCount; ++i)
        if (AreSameSquares(reply.m_aBoard, call.repetitionBoards[i]))
            return true;
    return false;
}

// The position of the line with the given plies left: far from the horizon
// the ply-stack slot that holds it first, else up the parents from `position`.
const TChessboard* FindLinePositionWithPlies(const TChessboard& position, WORD plies)
{
    constexpr WORD kSlotLookupAbove = 13;
    TSearchContext& X = *position.m_pSearchContext;
    if (plies > kSlotLookupAbove && plies + 1 < TSearchContext::kPlyStackSize && X.m_stacks.PlyStack() != nullptr &&
        X.PlySlot(plies + 1).m_shPliesLeft == plies)
        return &X.PlySlot(plies + 1);
    for (const TChessboard* p = &position; p != nullptr; p = p->m_pParent)
        if (p->m_shPliesLeft == plies)
            return p;
    return nullptr;
}

// The plies left of the earlier position the reply repeats, 0 when no
// repetition counts. In thorough mode it is ignored near the horizon, and a
// repetition far up counts only when that earlier position was itself repeated.
WORD ReplyRepetitionPlies(const TChessboard& position, const TChessboard& reply)
{
    const TChessProblem* problem = position.m_pProblem;
    // The plies of the current solve (a later position's or a defence search's own), not the stipulation.
    const WORD startPlies = problem != nullptr ? problem->m_shStartPlies : reply.m_shPliesAtStart;
    const bool bThorough = problem != nullptr && problem->m_bFullSearch != 0;
    if (bThorough && position.m_shPliesLeft < kRepetitionIgnoredBelow)
        return 0;
    const WORD k = FirstEarlierRepetitionPlies(reply, startPlies);
    if (k == 0 || !bThorough || position.m_shPliesLeft > 15)
        return k;
    if (reply.m_pSearchContext->m_quickerMateState.QuickerMateNesting() == 0 &&
        RepetitionDistance(reply, k) <= kNearRepetitionPlies)
        return k;
    const TChessboard* repeated = FindLinePositionWithPlies(position, k);
    return repeated != nullptr && FirstEarlierRepetitionPlies(*repeated, startPlies) != 0 ? k : 0;
}

} // namespace

TRepetition TestReplyRepetition(TChessboard& position, const TChessboard& reply, TOrderingCall& call)
{
    if (!CanReplyRepeat(position, reply, call))
        return TRepetition::None;
    const WORD k = ReplyRepetitionPlies(position, reply);
    if (k == 0)
        return TRepetition::None;
    const TChessProblem* problem = position.m_pProblem;
    if (problem == nullptr || problem->m_bFullSearch == 0) {
        // The replies' word (p - 1), which the node passes up into its own.
        WORD& word = position.m_pSearchContext->m_plyMoves.RepetitionWordSlot(position.m_shPliesLeft - 1);
        if (word < k)
            word = k;
        return TRepetition::EndCall;
    }
    if (RepetitionDistance(reply, k) > kNearRepetitionPlies)
        return TRepetition::Far;
    call.bNearRepetition = true;
    if (k < call.smallestRepeatedPlies)
        call.smallestRepeatedPlies = k;
    return TRepetition::Near;
}

signed char FarRepetitionKey() { return kFarRepetitionKey; }

} // namespace ordering
