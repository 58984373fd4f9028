// One relaxation step of the special heuristics between two passes: a pass
// under heuristics may prune the solution away, so after a failed pass one
// heuristic is taken away, weakened, or the FindForcedMate level is raised.
// The steps come in a fixed order; the first that applies ends the call.
#include <algorithm>
#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "board/attack_lists.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/relaxation/relaxation_log.h"
#include "engine/search/nodes/root_services.h"
#include "engine/search/search_context.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/pawn_race_outcomes.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/predicates/ffm_settings_choice.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/queen_rook_mobility.h"
#include "engine/heuristics/predicates/relaxation_predicates.h"
#include "engine/heuristics/predicates/sweeping_rook_patterns.h"
#include "engine/heuristics/relaxation/edge_relaxation_predicates.h"
#include "engine/heuristics/relaxation/relax_special_heuristics.h"

#include "platform/invariant_check.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace {

// Results of one call.
constexpr DWORD kNothingLeft = 0;
constexpr DWORD kStepTaken = 1;
// Nonzero like kStepTaken, but distinct, so a caller can tell that the step was granted by elapsed
// time and not by the fixed rules. RelaxThroughParent hands it on unchanged.
constexpr DWORD kTimeRuleStep = 0xFF;

// The FindForcedMate levels the steps name.
constexpr BYTE kLevelCheckOnly = 2;
constexpr BYTE kLevelMateInOne = 3;
constexpr BYTE kLevelMateInOnePlus = 4;
constexpr BYTE kLevelMateInTwo = 5;
constexpr BYTE kLevelMateInTwoPlus = 6;

// The time rule grants an additional step while the passes ended within this.
constexpr std::uint64_t kTimeRuleLimitMs = 1000;
// The note window lies on both sides of the limit, so a log shows when the outcome could have gone
// the other way: 950 ms is accepted and noted, 1000 ms is refused and noted, 700 ms is accepted
// without a note.
constexpr std::uint64_t kTimeRuleNoteFromMs = 800;
constexpr std::uint64_t kTimeRuleNoteToMs = 1200;

// Zero means free. A waiting thread adds one and takes it back, so the value can stand above 1 for
// a moment while one thread holds the lock.
std::atomic<std::uint16_t> g_timeRuleSpin{0};

// Returns its argument unchanged; the DWORD result gives the braced lists in OrderedSteps one
// element type, which their loops need.
constexpr DWORD Bit(DWORD heuristic) { return heuristic; }

// Clears bits in the mask alone. m_dwHeurParams is stale afterwards until ComputeHeurParams runs,
// so a step that ends here must still go through EndStep or recompute by itself.
void Remove(TChessboard& p, DWORD bits) { p.m_dwSpecialHeuristics &= ~bits; }

// The usual end of a step.
DWORD EndStep(TChessboard& p)
{
    // The parameters are derived from the mask as the step left it, so this comes after the last
    // change. Taking away the last heuristic gives kNothingLeft, although the call did change
    // something.
    p.m_dwHeurParams = ComputeHeurParams(p);
    return p.m_dwSpecialHeuristics != 0 ? kStepTaken : kNothingLeft;
}

int Flights(const TChessboard& p) { return CountBlackKingFlightSquaresLifted(p); }

// Neighbour squares of the black king on the board, and those holding black men.
void CountKingNeighbours(const TChessboard& p, int& neighbours, int& blackMen)
{
    // The number of neighbours depends on the king's place: 3 in a corner, 5 on an edge, 8
    // elsewhere. The callers compare blackMen with this number instead of a fixed 8.
    const int king = p.BlackKingSquare();
    neighbours = blackMen = 0;
    for (int square = 0; square < 64; ++square) {
        if (square == king || KingDistance(square, king) != 1)
            continue;
        ++neighbours;
        blackMen += IsBlackPiece(p.m_aBoard[square]) ? 1 : 0;
    }
}

// ---- The time rule ----

class TTimeRuleLock {
public:
    TTimeRuleLock()
    {
        unsigned attempts = 0;
        // The thread that raises the counter from 0 to 1 owns the lock. A thread that sees a
        // higher result must take its own addition back before trying again, or the counter would
        // not return to 0 when the owner leaves.
        while (g_timeRuleSpin.fetch_add(1) + 1 > 1) {
            g_timeRuleSpin.fetch_sub(1);
            // The holder stores one stamp: a spin that yields its core every 100 attempts.
            if (++attempts % 100 == 0)
                std::this_thread::yield();
        }
    }
    ~TTimeRuleLock() { g_timeRuleSpin.fetch_sub(1); }
    // A copy would run the destructor a second time and take the unsigned counter from 0 to 65535,
    // after which no thread could get the lock.
    TTimeRuleLock(const TTimeRuleLock&) = delete;
    TTimeRuleLock& operator=(const TTimeRuleLock&) = delete;
};

