// The tail pass of the full verifying members of Black's reply ordering
// (declared in tail_pass.h): first short increasing-depth searches of the
// kept replies after the first, then, where the material or the pawns
// changed, a second search that starts where the first ones stopped.
#include "engine/ordering/black_replies/tail_pass.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/man_kinds.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/ordering/reply_predicates/black_king_paths.h"
#include "engine/ordering/reply_predicates/pawn_race_predicates.h"
#include "engine/search/probes/small_position_predicates.h"
#include "engine/search/analysis_log.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"

namespace {

constexpr WORD kFirstTryStartPlies = 12;
constexpr WORD kFirstTryPlies = 10;
constexpr int kAncestorsWalked = 9;
constexpr WORD kRestrictedDepth = 4;
constexpr WORD kCrowdedDepth = 6;
constexpr WORD kShortLastDepth = 6;
constexpr WORD kLongLastDepthPlies = 21;
constexpr DWORD kNoSecondSearchHeuristics =
    SH_SWEEPINGWHITEROOK | SH_ONECOLORPLAYPOSSIBLE | SH_ZUGZWANGTRIANGLES | SH_USEBLOCKBLACKPAWNSLEVEL | SH_SEASNAKE;
static_assert(kNoSecondSearchHeuristics == 0x802001a);

int Figures(const TChessboard& b)
{
    return b.m_nWhiteQueens + b.m_nWhiteRooks + b.m_nWhiteBishops + b.m_nWhiteKnights + b.m_nBlackQueens +
           b.m_nBlackRooks + b.m_nBlackBishops + b.m_nBlackKnights;
}

// One-colour play restricts a side's men (modes 1 and 2).
bool IsOneColourRestricted(const TChessboard& b)
{
    const BYTE mode = OneColourMode(b);
    return HasHeuristic(b, SH_ONECOLORPLAYPOSSIBLE) && mode != 0 && mode != 3;
}

bool IsPromotion(const TMove& move) { return move.Promotion() != 0; }

// The man the move into `after` took, judged in `before` (empty for a null move).
BYTE ManTakenByMoveInto(const TChessboard& after, const TChessboard& before)
{
    return after.m_LastMove.IsNull() ? BYTE{PIECE_EMPTY} : before.m_aBoard[after.m_LastMove.to];
}

// A promotion or the capture of a figure led to the position or to one of
// its last ancestors (nine positions walked at most).
bool HasRecentPromotionOrFigureCapture(const TChessboard& position)
{
    const TChessboard* p = &position;
    for (int i = 0; i < kAncestorsWalked && p->m_pParent != nullptr; ++i, p = p->m_pParent)
        if (IsPromotion(p->m_LastMove) || IsOfficer(ManTakenByMoveInto(*p, *p->m_pParent)))
            return true;
    return false;
}

// The last depth of the first try: two or four plies, more near the root of
// a long problem, and less with advanced pawns among few men or in the
// restricted mode.
WORD FirstTryLastDepth(const TChessboard& reply)
{
    const int a = reply.m_shPliesAtStart, l = reply.m_shPliesLeft;
    int c = a >= 15 ? 2 : 1;
    const int b = a >= 21 ? std::min((a - 15) / 2, 51) : 0;
    const bool bLateMaterial = Figures(reply) <= 1 && reply.m_pParent != nullptr && HasRecentPromotionOrFigureCapture(reply);
    if (l < a - 2 * std::max(b, c) && (!bLateMaterial || l < 7))
        c = 1;
    int m = std::min(l - 1, 2 * c);
    if (a > 30) {
        if (l == a - 2)
            m += 4;
        else if (l >= a - 6 || bLateMaterial)
            m += 2;
    }
    const int men = reply.m_nWhiteQueens + reply.m_nWhiteRooks + reply.m_nWhiteBishops + reply.m_nWhiteKnights +
                    reply.m_nWhitePawns + reply.m_nBlackQueens + reply.m_nBlackRooks + reply.m_nBlackBishops +
                    reply.m_nBlackKnights + reply.m_nBlackPawns;
    if (m > kCrowdedDepth && men <= 5) {
        int advanced = 0;
        for (int s = 48; s < 64; ++s)
            advanced += reply.m_aBoard[s] == WHITE_PAWN;
        for (int s = 0; s < 16; ++s)
            advanced += IsBlackPawnByte(reply.m_aBoard[s]);
        if (advanced >= 2)
            m = kCrowdedDepth;
    }
    if (reply.m_pProblem != nullptr && reply.m_pProblem->Run().m_bRestrictedMode != 0 && m > kRestrictedDepth)
        m = kRestrictedDepth;
    return static_cast<WORD>(m);
}

} // namespace

