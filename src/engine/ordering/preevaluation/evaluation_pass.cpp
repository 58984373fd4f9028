// The evaluation pass of the white-move pre-evaluation: what it works out once
// for the node, and the preamble of each move up to its score.
#include "engine/ordering/preevaluation/evaluation_pass.h"

#include <algorithm>
#include <cstdlib>

#include "board/check_info.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/preevaluation/evaluation_pass_steps.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "problems/sort_indications.h"
#include "board/black_king_box.h"
#include "board/piece_history.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/ordering/pretests/black_king_field_predicates.h"
#include "engine/ordering/pretests/preevaluation_probes.h"
#include "engine/ordering/evaluator/uncapturable_checks.h"
#include "engine/ordering/pretests/men_en_prise.h"
#include "engine/ordering/evaluator/white_move_evaluator.h"
#include "engine/ordering/preevaluation/evaluation_position_checks.h"
#include "engine/ordering/preevaluation/safe_promotion_scan.h"
#include "engine/ordering/preevaluation/sweeping_rook_target.h"
#include "engine/ordering/pretests/first_move_pretests.h"
#include "engine/ordering/pretests/king_near_pair.h"
#include "engine/ordering/pretests/queen_rook_win_search.h"
#include "engine/ordering/pretests/rook_pair_edge_pattern.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/ordering/pretests/king_zone_measures.h"
#include "engine/ordering/preevaluation/preevaluation_state.h"

