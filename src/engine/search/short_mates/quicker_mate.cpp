#include "engine/search/short_mates/quicker_mate.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/search/pinned_rook_try.h"
#include "engine/search/short_mates/quicker_mate_fallbacks.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "problems/node_counting.h"
#include "board/special_heuristics.h"
#include "board/locked_positions.h"
#include "engine/search/nodes/move_list_routines.h"
#include "engine/search/nodes/white_node.h"
#include "engine/search/nodes/white_node_refutation.h"

using enum TSearchResult;

namespace {

std::atomic<TQuickerMateStepHook> g_pfnQuickerMateStepHook{nullptr};

// The white search's answer of one deepening step, through the test seam.
TSearchResult StepAnswer(TChessboard& position, TSearchResult result)
{
    const TQuickerMateStepHook hook = g_pfnQuickerMateStepHook.load(std::memory_order_relaxed);
    return hook != nullptr ? hook(position, result) : result;
}

// A mate found while additional moves are allowed and a longer mate was
// taken for one (the flag): the allowance in force is credited to it.
void CreditAllowance(TSearchContext* X)
{
    X->m_quickerMateState.RecordQuickerMateCredit();
}

constexpr DWORD kHalvingHeuristics = SH_ZUGZWANG | SH_ONECOLORPLAYPOSSIBLE | SH_SWEEPINGWHITEROOK;
static_assert(kHalvingHeuristics == 0x8000000A);
// Zugzwang on its own among the king-zone heuristics other than the unblock list.
constexpr DWORD kZugzwangAmongZoneHeuristics = SH_ZUGZWANG | (kKingZoneHeuristics & ~SH_DONTLETFIGUREUNBLOCK);
static_assert(kZugzwangAmongZoneHeuristics == 0x80080044u);

bool WhitePawnNextToBlackKing(const TChessboard& p)
{
    const int b = p.BlackKingSquare();
    if (b < 0)
        return false;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(b) + df;
            const int r = SquareRank(b) + dr;
            if ((df != 0 || dr != 0) && f >= 0 && f < 8 && r >= 0 && r < 8 && p.m_aBoard[MakeSquare(f, r)] == WHITE_PAWN)
                return true;
        }
    return false;
}

// Does the black queen that stood on `square` in `position` go back, through the
// chain of parents, to a black pawn's promotion?
bool IsBlackQueenFromPromotion(const TChessboard* position, int square)
{
    for (const TChessboard* a = position; a != nullptr && a->m_pParent != nullptr; a = a->m_pParent) {
        if (a->m_aBoard[square] != BLACK_QUEEN)
            return false;
        if (a->m_LastMove.to != square || a->IsWhiteToMove() == false)
            continue;
        // Black's move put the queen here: by promotion, or from its former square.
        if (a->m_LastMove.Promotion() == TYPE_QUEEN)
            return true;
        square = a->m_LastMove.from;
    }
    return false;
}


// Whether the deepening tries the diagonally pinned rook at all: not in the
// second pass, out of check, outside another such try, and not for short
// tests (a capture-free subtree may be two plies shorter) nor with the
// sweeping rook.
bool IsPinnedRookTryWorthIt(const TChessboard& P)
{
    const TSearchContext* X = P.m_pSearchContext;
    const int shortest = HasStatus(P, kStatusNoPromotablePawn) ? 13 : 11;
    return P.m_byPassMode != 2 && P.m_chWhiteKingChecker == NO_CHECKER && X->m_pinnedRookState.PinnedRookTryRunning() == 0 &&
           P.m_shPliesLeft > shortest && (P.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) == 0;
}

// The try comes once the deepening has reached a third of the plies (or its
// last steps), with the piece lists in order and outside the verdict.
bool IsPinnedRookTryDueAt(const TChessboard& P, int i, int h)
{
    return P.m_bPieceSquaresValid != 0 && (i >= P.m_shPliesLeft / 3 || i >= h - 1) &&
           P.m_pSearchContext->m_nesting.VerdictNesting() == 0;
}