BYTE TryIncreasingDepthMateForOrdering(TChessboard& reply)
{
    TSearchContext* X = reply.m_pSearchContext;
    if (X == nullptr || reply.m_shPliesAtStart < kFirstTryStartPlies || reply.m_shPliesLeft < kFirstTryPlies ||
        X->m_quickerMateState.QuickerMateNesting() != 0 || X->m_nesting.DeepeningNesting() != 0 || IsOneColourRestricted(reply))
        return 0;
    if (IsMateInOne(reply) || FindLoadedGlobalRegister(reply) != nullptr)
        return 0;
    const WORD last = FirstTryLastDepth(reply);
    X->m_nesting.NoteDeepeningBound(last);
    return SearchMateWithIncreasingDepth(reply, 2, last, false);
}

namespace ordering {
namespace {

constexpr WORD kMidHorizonMinPlies = 11;
constexpr WORD kMidHorizonOpenPlies = 9;
constexpr WORD kFirstTriesMinStart = 11;
constexpr WORD kFirstTriesMinPlies = 9;
constexpr WORD kSecondSearchMinPlies = 13;
constexpr WORD kEarlyForcedPlies = 8;
constexpr int kEarlyForcedMinors = 7;

// How a deeper search that reached a result ends the call.
class TTailExit {
public:
    TTailExit(TChessboard& position, TMove* moves) : m_position(position), m_moves(moves) {}

    template <bool Log>
    int End(TChessboard& reply, int index, BYTE r, bool bReorderAbove) const
    {
        if constexpr (Log)
            LogMoveToMovesLogger(reply, &m_moves[index], true);
        // A reorder served above the searches leaves the result words as they are; any other
        // answer 3, a stop's too, passes the replies' word up, as the black node itself does
        // on its return.
        if (r == VERIFY_ABOVE && !bReorderAbove)
            PassResultWordUp();
        return -static_cast<int>(r);
    }

    // The members that report refutations go on after a deeper search's
    // result; true when the call ends all the same (-3 under a reorder
    // served above the searches).
    template <bool Log>
    bool EndsDespiteGoingOn(TChessboard& reply, int index, BYTE r, bool bReorderAbove) const
    {
        if constexpr (Log)
            LogMoveToMovesLogger(reply, &m_moves[index], true);
        if (r != VERIFY_ABOVE)
            return false;
        if (bReorderAbove)
            return true;
        PassResultWordUp();
        return false;
    }

private:
    // The replies' answer word (p - 1) into this node's own (p).
    void PassResultWordUp() const
    {
        WORD* R = m_position.m_pSearchContext->m_plyMoves.RepetitionWordsInPlace();
        R[m_position.m_shPliesLeft] = R[m_position.m_shPliesLeft - 1];
    }

    TChessboard& m_position;
    TMove* m_moves;
};

// A reorder for this thread whose level lies above the last increasing-depth search.
bool IsReorderAboveLastSearch(const TChessboard& position)
{
    const TChessProblem* Q = position.m_pProblem;
    const TSearchContext* X = position.m_pSearchContext;
    if (Q == nullptr || Q->Run().m_schedulerState.State() != SCHEDULER_REORDER || X->m_nesting.DeepeningBoard() == nullptr)
        return false;
    const std::int16_t owner = Q->Run().m_schedulerState.Owner();
    return (owner == kAllBranches || owner == X->m_placement.BranchId()) &&
           X->m_nesting.DeepeningBoard()->m_shPliesLeft < Q->Run().m_schedulerState.ReorderLevel();
}

// Plays kept entry i on the next ply: the reply position, or nullptr when
// it is not a plain legal move.
TChessboard* PlayKept(const TChessboard& position, TMove* moves, int i)
{
    TChessboard* reply = PrepareChildSlot(position);
    TMove move = moves[i];
    return SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, move, false)) == BLACK_MOVE_MADE ? reply : nullptr;
}

