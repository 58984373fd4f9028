// White's candidates at the root of a FindForcedMate pass.
#include "engine/forcedmate/root_candidates.h"

#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/forcedmate/level_sequence.h"
#include "engine/forcedmate/threat_predicates.h"
#include "engine/heuristics/auxiliary_pending_services.h"

namespace {

bool IsRestrictingMove(TChessboard& after, BYTE taken, int to)
{
    TMove defence;
    if (HasBlackSingleDefenceAgainstQuickMate(after, defence) && IsMateInFourThreat(after))
        return true;
    return IsSqueezeAfterMove(after, taken, to);
}

bool IsKingApproach(const TChessboard& board, const TMove& move)
{
    const int king = board.BlackKingSquare();
    return board.m_aBoard[move.from] == WHITE_KING && king >= 0 && KingDistance(move.from, king) >= 3 &&
           KingDistance(move.to, king) == 2;
}

} // namespace

BYTE AddFFMRootRestrictingMoves(TChessboard& board, BYTE count, TMove* list)
{
    TMove moves[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(board, moves);
    return AppendAcceptedMoves(board, moves, n, count, list, false, [&](TChessboard& after, const TMove& move) {
        return IsRestrictingMove(after, board.m_aBoard[move.to], move.to);
    });
}

BYTE AddFFMRootHintMove(TChessboard& board, BYTE count, TMove* list, const TMove* hint)
{
    if (hint == nullptr || count >= ffm::kListCapacity || ListHolds(list, count, *hint))
        return count;
    TChessboard* after = TryWhiteMove(board, *hint);
    if (after == nullptr)
        return count;
    const bool bThreat = IsKingApproach(board, *hint) ? IsMateInFourThreat(*after) : IsMateInOneThreat(*after);
    if (bThreat)
        list[count++] = *hint;
    return count;
}

template <int Level, bool bVerify>
BYTE GenerateFFMRootCandidates(TChessboard& board, TMove* list, const TMove* hint, BYTE flag)
{
    return ffm::sequence::RunLevelSequence<Level, bVerify>(board, list, flag, [&](BYTE count) {
        count = AddFFMRootRestrictingMoves(board, count, list);
        return AddFFMRootHintMove(board, count, list, hint);
    });
}

TQ_FFM_ROOT_CANDIDATE_INSTANCES()