// The try runs at the test's own depth and outside its nesting; the refutation
// search has its own twin of it.
template <bool bRefutation>
bool TryPinnedRookFromDeepening(TChessboard& P)
{
    TSearchContext* X = P.m_pSearchContext;
    X->m_quickerMateState.StepOutOfQuickerMateNesting();
    const bool bMate = bRefutation ? TryMateWithDiagonallyPinnedRookInRefutationSearch(P)
                                   : TryMateWithDiagonallyPinnedRookWithoutKey(P);
    X->m_quickerMateState.StepBackIntoQuickerMateNesting();
    return bMate;
}

// The deepening shared by every member. The caller has raised the nesting
// count and taken the restore points; cap is already bounded by nothing else.
// The refutation search deepens with its own white node. Without a mate the
// deepest try decides: its no mate is the answer, anything else leaves the
// answer open, as does a try given up for a scheduler request.
template <bool bRefutation = false>
TQuickerMateAnswer DeepenWithAnswer(TChessboard& P, int cap)
{
    TSearchContext* X = P.m_pSearchContext;
    const WORD p = P.m_shPliesLeft;
    const bool bOutermost = X->m_quickerMateState.QuickerMateNesting() == 1;
    const int h = std::min<int>(cap, p);
    bool bPinnedRookTry = IsPinnedRookTryWorthIt(P);
    TSearchResult deepest = SEARCH_NO_MATE;
    bool bInterrupted = false;
    for (int i = 1; i <= h; i += 2) {
        if (bPinnedRookTry && IsPinnedRookTryDueAt(P, i, h)) {
            if (TryPinnedRookFromDeepening<bRefutation>(P)) {
                CreditAllowance(X);
                return TQuickerMateAnswer::Mate;
            }
            bPinnedRookTry = false;
        }
        const TChessboard saved = P;
        const std::int16_t t = static_cast<std::int16_t>((p - i) / 2);
        if (bOutermost) {
            X->m_quickerMateState.SetOutermostQuickerMateGain(t, i + 6 > h && X->m_quickerMateState.QuickerMateExtraGain() > 0);
            if (i + 6 == h) {
                const bool bMaterial =
                    X->m_quickerMateState.QuickerMateMaterialByte() == 0 || (WhiteOfficers(P) == 1 && BlackOfficers(P) == 0);
                if (bMaterial && p - i > 14 && !HasStatus(P, kStatusGlobalRegister))
                    X->m_quickerMateState.AllowQuickerMateAdditionalMoves(t);
            }
        } else {
            X->m_quickerMateState.AddNestedQuickerMateGain(t);
        }
        X->m_plyMoves.SetRepetitionWord(i, X->m_plyMoves.RepetitionWord(p));
        P.m_shPliesLeft = static_cast<WORD>(i);
        const TSearchResult r = StepAnswer(P, bRefutation ? FindWhiteMateInRefutationSearch(P, true) : FindWhiteMate(P, true));
        P = saved;
        // The allowance of this step, before a nested test takes its share back.
        if (IsMateResult(r))
            CreditAllowance(X);
        if (!bOutermost)
            X->m_quickerMateState.TakeBackNestedQuickerMateExtraGain(t);
        if (IsMateResult(r))
            return TQuickerMateAnswer::Mate;
        bInterrupted = bInterrupted || IsInterruptedResult(r);
        deepest = r;
    }
    return bInterrupted || !IsDecidedResult(deepest) ? TQuickerMateAnswer::Undecided : TQuickerMateAnswer::NoMate;
}

// The members that answer a bool: only a mate is true.
template <bool bRefutation = false>
bool Deepen(TChessboard& P, int cap)
{
    return DeepenWithAnswer<bRefutation>(P, cap) == TQuickerMateAnswer::Mate;
}

// Entry and exit bookkeeping around one test.
struct TQuickerMateScope {
    TChessboard& P;
    TSearchContext* X;
    // The test's nodes are not counted (in the refutation search neither in
    // the problem's second counter).
    TUncountedNodes counter;
    TUncountedNodes secondCounter;
    WORD plies;
    std::int16_t gain;
    std::int16_t extraGain;