// May step n relax once more because the passes before it were quick? The
// stamp table has entries 0..16: a later step has no stamp and is refused.
bool GrantsTimeRuleStep(TChessboard& p, int n)
{
    TChessProblem* Q = p.m_pProblem;
    if (Q == nullptr || n < 0 || n >= static_cast<int>(Q->RelaxStepTicks().size()))
        return false;
    std::uint64_t& stamp = Q->RelaxStepTicks()[static_cast<std::size_t>(n)];
    {
        // The first call to reach step n in this solve writes the stamp and later ones reuse it,
        // so they judge the same moment instead of their own clock. A stamp from before the
        // solve's start belongs to an earlier run and is replaced. The lock keeps the test and the
        // write together.
        const TTimeRuleLock lock;
        if (stamp < Q->Run().m_nSolveStartTick || stamp == 0)
            stamp = platform::GetTickCount64();
    }
    // The difference is unsigned: a stamp earlier than the search start would wrap to a huge
    // number and so refuse the step.
    const std::uint64_t calcTime = stamp - Q->SearchStartTick();
    const bool bAccepted = calcTime < kTimeRuleLimitMs;
    if (calcTime >= kTimeRuleNoteFromMs && calcTime <= kTimeRuleNoteToMs)
        AppendRelaxationProgramLog("Time dependent relaxation near the limit: calcTime=" + std::to_string(calcTime) +
                                   " msec.; limit=1000 msec. " +
                                   (bAccepted ? "(additional relaxation accepted)" : "(additional relaxation refused)"));
    const TSearchContext& X = *p.m_pSearchContext;
    const BYTE level = X.m_forcedMateState.ForcedMateLevel();
    // Quick passes are not enough. At level 6 there is no further raise, and at level 2 the raise
    // is granted only when White has no queen.
    return bAccepted && level < kLevelMateInTwoPlus && (level != kLevelCheckOnly || p.m_nWhiteQueens == 0);
}

// ---- FindForcedMate branch ----

// White is too weak, or too close to mate, for FindForcedMate to go on.
bool GivesUpFindForcedMate(TChessboard& p)
{
    // The tests run from cheap counts to the move search at the end. With fewer than two white
    // figures, or exactly two including a queen, the answer is yes before the king's surroundings
    // are looked at.
    const int f = WhiteOfficers(p);
    if (f < 2 || (f == 2 && p.m_nWhiteQueens != 0))
        return true;
    if (IsCornerSquare(p.BlackKingSquare()) && f >= 4 && HasWhiteLinePieceNextToBlackKing(p) &&
        CountWhitePiecesWithinFourOfBlackKing(p) <= 1)
        return true;
    // The sum v is taken out of Black's score before the comparison. With scores of 12 for Black
    // and 8 for White, v = 5 gives 7 < 8 and gives up; v = 4 gives 8 < 8 and does not. With v = 0
    // the test is skipped, even if White is ahead.
    const int v = SumValueOfListedFiguresNextToSquare(p, p.BlackKingSquare());
    if (v != 0 && BlackMaterialScore(p) - v < WhiteMaterialScore(p))
        return true;
    return p.m_nWhiteQueens != 0 && f >= 3 && HasMovableWhiteQueen(p) && HasWhiteMoveThreateningMateInOne(p);
}

