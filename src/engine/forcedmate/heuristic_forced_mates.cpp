// The one entry of the forced-mate searches the heuristics and the orderings
// ask (engine/search/forced_mate_hook.h): each form is one node of the
// verdict's or the move evaluators' searches.
#include "engine/search/forced_mate_hook.h"

#include "engine/forcedmate/ffm_evaluator_nodes.h"
#include "engine/forcedmate/ffm_queen_cap_nodes.h"
#include "engine/forcedmate/ffm_verdict_node.h"
#include "platform/invariant_check.h"

TSearchResult FindMateFFMForHeuristics(TChessboard& board, WORD nMoves, ffm::THeuristicForcedMate search)
{
    switch (search) {
    case ffm::THeuristicForcedMate::VerdictThreats: return FindMateFFMForIsMateDoubtful<3, ffm::NoQCap>(board, nMoves);
    case ffm::THeuristicForcedMate::VerdictChecksWithQueenCap: return FindMateFFMForIsMateDoubtful<0, ffm::QCap>(board, nMoves);
    case ffm::THeuristicForcedMate::MoveEvaluation: return FindMateFFMForMoveEvaluation<2>(board, nMoves);
    }
    // A form outside the list is a fault of the caller, in every build.
    platform::FailInvariant("FindMateFFMForHeuristics: an unknown search", __FILE__, __LINE__);
}