    explicit TQuickerMateScope(TChessboard& position, bool bRefutation = false)
        : TQuickerMateScope(position, NodeRun(position), bRefutation)
    {
    }
    TQuickerMateScope(TChessboard& position, TSolveRun* run, bool bRefutation)
        : P(position), X(position.m_pSearchContext),
          counter(run != nullptr ? &run->m_counters.NodeCounter() : nullptr),
          secondCounter(bRefutation && run != nullptr ? &run->m_counters.MeasuringCounter() : nullptr),
          plies(position.m_shPliesLeft),
          gain(X->m_quickerMateState.QuickerMateGain()), extraGain(X->m_quickerMateState.QuickerMateExtraGain())
    {
        X->m_quickerMateState.EnterQuickerMateTest(&P, plies);
    }
    ~TQuickerMateScope()
    {
        counter.Restore();
        secondCounter.Restore();
        P.m_shPliesLeft = plies;
        X->m_quickerMateState.LeaveQuickerMateTest(gain, extraGain);
    }
};

bool CanSearch(const TChessboard& P)
{
    return P.m_pSearchContext != nullptr && P.m_shPliesLeft != 0 && P.m_shPliesLeft < TSearchContext::kPlies;
}

} // namespace

void ClearQuickerMateCredit(TChessboard& board)
{
    if (board.m_pSearchContext != nullptr)
        board.m_pSearchContext->m_quickerMateState.ForgetQuickerMateCredit();
}

std::int16_t QuickerMateCredit(const TChessboard& board)
{
    return board.m_pSearchContext != nullptr ? board.m_pSearchContext->m_quickerMateState.QuickerMateCredit() : std::int16_t{0};
}

void SetQuickerMateStepHookForTesting(TQuickerMateStepHook hook)
{
    g_pfnQuickerMateStepHook.store(hook, std::memory_order_relaxed);
}

int ComputeQuickerMateCap(TChessboard& P)
{
    const TSearchContext* X = P.m_pSearchContext;
    const TChessProblem* Q = P.m_pProblem;
    const int p = P.m_shPliesLeft;
    const DWORD mask = P.m_dwSpecialHeuristics;
    const int blackKing = P.BlackKingSquare();

    int c;
    if ((mask & SH_SWEEPINGWHITEROOK) && blackKing >= 0 && SquareRank(blackKing) != 0 && X->m_quickerMateState.QuickerMateNesting() <= 1)
        c = std::min(p, 13);
    else
        c = (p == 0 || p - 1 >= 13) ? 13 : p - 1;

    const int whitePieces = WhiteOfficers(P);
    const bool bKeepDeep =
        !HasStatus(P, kStatusEarlyMultithreading) && mask != 0 && (P.m_nWhiteQueens <= 1 || whitePieces < 3) &&
        ((mask & kKingZoneHeuristics) || p >= P.m_shPliesAtStart - 4 || (P.m_nWhiteQueens != 0 && whitePieces != 1) ||
         (P.m_nWhiteQueens == 1 && whitePieces == 1 && (KingsDistance(P) <= 3 || WhitePawnNextToBlackKing(P))));
    if (!bKeepDeep)
        c = std::min(c, 11);

    if (mask & kHalvingHeuristics) {
        if ((mask & SH_ONECOLORPLAYPOSSIBLE) || HasStatus(P, kStatusShortQuickerMate)) {
            const int d = c / 2 + 3;
            c = (d < p && d <= 7) ? d : c / 2 + 1;
        }
        if ((mask & kZugzwangAmongZoneHeuristics) == SH_ZUGZWANG)
            c = std::min(c, 11);
    }
    if (HasMark(P, kMarkRookNet))
        c = std::min(c, 11);
    if (HasMark(P, kMarkMarkedLine)) {
        if (mask & SH_ZUGZWANG) {
            if (p == P.m_shPliesAtStart - 2 && IsReplyListedInMoveMap(P))
                return -1;
        } else {
            c = std::min<int>(c, X->m_quickerMateState.QuickerMateDepthCap());
        }
    }
    if (P.m_nWhiteQueens >= 3 && CountMenOnBoard(P) < 16)
        c = std::min(c, 9);

    const TChessboard* parent = P.m_pParent;
    const TChessboard* grand = parent != nullptr ? parent->m_pParent : nullptr;
    if (grand != nullptr && !parent->m_LastMove.IsNull() && grand->m_aBoard[parent->m_LastMove.to] == BLACK_QUEEN &&
        P.m_nBlackQueens == 0 && p + 1 >= 2 * c) {
        const bool bLater = Q != nullptr && Q->Run().Mode().m_bHasMoveHistory;
        const bool bException = P.m_shPliesAtStart - p > 2 && (!grand->IsRoot() || (bLater && grand->m_pParent != nullptr)) &&
                                IsBlackQueenFromPromotion(grand, parent->m_LastMove.to);
        if (!bException && (mask & kKingZoneHeuristics) && (whitePieces == 2 || whitePieces == 3) && P.m_nWhiteQueens != 0) {
            c += 6;
            while (c > p)
                c -= 2;
        }
    }

    if (c <= 13 && parent != nullptr && parent->m_LastMove.Promotion() == TYPE_QUEEN && P.m_nWhitePawns != 0) {
        bool bPawnOnSeventh = false;
        for (int square = 48; square < 56; ++square)
            bPawnOnSeventh = bPawnOnSeventh || P.m_aBoard[square] == WHITE_PAWN;
        if (bPawnOnSeventh) {
            int locked = 0;
            for (int square = 0; square < 64; ++square) {
                const BYTE man = P.m_aBoard[square];
                if (man == WHITE_BISHOP)
                    locked += IsWhiteBishopLockedIn(P, square);
                else if (man == WHITE_ROOK)
                    locked += IsWhiteRookLockedIn(P, square);
                else if (man == WHITE_QUEEN)
                    locked += IsSquareEnclosedForWhite(P, square);
                else if (man == WHITE_KNIGHT)
                    locked += IsWhiteKnightLockedIn(P, square);
            }
            if (whitePieces - locked <= 1)
                c += 2;
        }
    }
    return c;
}