WORD PliesMade(const TChessboard& b) { return static_cast<WORD>(b.m_shPliesAtStart - b.m_shPliesLeft); }

// Only under heuristics; near the horizon only early in the search or when
// a promotion or a figure capture just thinned the material out.
bool PassesEntryGates(const TChessboard& position, const TOrderingCall& call)
{
    if (position.m_byPassMode > 1 || position.m_dwSpecialHeuristics == 0)
        return false;
    if (!call.bMidHorizon)
        return true;
    if (position.m_shPliesLeft <= kMidHorizonMinPlies)
        return false;
    if (PliesMade(position) <= kMidHorizonOpenPlies)
        return true;
    return Figures(position) <= 1 && HasRecentPromotionOrFigureCapture(position);
}

bool MayTryFirstSearches(const TChessboard& position)
{
    const TSearchContext* X = position.m_pSearchContext;
    return position.m_shPliesAtStart > kFirstTriesMinStart && position.m_shPliesLeft > kFirstTriesMinPlies &&
           X->m_quickerMateState.QuickerMateNesting() == 0 && X->m_nesting.DeepeningNesting() == 0 && !IsOneColourRestricted(position);
}

bool MaySearchSecondTime(const TChessboard& position)
{
    const TSearchContext* X = position.m_pSearchContext;
    if (position.m_shPliesLeft <= kSecondSearchMinPlies || X->m_preEvaluationState.InnerSolve() != 0 ||
        (position.m_dwSpecialHeuristics & kNoSecondSearchHeuristics) != 0)
        return false;
    return !(HasHeuristic(position, SH_FINDFORCEDMATE) && X->m_forcedMateState.PreliminaryForcedMate() == 0 &&
             X->m_forcedMateState.VerifyHeuristicsSource() <= 0 &&
             X->m_forcedMateState.ForcedMateCustomMode() == 0);
}

bool IsSurroundedKingMaterial(const TChessboard& b)
{
    return b.m_nWhiteQueens == 0 && b.m_nWhiteRooks == 0 && b.m_nWhiteKnights + b.m_nWhiteBishops <= 2 &&
           HasHeuristic(b, SH_ASSERTBLACKKINGSURROUNDED);
}

// Black's move into `after` (judged in `before`) took a figure; with the
// surrounded-king material any man but a pawn, or a pawn next to which the
// black king stands free to move.
bool IsForcingCapture(const TChessboard& after, const TChessboard& before, bool bSurround)
{
    const BYTE taken = ManTakenByMoveInto(after, before);
    if (taken == PIECE_EMPTY)
        return false;
    if (!bSurround)
        return IsOfficer(taken);
    if (PieceType(taken) != TYPE_PAWN)
        return true;
    const int t = after.m_LastMove.to;
    const int kf = after.m_byBlackKingFile, kr = after.m_byBlackKingRank;
    if (kf == NO_SQUARE || std::abs(kf - SquareFile(t)) > 2 || std::abs(kr - (SquareRank(t) + 1)) > 1)
        return false;
    TChessboard copy = after;
    return copy.CanBlackKingMove(kf, kr) != 0;
}

bool DoesPawnWinRace(const TChessboard& b, int square)
{
    return SearchBlackPawnRace(b, SquareFile(square), SquareRank(square)) != kPawnRaceLost;
}

// Every kept reply gets the second search: Black's last moves changed the
// material or brought a pawn close to promotion.
bool IsEveryReplyForced(const TChessboard& position, bool bSurround)
{
    const int minors = position.m_nWhiteBishops + position.m_nWhiteKnights + position.m_nBlackBishops +
                       position.m_nBlackKnights;
    const int blackHeavy = position.m_nBlackQueens + position.m_nBlackRooks;
    if (PliesMade(position) <= kEarlyForcedPlies && position.m_nWhiteQueens + position.m_nWhiteRooks == 0 &&
        (blackHeavy == 0 || (blackHeavy == 1 && minors < kEarlyForcedMinors)))
        return true;
    const TChessboard* p1 = position.m_pParent;
    const TChessboard* p2 = p1 != nullptr ? p1->m_pParent : nullptr;
    if (p2 == nullptr)
        return false;
    if (IsForcingCapture(*p1, *p2, bSurround))
        return true;
    if (IsPromotion(p1->m_LastMove))
        return true;
    const TChessboard* p3 = p2->m_pParent;
    if (p3 == nullptr)
        return false;
    const TChessboard* p4 = p3->m_pParent;
    // A capture into P3 decides alone (forced only with P2's king in check); the pawn test is then not asked.
    if (p4 != nullptr && IsForcingCapture(*p3, *p4, bSurround))
        return p2->m_chBlackKingChecker != NO_CHECKER;
    const int t = p1->m_LastMove.to;
    if (p1->m_LastMove.IsNull() || t >= 24 || !IsBlackPawnByte(p1->m_aBoard[t]) || !IsBlackPawnByte(position.m_aBoard[t]))
        return false;
    return DoesPawnWinRace(position, t) || DoesPawnWinRace(*p1, t);
}

