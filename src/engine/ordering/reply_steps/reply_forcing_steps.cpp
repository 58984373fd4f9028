// The last steps of a reply: White's forcing play after it (checks, mates,
// threats, forcing candidates), the king shelter, safe checks and the
// material-gain moves. The frame writes the key from the two scores after
// this section; the reduced members run only that key write.
#include "board/black_checking_moves.h"
#include "board/piece_history.h"
#include "board/special_heuristics.h"
#include "engine/search/forced_mate_hook.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/ordering/reply_predicates/mate_threat_checks.h"
#include "engine/ordering/black_replies/reply_sections.h"
#include "engine/ordering/white_moves/white_checking_move_test.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/search_context.h"
#include "engine/search/node_services.h"

namespace ordering {
namespace {

constexpr WORD kForcingLinePlies = 16;
constexpr WORD kNoSafeCheckPlies = 20;
constexpr BYTE kNoSafeCheckLevels = 3;

bool HasForcedMateHeuristic(const TChessboard& position) { return (position.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) != 0; }

// Under SH_FINDFORCEDMATE a reply after which White has no check comes earlier.
void CheckTest(const TChessboard& position, TOrderingCall& call)
{
    if (HasForcedMateHeuristic(position) && !HasWhiteForcingMove(*call.replyPosition))
        call.coarseScore -= 1;
}

// Far from the horizon: a reply that allows a mate in one goes back; one that
// leaves White no mate in two, no mate threat and no forcing candidate comes forward.
void ForcingLineTest(const TChessboard& position, TOrderingCall& call)
{
    if (!HasForcedMateHeuristic(position) || position.m_shPliesLeft < kForcingLinePlies)
        return;
    TChessboard& reply = *call.replyPosition;
    if (IsMateInOne(reply)) {
        call.coarseScore += 6;
        return;
    }
    if (HasWhiteMateInTwoOrMateThreat(reply))
        return;
    TMove candidates[ffm::kFirstTierListRoom];
    if (services::NodeServices().generateFFMCandidates(reply, candidates, IsKnightCheckCycle(reply, 8)) == 0)
        call.coarseScore -= 3;
}

// A reply that wins a pinned man of White's king shelter comes forward.
void ShelterTest(TOrderingCall& call)
{
    TChessboard& reply = *call.replyPosition;
    if (GetThreatenedWhitePieceValueNearWhiteKing(reply) == 0)
        return;
    const BYTE value = GetThreatenedWhitePieceValueNearWhiteKingStrict(reply);
    if (value >= 2)
        call.coarseScore -= 2;
    else if (value == 1)
        call.coarseScore -= 1;
    else
        call.fineScore -= 2;
}

// Low FindForcedMate levels: a man's move that leaves White no safe check and
// no capture of it comes forward.
void NoSafeCheckTest(const TChessboard& position, TOrderingCall& call)
{
    if (position.m_shPliesLeft < kNoSafeCheckPlies || !HasForcedMateHeuristic(position) ||
        position.m_pSearchContext->m_forcedMateState.ForcedMateLevel() >= kNoSafeCheckLevels || call.movingMan == BLACK_KING)
        return;
    TChessboard& reply = *call.replyPosition;
    if (!HasNonRepeatingWhiteSafeCheck(reply) && !CanWhiteCaptureOnSquare(reply, call.toFile, call.toRank))
        call.fineScore -= 14;
}

// One of the moves found to win material for Black comes forward.
void MaterialGainTest(TOrderingCall& call)
{
    for (BYTE i = 0; i < call.materialGain; ++i)
        if (IsSameMove(call.reply, call.materialGainMoves[i])) {
            call.coarseScore -= 5;
            return;
        }
}

} // namespace

template <class Member>
TSectionFlow RunForcingLineSteps(TChessboard& position, TOrderingCall& call, TMove*, int&)
{
    if constexpr (!Member::bReduced) {
        if (!call.bMidHorizon) {
            CheckTest(position, call);
            ForcingLineTest(position, call);
            ShelterTest(call);
            NoSafeCheckTest(position, call);
            MaterialGainTest(call);
        }
    }
    return TSectionFlow::Next;
}

ORDERING_INSTANTIATE_SECTION(RunForcingLineSteps)

} // namespace ordering
