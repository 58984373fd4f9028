// The evaluation pass: keys from the working scores, the order of the list,
// the two tie-breaks at its head, a large tie evaluated again with the
// key-oriented evaluator, and whether the node returns or the scoring pass
// follows.
#include <algorithm>
#include <cstdlib>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/pretests/pre_evaluation_aux_checks.h"
#include "engine/ordering/preevaluation/evaluation_pass_steps.h"
#include "engine/search/search_context.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/ordering/evaluator/white_move_evaluator.h"
#include "engine/ordering/pretests/rook_pair_edge_pattern.h"
#include "engine/ordering/pretests/line_measures.h"

namespace {

// Below this many kept moves with this first key a tie is left as it is.
constexpr int kLargeTie = 6;
constexpr BYTE kLargeTieKey = 5;
// The scoring pass takes over at the root only for lists this long.
constexpr int kScoringPassMinimum = 16;

// The stored mating move among the leading moves of key 0 goes first.
bool PutMatingMoveFirst(TWhiteMoveSortCall& call, const TEvaluationPass& pass, int kept)
{
    if (EvaluationKey(call.moves[1]) != 0 || !pass.bMatingMove)
        return false;
    for (int i = 1; i < kept && EvaluationKey(call.moves[i]) == 0; ++i)
        if (IsSameMove(call.moves[i], pass.matingMove)) {
            std::swap(call.moves[0], call.moves[i]);
            break;
        }
    return true;
}

// The black king's square drawn into files b-g and ranks 2-7.
int ClampIntoInnerBoard(int square)
{
    const int f = std::clamp(SquareFile(square), 1, 6), r = std::clamp(SquareRank(square), 1, 6);
    return MakeSquare(f, r);
}

// Of two equal queen moves next to an edge king, White's queen and
// bishop prefer the square whose ray away from the king Black guards more.
void ApplyQueenAndBishopSwap(TWhiteMoveSortCall& call, int kept)
{
    TChessboard& node = call.node;
    const int king = node.BlackKingSquare();
    if (king < 0 || IsCornerSquare(king))
        return;
    if (kEdgeDistanceOfLine[SquareFile(king)] + kEdgeDistanceOfLine[SquareRank(king)] > 2)
        return;
    TMove& a = call.moves[0];
    TMove& b = call.moves[1];
    if (!IsInnerSquare(a.to) || !IsInnerSquare(b.to) || a.from != b.from || node.m_aBoard[a.from] != WHITE_QUEEN ||
        EvaluationKey(a) != EvaluationKey(b))
        return;
    if ((node.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) == 0 || node.m_nWhitePawns != 0 || node.m_nWhiteRooks != 0 ||
        node.m_nWhiteKnights != 0 || node.m_nWhiteQueens != 1 || node.m_nWhiteBishops != 1)
        return;
    const int wanted = BlackKingEdgeDistance(node) == 0 ? 2 : 1;
    if (ManhattanDistance(a.to, king) != wanted || ManhattanDistance(b.to, king) != wanted)
        return;
    // Two kept moves: only when a third entry stands behind them with a larger key.
    if (kept == 2 && (call.nMoves < 3 || EvaluationKey(call.moves[2]) <= EvaluationKey(b)))
        return;
    const int c = ClampIntoInnerBoard(king);
    const auto unguarded = [&](const TMove& m) {
        const int df = SquareFile(m.to) - SquareFile(c), dr = SquareRank(m.to) - SquareRank(c);
        return CountRaySquaresFreeOfBlackGuard(node, SquareFile(c), SquareRank(c), df, dr);
    };
    if (unguarded(a) > unguarded(b))
        std::swap(a, b);
}

// A large group of equal first keys is ordered by the key
// evaluator's count of Black's safe landings.
void ReEvaluateLargeTie(TWhiteMoveSortCall& call, const TEvaluationPass& pass, int kept)
{
    TChessboard& node = call.node;
    const BYTE first = EvaluationKey(call.moves[0]);
    if (kept < kLargeTie || first < kLargeTieKey)
        return;
    int n = 1;
    while (n < kept && EvaluationKey(call.moves[n]) == first)
        ++n;
    if (n < kLargeTie)
        return;
    const BYTE bDeep = node.m_shPliesLeft <= 41 && pass.promotionPawn == kNoPromotionPawn ? 1 : 0;
    const BYTE bPinned = pass.nPinned != 0 ? 1 : 0;
    const BYTE answerCheck = IsEvaluationAnswerToCheck(node, pass) ? 1 : 0;
    const bool bSweeping = (node.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) != 0;
    BYTE lowest = 255, highest = 0;
    for (int i = 0; i < n; ++i) {
        TWhiteMoveEvaluation record = MakeEvaluationRecord(pass, call.moves[i]);
        if (bSweeping)
            EvaluateWhiteMoveForKeySweepingRook(node, record, bDeep, bPinned, 0, answerCheck);
        else
            EvaluateWhiteMoveForKey(node, record, bDeep, bPinned, 0, answerCheck);
        SetEvaluationKey(call.moves[i], record.m_bSafeLanding);
        lowest = std::min(lowest, record.m_bSafeLanding);
        highest = std::max(highest, record.m_bSafeLanding);
    }
    if (lowest != highest)
        SortMovesKeepingTies(call.moves, n, CompareMoveOrderKeyUnsigned);
}

bool ShouldScoringPassTakeOver(const TWhiteMoveSortCall& call, int kept)
{
    const TChessboard& node = call.node;
    if (!node.IsRoot() || kept < kScoringPassMinimum)
        return false;
    const int figures = node.m_nWhiteQueens + node.m_nWhiteRooks + node.m_nWhiteBishops + node.m_nWhiteKnights +
                        node.m_nBlackQueens + node.m_nBlackRooks + node.m_nBlackBishops + node.m_nBlackKnights;
    return figures <= 3 && LongestEqualKeyRun(call.moves, kept) > 7 * kept / 10 &&
           !IsLegalCheckingMove(node, call.moves[0]);
}

} // namespace

