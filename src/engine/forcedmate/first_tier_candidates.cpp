// The first-tier candidate generators (declared in first_tier_candidates.h).
#include "engine/forcedmate/first_tier_candidates.h"

#include "engine/forcedmate/level_sequence.h"

// Each call tries its tiers in a fixed order and returns the first non-zero count, so a list
// normally holds the moves of one tier and the later tiers are never run.
// GenerateFFMCandidatesFromContext reads the level and the form from the search context and calls
// the matching instance through a compile-time table, with level 0 handled apart. If every tier
// returns 0, GenerateFFMFirstTierCandidates builds a tail whose steps hand the running count on,
// so there the moves accumulate.
static_assert(ffm::kFirstTierListRoom == ffm::kListCapacity, "the callers' room is the generators' capacity");

namespace {

using namespace ffm::sequence;

// The threat block of a level's tier (levels 3 to 9): its first accepted move.
template <int Level, bool bVerify>
BYTE AddFirstLevelThreat(TChessboard& board, TMove* list)
{
    // Level 5 alone chooses at run time: the board test can switch it to the level 6 threats.
    if constexpr (Level == 5)
        return UsesDeeperThreatsAtLevelFive(board) ? AddFFMLevelMoves<6, bVerify, ffm::First>(board, 0, list)
                                                   : AddFFMLevelMoves<5, bVerify, ffm::First>(board, 0, list);
    else
        return AddFFMLevelMoves<Level, bVerify, ffm::First>(board, 0, list);
}

// Levels 1 and 2: the tiers, each from an empty list; 0 when none yields.
template <int Level>
BYTE RunTiersOfLevelsOneAndTwo(TChessboard& board, TMove* list)
{
    if (const BYTE n = AddLegalChecks(board, list))
        return n;
    // Starting again at 0 is right only because the tier before yielded nothing; without its early
    // return, its moves would be overwritten here.
    if (const BYTE n = AddPawnStepsIfKingBoxed(board, 0, list))
        return n;
    if (const BYTE n = AddEvasionsIfInCheck(board, 0, list))
        return n;
    if (const BYTE n = AddFirstSafeCaptureWithMateThreat(board, 0, list))
        return n;
    if constexpr (Level == 2)
        if (const BYTE n = AddFirstPawnStepWithMateThreat(board, 0, list))
            return n;
    if (const BYTE n = AddFirstSafeBishopMoveWithMateThreat(board, 0, list))
        return n;
    return AddChecksAndThreatsAfterCheck(board, 0, list);
}

// Levels 3 to 9: the tiers, each from an empty list; 0 when none yields.
template <int Level, bool bVerify>
BYTE RunTiersOfLevelsThreeToNine(TChessboard& board, TMove* list)
{
    if (const BYTE n = AddPawnStepsIfKingBoxed(board, 0, list))
        return n;
    if (const BYTE n = AddEvasionsIfInCheck(board, 0, list))
        return n;
    if (const BYTE n = AddFirstLevelThreat<Level, bVerify>(board, list))
        return n;
    if (const BYTE n = AddSafeWhiteSliderMoves(board, 0, list))
        return n;
    if (const BYTE n = AddCapturesOfLoneBlackQueen(board, 0, list))
        return n;
    // A 0 from this last tier sends the caller on to the tail.
    return DidWhiteJustTakeQueen(board) ? AddWhitePawnMovesKeepingThreat<Level>(board, 0, list) : 0;
}

bool AddsKingZoneCaptures(const TChessboard& board)
{
    // The level templates can be called without going through the context switch, so a board with
    // no context counts as the option being off.
    return board.m_pSearchContext != nullptr && board.m_pSearchContext->m_forcedMateState.ForcedMateKingZoneCaptures() != 0;
}

BYTE GenerateLevelZero(TChessboard& board, TMove* list)
{
    if (const BYTE n = AddLegalChecks(board, list))
        return n;
    return board.m_nWhiteQueens >= 2 ? AppendFirstNonCheckingQueenOrCheckerCapture(board, 0, list) : 0;
}

} // namespace

template <int Level, bool bVerify>
BYTE GenerateFFMFirstTierCandidates(TChessboard& board, TMove* list, BYTE flag)
{
    static_assert(Level >= 1 && Level <= 9, "the first tiers serve levels 1 to 9; level 0 is the switch's own");
    BYTE count = 0;
    if constexpr (Level <= 2) {
        if (const BYTE n = RunTiersOfLevelsOneAndTwo<Level>(board, list))
            return n;
        // Although the level is 1 or 2, this step takes its threats from level 6.
        if (flag != 0)
            count = AddFFMLevelMoves<6, bVerify, ffm::First>(board, count, list);
    } else {
        if (const BYTE n = RunTiersOfLevelsThreeToNine<Level, bVerify>(board, list))
            return n;
    }
    // From here each step receives the count so far and returns the new total; dropping the
    // assignment would lose moves.
    if (board.m_nWhiteQueens >= 2)
        count = AppendFirstNonCheckingQueenOrCheckerCapture(board, count, list);
    if constexpr (Level >= 5)
        if (AddsKingZoneCaptures(board))
            count = AddCapturesOfBlackKingZoneDefenders(board, count, list);
    return AddPromotionsIfFewPieces(board, count, list);
}

namespace {

using TFirstTierGenerator = BYTE (*)(TChessboard&, TMove*, BYTE);

#define TQ_FFM_FIRST_TIER_ENTRY(V, L) , &GenerateFFMFirstTierCandidates<L, V>
// The null entry fills slot 0, so the level itself is the index: level 3 reads slot 3.
template <bool bVerify>
constexpr TFirstTierGenerator kFirstTierGenerators[10] = {nullptr TQ_FFM_INNER_LEVELS(TQ_FFM_FIRST_TIER_ENTRY, bVerify)};
#undef TQ_FFM_FIRST_TIER_ENTRY

} // namespace

BYTE GenerateFFMCandidatesFromContext(TChessboard& board, TMove* list, BYTE flag)
{
    const TSearchContext* context = board.m_pSearchContext;
    if (context == nullptr)
        return 0;
    const TForcedMateState& state = context->m_forcedMateState;
    const BYTE level = state.ForcedMateLevel();
    if (level > 9)
        return 0;
    // This must return before the table is read, since slot 0 holds no function to call.
    if (level == 0)
        return GenerateLevelZero(board, list);
    // Either condition alone selects the Verify form.
    const bool bVerify = state.VerifyHeuristicsSource() == 1 || state.ForcedMateCustomMode() != 0;
    return (bVerify ? kFirstTierGenerators<ffm::Verify> : kFirstTierGenerators<ffm::NoVerify>)[level](board, list, flag);
}

// The empty prefix turns the header's extern declarations into the instantiation definitions.
TQ_FFM_INNER_LEVELS(TQ_FFM_FIRST_TIER, )
