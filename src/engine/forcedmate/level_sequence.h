// The step sequence shared by the level and root candidate generators
// (included by level_candidates.cpp and root_candidates.cpp only). The root
// generators insert their two root steps just before the queen extras.
#pragma once

#include "board/check_info.h"
#include "board/chessboard.h"
#include "board/capture_values.h"
#include "engine/forcedmate/candidate_filters.h"
#include "engine/forcedmate/candidate_list.h"
#include "engine/forcedmate/forcing_primitives.h"
#include "engine/forcedmate/pawn_advances.h"
#include "engine/forcedmate/threat_moves.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/predicates/white_threat_lists.h"
#include "engine/search/search_context.h"

namespace ffm::sequence {

// The position two plies back (before White's last move), or nullptr when
// the chain does not reach that far.
inline const TChessboard* TwoPliesBack(const TChessboard& board)
{
    return board.m_pParent != nullptr ? board.m_pParent->m_pParent : nullptr;
}

// Steps of the sequence that take no level (level_candidates.cpp).
BYTE AddLegalChecks(TChessboard& board, TMove* list);
BYTE AddPawnStepsIfKingBoxed(TChessboard& board, BYTE count, TMove* list);
BYTE AddEvasionsIfInCheck(TChessboard& board, BYTE count, TMove* list);
BYTE AddChecksAndThreatsAfterCheck(TChessboard& board, BYTE count, TMove* list);
BYTE AddQueenExtras(TChessboard& board, BYTE count, TMove* list);
BYTE AddPromotionsIfFewPieces(TChessboard& board, BYTE count, TMove* list);
BYTE AddChecksAndThreatsWithVerification(TChessboard& board, BYTE count, TMove* list);
bool DidWhiteJustTakeQueen(const TChessboard& board);
bool UsesDeeperThreatsAtLevelFive(const TChessboard& board);

template <int Level, bool bVerify>
BYTE AddLevelStep(TChessboard& board, BYTE count, TMove* list)
{
    if constexpr (Level == 3)
        return bVerify ? AddChecksAndThreatsWithVerification(board, count, list)
                       : AddCheckingAndThreateningWhiteMoves(board, count, list);
    else if constexpr (Level == 5)
        return UsesDeeperThreatsAtLevelFive(board) ? AddFFMLevelMoves<6, bVerify, ffm::All>(board, count, list)
                                                   : AddFFMLevelMoves<5, bVerify, ffm::All>(board, count, list);
    else
        return AddFFMLevelMoves<Level, bVerify, ffm::All>(board, count, list);
}

// The steps of the level before the root's steps.
template <int Level, bool bVerify>
BYTE RunLevelSequenceHead(TChessboard& board, TMove* list, BYTE flag)
{
    BYTE count = 0;
    if constexpr (Level == 0) {
        return AddLegalChecks(board, list);
    } else if constexpr (Level <= 2) {
        count = AddLegalChecks(board, list);
        count = AddPawnStepsIfKingBoxed(board, count, list);
        count = AddEvasionsIfInCheck(board, count, list);
        count = AddSafeCapturesWithMateThreat(board, count, list);
        if constexpr (Level == 2)
            count = AddPawnStepsWithMateThreat(board, count, list);
        count = AddSafeBishopMovesWithMateThreat(board, count, list);
        count = AddChecksAndThreatsAfterCheck(board, count, list);
        if (flag != 0)
            count = AddFFMLevelMoves<6, bVerify, ffm::All>(board, count, list);
        return count;
    } else {
        count = AddPawnStepsIfKingBoxed(board, count, list);
        count = AddEvasionsIfInCheck(board, count, list);
        count = AddLevelStep<Level, bVerify>(board, count, list);
        count = AddSafeWhiteSliderMoves(board, count, list);
        count = AddCapturesOfLoneBlackQueen(board, count, list);
        if (DidWhiteJustTakeQueen(board))
            count = AddWhitePawnMovesKeepingThreat<Level>(board, count, list);
        return count;
    }
}

// The steps of the level after the root's steps, from the queen extras on.
template <int Level>
BYTE RunLevelSequenceTail(TChessboard& board, BYTE count, TMove* list)
{
    if constexpr (Level == 0) {
        return AddQueenExtras(board, count, list);
    } else if constexpr (Level <= 2) {
        count = AddQueenExtras(board, count, list);
        return AddPromotionsIfFewPieces(board, count, list);
    } else {
        count = AddQueenExtras(board, count, list);
        if (Level >= 5 && board.m_pSearchContext != nullptr && board.m_pSearchContext->m_forcedMateState.ForcedMateKingZoneCaptures() != 0)
            count = AddCapturesOfBlackKingZoneDefenders(board, count, list);
        return AddPromotionsIfFewPieces(board, count, list);
    }
}

// The whole sequence; RootSteps(count) runs the root's steps just before
// the queen extras (a no-op for the inner nodes).
template <int Level, bool bVerify, class RootSteps>
BYTE RunLevelSequence(TChessboard& board, TMove* list, BYTE flag, RootSteps&& rootSteps)
{
    const BYTE count = rootSteps(RunLevelSequenceHead<Level, bVerify>(board, list, flag));
    return RunLevelSequenceTail<Level>(board, count, list);
}

} // namespace ffm::sequence