template <int Cap>
bool LookForQuickerMateCapped(TChessboard& board)
{
    if (!CanSearch(board))
        return false;
    TQuickerMateScope scope(board);
    return Deepen(board, Cap);
}

template bool LookForQuickerMateCapped<1>(TChessboard&);
template bool LookForQuickerMateCapped<3>(TChessboard&);
template bool LookForQuickerMateCapped<5>(TChessboard&);
template bool LookForQuickerMateCapped<7>(TChessboard&);
template bool LookForQuickerMateCapped<9>(TChessboard&);
template bool LookForQuickerMateCapped<11>(TChessboard&);
template bool LookForQuickerMateCapped<13>(TChessboard&);
template bool LookForQuickerMateCapped<15>(TChessboard&);
template bool LookForQuickerMateCapped<17>(TChessboard&);
template bool LookForQuickerMateCapped<19>(TChessboard&);

bool LookForQuickerMateDepth1(TChessboard& board) { return LookForQuickerMateCapped<1>(board); }
bool LookForQuickerMateDepth3(TChessboard& board) { return LookForQuickerMateCapped<3>(board); }
bool LookForQuickerMateDepth5(TChessboard& board) { return LookForQuickerMateCapped<5>(board); }
bool LookForQuickerMateDepth7(TChessboard& board) { return LookForQuickerMateCapped<7>(board); }
bool LookForQuickerMateDepth9(TChessboard& board) { return LookForQuickerMateCapped<9>(board); }
bool LookForQuickerMateDepth11(TChessboard& board) { return LookForQuickerMateCapped<11>(board); }
bool LookForQuickerMateDepth13(TChessboard& board) { return LookForQuickerMateCapped<13>(board); }
bool LookForQuickerMateDepth15(TChessboard& board) { return LookForQuickerMateCapped<15>(board); }
bool LookForQuickerMateDepth17(TChessboard& board) { return LookForQuickerMateCapped<17>(board); }
bool LookForQuickerMateDepth19(TChessboard& board) { return LookForQuickerMateCapped<19>(board); }