// Tries the ways to keep FindForcedMate before giving it up: a raise within the allowance, the
// extra raise from level 5 to 6, other settings, then a raise by the time rule. Each returns at
// once, so a later one is reached when the earlier ones no longer apply.
DWORD RelaxFindForcedMate(TChessboard& p, int n)
{
    TSearchContext& X = *p.m_pSearchContext;
    // The saved mask goes back whole and the flag is cleared before a step is chosen, so the
    // restore happens once and the code below changes the restored heuristics.
    if (X.m_forcedMateState.PreliminaryForcedMate()) {
        X.m_forcedMateState.SetPreliminaryForcedMate(false);
        p.m_dwSpecialHeuristics = X.m_forcedMateState.MaskSavedForPreliminaryForcedMate();
    }
    const int allowance = X.m_forcedMateState.ForcedMateCustomMode() ? X.m_forcedMateState.ForcedMateCustomRelaxations()
                                                                       : X.m_forcedMateState.ForcedMateRelaxations();
    // The allowance is counted from the first level. With first level 2 and an allowance of 2 this
    // branch is open at levels 2 and 3 and closed from level 4 on, where 4 - 2 is no longer below
    // 2.
    if (X.m_forcedMateState.ForcedMateLevel() - X.m_forcedMateState.ForcedMateFirstLevel() < allowance) {
        X.m_forcedMateState.RaiseForcedMateLevel();
        // With the lone-queen edge setting intact, level 4 is passed over: a raise that lands on
        // it is moved to 5 within the same step.
        if (IsLoneQueenEdgeSettingIntact(p) && X.m_forcedMateState.ForcedMateLevel() == kLevelMateInOnePlus)
            X.m_forcedMateState.SetForcedMateLevel(kLevelMateInTwo);
        return EndStep(p);
    }
    // One more raise beyond the allowance, for positions without a white queen. Either a start of
    // at most 21 plies is enough, or a black queen together with the early multithreading status.
    if (X.m_forcedMateState.ForcedMateLevel() == kLevelMateInTwo && p.m_nWhiteQueens == 0 &&
        ((HasStatus(p, kStatusEarlyMultithreading) && p.m_nBlackQueens != 0) || p.m_shPliesAtStart <= 21)) {
        X.m_forcedMateState.SetForcedMateLevel(kLevelMateInTwoPlus);
        return EndStep(p);
    }
    if (X.m_forcedMateState.VerifyHeuristicsSource() > 0) {
        const WORD code = ChooseFindForcedMateSettings(p, static_cast<std::int16_t>(WhiteMaterialScore(p)),
                                                         static_cast<std::int16_t>(BlackMaterialScore(p)),
                                                         static_cast<BYTE>(Flights(p)));
        // Code 0 means that no other settings were chosen, and the call goes on to the time rule;
        // another code is applied and counts as the step.
        if (code != 0) {
            SetDefaultFindForcedMateSettings(p, code);
            return EndStep(p);
        }
    }
    // A step past the end of the stamp table gets no time-rule step: the rule
    // refuses it, and FindForcedMate is given up as when the time is spent.
    if (!GivesUpFindForcedMate(p)) {
        // Asked after GivesUpFindForcedMate because the question itself may stamp the table: a
        // position that gives up anyway leaves the entry for step n untouched.
        if (GrantsTimeRuleStep(p, n)) {
            X.m_forcedMateState.RaiseForcedMateLevel();
            // The time rule does not stop on level 3 or 5; a raise that lands on one of them is
            // followed by a second.
            if (X.m_forcedMateState.ForcedMateLevel() == kLevelMateInOne || X.m_forcedMateState.ForcedMateLevel() == kLevelMateInTwo)
                X.m_forcedMateState.RaiseForcedMateLevel();
            p.m_dwHeurParams = ComputeHeurParams(p);
            return p.m_dwSpecialHeuristics != 0 ? kTimeRuleStep : kNothingLeft;
        }
    }
    // In custom mode the heuristic's bit stays set and just the mode is left. The bit is removed
    // by a call that gets here with custom mode off, so giving up from custom mode takes at least
    // two calls.
    if (X.m_forcedMateState.ForcedMateCustomMode()) {
        X.m_forcedMateState.LeaveForcedMateCustomModeAtFirstLevel();
    } else {
        Remove(p, SH_FINDFORCEDMATE);
    }
    return EndStep(p);
}

// ---- The unblock list ----

void DropUnblockHeuristic(TChessboard& p)
{
    // HasUnblockHeuristic answers yes on the mask bit or on the dynamic flag, so both must go.
    // With the flag left set, the unblock steps would be chosen again although the bit is gone.
    TSearchContext& X = *p.m_pSearchContext;
    Remove(p, SH_DONTLETFIGUREUNBLOCK);
    X.m_unblockState.SetUnblockAppliedDynamically(0);
    X.m_unblockState.SetUnblockDynamicActive(0);
}

DWORD UnblockListStep(TChessboard& p)
{
    TSearchContext& X = *p.m_pSearchContext;
    // A successful drop keeps the heuristic on a shorter list. A failed one, where nothing was
    // listed or nothing remains, removes the heuristic. The drop count is zeroed by the first
    // drop, so the next call comes to the removal unless new squares have been noted.
    if (!DropFiguresFromUnblockList(p)) {
        DropUnblockHeuristic(p);
        if (X.m_solveFlags.HeuristicsFallback())
            X.m_unblockState.SetUnblockRelaxedAway(1);
    }
    return EndStep(p);
}

bool HasUnblockHeuristic(const TChessboard& p)
{
    return HasHeuristic(p, SH_DONTLETFIGUREUNBLOCK) || p.m_pSearchContext->m_unblockState.UnblockDynamicActive();
}

// ---- The strict edge ----

// The strict edge may allow exceptions (ALMOST_STRICT) in these positions.
bool AllowsEdgeExceptions(TChessboard& p)
{
    const int whiteFigures = WhiteOfficers(p), blackFigures = BlackOfficers(p);
    const bool bLoneQueen = whiteFigures == 1 && p.m_nWhiteQueens == 1;
    const bool bOnEdge = BlackKingEdgeDistance(p) == 0;
    if (bLoneQueen && blackFigures >= 2 && KingsDistance(p) == 2 && bOnEdge &&
        p.CanBlackKingMove(p.m_byBlackKingFile, p.m_byBlackKingRank) && !CanBlackKingWalkTwoStepsAway(p))
        return true;
    int neighbours = 0, blackMen = 0;
    CountKingNeighbours(p, neighbours, blackMen);
    // Just one neighbour square is free of black men: for a king in the corner, 2 black men on 3
    // neighbours; on the edge, 4 on 5. The later test with - 2 allows one more free square, but
    // only with at most three figures on the board.
    if (blackMen == neighbours - 1)
        return true;
    const int queen = FindFirstSquareOf(p, WHITE_QUEEN);
    if (p.m_nWhiteQueens != 0 && queen >= 0 && CountWhiteAttackersOfBlackKingZoneExclPawns(p) >= 2 &&
        HasWhitePieceSafeMoveForRelaxation(p, queen) >= 2)
        return true;
    if (whiteFigures + blackFigures <= 3 && blackMen == neighbours - 2)
        return true;
    TSquareList24 mobile;
    // The last exception needs one mobile black man in all, a rook beside its king, against a
    // single white queen that has a move and at most two mobile white men.
    if (CountAndListMobileBlackMen(p, &mobile) == 1 && mobile.Count() >= 1) {
        const int s = mobile[0];
        if (p.m_aBoard[s] == BLACK_ROOK && KingDistance(s, p.BlackKingSquare()) <= 1 && p.m_nWhiteQueens == 1 &&
            queen >= 0 && CountMobileWhiteMenForRelaxation(p) <= 2 && HasWhitePieceSafeMoveForDefenceSearch(p, queen))
            return true;
    }
    return false;
}