namespace {

// ---- Node values ----

void TakeBlackPawnAndMaterialValues(const TChessboard& node, TEvaluationPass& pass)
{
    // The scan climbs from square 0, so it stops at a pawn on the lowest occupied rank, which for
    // Black is the most advanced one. Without a black pawn neither field is written.
    for (int s = 0; s < 64; ++s)
        if (PieceType(node.m_aBoard[s]) == TYPE_PAWN && IsBlackPiece(node.m_aBoard[s])) {
            pass.firstBlackPawn = static_cast<BYTE>(s);
            pass.firstBlackPawnRank = static_cast<BYTE>(SquareRank(s));
            break;
        }
    // Queens and rooks are stored weighted, minor pieces and pawns as plain counts: two rooks give
    // 10, two knights give 2. Code that compares these fields must allow for the two scales.
    pass.nWhiteQueens = 9 * node.m_nWhiteQueens;
    pass.nWhiteRooks = 5 * node.m_nWhiteRooks;
    pass.nWhiteKnights = node.m_nWhiteKnights;
    pass.nWhiteBishops = node.m_nWhiteBishops;
    pass.nWhitePawns = node.m_nWhitePawns;
    pass.nBlackQueens = 9 * node.m_nBlackQueens;
    pass.nBlackRooks = 5 * node.m_nBlackRooks;
    pass.nBlackKnights = node.m_nBlackKnights;
    pass.nBlackBishops = node.m_nBlackBishops;
    pass.nBlackPawns = node.m_nBlackPawns;
    pass.bLoneBishop = node.m_nWhitePawns == 0 && node.m_nWhiteBishops == 1 && node.m_nWhiteKnights == 0 &&
                       node.m_nWhiteRooks == 0 && node.m_nWhiteQueens == 0;
}

// Black took back on the square of White's marked previous move.
bool IsRecapture(const TChessboard& node)
{
    const TChessboard* parent = node.m_pParent;
    // White is to move at the node, so its last move is Black's and the parent's is White's. Equal
    // target squares mean that Black took the man White had just moved there.
    return parent != nullptr && (parent->m_LastMove.flags & kMoveMarkRecaptureWatch) != 0 &&
           node.m_LastMove.to == parent->m_LastMove.to;
}

// Black's last mover, a figure, stands undefended after White's marked previous move.
bool IsLastMoverLoose(const TChessboard& node)
{
    const TChessboard* parent = node.m_pParent;
    if (node.IsRoot() || parent == nullptr || (parent->m_LastMove.flags & kMoveMarkedByEvaluation) == 0)
        return false;
    // The man is read from the target square of Black's last move. It is loose when no black man
    // attacks that square, that is, when nothing could take back there.
    const int to = node.m_LastMove.to;
    const BYTE man = PieceType(node.m_aBoard[to]);
    return man != TYPE_KING && man != TYPE_PAWN && man != PIECE_EMPTY &&
           !node.IsSquareAttackedByBlack(SquareFile(to), SquareRank(to));
}

void TakeDiagonalValue(TChessboard& node, TEvaluationPass& pass)
{
    const TSearchContext* context = node.m_pSearchContext;
    if (!HasAllHeuristics(node, SH_DONTLEAVEMAINDIAGONAL) || context == nullptr || context->m_heuristicParams.MainDiagonalSquare() == NO_SQUARE)
        return;
    // The configured square refers to the root, so the man that stood there is followed to where
    // it stands at this node.
    const BYTE d = TracePieceFromRoot(node, context->m_heuristicParams.MainDiagonalSquare());
    const int king = node.BlackKingSquare();
    // A result of 64 or more is no square and is rejected. The value is taken only while the man
    // still shares a diagonal with the black king; otherwise both fields keep their initial state.
    if (d < 64 && king >= 0 && AreOnDiagonal(d, king)) {
        pass.diagonalSquare = d;
        pass.nDiagonalValue = EvaluateDiagonalPiece(node, d);
    }
}

// Black's last move took back Black's move before it.
bool DidBlackShuffleBack(const TChessboard& node)
{
    const TChessboard* parent = node.m_pParent;
    const TChessboard* grand = parent != nullptr ? parent->m_pParent : nullptr;
    // The grandparent's last move is Black's previous move. If the grandparent has no parent, it
    // was not reached by a move of this line, so there is nothing to compare.
    if (grand == nullptr || grand->m_pParent == nullptr)
        return false;
    // For example a rook that went from a8 to b8 and now returns from b8 to a8: the new origin is
    // the old target and the new target the old origin.
    return node.m_LastMove.from == grand->m_LastMove.to && node.m_LastMove.to == grand->m_LastMove.from;
}

// In check: some capture in the list is legal.
bool HasLegalCaptureInList(const TWhiteMoveSortCall& call)
{
    const TChessboard& node = call.node;
    for (int i = 0; i < call.nMoves; ++i) {
        TMove m = call.moves[i];
        // An entry whose two squares are equal is no real move, and a move to an empty square is
        // not counted as a capture.
        if (m.from == m.to || node.m_aBoard[m.to] == PIECE_EMPTY)
            continue;
        // The capture is played in the child slot, which leaves the node as it was; MakeWhiteMove
        // reports whether the move is legal.
        TChessboard* copy = PrepareChildSlot(node);
        if (MakeWhiteMove(*copy, m))
            return true;
    }
    return false;
}

void TakeRookPairState(TChessboard& node, TEvaluationPass& pass)
{
    pass.bRookPair = IsRookPairPattern(node);
    if (!pass.bRookPair) {
        ClearMark(node, kMarkRookNet);
        return;
    }
    // The mark records that the pattern was found at this node. It stays set even if the edge test
    // below switches bRookPair off again.
    SetMark(node, kMarkRookNet);
    pass.rookPairSquare = NO_SQUARE;
    pass.rookPairEdgeRank = FindRookPairEdgeRank(node, pass.rookPairSquare);
    pass.rookPairEdgeFile = FindRookPairEdgeFile(node, pass.rookPairSquare);
    const auto onEdge = [](int line) { return line == 0 || line == 7; };
    // Both lines must be border lines, 0 or 7, before a reference value is worked out. If either
    // is not, the moves of this node are scored without the rook pair.
    if (!onEdge(pass.rookPairEdgeFile) || !onEdge(pass.rookPairEdgeRank))
        pass.bRookPair = false;
    else
        pass.nRookPairReference = EvaluateRookPair(node, pass.rookPairEdgeFile, pass.rookPairEdgeRank);
}

void TakeKingConfinement(TChessboard& node, TEvaluationPass& pass)
{
    const int king = node.BlackKingSquare();
    // The sum grows as the king has less room. Five attacks and two black men beside him give 7;
    // on the edge that becomes 11, and in a corner, which is also an edge square, 12.
    pass.nKingConfinement = CountAllWhiteAttacksAroundBlackKing(node) + CountBlackPiecesAdjacentToBlackKing(node);
    if (king >= 0 && IsEdgeSquare(king))
        pass.nKingConfinement += 4;
    if (king >= 0 && IsCornerSquare(king))
        pass.nKingConfinement += 1;
    if (king >= 0) {
        // The king is lifted while his flights are counted, so that he does not shield the squares
        // behind him from a white line piece. The guard lives only in this block, and the king is
        // back when it ends.
        const TPieceLiftGuard lift(node, king);
        pass.nBlackKingFlights = CountBlackKingFlightSquares(node);
    }
}

// The evaluator looks deeper unless the line is long, a pawn promotes safely,
// or a queen and a pawn are about to mate the cornered king.
BYTE ChooseDeepEvaluation(TChessboard& node, const TEvaluationPass& pass)
{
    // The most plies left at which the deep evaluation may still be chosen. The sweeping-rook
    // heuristic lowers it to 15, and it takes precedence over the forced-mate case.
    int limit = 41;
    const TSearchContext* context = node.m_pSearchContext;
    if (HasAllHeuristics(node, SH_SWEEPINGWHITEROOK)) {
        limit = 15;
    } else if (HasAllHeuristics(node, SH_FINDFORCEDMATE) && context != nullptr && context->m_forcedMateState.ForcedMateLevel() >= 5) {
        const int pieces = node.m_nWhiteQueens + node.m_nWhiteRooks + node.m_nWhiteBishops + node.m_nWhiteKnights +
                           node.m_nBlackQueens + node.m_nBlackRooks + node.m_nBlackBishops + node.m_nBlackKnights;
        const int heavy = node.m_nWhiteQueens + node.m_nWhiteRooks + node.m_nBlackQueens + node.m_nBlackRooks;
        // Only a crowded board lowers the limit to 21: at least nine figures of both sides, four
        // of them queens or rooks. Eight figures keep the 41.
        if (pieces >= 9 && heavy >= 4)
            limit = 21;
    }
    // The safe promotion pawn must already have been looked for when this runs;
    // WorkOutEvaluationNodeValues sees to that order.
    if (node.m_shPliesLeft > limit || pass.promotionPawn != kNoPromotionPawn)
        return 0;
    const int bk = node.BlackKingSquare(), wk = node.WhiteKingSquare();
    if (node.m_nWhiteQueens > 0 && bk >= 0 && wk >= 0 && SquareRank(bk) >= 6 && KingDistance(bk, wk) <= 2 &&
        HasWhitePawnOnSeventhNearBlackKing(node))
        return 0;
    TSquareList24 defenders, attackers;
    // A defended king zone settles for the deep evaluation. With no defender it depends on the
    // attackers: two still give 1, three give 0.
    if (CollectBlackDefendersOfBlackKingZoneInclPawns(node, defenders) > 0)
        return 1;
    return CollectWhiteAttackersOfBlackKingZoneExclPawnsAndKing(node, attackers) < 3 ? 1 : 0;
}

void TakeRecordedSquareValues(TChessboard& node, TEvaluationPass& pass)
{
    TSearchContext* context = node.m_pSearchContext;
    if (context == nullptr)
        return;
    // A negative key square means that none is recorded. The searches below need a recorded
    // square, a black rook on the board and at least 23 plies left.
    pass.recordedSquare = context->m_preEvaluationState.KeySquare() < 0 ? NO_SQUARE : static_cast<BYTE>(context->m_preEvaluationState.KeySquare());
    pass.bRookSquare = pass.recordedSquare != NO_SQUARE && node.m_nBlackRooks > 0;
    if (node.m_shPliesLeft < 23 || !pass.bRookSquare)
        return;
    // Only a black surplus of pawns counts, and each extra pawn takes two off the bound k. With 23
    // plies and equal pawns k is (23 - 11) / 2 = 6; with 31 plies and two extra pawns it is (31 -
    // 8 - 11) / 2 = 6 again.
    const int d = std::max(node.m_nBlackPawns - node.m_nWhitePawns, 0);
    // The clamp comes before the cast to WORD, so a negative bound becomes 0 instead of wrapping
    // round to a huge one.
    const int k = std::clamp((node.m_shPliesLeft - 4 * d - 11) / 2, 0, 9);
    pass.nFirstStoredCount = FindQueenWinOfBlackRook(node, pass.firstStoredMove, static_cast<WORD>(k));
    // A queen win found here ends the work: the guard pawn is then not noted and the second stored
    // move not searched.
    if (pass.nFirstStoredCount != 0)
        return;
    const BYTE pawn = FindLoneBlackPawnAttacker(node, pass.recordedSquare);
    context->m_preEvaluationState.NoteKeySquareGuardPawn(static_cast<signed char>(pawn));
    if (pawn > 0) {
        pass.nSecondStoredCount = FindShortestTargetSquareLine(node, pass.secondStoredMove);
        TMove other{};
        const int c = FindShortestGuardedTargetSquareLine(node, other);
        // The guarded line replaces the plain one even when it is up to two longer: against a
        // plain count of 5 a guarded 7 is taken, an 8 is not. A count of 0 means that no guarded
        // line was found.
        if (c != 0 && c <= pass.nSecondStoredCount + 2) {
            pass.nSecondStoredCount = c;
            pass.secondStoredMove = other;
        }
    } else {
        pass.nSecondStoredCount = FindShortestTargetSquareLineUpToFour(node, pass.secondStoredMove);
    }
}

// ---- The preamble of one move ----

void DropMove(TWhiteMoveSortCall& call, TEvaluationPass& pass, int index)
{
    // At the root the move stays in play under a key of its own and is not added to nDropped.
    if (call.node.IsRoot()) {
        SetEvaluationKey(call.moves[index], kEvaluationKeyRootKept);
        return;
    }
    ++pass.nDropped;
    SetEvaluationKey(call.moves[index], kEvaluationKeyDropped);
}

// The move of the figure pinning a black man to the king keeps the pin's line.
bool KeepsPinningLine(const TChessboard& node, const TMove& move, bool bOrthogonal, int& sdx, int& sdr)
{
    const int dx = SquareFile(node.BlackKingSquare()) - SquareFile(move.from);
    const int dr = SquareRank(node.BlackKingSquare()) - SquareRank(move.from);
    sdx = Sign(dx);
    sdr = Sign(dr);
    // A rook-like key figure must share the king's file or rank, any other his diagonal. If it
    // does not, there is no line to keep and the move passes.
    const bool bOnLine = bOrthogonal ? (dx == 0 || dr == 0) : std::abs(dx) == std::abs(dr);
    if (!bOnLine)
        return true;
    const int mf = Sign(SquareFile(move.to) - SquareFile(move.from));
    const int mr = Sign(SquareRank(move.to) - SquareRank(move.from));
    if ((sdx == 0 && mf != 0) || (sdr == 0 && mr != 0))
        return false;
    // The signs give the direction to the king and that of the move, and equal cross products mean
    // both lie on one line, forwards or backwards. With the king at (1, 1), a move (-1, -1) gives
    // -1 = -1 and stays; a move (1, -1) gives -1 against 1 and leaves.
    return sdx * mr == sdr * mf;
}

// True when the move goes on to its evaluation; a move that leaves
// the key figure's line without leave is dropped here.
bool PassesKeyFigureRule(TWhiteMoveSortCall& call, TEvaluationPass& pass, int index)
{
    const TMove& move = call.moves[index];
    if (call.setUp.keyFigurePin == kNoSetUpSquare || move.from != call.setUp.keyFigurePin ||
        call.node.BlackKingSquare() < 0)
        return true;
    const TSearchContext* context = call.node.m_pSearchContext;
    const bool bOrthogonal = context != nullptr && context->m_heuristicParams.KeyFigureIsRook() != 0;
    int sdx = 0, sdr = 0;
    // KeepsPinningLine has to be called first, because it fills sdx and sdr. The second test takes
    // them negated, so it looks from the king's side back towards the figure.
    if (KeepsPinningLine(call.node, move, bOrthogonal, sdx, sdr) || HasTwoWhiteLinePieces(call.node, -sdx, -sdr))
        return true;
    // A move that leaves the line is still let through if an indication without a tilde matches
    // the position after it. That position has to be made here, as the evaluator has not run yet.
    if (call.setUp.bSortIndicationsAhead) {
        TChessboard* copy = PrepareChildSlot(call.node);
        TMove played = move;
        if (MakeWhiteMove(*copy, played)) {
            const TSortIndication* indication = FindMatchingSortIndication(call, *copy);
            if (indication != nullptr && indication->tilde == 0)
                return true;
        }
    }
    DropMove(call, pass, index);
    return false;
}

// The move leaves Black at most one defence: it is counted and marked (unless
// the register already holds a mate after some reply).
void CountPreferredMove(TWhiteMoveSortCall& call, const TEvaluationPass& pass, int index)
{
    ++call.order.nPreferred;
    if (pass.pRecord->m_bTempRegisterMate == 0)
        call.moves[index].flags |= kMoveMarkedByEvaluation;
}

// True when a sort indication or a move hint gave the move its key.
bool ApplyMoveHints(TWhiteMoveSortCall& call, TEvaluationPass& pass, int index)
{
    if (!call.bKeyOffset)
        return false;
    const TChessboard* after = pass.pRecord->m_pAfter;
    if (call.setUp.bSortIndicationsAhead && after != nullptr) {
        if (const TSortIndication* indication = FindMatchingSortIndication(call, *after)) {
            call.bFirstKeyGiven = true;
            // An indication with a tilde sends the move to the highest key; one without gives it
            // the first key. Only the latter can count as preferred, and only with v at most 1.
            if (indication->tilde != 0) {
                SetEvaluationKey(call.moves[index], kEvaluationKeyHighest);
            } else {
                SetEvaluationKey(call.moves[index], kEvaluationKeyFirst);
                if (pass.v <= 1)
                    CountPreferredMove(call, pass, index);
            }
            return true;
        }
    }
    // The move-hint table is never filled, so a node with kStatusMoveHints
    // matches no hint.
    return false;
}

// True when the move repeats or stalemates and took its key.
bool GivesRepetitionOrStalemateKey(TWhiteMoveSortCall& call, TEvaluationPass& pass, int index)
{
    const TChessboard& node = call.node;
    const TWhiteMoveEvaluation& record = *pass.pRecord;
    if (pass.bSafeMode != 0 && record.m_bRepetition != 0) {
        SetEvaluationKey(call.moves[index], kEvaluationKeyLast);
        return true;
    }
    // When White is in check, a move by another man that does not take the checker is an
    // interposition, and its v goes up by one. An interposition leaving one defence thus counts as
    // 2 and misses the single-defence marks, which are applied after this.
    if (pass.v > 0) {
        if (IsWhiteInCheck(node) && pass.move.from != node.WhiteKingSquare() &&
            pass.move.to != node.m_chWhiteKingChecker)
            ++pass.v;
        return false;
    }
    const BYTE mode = OneColourMode(node);
    const bool bOneColourStop = HasAllHeuristics(node, SH_ONECOLORPLAYPOSSIBLE) && (mode == 1 || mode == 2);
    // From here v is 0. No legal reply and no check is stalemate and takes the last key, except in
    // one-colour modes 1 and 2, where the move goes on to be scored.
    if (record.m_ucLegalReplies == 0 && record.m_bCheck == 0 && !bOneColourStop) {
        SetEvaluationKey(call.moves[index], kEvaluationKeyLast);
        return true;
    }
    return false;
}

// The marks of a move that leaves Black at most one defence.
void ApplyDefenceMarks(TWhiteMoveSortCall& call, TEvaluationPass& pass, int index)
{
    TChessboard& node = call.node;
    const TWhiteMoveEvaluation& record = *pass.pRecord;
    if (record.m_bLoneDefence != 0) {
        call.moves[index].flags |= kMoveMarkedByEvaluation;
        pass.bLoneDefence = true;
        // Moves with v of 0 or 1 are counted by CountPreferredMove further down, so counting them
        // here as well would count them twice.
        if (pass.v >= 2)
            ++call.order.nPreferred;
    }
    if (pass.v > 1)
        return;
    pass.bLoneDefence = true;
    CountPreferredMove(call, pass, index);
    // With v = 0 a queen check is enough. With v = 1 the position after the move must also show a
    // directional move for a white figure once the recorded reply is played.
    if (record.m_bCheck != 0 && PieceType(pass.movedPiece) == TYPE_QUEEN &&
        (pass.v == 0 || (record.m_pAfter != nullptr && HasWhiteFigureDirectionalMoveAfterBlackMove(*record.m_pAfter, pass.move.to, record.m_recordedReply))))
        pass.bQueenCheck = true;
    if (pass.v == 1) {
        pass.bSingleDefence = true;
        const TSearchContext* context = node.m_pSearchContext;
        // This test may turn nReplyMate to 0. Where its conditions fail, the 1 set at the start of
        // the move stands, so a 1 does not prove that a mate was found.
        if (HasAllHeuristics(node, SH_FINDFORCEDMATE) && context != nullptr && context->m_forcedMateState.ForcedMateLevel() <= 3 &&
            !node.IsRoot() && node.m_nWhiteRooks >= 2 && record.m_pAfter != nullptr)
            pass.nReplyMate = CanWhiteMateByChecksAfterBlackMove(*record.m_pAfter, record.m_recordedReply) ? 1 : 0;
    }
}

// v = 0: no base score; a mating move is remembered for the head of the list.
void EnterZeroScoreBranch(TEvaluationPass& pass)
{
    // A v of 0 is not yet proof of mate, so the record's own mate flag decides whether the move is
    // remembered.
    if (pass.pRecord->m_bMate != 0) {
        pass.bMatingMove = true;
        pass.matingMove = pass.move;
    }
    pass.s = 0;
    pass.trappedAnswer = 255;
    pass.bLoneDefence = true;
    pass.bSingleDefence = false;
    pass.nReplyMate = 1;
    pass.bZeroScoreBranch = true;
}

int CallMoveEvaluator(TChessboard& node, const TEvaluationPass& pass, TWhiteMoveEvaluation& record, bool bAnswerCheck)
{
    // The evaluator gets a flag, not the number of pinned men: three pinned men are passed as 1,
    // just like one.
    const BYTE bPinned = pass.nPinned != 0 ? 1 : 0;
    const BYTE bAnswer = bAnswerCheck ? 1 : 0;
    if (HasAllHeuristics(node, SH_SWEEPINGWHITEROOK))
        return EvaluateWhiteMoveSweepingRook(node, record, pass.bDeepEvaluation, bPinned, 0, bAnswer);
    return EvaluateWhiteMove(node, record, pass.bDeepEvaluation, bPinned, 0, bAnswer);
}

// Whether one of the node's candidates checks with a man Black cannot take;
// the test reads the candidates from the context, which is left as it was.
bool HasUncapturableCheckAmongCandidates(const TWhiteMoveSortCall& call)
{
    TSearchContext* context = call.node.m_pSearchContext;
    if (context == nullptr)
        return false;
    // The context's own list is put back before returning. Otherwise it would go on pointing at
    // this call's moves after the call has ended.
    const TMove* savedMoves = context->m_preEvaluationState.CurrentMoves();
    const BYTE savedCount = context->m_preEvaluationState.CurrentMoveCount();
    context->m_preEvaluationState.HandCurrentMoves(call.moves, static_cast<BYTE>(call.nMoves));
    const bool bFound = HasWhiteUncapturableCheckInMoveList(call.node);
    context->m_preEvaluationState.HandCurrentMoves(savedMoves, savedCount);
    return bFound;
}

// The score rules and the key, once the preamble gave no direct key.
void ScoreMove(TWhiteMoveSortCall& call, TEvaluationPass& pass, int index)
{
    if (pass.v == 0)
        EnterZeroScoreBranch(pass);
    else
        ComposeEvaluationBaseScore(call, pass);
    ApplyPieceAndCaptureScoreRules(call, pass, index);
    // These rules may write the key themselves or ask for a restart of the pass. In both cases the
    // later steps must not run, since WriteEvaluationScoreKey would write a score key over that
    // outcome.
    if (pass.bKeyWritten || pass.bRestartRequested)
        return;
    ApplyPatternAndThreatScoreRules(call, pass, index);
    WriteEvaluationScoreKey(call, pass, index);
}

const TSortIndicationMap* SortIndicationsOf(const TChessboard& node)
{
    return node.m_pProblem != nullptr ? node.m_pProblem->Run().m_effectiveSortIndications.Peek() : nullptr;
}

} // namespace