// The reply changed the material or the pawns, or freed the black king.
bool DeservesSecondSearch(const TChessboard& position, const TChessboard& reply)
{
    const TMove& m = reply.m_LastMove;
    const BYTE mover = position.m_aBoard[m.from];
    if (IsOfficer(position.m_aBoard[m.to]) || IsPromotion(m) || IsLastMoveToBlockingFigureSquare(reply))
        return true;
    if (IsBlackPawnByte(mover) && DoesPawnWinRace(reply, m.to))
        return true;
    return mover == BLACK_KING && HasHeuristic(position, SH_ASSERTBLACKKINGSURROUNDED) &&
           CanBlackKingWalkUnattacked(reply, 2, SquareFile(m.to), SquareRank(m.to));
}

} // namespace

template <bool Log, bool GoOn>
int RunTailPass(TChessboard& position, TOrderingCall& call, int kept, TMove* moves)
{
    if (kept <= 0 || !PassesEntryGates(position, call) || !MayTryFirstSearches(position))
        return kept;
    TSearchContext* X = position.m_pSearchContext;
    const TTailExit exit(position, moves);
    X->m_nesting.NoteDeepeningBound(0);
    for (int i = 1; i < kept; ++i) {
        TChessboard* reply = PlayKept(position, moves, i);
        if (reply == nullptr)
            continue;
        const BYTE r = TryIncreasingDepthMateForOrdering(*reply);
        if (r == 0)
            continue;
        const bool bReorderAbove = r == VERIFY_ABOVE && IsReorderAboveLastSearch(position);
        if constexpr (!GoOn)
            return exit.template End<Log>(*reply, i, r, bReorderAbove);
        if (exit.template EndsDespiteGoingOn<Log>(*reply, i, r, bReorderAbove))
            return -static_cast<int>(VERIFY_ABOVE);
    }
    if (!MaySearchSecondTime(position))
        return kept;
    // Nothing forced needs no second look at the gate above: the forced test changes none of its inputs.
    const bool bForced = IsEveryReplyForced(position, IsSurroundedKingMaterial(position));
    if (position.m_shPliesLeft < kLongLastDepthPlies || HasHeuristic(position, SH_FINDFORCEDMATE))
        call.tailPassLastDepth = kShortLastDepth;
    const WORD last = call.tailPassLastDepth;
    const WORD first = static_cast<WORD>(X->m_nesting.LastDeepeningBound() + 2);
    if (first > last)
        return kept;
    for (int i = first == last ? 1 : 0; i < kept; ++i) {
        TChessboard* reply = PlayKept(position, moves, i);
        if (reply == nullptr || !(bForced || DeservesSecondSearch(position, *reply)))
            continue;
        if (FindLoadedGlobalRegister(*reply) != nullptr)
            continue;
        const BYTE r = SearchMateWithIncreasingDepth(*reply, first, last, true);
        if (r == 0)
            continue;
        if constexpr (!GoOn)
            return exit.template End<Log>(*reply, i, r, false);
        exit.template EndsDespiteGoingOn<Log>(*reply, i, r, false);
    }
    return kept;
}

template int RunTailPass<true, false>(TChessboard&, TOrderingCall&, int, TMove*);
template int RunTailPass<false, false>(TChessboard&, TOrderingCall&, int, TMove*);
template int RunTailPass<true, true>(TChessboard&, TOrderingCall&, int, TMove*);
template int RunTailPass<false, true>(TChessboard&, TOrderingCall&, int, TMove*);

} // namespace ordering