// Answers the step's result, or nothing to pass on to the next steps.
std::optional<DWORD> StrictEdgeSteps(TChessboard& p, bool bRestored)
{
    TSearchContext& X = *p.m_pSearchContext;
    // The unblock heuristic is left out for one pass: the pending mark makes the next call put it
    // back with bRestored set. That flag closes this branch for that call; without it the same bit
    // would be taken out and put back in turn, and the edge steps below would not be reached.
    if (HasHeuristic(p, SH_DONTLETFIGUREUNBLOCK) && !bRestored && WhiteOfficers(p) == 1 && X.m_unblockState.BlockingFigureCount() > 2) {
        Remove(p, SH_DONTLETFIGUREUNBLOCK);
        X.m_unblockState.SetUnblockRestorePending(1);
        p.m_dwHeurParams = ComputeHeurParams(p);
        return kStepTaken;
    }
    // The strict edge is loosened in stages: first exceptions are allowed, and a later call clears
    // the strict flag itself. The test for 0 makes the first stage happen once.
    if (X.m_heuristicParams.EdgeAlmostStrict() == 0 && AllowsEdgeExceptions(p)) {
        X.m_heuristicParams.SetEdgeAlmostStrict(1);
        p.m_dwHeurParams = ComputeHeurParams(p);
        return kStepTaken;
    }
    if (BlackKingEdgeDistance(p) == 0) {
        X.m_heuristicParams.SetEdgeStrict(0);
        if (X.m_choiceState.MobileBlackMen() >= 2) {
            // Two queens or rooks in total plus a bishop, against a king that cannot move, justify
            // the surrounded king without the wider test. This shortcut is closed when the
            // heuristics were chosen by material.
            const bool bHeavyPair = !HasStatus(p, kStatusChosenByMaterial) &&
                                    p.m_nWhiteQueens + p.m_nWhiteRooks == 2 && p.m_nWhiteBishops != 0 &&
                                    !p.CanBlackKingMove(p.m_byBlackKingFile, p.m_byBlackKingRank);
            if (bHeavyPair || SuitsAssertBlackKingSurrounded(p)) {
                Remove(p, SH_KEEPKINGONTHEEDGE);
                AddHeuristics(p, SH_ASSERTBLACKKINGSURROUNDED);
            }
        }
        p.m_dwHeurParams = ComputeHeurParams(p);
        return kStepTaken;
    }
    // With the king off the edge and no exception allowed, nothing has been changed here. The
    // strict flag stays set and OrderedSteps tries its later steps.
    return std::nullopt;
}

// ---- The edge ----

// White pawns in the box around the black king that a king without flights faces.
int CountWhitePawnsInKingBox(const TChessboard& p)
{
    const int f = p.m_byBlackKingFile, r = p.m_byBlackKingRank;
    int lo = std::max(r - 3, 0);
    // For a king on rank index 5 the box would begin at 2. It is widened to 1, so white pawns
    // still on their starting rank are counted: ranks 1 to 7 instead of 2 to 7.
    if (lo == 2)
        lo = 1;
    int count = 0;
    for (int file = std::max(f - 3, 0); file <= std::min(f + 3, 7); ++file)
        for (int rank = lo; rank <= std::min(r + 3, 7); ++rank)
            count += p.m_aBoard[MakeSquare(file, rank)] == WHITE_PAWN ? 1 : 0;
    return count;
}

void SwitchToExtEdge(TChessboard& p)
{
    AddHeuristics(p, SH_KEEPKINGWITHINEXTEDGE);
    // The corner is an optional extra of the extended edge, so the answer is ignored: on failure
    // the heuristic stays without it.
    TrySetEdgeInclCorner(p);
}

bool ShouldSwitchAfterEdge(TChessboard& p)
{
    if (!HasStatus(p, kStatusChosenByMaterial))
        return ShouldSwitchToExtEdge(p);
    if (p.m_nWhiteQueens + p.m_nWhiteRooks == 0)
        return CanWhiteForcePawnPromotion(p) != 0;
    // Under a choice by material the switch is refused just when both sides still have a queen and
    // a rook; if one of these four is missing, it goes ahead.
    return !(p.m_nWhiteQueens != 0 && p.m_nWhiteRooks != 0 && p.m_nBlackRooks != 0 && p.m_nBlackQueens != 0);
}