const TSortIndication* FindMatchingSortIndication(const TWhiteMoveSortCall& call, const TChessboard& after)
{
    const TSortIndicationMap* map = SortIndicationsOf(call.node);
    // Only a position made directly from this node can be matched; without a map or with another
    // parent the answer is null.
    if (map == nullptr || after.m_pParent != &call.node)
        return nullptr;
    // Indications for this very move number come before those for any move, stored under 0, and
    // the first match wins. The returned pointer refers to an entry of the problem's map, so the
    // caller does not own it.
    for (const std::int16_t number : {static_cast<std::int16_t>(call.setUp.nMoveNumber), std::int16_t{0}}) {
        const std::vector<TSortIndication>* list = FindSortIndicationsForMoveNumber(*map, number);
        if (list != nullptr)
            for (const TSortIndication& indication : *list)
                if (DoesSortIndicationMatchCandidate(*map, static_cast<std::int16_t>(call.setUp.nMoveNumber), indication, after))
                    return &indication;
        if (number == 0)
            break; // the list for any move is searched once
    }
    return nullptr;
}

void WorkOutEvaluationNodeValues(TWhiteMoveSortCall& call, TEvaluationPass& pass)
{
    TChessboard& node = call.node;
    TSearchContext* context = node.m_pSearchContext;
    // The context's state is opened for the pass before any step below writes to it, as
    // TakeRecordedSquareValues does with the guard pawn.
    if (context != nullptr)
        context->m_preEvaluationState.BeginEvaluationPass();
    TSquareList24 pinned;
    node.CollectWhitePiecesFrozenByPin(pinned);
    pass.nPinned = static_cast<BYTE>(pinned.Count());
    TakeBlackPawnAndMaterialValues(node, pass);
    pass.bSafeMode = call.setUp.bSafeMode ? 1 : 0;
    pass.bRecapture = IsRecapture(node);
    // Found this early because both ChooseDeepEvaluation below and the record of each move read
    // it.
    pass.promotionPawn = FindSafePromotionPawn(node);
    if (context != nullptr) {
        context->m_handOver.OfferMoves(call.moves, static_cast<BYTE>(call.nMoves));
    }
    pass.bKingDiscovery = HasSafeDiscoveredCheckByKingMove(node, NO_SQUARE, 0);
    pass.bUncapturableCheck = HasUncapturableCheckAmongCandidates(call);
    pass.bLastMover = IsLastMoverLoose(node);
    pass.nKingFieldCount = CountWhiteAttacksOnBlackKingField(node);
    TakeDiagonalValue(node, pass);
    if (DidBlackShuffleBack(node))
        pass.wBackAndForth = FindRookShuffle(node);
    // The rook targets are worked out only under the sweeping-rook heuristic; at other nodes these
    // fields keep their initial values.
    if (HasAllHeuristics(node, SH_SWEEPINGWHITEROOK)) {
        pass.nRookCheckCounter = FindRookFilePawnTarget(node);
        pass.bRookLift = IsAnyBlackPieceEnPrise(node);
    }
    // Looked for only when White is in check. IsEvaluationAnswerToCheck later combines this flag
    // with the check itself.
    if (IsWhiteInCheck(node))
        pass.bCheckCapture = HasLegalCaptureInList(call);
    if (HasAllHeuristics(node, SH_AREKINGSNEAR | SH_ONECOLORPLAYPOSSIBLE)) {
        BYTE step = NO_SQUARE, length = NO_SQUARE;
        pass.secondKingNear = EvaluateKingNearPair(node, step, length).second;
    }
    TakeRookPairState(node, pass);
    pass.bMatingMove = false;
    TakeKingConfinement(node, pass);
    pass.shPressure = static_cast<std::int16_t>(ScoreWhitePressureAroundBlackKing(node));
    pass.bDeepEvaluation = ChooseDeepEvaluation(node, pass);
    TakeRecordedSquareValues(node, pass);
}