void WriteEvaluationScoreKey(TWhiteMoveSortCall& call, const TEvaluationPass& pass, int index)
{
    int k = static_cast<std::int16_t>(pass.s + (call.bKeyOffset ? 1 : 0));
    const BYTE t = call.bTablebaseOrdered ? call.TablebaseKeyOf(call.moves[index]) : kNoTablebaseKey;
    if (t != kNoTablebaseKey)
        k = static_cast<std::int16_t>(k * ((t + 1) / 4));
    // A negative score keeps its low byte (it sorts late), but never becomes
    // the dropped mark: a move is dropped only by the pass itself.
    BYTE key = k >= 0 ? static_cast<BYTE>(std::min(k, static_cast<int>(kEvaluationKeyHighest)))
                      : static_cast<BYTE>(k & 0xFF);
    if (key == kEvaluationKeyDropped)
        key = kEvaluationKeyLast;
    SetEvaluationKey(call.moves[index], key);
}

void RestartEvaluationPass(TWhiteMoveSortCall& call, TEvaluationPass& pass)
{
    const TChessboard* after = pass.pRecord != nullptr ? pass.pRecord->m_pAfter : nullptr;
    pass.bRookPair = true;
    pass.rookPairEdgeFile = pass.restartEdgeFile;
    pass.rookPairEdgeRank = pass.restartEdgeRank;
    if (after != nullptr)
        pass.nRookPairReference = EvaluateRookPair(*after, pass.rookPairEdgeFile, pass.rookPairEdgeRank);
    SetMark(call.node, kMarkRookNet);
    pass.nDropped = 0;
}

bool FinishEvaluationPass(TWhiteMoveSortCall& call, TEvaluationPass& pass)
{
    // The offset is taken back; a key 0 (score -1) goes last among the kept moves, where a byte wrap to 255 would drop it.
    if (call.bKeyOffset && !call.bFirstKeyGiven)
        for (int i = 0; i < call.nMoves; ++i) {
            const BYTE key = EvaluationKey(call.moves[i]);
            SetEvaluationKey(call.moves[i], key != 0 ? static_cast<BYTE>(key - 1) : kEvaluationKeyHighest);
        }
    const int kept = call.nMoves - pass.nDropped;
    SortMovesKeepingTies(call.moves, call.nMoves, CompareMoveOrderKeyUnsigned);
    call.nKept = kept;
    if (kept >= 2) {
        if (!PutMatingMoveFirst(call, pass, kept))
            ApplyQueenAndBishopSwap(call, kept);
        ReEvaluateLargeTie(call, pass, kept);
        if (ShouldScoringPassTakeOver(call, kept))
            return false;
    }
    call.nKept = TrimWorstWhiteMoves(call.node.m_dwSpecialHeuristics, kept);
    return true;
}