// Runs after the possible switch and reads its result from the mask. The order of the three rules
// matters: the first may add the surrounded king, which keeps the second from adding the extended
// edge, and the third fills in when neither the switch nor the second rule added it.
void EdgeClosingRules(TChessboard& p, int e)
{
    const int flights = Flights(p);
    const int whiteFigures = WhiteOfficers(p);
    if (!HasHeuristic(p, SH_KEEPKINGWITHINEXTEDGE) && whiteFigures >= 2) {
        int men = 0;
        // The loop runs over the contents of the board, and both kings are counted. The later test
        // men > 4 thus asks for at least three men besides the kings.
        for (const BYTE square : p.m_aBoard)
            men += square != PIECE_EMPTY;
        // Two minor pieces at most do not count as able to surround the king while the kings are
        // more than two apart, or when they are two knights without a pawn.
        const bool bWeakMinor = whiteFigures <= 2 && p.m_nWhiteQueens + p.m_nWhiteRooks == 0 &&
                                (KingsDistance(p) > 2 || (p.m_nWhiteKnights == 2 && p.m_nWhitePawns == 0));
        if (flights <= 2 && men > 4 && !bWeakMinor)
            AddHeuristics(p, SH_ASSERTBLACKKINGSURROUNDED);
    }
    if (HasStatus(p, kStatusChosenByMaterial) && e <= 1 && !HasHeuristic(p, SH_ASSERTBLACKKINGSURROUNDED))
        SwitchToExtEdge(p);
    if (!HasHeuristic(p, SH_KEEPKINGWITHINEXTEDGE) && flights <= 1)
        AddHeuristics(p, SH_ASSERTBLACKKINGSURROUNDED);
}

DWORD EdgeStep(TChessboard& p)
{
    Remove(p, SH_KEEPKINGONTHEEDGE);
    const int e = BlackKingEdgeDistance(p);
    // A king two or more lines from the edge gets no switch here; it goes straight to the closing
    // rules with the edge bit already removed.
    bool bSwitch = e == 1;
    if (e == 0) {
        if (WhiteOfficers(p) != 0 || CanWhiteForcePawnPromotionForRelaxation(p)) {
            bSwitch = true;
        } else {
            // White has no figures and no forced promotion, so the one replacement left is a king
            // shut in by pawns: at most one flight square and five or more white pawns in the box.
            // Otherwise the edge goes without a substitute.
            if (Flights(p) <= 1 && p.m_nWhitePawns != 0 && CountWhitePawnsInKingBox(p) >= 5) {
                AddHeuristics(p, SH_ASSERTBLACKKINGSURROUNDED);
                p.m_dwHeurParams = ComputeHeurParams(p);
                return kStepTaken;
            }
            return EndStep(p);
        }
    }
    if (bSwitch && ShouldSwitchAfterEdge(p))
        SwitchToExtEdge(p);
    EdgeClosingRules(p, e);
    return EndStep(p);
}

// ---- The ordered steps ----

// SH_DONTLOSEANYFIGURES stays for now: a bare black king surrounded by a few
// white figures without a promotion in time.
bool KeepsDontLoseAnyFigures(TChessboard& p)
{
    if (!HasStatus(p, kStatusBareBlackKing) || !HasHeuristic(p, SH_ASSERTBLACKKINGSURROUNDED))
        return false;
    if (p.m_nWhiteQueens + p.m_nWhiteRooks != 0 || WhiteOfficers(p) > 3)
        return false;
    for (int square = 0; square < 64; ++square)
        if (p.m_aBoard[square] == WHITE_PAWN && CanWhitePawnPromoteInTime(p, square))
            return false;
    return true;
}

// The unblock heuristic may stay in place of the extended edge's last step.
bool LeavesUnblockForExtEdge(TChessboard& p)
{
    if (!HasHeuristic(p, SH_KEEPKINGWITHINEXTEDGE) || CountMobileBlackPieces(p) > 0)
        return false;
    const int king = p.BlackKingSquare();
    BYTE guards[kMaxAttackListEntries];
    const BYTE n = p.ListUnpinnedBlackAttackersExceptKing(SquareFile(king), SquareRank(king), guards);
    // One unpinned guard other than a pawn is enough to refuse. The mask & 63 keeps the index
    // within the 64 squares. With no guards the loop is empty and the pawn test below decides.
    for (BYTE i = 0; i < n; ++i)
        if (PieceType(p.m_aBoard[guards[i] & 63]) != TYPE_PAWN)
            return false;
    return !HasMobileBlackPawnDefendedByPiece(p);
}

DWORD ExtEdgeStep(TChessboard& p)
{
    TSearchContext& X = *p.m_pSearchContext;
    // Takes two calls: the first clears the strict flag and keeps the heuristic, the second
    // removes it and may put the surrounded king in its place.
    if (X.m_heuristicParams.ExtendedEdgeStrict()) {
        X.m_heuristicParams.SetExtendedEdgeStrict(0);
        return EndStep(p);
    }
    Remove(p, SH_KEEPKINGWITHINEXTEDGE);
    if (Flights(p) <= 1 || TestLoneWhiteQueenAroundBlackKing(p))
        AddHeuristics(p, SH_ASSERTBLACKKINGSURROUNDED);
    return EndStep(p);
}