void TakeEvaluationMoveValues(const TWhiteMoveSortCall& call, TEvaluationPass& pass, int index)
{
    const TChessboard& node = call.node;
    const TMove& move = call.moves[index];
    pass.move = move;
    pass.movedPiece = node.m_aBoard[move.from];
    pass.nMovedValue = PieceValue(pass.movedPiece);
    // An entry with equal squares would otherwise find its own man on the target square and take
    // it for a captured one.
    pass.capturedPiece = move.from != move.to ? node.m_aBoard[move.to] : BYTE{PIECE_EMPTY};
    pass.nCapturedClass = ordering::ManClass(node, pass.capturedPiece);
    // From here on the fields of the previous move are reset, while the node's values in the same
    // pass stay. A new field that belongs to a single move needs its reset here, or it leaks into
    // the next one.
    pass.v = 0;
    pass.pRecord = nullptr;
    pass.s = 0;
    pass.nMargin = 0;
    pass.bBlackKingCorner = false;
    pass.trappedAnswer = 255;
    pass.bQueenCheck = false;
    pass.bLoneDefence = false;
    pass.bSingleDefence = false;
    pass.nReplyMate = 1;
    pass.bZeroScoreBranch = false;
    pass.bKeyWritten = false;
    pass.bRestartRequested = false;
}

