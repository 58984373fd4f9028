// White's candidates at the root of a FindForcedMate pass.
#include "engine/forcedmate/root_candidates.h"

#include <algorithm>

#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/forcedmate/level_sequence.h"
#include "engine/forcedmate/threat_predicates.h"
#include "engine/heuristics/auxiliary_searches/auxiliary_pending_services.h"
#include "engine/search/search_context.h"

namespace {

bool IsRestrictingMove(TChessboard& after, BYTE taken, int to)
{
    // The mate-in-four threat needs a position without check; that test is
    // made before the single-defence search.
    TMove defence;
    if (after.m_chBlackKingChecker == NO_CHECKER && HasBlackSingleDefenceAgainstQuickMate(after, defence) &&
        IsMateInFourThreat(after))
        return true;
    // Also reached when the move gives check, so a checking move can still qualify as a squeeze.
    return IsSqueezeAfterMove(after, taken, to);
}

bool IsKingApproach(const TChessboard& board, const TMove& move)
{
    // A king step from distance 3 to 2 counts; 2 to 2 or 4 to 3 does not. The board must be the
    // one before the move, since the king is looked for on move.from.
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
        // The taken man is read from board, where the target square still holds it; in the
        // position after the move the moved man stands there.
        return IsRestrictingMove(after, board.m_aBoard[move.to], move.to);
    });
}

BYTE AddFFMRootHintMove(TChessboard& board, BYTE count, TMove* list, const TMove* hint)
{
    // The null test must come before the hint is dereferenced for ListHolds, and the capacity test
    // keeps the write below inside the list.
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

namespace {

// The root's tests probe the temporary register, which fills between passes:
// the list is generated afresh for every hint.
template <int Level, bool bVerify>
BYTE GenerateRootListHead(TChessboard& board, TMove* list, BYTE flag)
{
    const BYTE count = ffm::sequence::RunLevelSequenceHead<Level, bVerify>(board, list, flag);
    return AddFFMRootRestrictingMoves(board, count, list);
}

} // namespace

template <int Level, bool bVerify>
BYTE GenerateFFMRootCandidates(TChessboard& board, TMove* list, const TMove* hint, BYTE flag)
{
    BYTE count = GenerateRootListHead<Level, bVerify>(board, list, flag);
    // Runs after the restricting moves, so that a hint they already added is found by ListHolds
    // and not entered twice.
    count = AddFFMRootHintMove(board, count, list, hint);
    return ffm::sequence::RunLevelSequenceTail<Level>(board, count, list);
}

// With an empty argument the macro yields the explicit instantiations themselves, where the header
// passes extern; level 0 gets only its NoVerify form.
TQ_FFM_ROOT_CANDIDATE_INSTANCES()