DWORD OrderedSteps(TChessboard& p, bool bRestored)
{
    TSearchContext& X = *p.m_pSearchContext;
    TChessProblem* Q = p.m_pProblem;
    for (const DWORD first : {Bit(SH_SWEEPINGWHITEROOK), Bit(SH_ZUGZWANG)})
        if (HasHeuristic(p, first)) {
            Remove(p, first);
            return EndStep(p);
        }
    if (HasHeuristic(p, SH_SEASNAKE)) {
        Remove(p, SH_SEASNAKE);
        p.m_dwHeurParams = ComputeHeurParams(p);
        // First-move workers relax their own positions at the same time and
        // all of them may ask for the problem's closing pass.
        if (!X.m_seaSnakeState.SeaSnakeNoClosingPass() && Q != nullptr)
            Q->Run().m_bPassWithoutHeuristics.store(1, std::memory_order_relaxed);
        // The closing pass has been requested by now, so it is asked for even when this was the
        // last heuristic and the answer is kNothingLeft.
        return p.m_dwSpecialHeuristics != 0 ? kStepTaken : kNothingLeft;
    }
    if (HasHeuristic(p, SH_ONECOLORPLAYPOSSIBLE)) {
        Remove(p, SH_ONECOLORPLAYPOSSIBLE);
        SetOneColourMode(p, ONE_COLOUR_OFF);
        return EndStep(p);
    }
    if (HasHeuristic(p, SH_KEEPKINGNEARCORNER)) {
        Remove(p, SH_KEEPKINGNEARCORNER);
        return EndStep(p);
    }
    if (HasHeuristic(p, SH_KEEPKINGONTHEEDGE) && X.m_heuristicParams.EdgeStrict() && X.m_heuristicParams.EdgeAlmostStrict() && X.m_choiceState.EdgeStrictWithFlights()) {
        Remove(p, SH_KEEPKINGONTHEEDGE);
        AddHeuristics(p, SH_ASSERTBLACKKINGSURROUNDED);
        p.m_dwHeurParams = ComputeHeurParams(p);
        return kStepTaken;
    }
    // A partial drop of the unblock list comes early when more than two black
    // figures stand free at the root; without one the list is relaxed later.
    if (X.m_unblockState.UnblockPartialDrop() && HasUnblockHeuristic(p) && X.m_choiceState.RootFreeBlackFigures() > 2)
        return UnblockListStep(p);
    if (HasHeuristic(p, SH_DONTLEAVEMAINDIAGONAL)) {
        Remove(p, SH_DONTLEAVEMAINDIAGONAL);
        return EndStep(p);
    }
    // If the key figure is dropped while the strict edge and the unblock list are both in force, a
    // swap is marked. SwapKeyFigureAndUnblock then tries the two heuristics one at a time in the
    // following calls.
    const bool bEdgeAndUnblock = HasHeuristic(p, SH_KEEPKINGONTHEEDGE) && HasHeuristic(p, SH_DONTLETFIGUREUNBLOCK) && X.m_heuristicParams.EdgeStrict();
    if (HasHeuristic(p, SH_KEYWHITEFIGURE) && WhiteOfficers(p) >= 2 && IsCornerSquare(p.BlackKingSquare()) &&
        IsBlackKingRingHeldByBlackMen(p)) {
        Remove(p, SH_KEYWHITEFIGURE);
        if (bEdgeAndUnblock)
            X.m_choiceState.SetKeyFigureSwapPending(1);
        return EndStep(p);
    }
    if (HasHeuristic(p, SH_KEEPKINGONTHEEDGE) && X.m_heuristicParams.EdgeStrict())
        if (const std::optional<DWORD> result = StrictEdgeSteps(p, bRestored))
            return *result;
    // The second chance for the partial drop, now without the condition on free black figures, and
    // after the strict edge had its turn.
    if (X.m_unblockState.UnblockPartialDrop() && HasUnblockHeuristic(p))
        return UnblockListStep(p);
    if (HasHeuristic(p, SH_KEYWHITEFIGURE)) {
        Remove(p, SH_KEYWHITEFIGURE);
        if (bEdgeAndUnblock)
            X.m_choiceState.SetKeyFigureSwapPending(1);
        p.m_dwHeurParams = ComputeHeurParams(p);
        return kStepTaken;
    }
    // Given up early when the context marks the matter as undecided; otherwise the heuristic waits
    // for the closing loop near the end.
    if (X.m_choiceState.QueenCheckTwiceUndecided() && HasHeuristic(p, SH_DONTLETBLACKQUEENCHECKTWICE)) {
        Remove(p, SH_DONTLETBLACKQUEENCHECKTWICE);
        return EndStep(p);
    }
    if (X.m_choiceState.PromotedQueenWhiteStrong() && HasHeuristic(p, SH_DONTLETPROMOTEDQUEENMOVE)) {
        Remove(p, SH_DONTLETPROMOTEDQUEENMOVE);
        return EndStep(p);
    }
    // This step changes a parameter and leaves the mask alone, so the next pass runs under the
    // same heuristics with a different setting.
    if (X.m_unblockState.BlockingFigureCount() != 0 && X.m_unblockState.EffParameter() == 0) {
        X.m_unblockState.SetUnblockEffParameter(1);
        p.m_dwHeurParams = ComputeHeurParams(p);
        return kStepTaken;
    }
    if (HasHeuristic(p, SH_SINGLEQUEENMATE)) {
        Remove(p, SH_SINGLEQUEENMATE);
        return EndStep(p);
    }
    // When the heuristic is kept, control falls through to the surrounded king, which is loosened
    // and then removed by later calls. Once that bit is gone KeepsDontLoseAnyFigures says no, so
    // the hold is temporary.
    if (HasHeuristic(p, SH_DONTLOSEANYFIGURES) && !KeepsDontLoseAnyFigures(p)) {
        Remove(p, SH_DONTLOSEANYFIGURES);
        return EndStep(p);
    }
    if (HasHeuristic(p, SH_ASSERTBLACKKINGSURROUNDED)) {
        if (X.m_heuristicParams.SurroundedStrict())
            X.m_heuristicParams.SetSurroundedStrict(0);
        else
            Remove(p, SH_ASSERTBLACKKINGSURROUNDED);
        return EndStep(p);
    }
    if (HasHeuristic(p, SH_KEEPKINGONTHEEDGE))
        return EdgeStep(p);
    if (HasUnblockHeuristic(p) && !LeavesUnblockForExtEdge(p)) {
        // Bishops and knights leave the list first. The shortened list has none left, so a further
        // call with the same list gets false here and drops the whole heuristic.
        if (!DropMinorPiecesFromUnblockList(p))
            DropUnblockHeuristic(p);
        return EndStep(p);
    }
    if (HasHeuristic(p, SH_KEEPKINGWITHINEXTEDGE))
        return ExtEdgeStep(p);
    for (const DWORD last : {Bit(SH_DONTLETBLACKQUEENCHECKTWICE), Bit(SH_SKIPWORSTWHITEMOVES),
                             Bit(SH_SAVEQUEENROOK), Bit(SH_AREKINGSNEAR)})
        if (HasHeuristic(p, last)) {
            Remove(p, last);
            return EndStep(p);
        }
    // Clears together whatever had no step of its own in this position, such as
    // SH_DONTLETPROMOTEDQUEENMOVE while PromotedQueenWhiteStrong is not set.
    p.m_dwSpecialHeuristics = 0;
    p.m_dwHeurParams = ComputeHeurParams(p);
    return kNothingLeft;
}

