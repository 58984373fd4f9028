// The scoring pass of the white-move pre-evaluation: the set-up's order, the
// loop over the moves and the frame of one move up to its rule groups (the
// trial position, the fixed keys and the per-move values).
#include "engine/ordering/preevaluation/scoring_pass.h"

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/ordering/evaluator/last_move_order_class.h"
#include "engine/ordering/preevaluation/king_distance_maps.h"
#include "engine/ordering/pretests/scoring_pass_services.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/reply_register_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "problems/chess_problem.h"
#include "problems/sort_indications.h"

using enum TSearchResult;

namespace {

// Plies left from which the lone-queen distances are worked out.
constexpr int kLongLinePlies = 17;

void GiveFixedKey(TScoringMove& mv, TWhiteMoveSortCall& call, signed char key)
{
    call.moves[mv.index].key = key;
    mv.bKeyWritten = true;
}

// In safe mode a move back into the position four (six, ...) plies earlier,
// over reversible moves, is kept behind every scored move when that position
// lies within the problem's ply limit with the same side to move.
bool GivesRepetitionKey(TWhiteMoveSortCall& call, TScoringMove& mv)
{
    if (!call.setUp.bSafeMode)
        return false;
    const TChessboard* earlier = FindFirstEarlierEqualPosition(*mv.pAfter);
    if (earlier == nullptr)
        return false;
    const WORD k = earlier->m_shPliesLeft;
    const WORD limit = call.node.m_pProblem != nullptr ? call.node.m_pProblem->m_shPlies : 0;
    if (k == 0 || ((k ^ mv.pAfter->m_shPliesLeft) & 1) != 0 || limit < k)
        return false;
    GiveFixedKey(mv, call, kWhiteKeyKeptLast);
    return true;
}

// Outside one-colour play: the registers decide every black reply.
bool GivesRegisterKey(TWhiteMoveSortCall& call, TScoringMove& mv)
{
    if (OneColourMode(call.node) != 0)
        return false;
    const TSearchResult r = ProbeBlackRepliesInRegisters(*mv.pAfter);
    if (r == SEARCH_MATE)
        GiveFixedKey(mv, call, kWhiteKeyLowest);
    else if (r == SEARCH_NO_MATE)
        GiveFixedKey(mv, call, kWhiteKeyHighest);
    return mv.bKeyWritten;
}

// The move-hint table is never filled, so no hint matches; a node with
// kStatusMoveHints is scored as any other.
bool MatchesMoveHint(const TWhiteMoveSortCall&, const TScoringMove&) { return false; }

// The user's sort indications, then the move hints (only with the key offset).
bool GivesHintKey(TWhiteMoveSortCall& call, TScoringMove& mv)
{
    if (!call.bKeyOffset)
        return false;
    if (call.setUp.bSortIndicationsAhead)
        if (const TSortIndication* indication = FindMatchingSortIndication(call, *mv.pAfter)) {
            call.bFirstKeyGiven = true;
            GiveFixedKey(mv, call, indication->tilde != 0 ? kWhiteKeyHighest : kWhiteKeyFirst);
            return true;
        }
    if ((call.node.m_wStatus & kStatusMoveHints) != 0 && MatchesMoveHint(call, mv)) {
        call.bFirstKeyGiven = true;
        GiveFixedKey(mv, call, kWhiteKeyFirst);
        return true;
    }
    return false;
}

void TakeScoringMoveValues(TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const bool bLongLine = node.m_shPliesLeft >= kLongLinePlies;
    mv.approachSteps = bLongLine ? GetWhiteKingApproachSteps(after) : BYTE{255};
    const int target = pass.found.minorPieceTarget;
    mv.bishopShelterSteps = 255;
    if (bLongLine && pass.call.setUp.loneQueenClass != 0 && target >= 0 && node.m_aBoard[target] == BLACK_BISHOP &&
        mv.move.to != target)
        mv.bishopShelterSteps = GetBishopDistanceToKingZone(after, target, FindWhiteQueenSquare(after));
    mv.captureValue = 0;
    mv.bPawnCaptureBonus = false;
    mv.lastMoveClass = GetLastMoveOrderClass(after, true);
    mv.queenPromotionMark = mv.move.Promotion() == TYPE_QUEEN ? -1 : 0;
    mv.movedMan = node.m_aBoard[mv.move.from];
    const BYTE target0 = node.m_aBoard[mv.move.to];
    mv.capturedMan = !mv.move.IsNull() && IsBlackPiece(target0) ? target0 : BYTE{PIECE_EMPTY};
    mv.coarse = 0;
    mv.fine = mv.queenPromotionMark;
    if (mv.capturedMan != PIECE_EMPTY) {
        mv.captureValue = PieceValue(mv.capturedMan);
        const int whiteMen = node.m_nWhitePawns + node.m_nWhiteQueens + node.m_nWhiteRooks + node.m_nWhiteBishops +
                             node.m_nWhiteKnights;
        if (mv.lastMoveClass == 0 && whiteMen <= 1)
            mv.captureValue *= 3;
    }
}

void RestartScoringPass(TScoringPass& pass)
{
    pass.bRestartRequested = false;
    pass.bRestarted = true;
    pass.call.nKept = pass.call.nMoves;
}

// The rule groups of one opened move, in their order; false when the pass
// is to start again from the first move.
bool ScoreOpenedMove(TScoringPass& pass, TScoringMove& mv)
{
    if (mv.capturedMan != PIECE_EMPTY)
        ApplyCaptureScoringRules(pass, mv);
    ApplyMaterialScoringRules(pass, mv);
    ApplyEndgameScoringRules(pass, mv);
    ApplyPerPieceScoringRules(pass, mv);
    ApplyColourCorridorScoringRules(pass, mv);
    ApplyRookLadderScoringRules(pass, mv);
    if (pass.bRestartRequested && !pass.bRestarted)
        return false;
    pass.bRestartRequested = false; // the pass starts again at most once
    ApplyForcingLineScoringRules(pass, mv);
    WriteScoringMoveKey(pass, mv);
    return true;
}

} // namespace