TWhiteMoveEvaluation MakeEvaluationRecord(const TEvaluationPass& pass, const TMove& move)
{
    // The record carries the node's findings to the evaluator, which receives the record and a few
    // flags but not the pinned count or the other fields of the pass.
    TWhiteMoveEvaluation record(move, pass.bKingDiscovery ? 1 : 0, pass.promotionPawn, pass.shPressure);
    record.m_bNodeUncapturableCheck = pass.bUncapturableCheck ? 1 : 0;
    return record;
}

bool IsEvaluationAnswerToCheck(const TChessboard& node, const TEvaluationPass& pass)
{
    // True only when White is in check and the list holds no legal capture at all, whether of the
    // checker or of another man.
    return IsWhiteInCheck(node) && !pass.bCheckCapture;
}

void EvaluateOneWhiteMove(TWhiteMoveSortCall& call, TEvaluationPass& pass, int index)
{
    // A move dropped by the key figure rule leaves before any field of the pass is reset for it,
    // so what the previous move left there is still in place.
    if (!PassesKeyFigureRule(call, pass, index))
        return;
    TakeEvaluationMoveValues(call, pass, index);
    TWhiteMoveEvaluation record = MakeEvaluationRecord(pass, call.moves[index]);
    // The record lives on this function's stack. The scoring steps reach it through this pointer,
    // which is cleared at the end so that it does not outlive the record.
    pass.pRecord = &record;
    pass.v = CallMoveEvaluator(call.node, pass, record, IsEvaluationAnswerToCheck(call.node, pass));
    // A negative v drops the move directly, at the root too, unlike DropMove, which keeps root
    // moves.
    if (pass.v < 0) {
        ++pass.nDropped;
        SetEvaluationKey(call.moves[index], kEvaluationKeyDropped);
    } else if (!ApplyMoveHints(call, pass, index) && !GivesRepetitionOrStalemateKey(call, pass, index)) {
        // The order matters: hints and the repetition or stalemate test may settle the key, and
        // the latter may still raise v, which the marks and the scoring then read.
        ApplyDefenceMarks(call, pass, index);
        ScoreMove(call, pass, index);
        if (pass.bRestartRequested)
            RestartEvaluationPass(call, pass);
    }
    pass.pRecord = nullptr;
}

bool RunWhiteMoveEvaluationPass(TWhiteMoveSortCall& call)
{
    TEvaluationPass pass;
    WorkOutEvaluationNodeValues(call, pass);
    // The loop header has no step because a restart sends i back to 0. If move 4 asks for one,
    // moves 0 to 4 are evaluated again under the changed pass values.
    for (int i = 0; i < call.nMoves;) {
        pass.index = i;
        // Must be cleared here and not only in TakeEvaluationMoveValues: a move dropped by the key
        // figure rule returns before that reset, and a flag left set would send the loop back to 0
        // again.
        pass.bRestartRequested = false;
        EvaluateOneWhiteMove(call, pass, i);
        // The restart switches the rook pair on, so it can come only once.
        i = pass.bRestartRequested ? 0 : i + 1;
    }
    // The closing step gets the whole pass, including the dropped count and a remembered mating
    // move, and its answer becomes the result of the run.
    return FinishEvaluationPass(call, pass);
}