// Black to move: the parent relaxes, and the position takes over its heuristics.
DWORD RelaxThroughParent(TChessboard& p)
{
    if (p.m_pParent == nullptr)
        return kNothingLeft;
    // The parent's own mask is relaxed, so that the next call goes on from
    // where this one left it: a relaxed copy would give every call the same
    // step, and a caller's loop would run the same pass for ever. Every
    // caller's context holds the parent (a detached position's context holds
    // its chain); one that does not is a fault, and nothing is left to relax.
    TChessboard* parent = WritableParent(p);
    TQ_CHECK(parent != nullptr);
    // The position is copied before the parent is relaxed and put back whole afterwards, so that
    // only the mask and the parameters can differ when this returns.
    const TChessboard saved = p;
    const DWORD r = parent != nullptr ? TryRelaxSpecialHeuristics(*parent) : kNothingLeft;
    p = saved;
    if (r == kNothingLeft) {
        p.m_dwSpecialHeuristics = 0;
    } else {
        p.m_dwSpecialHeuristics = parent->m_dwSpecialHeuristics;
        p.m_dwHeurParams = parent->m_dwHeurParams;
    }
    p.m_dwHeurParams = ComputeHeurParams(p);
    return r;
}

// A pending swap of the key white figure and the unblock list; answers a
// result when the swap itself is the step.
std::optional<DWORD> SwapKeyFigureAndUnblock(TChessboard& p)
{
    TSearchContext& X = *p.m_pSearchContext;
    if (!X.m_choiceState.KeyFigureSwapPending())
        return std::nullopt;
    // Two calls work off one mark. The first finds the unblock bit, puts the key figure in its
    // place and ends as a step. The second finds the bit gone, swaps back, clears the mark and
    // returns nothing, so that call still takes an ordinary step.
    if (HasHeuristic(p, SH_DONTLETFIGUREUNBLOCK)) {
        Remove(p, SH_DONTLETFIGUREUNBLOCK);
        AddHeuristics(p, SH_KEYWHITEFIGURE);
        p.m_dwHeurParams = ComputeHeurParams(p);
        return kStepTaken;
    }
    AddHeuristics(p, SH_DONTLETFIGUREUNBLOCK);
    Remove(p, SH_KEYWHITEFIGURE);
    X.m_choiceState.SetKeyFigureSwapPending(0);
    return std::nullopt;
}

} // namespace

