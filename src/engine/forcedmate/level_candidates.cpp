// White's forcing candidates at the inner nodes of a FindForcedMate search.
#include "engine/forcedmate/level_candidates.h"

#include "engine/forcedmate/level_sequence.h"

namespace ffm::sequence {

BYTE AddLegalChecks(TChessboard& board, TMove* list)
{
    TMove checks[kMaxMoves];
    const BYTE n = board.FilterLegalWhiteMoves(checks, board.GenerateWhiteCheckingMoves(checks));
    BYTE count = 0;
    for (BYTE i = 0; i < n; ++i)
        AppendCandidate(list, count, checks[i]);
    return count;
}

BYTE AddPawnStepsIfKingBoxed(TChessboard& board, BYTE count, TMove* list)
{
    return CountBlackKingFlightSquaresLiftedInPlace(board) <= 2 ? AddWhitePawnMovesToSeventhRank(board, count, list) : count;
}

BYTE AddEvasionsIfInCheck(TChessboard& board, BYTE count, TMove* list)
{
    return IsWhiteInCheck(board) ? AddCheckingKingAndEvasionMoves(board, count, list) : count;
}

// White in check: the broad filter runs unless the check is a fresh one
// given by a black man that White wins anyway (without stalemating Black).
BYTE AddChecksAndThreatsAfterCheck(TChessboard& board, BYTE count, TMove* list)
{
    if (!IsWhiteInCheck(board))
        return count;
    const TChessboard* before = TwoPliesBack(board);
    const int checker = board.m_chWhiteKingChecker;
    const bool bRun =
        board.m_pParent == nullptr || (before != nullptr && !IsWhiteInCheck(*before)) ||
        (checker != DOUBLE_CHECK && checker == board.m_LastMove.to && PieceType(board.m_aBoard[checker]) != TYPE_PAWN &&
         IsLastMovedBlackPieceEnPrise(board) && !DoAllMovesToSquareStalemateBlack(board, checker));
    return bRun ? AddCheckingAndThreateningWhiteMoves(board, count, list) : count;
}

BYTE AddQueenExtras(TChessboard& board, BYTE count, TMove* list)
{
    return board.m_nWhiteQueens >= 2 ? AppendNonCheckingQueenOrCheckerCaptures(board, count, list) : count;
}

BYTE AddPromotionsIfFewPieces(TChessboard& board, BYTE count, TMove* list)
{
    const auto pieces = static_cast<signed char>(board.m_nWhiteRooks + board.m_nWhiteBishops + board.m_nWhiteKnights);
    const bool bPromote = board.m_nWhiteQueens == 0 || (board.m_nWhiteQueens == 1 && pieces < 3);
    return bPromote ? AddWhitePromotionMoves(board, count, list) : count;
}

// The heuristics' checks-and-threats list, which knows no list capacity,
// is built in a buffer of its own and copied back as far as the list holds.
BYTE AddChecksAndThreatsWithVerification(TChessboard& board, BYTE count, TMove* list)
{
    TMove wide[ffm::kListCapacity + kMaxMoves];
    for (BYTE i = 0; i < count; ++i)
        wide[i] = list[i];
    const BYTE n = AddWhiteChecksAndThreatsToList(board, count, wide);
    for (BYTE i = count; i < n; ++i)
        AppendCandidate(list, count, wide[i]);
    return count;
}

bool DidWhiteJustTakeQueen(const TChessboard& board)
{
    const TChessboard* before = TwoPliesBack(board);
    if (before == nullptr)
        return false;
    return (before->m_aBoard[board.m_pParent->m_LastMove.to] & TYPE_QUEEN) == TYPE_QUEEN;
}

// Within the first five plies of a search for mate in twelve or more.
bool UsesDeeperThreatsAtLevelFive(const TChessboard& board)
{
    return board.m_shPliesAtStart >= 23 && board.m_shPliesLeft + 5 >= board.m_shPliesAtStart;
}

} // namespace ffm::sequence

template <int Level, bool bVerify>
BYTE GenerateFFMLevelCandidates(TChessboard& board, TMove* list, BYTE flag)
{
    return ffm::sequence::RunLevelSequence<Level, bVerify>(board, list, flag, [](BYTE count) { return count; });
}

namespace {

using TLevelGenerator = BYTE (*)(TChessboard&, TMove*, BYTE);

// The generators by level, from the list the instances are made from.
#define TQ_FFM_LEVEL_GENERATOR(V, L) , &GenerateFFMLevelCandidates<L, V>
template <bool bVerify>
constexpr TLevelGenerator kLevelGenerators[10] = {
    &GenerateFFMLevelCandidates<0, ffm::NoVerify> TQ_FFM_INNER_LEVELS(TQ_FFM_LEVEL_GENERATOR, bVerify)};
#undef TQ_FFM_LEVEL_GENERATOR

} // namespace

template <bool bVerify>
BYTE GenerateFFMCandidates(TChessboard& board, BYTE level, TMove* list, BYTE flag)
{
    if (level >= 13)
        return 0;
    return kLevelGenerators<bVerify>[level > 9 ? 9 : level](board, list, flag);
}

BYTE GenerateFFMLevelCandidatesFromContext(TChessboard& board, TMove* list, BYTE flag)
{
    const TSearchContext* context = board.m_pSearchContext;
    if (context == nullptr || context->m_forcedMateState.ForcedMateLevel() > 9)
        return 0;
    const bool bVerify = context->m_forcedMateState.VerifyHeuristicsSource() == 1 || context->m_forcedMateState.ForcedMateCustomMode() != 0;
    const BYTE level = context->m_forcedMateState.ForcedMateLevel();
    return (bVerify ? kLevelGenerators<ffm::Verify> : kLevelGenerators<ffm::NoVerify>)[level](board, list, flag);
}

TQ_FFM_LEVEL_CANDIDATE_INSTANCES()
template BYTE GenerateFFMCandidates<ffm::Verify>(TChessboard&, BYTE, TMove*, BYTE);
template BYTE GenerateFFMCandidates<ffm::NoVerify>(TChessboard&, BYTE, TMove*, BYTE);