TQuickerMateAnswer LookForQuickerMateDepth13Answer(TChessboard& board)
{
    // Without plies left (or a context) no mate can be searched, let alone found.
    if (!CanSearch(board))
        return TQuickerMateAnswer::NoMate;
    TQuickerMateScope scope(board);
    return DeepenWithAnswer(board, 13);
}

bool LookForQuickerMate(TChessboard& board, std::int16_t depth)
{
    switch (depth) {
    case 1: case 2: return LookForQuickerMateDepth1(board);
    case 3: case 4: return LookForQuickerMateDepth3(board);
    case 5: case 6: return LookForQuickerMateDepth5(board);
    case 7: case 8: return LookForQuickerMateDepth7(board);
    case 9: case 10: return LookForQuickerMateDepth9(board);
    case 11: case 12: return LookForQuickerMateDepth11(board);
    case 13: case 14: return LookForQuickerMateDepth13(board);
    case 15: case 16: return LookForQuickerMateDepth15(board);
    case 17: case 18: return LookForQuickerMateDepth17(board);
    default: return false;
    }
}

bool LookForQuickerMateComputedDepth(TChessboard& board)
{
    if (!CanSearch(board) || board.m_pSearchContext->m_pinnedRookState.PinnedRookQuickerMate() != 0)
        return false;
    int reach = 0;
    {
        TQuickerMateScope scope(board);
        const int cap = ComputeQuickerMateCap(board);
        if (cap < 0)
            return false;
        if (Deepen(board, cap))
            return true;
        reach = std::min<int>(cap, board.m_shPliesLeft);
    }
    // The fallbacks run with the caller's nesting and count their nodes.
    return FindQuickerMateByForcingFallbacks(board, reach);
}

bool LookForQuickerMateFixedDepth9(TChessboard& board)
{
    if (!CanSearch(board))
        return false;
    // The scope takes back only the nodes this thread counted meanwhile.
    TQuickerMateScope scope(board);
    TChessboard& P = board;
    TSearchContext* X = P.m_pSearchContext;
    const int n = P.m_shPliesLeft;
    const int d = std::min(n, 9);
    if (IsPinnedRookTryWorthIt(P) && P.m_bPieceSquaresValid != 0 && X->m_nesting.VerdictNesting() == 0 &&
        TryPinnedRookFromDeepening<false>(P)) {
        CreditAllowance(X);
        return true;
    }
    const std::int16_t t = static_cast<std::int16_t>((n - d) / 2);
    const bool bOutermost = X->m_quickerMateState.QuickerMateNesting() == 1;
    if (bOutermost)
        X->m_quickerMateState.SetOutermostQuickerMateGain(t, X->m_quickerMateState.QuickerMateExtraGain() > 0);
    else
        X->m_quickerMateState.AddNestedQuickerMateGain(t);
    X->m_plyMoves.SetRepetitionWord(d, X->m_plyMoves.RepetitionWord(n));
    const TChessboard saved = P;
    P.m_shPliesLeft = static_cast<WORD>(d);
    const TSearchResult r = StepAnswer(P, FindWhiteMate(P, true));
    P = saved;
    if (IsMateResult(r))
        CreditAllowance(X);
    if (!bOutermost)
        X->m_quickerMateState.TakeBackNestedQuickerMateExtraGain(t);
    return IsMateResult(r);
}

bool LookForQuickerMateInRefutationSearch(TChessboard& board)
{
    if (!CanSearch(board))
        return false;
    const bool bComputed = board.m_pProblem != nullptr && board.m_pProblem->Run().Mode().m_bFirstRefutationMode != 0;
    if (bComputed && board.m_pSearchContext->m_pinnedRookState.PinnedRookQuickerMate() != 0)
        return false;
    TQuickerMateScope scope(board, true);
    const int cap = bComputed ? ComputeQuickerMateCap(board) : board.m_shPliesLeft - 2;
    return cap > 0 && Deepen<true>(board, cap);
}