DWORD TryRelaxSpecialHeuristics(TChessboard& p)
{
    if (p.m_pSearchContext == nullptr)
        return kNothingLeft;
    const TRelaxationLogScope log(p);
    TSearchContext& X = *p.m_pSearchContext;
    // Reset at the start so that the flag speaks for this call alone; UnblockListStep may set it
    // again.
    X.m_unblockState.SetUnblockRelaxedAway(0);
    if (!X.m_solveFlags.RelaxHeuristics()) {
        p.m_dwSpecialHeuristics = 0;
        p.m_dwHeurParams = 0;
        return kNothingLeft;
    }
    if (!p.IsWhiteToMove())
        return RelaxThroughParent(p);

    // The counter moves after the branch for Black, so a call handed to the parent is counted
    // there and not a second time here. The number picks the entry in the time rule's stamp table.
    X.m_choiceState.AdvanceRelaxationStep();
    const int n = X.m_choiceState.RelaxationStep();
    bool bRestored = false;
    if (X.m_unblockState.UnblockRestorePending()) {
        X.m_unblockState.SetUnblockRestorePending(0);
        AddHeuristics(p, SH_DONTLETFIGUREUNBLOCK);
        bRestored = true;
    }
    if (const std::optional<DWORD> swapped = SwapKeyFigureAndUnblock(p))
        return *swapped;
    // While FindForcedMate is set, the ordered steps are not reached. The restore and the swap
    // above come first and so take effect in either case.
    if (HasHeuristic(p, SH_FINDFORCEDMATE))
        return RelaxFindForcedMate(p, n);
    return OrderedSteps(p, bRestored);
}

bool DropFiguresFromUnblockList(TChessboard& board)
{
    TSearchContext* X = board.m_pSearchContext;
    if (X == nullptr || X->m_unblockState.UnblockDropCount() == 0 || X->m_unblockState.BlockingFigureCount() == 0)
        return false;
    bool bDropped = false;
    // Bounded by the count and by the array's size, so a count larger than the array cannot read
    // past its end.
    for (int i = 0; i < X->m_unblockState.UnblockDropCount() && i < static_cast<int>(sizeof X->m_unblockState.UnblockDropSquares()); ++i) {
        const BYTE square = X->m_unblockState.UnblockDropSquares()[i];
        // A listed square is moved to the end and then cut off, which keeps the list without gaps
        // but may change its order: dropping 10 from 10, 20, 30 leaves 30, 20. A square that is
        // not listed is skipped.
        if (!X->m_unblockState.SwapBlockingFigureSquareToLast(square, ListedBlockingFigureCount(X->m_unblockState)))
            continue;
        // The count is saved once, before the first cut; saving it on each round would keep a
        // length that is already shortened.
        if (!bDropped)
            X->m_unblockState.SaveBlockingFigureCount();
        bDropped = true;
        X->m_unblockState.DropLastBlockingFigure();
    }
    X->m_unblockState.SetUnblockDropCount(0);
    // An emptied list also answers false, although squares were dropped: there is nothing left to
    // guard, and UnblockListStep then removes the heuristic.
    return bDropped && X->m_unblockState.BlockingFigureCount() > 0;
}

bool DropMinorPiecesFromUnblockList(TChessboard& board)
{
    TSearchContext* X = board.m_pSearchContext;
    if (X == nullptr || X->m_unblockState.BlockingFigureCount() <= 1 || (board.m_pProblem != nullptr && board.m_pProblem->Run().Mode().m_bHasMoveHistory))
        return false;
    // The set removes duplicates and sorts, so the rebuilt list is in ascending order of squares
    // whatever the order before.
    std::set<BYTE> kept;
    bool bQueen = false, bMinor = false;
    const int count = std::min<int>(X->m_unblockState.BlockingFigureCount(), sizeof X->m_unblockState.BlockingFigureSquares());
    for (int i = 0; i < count; ++i) {
        const BYTE square = X->m_unblockState.BlockingFigureSquares()[i];
        const BYTE man = square < 64 ? board.m_aBoard[square] : BYTE{PIECE_EMPTY};
        if (man == BLACK_BISHOP || man == BLACK_KNIGHT) {
            bMinor = true;
            continue;
        }
        bQueen = bQueen || man == BLACK_QUEEN;
        kept.insert(square);
    }
    // The list is rebuilt only if a queen stays and a bishop or knight goes. Nothing has been
    // written up to here, so a refusal leaves both copies of the list as they were.
    if (!bQueen || !bMinor)
        return false;
    X->m_unblockState.SaveBlockingFigureCount();
    X->m_unblockState.SetBlockingFigureCount(0);
    std::fill(std::begin(board.m_aBlockingFigureSquares), std::end(board.m_aBlockingFigureSquares), BYTE{255});
    X->m_unblockState.ZeroBlockingFigureSquares();
    for (const BYTE square : kept) {
        // The count serves as the index and grows with the append on the next line, so the board's
        // copy must be written first; in the other order it would be shifted by one against the
        // context's list.
        board.m_aBlockingFigureSquares[X->m_unblockState.BlockingFigureCount()] = square;
        X->m_unblockState.AppendBlockingFigureSquare(square);
    }
    X->m_unblockState.SetUnblockMinorCount(0);
    return true;
}