bool OpenScoringMove(TScoringPass& pass, TScoringMove& mv, int index)
{
    TWhiteMoveSortCall& call = pass.call;
    mv = TScoringMove{};
    mv.index = index;
    mv.move = call.moves[index];
    mv.pAfter = PrepareChildSlot(call.node);
    TMove played = mv.move;
    if (!MakeWhiteMove(*mv.pAfter, played)) {
        GiveFixedKey(mv, call, kWhiteKeyRejected);
        --call.nKept;
        return false;
    }
    if (GivesRepetitionKey(call, mv) || GivesRegisterKey(call, mv) || GivesHintKey(call, mv))
        return false;
    TakeScoringMoveValues(pass, mv);
    return true;
}

void ScoreWhiteMoves(TScoringPass& pass)
{
    TWhiteMoveSortCall& call = pass.call;
    if (OneColourMode(call.node) != 0)
        pass.bColourCapture = CanWhiteCaptureOnPlayColour(call.node);
    call.nKept = call.nMoves;
    for (int i = 0; i < call.nMoves;) {
        TScoringMove mv;
        if (OpenScoringMove(pass, mv, i) && !ScoreOpenedMove(pass, mv)) {
            RestartScoringPass(pass);
            i = 0;
            continue;
        }
        ++i;
    }
}

void RunWhiteMoveScoringPass(TWhiteMoveSortCall& call)
{
    TScoringPass pass(call);
    FindPawnRaceAndTargetFindings(call.node, call.setUp, pass.found);
    FindPromotionAndPawnStructureFindings(pass);
    FindCheckMaterialAndKingFindings(pass);
    ScoreWhiteMoves(pass);
}
