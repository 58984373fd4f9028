// Score rules B of the evaluation pass: the rules that follow the rook-pair
// rules, from the rook lift and the threats to the king field, the king route
// and the promotion at the end. Each reads the move's evaluation record and
// the position after the move, and rewrites the working score (lower is
// better; divisions truncate toward zero). A move whose evaluator left Black
// no defence arrives here from the pass's zero-score branch with a score of 0
// (the first four rules then stay out), and can only rise through the
// additive rules.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists_marked.h"
#include "board/attacks.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/nodes/black_move_trials.h"
#include "engine/heuristics/predicates/ffm_rule_helpers.h"
#include "engine/ordering/preevaluation/black_capture_test.h"
#include "engine/ordering/preevaluation/evaluation_pass.h"
#include "engine/search/search_context.h"
#include "board/black_mobility.h"
#include "board/capture_safety.h"
#include "board/king_field_checks.h"
#include "board/material_patterns.h"
#include "engine/heuristics/mate_patterns/forcing_predicates.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/ordering/pretests/black_king_field_predicates.h"
#include "engine/ordering/pretests/white_promotion_predicates.h"
#include "engine/ordering/pretests/preevaluation_probes.h"
#include "engine/ordering/evaluator/heuristic_short_mates.h"
#include "engine/ordering/preevaluation/edge_net_search.h"
#include "engine/ordering/pretests/king_near_pair.h"
#include "engine/ordering/pretests/pre_evaluation_aux_checks.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/ordering/pretests/king_zone_measures.h"

namespace {

constexpr int kFirstRank = 0;
constexpr int kEighthRank = 7;
constexpr BYTE kTrappedNotAsked = 255;

// What every rule of one move reads.
struct TMoveView {
    TChessboard& node;
    TChessboard& after;
    const TWhiteMoveEvaluation& record;
    const TPreEvaluationSetUp& setUp;
    TMove move;
    int from;
    int to;
    BYTE mover;    // the white man that moved, as it stood on from
    BYTE captured; // the man on to before the move, PIECE_EMPTY for none
    bool bCheck;

    bool Moved(BYTE type) const { return PieceType(mover) == type; }
    bool CapturesBlackFigure() const { return IsBlackOfficer(captured); }
    bool Has(DWORD heuristic) const { return (node.m_dwSpecialHeuristics & heuristic) != 0; }
};

int AtLeastOne(int s) { return std::max(s, 1); }

// White threatens a short mate: after a black pass White mates in one or two,
// or by the heuristic mates in three or four. No pass possible: no threat.
bool ThreatensQuickMate(TChessboard& after)
{
    if (IsMateInTwoAfterBlackPass(after))
        return true;
    TChessboard* passed = PrepareChildSlot(after);
    if (MakeBlackNullMoveInPlace(*passed) == BLACK_MOVE_REFUSED)
        return false;
    return IsMateInThreeHeuristic(*passed) || IsMateInFourHeuristic(*passed);
}

// The white man on to is lost at once or every reply loses quickly anyway.
bool IsSafeOrForcing(TChessboard& after, int to)
{
    return !CanBlackTakeOnSquareOrEnPassant(after, to) || DoAllBlackRepliesAllowMateInThree(after);
}

// Walks from the rook along one coordinate towards the king's: reaching a
// line within one of the king's counts as ready before the square is looked
// at; a man on the way means the rook was not ready.
bool IsWalkToKingLineClear(const TChessboard& p, int rook, int king, bool bAlongFile)
{
    const int start = bAlongFile ? SquareRank(rook) : SquareFile(rook);
    const int target = bAlongFile ? SquareRank(king) : SquareFile(king);
    const int step = Sign(target - start);
    for (int c = start + step; c >= 0 && c < 8; c += step) {
        if (std::abs(c - target) <= 1)
            return true;
        const int square = bAlongFile ? MakeSquare(SquareFile(rook), c) : MakeSquare(c, SquareRank(rook));
        if (p.m_aBoard[square] != PIECE_EMPTY)
            return false;
    }
    return false;
}

bool DidRookStandReady(const TChessboard& node, int rook, int king)
{
    if (KingDistance(rook, king) < 2)
        return true;
    if (std::abs(SquareFile(rook) - SquareFile(king)) <= 1)
        return IsWalkToKingLineClear(node, rook, king, true);
    if (std::abs(SquareRank(rook) - SquareRank(king)) <= 1)
        return IsWalkToKingLineClear(node, rook, king, false);
    return false;
}

// A rook lifted onto a line against the king that it did not hold before.
void ApplyRookLift(const TMoveView& m, TEvaluationPass& pass)
{
    if (!HasStatus(m.node, kStatusRookLiftRule) || !m.Moved(TYPE_ROOK) || m.node.m_nBlackPawns < 5 ||
        m.record.m_bCaptureDefence)
        return;
    const BYTE a = ClassifyRookLines(m.after, SquareFile(m.to), SquareRank(m.to));
    const int a0 = a & 3;
    if (a0 == 0)
        return;
    bool bReady = DidRookStandReady(m.node, m.from, m.node.BlackKingSquare());
    if (bReady && a0 == 3 && (pass.trappedAnswer == 0 || pass.trappedAnswer == kTrappedNotAsked))
        bReady = false;
    if (bReady)
        return;
    const BYTE b = ClassifyRookLines(m.node, SquareFile(m.from), SquareRank(m.from));
    const int b0 = b & 3;
    if (b0 >= a0 || (a0 == 2 && b0 == 1))
        return;
    const int gained = a & ~b;
    if ((gained & 0x0C) != 0)
        pass.s = (gained & 0x30) != 0 && (gained & 0xC0) != 0 ? pass.s / 6 : pass.s / 3;
    else
        pass.s /= 2;
    pass.s = AtLeastOne(pass.s);
}

// A move out of a back-and-forth shuffle that threatens a short mate.
void ApplyBackAndForth(const TMoveView& m, TEvaluationPass& pass)
{
    const WORD shuffle = pass.wBackAndForth;
    if (shuffle == 0 || m.from == (shuffle >> 8) || m.from == (shuffle & 0xFF))
        return;
    const TChessboard* twoUp = m.node.m_pParent != nullptr ? m.node.m_pParent->m_pParent : nullptr;
    if (twoUp == nullptr || WasMovePlayableTwoPliesEarlier(*twoUp, m.move))
        return;
    if (ThreatensQuickMate(m.after) && IsSafeOrForcing(m.after, m.to))
        pass.s = AtLeastOne(pass.s / 6);
}

// The king steps aside for a pawn beside it to promote.
void ApplyKingFreesPromotion(const TMoveView& m, TEvaluationPass& pass)
{
    if (m.mover == WHITE_KING && !m.record.m_bCheckReply && DoesWhiteKingMoveFreeSeventhRankPawn(m.after))
        pass.s /= 2;
}

// A bishop onto a long diagonal of the king's colour, bearing on its field.
void ApplyLongDiagonalBishop(const TMoveView& m, TEvaluationPass& pass)
{
    const int to = m.to;
    const bool bKingsColour = SquareColour(to) == SquareColour(m.node.BlackKingSquare());
    if (!m.Moved(TYPE_BISHOP) || !IsOnLongDiagonal(to) || !bKingsColour ||
        !CanWhitePieceComeNextToBlackKing(m.after, SquareFile(to), SquareRank(to)) ||
        IsSquareBackedByWhiteHeavyPiece(m.after, SquareFile(to), SquareRank(to)))
        return;
    const bool bBoreAlready =
        IsOnLongDiagonal(m.from) || CanWhitePieceComeNextToBlackKing(m.node, SquareFile(m.from), SquareRank(m.from));
    if (bBoreAlready && !m.CapturesBlackFigure())
        return;
    if (HasMoreBlackKingFreeSquaresThan(m.node, 0))
        return;
    const bool bThreat = ThreatensQuickMate(m.after);
    if (!bThreat && !m.CapturesBlackFigure())
        return;
    if (IsSafeOrForcing(m.after, to))
        pass.s = bThreat ? AtLeastOne(pass.s / 3) : AtLeastOne(pass.s / 2);
}

// A quiet move onto a line of the blockade square that keeps the edge king in a net.
void ApplyMatingNet(const TMoveView& m, TEvaluationPass& pass)
{
    const BYTE net = m.node.m_pSearchContext->m_preEvaluationState.BlockadeNetSquare();
    if (!HasStatus(m.node, kStatusBlockadeBroken) || net >= 64 || m.bCheck || !IsBlackKingOnEdge(m.after))
        return;
    if (m.to != net && !AreAligned(m.to, net))
        return;
    BYTE attacker = 0;
    if (m.after.FindUnpinnedBlackAttackerExceptKing(SquareFile(m.to), SquareRank(m.to), &attacker) ||
        !IsMateInOneAfterBlackPass(m.after))
        return;
    if (CanWhiteKeepKingOnEdge(m.after, 2, KingsDistance(m.after) == 2))
        pass.s /= 2;
}

// The lone queen above an edge king takes the diagonal blocker, or heads for the eighth rank.
void ApplyQueenEdgePattern(const TMoveView& m, TEvaluationPass& pass)
{
    if (!m.setUp.queenEdgePattern)
        return;
    const int queen = ffmrules::WhiteQueenSquare(m.node);
    if (queen < 64 && SquareRank(queen) == kEighthRank) {
        const BYTE blocker = FindBlackPieceOnLongDiagonal(m.node, queen);
        if (blocker != NO_SQUARE) {
            if (m.to == blocker)
                pass.s /= 16;
        } else if (m.from == queen && AreOnDiagonal(m.from, m.to) && KingDistance(m.from, m.to) <= 2) {
            pass.s /= 16;
        }
        return;
    }
    if (m.to == MakeSquare(SquareFile(m.from), kEighthRank))
        pass.s /= 16;
}

// The kings-near pair, by how the white king's route to the black king changes.
void ApplyKingNearPair(const TMoveView& m, TEvaluationPass& pass)
{
    if (!m.Has(SH_AREKINGSNEAR) || !m.Has(SH_ONECOLORPLAYPOSSIBLE))
        return;
    pass.s *= 4;
    if (m.captured != PIECE_EMPTY) {
        pass.s /= 2;
        return;
    }
    BYTE step = 0, length = 0;
    const auto pair = EvaluateKingNearPair(m.after, step, length);
    const int a = static_cast<signed char>(pair.first);
    const int b = static_cast<signed char>(pair.second);
    const int k = static_cast<signed char>(pass.secondKingNear);
    if (a < 0) {
        if (k > 0)
            pass.s *= 4;
    } else if (k < 0) {
        pass.s /= 4;
    } else if (b < k) {
        pass.s /= k - b + 1;
    } else {
        pass.s *= b - k + 1;
    }
}

// With only bishops against pawns, a bishop onto the first-rank square of the first pawn's file.
void ApplyWrongBishopEnding(const TMoveView& m, TEvaluationPass& pass)
{
    const bool bInsufficient = IsWhiteBishopsOnlyMaterialInsufficient(m.node) != 0;
    if (!m.Has(SH_KEEPKINGNEARCORNER) && !(m.node.IsRoot() && bInsufficient))
        return;
    if (!bInsufficient || !m.Moved(TYPE_BISHOP) || pass.firstBlackPawn >= 64)
        return;
    const int file = SquareFile(pass.firstBlackPawn);
    if (m.to != MakeSquare(file, kFirstRank))
        return;
    BYTE attackers[kMaxMarkedAttackEntries];
    if (m.node.ListUnpinnedWhiteAttackersExceptKingWithXRays(file, kFirstRank, attackers) > 2)
        pass.s /= 2;
}

// How much the move adds to (or takes from) White's pressure on the king's field.
void ApplyKingFieldPressure(const TMoveView& m, TEvaluationPass& pass)
{
    const bool bWhiteInCheck = m.node.m_chWhiteKingChecker != NO_CHECKER;
    if ((m.Has(SH_FINDFORCEDMATE) && !bWhiteInCheck) || m.bCheck || m.setUp.nWhitePieces < 4 ||
        m.node.m_nWhiteRooks + m.node.m_nWhiteQueens == 0)
        return;
    const int d = CountWhiteAttacksOnBlackKingField(m.after) - pass.nKingFieldCount;
    const int file = SquareFile(m.to), rank = SquareRank(m.to);
    if (d == 0 || m.after.IsSquareAttackedByBlackExceptKing(file, rank))
        return;
    int& s = pass.s;
    if (KingDistance(m.to, m.after.BlackKingSquare()) == 1 && !m.after.IsSquareAttackedByWhite(file, rank)) {
        s = std::max(AtLeastOne(s / 2), s - d);
        return;
    }
    s = d < 0 ? 5 * s / 4 : AtLeastOne(3 * s / 4);
    if (std::abs(s) >= 2)
        s = d > 0 ? AtLeastOne(s + d - 1) : AtLeastOne(s + d + 1);
}

// One defence left that does not run into a forced mate.
void ApplySingleDefence(TEvaluationPass& pass)
{
    if (pass.bSingleDefence && pass.nReplyMate == 0)
        pass.s = 2 * pass.s + (pass.s >> 1);
}

// A pawn's double step past the black pawn that was the last
// defence, when taking it en passant would let the white pawn beside from through.
void ApplyPawnDoubleStep(const TMoveView& m, TEvaluationPass& pass)
{
    if (!pass.bLoneDefence || m.bCheck || !m.Moved(TYPE_PAWN) || std::abs(SquareRank(m.to) - SquareRank(m.from)) != 2)
        return;
    const int replyFrom = m.record.m_recordedReply.from;
    if (SquareRank(replyFrom) != SquareRank(m.to) || std::abs(SquareFile(replyFrom) - SquareFile(m.to)) != 1)
        return;
    const int file = SquareFile(m.from) - (SquareFile(replyFrom) - SquareFile(m.to));
    const int rank = SquareRank(m.from);
    if (!OnBoard(file, rank) || m.after.m_aBoard[MakeSquare(file, rank)] != WHITE_PAWN || rank + 2 > kEighthRank)
        return;
    if (m.after.m_aBoard[MakeSquare(file, rank + 1)] == PIECE_EMPTY &&
        m.after.m_aBoard[MakeSquare(file, rank + 2)] == PIECE_EMPTY)
        pass.s /= 2;
}

// The lone black figure's square h is attacked from to by the man that moved
// there, by geometry only (men in between are not looked at). The mover is
// the man as it stood on from: a promoting pawn is judged as a pawn, not as
// the piece it became.
bool DoesMoverAttackGeometrically(const TChessboard& after, BYTE mover, int to, int h)
{
    switch (PieceType(mover)) {
    case TYPE_QUEEN: return AreAligned(to, h);
    case TYPE_ROOK: return AreOnFileOrRank(to, h);
    case TYPE_BISHOP: return AreOnDiagonal(to, h);
    case TYPE_KNIGHT: {
        const int df = std::abs(SquareFile(to) - SquareFile(h)), dr = std::abs(SquareRank(to) - SquareRank(h));
        return (df == 1 && dr == 2) || (df == 2 && dr == 1);
    }
    case TYPE_PAWN: return CanWhitePawnCaptureOnSquare(after, SquareFile(h), SquareRank(h));
    default: return false;
    }
}

// A check that also attacks Black's only figure, which cannot be saved.
void ApplyForkOfLoneFigure(const TMoveView& m, TEvaluationPass& pass)
{
    if (!m.bCheck)
        return;
    int h = -1, figures = 0;
    for (int square = 0; square < 64; ++square)
        if (IsBlackOfficer(m.after.m_aBoard[square]) && figures++ == 0)
            h = square;
    if (figures != 1 || !DoesMoverAttackGeometrically(m.after, m.mover, m.to, h))
        return;
    const int king = m.after.BlackKingSquare();
    const int file = SquareFile(m.to), rank = SquareRank(m.to);
    BYTE found = 0;
    if (m.after.FindUnpinnedBlackAttackerExceptKing(file, rank, &found))
        return;
    if (KingDistance(m.to, king) == 1 && !m.after.FindWhiteAttackerMarkPinned(file, rank, &found))
        return;
    if (m.after.FindUnpinnedBlackAttacker(SquareFile(h), SquareRank(h), &found))
        return;
    const int distance = KingDistance(h, king);
    if (distance >= 3 ||
        (distance == 2 &&
         CanWhiteCoverSquaresBetween(m.after, SquareFile(h), SquareRank(h), SquareFile(king), SquareRank(king))))
        pass.s /= 2;
}

// A reply threatens the queen; replies unblock listed figures.
void ApplyReplyThreats(const TMoveView& m, TEvaluationPass& pass)
{
    if (m.record.m_bQueenWatch)
        pass.s *= 2;
    const int unblocking = m.record.m_ucUnblockingReplies;
    if (unblocking > 0 && !m.Has(SH_SWEEPINGWHITEROOK))
        pass.s *= unblocking + 1;
}

// The white king has a route to the black king: its step comes first.
void ApplyKingRoute(const TMoveView& m, TEvaluationPass& pass)
{
    if (!m.setUp.bKingRouteBit)
        return;
    if (IsLastCaptureSafeNearBlackKing(m.after)) {
        pass.s /= 3;
        return;
    }
    if (m.Has(SH_KEYFIELD) && HasActiveBlackPawnNextToKing(m.after))
        pass.s *= 2;
    if (m.setUp.kingStep == kNoSetUpSquare) {
        if (!m.bCheck)
            pass.s *= 2;
    } else if (m.record.m_bCheckReply) {
        pass.s *= 4;
    } else if (m.mover == WHITE_KING && m.to == m.setUp.kingStep) {
        pass.s = 0;
    } else {
        pass.s += 1;
    }
}

// With material to save, a bishop takes the pawn that just moved, or
// the white king keeps the opposition against the rook's help.
void ApplySaveMaterial(const TMoveView& m, TEvaluationPass& pass)
{
    if (m.node.m_pSearchContext->m_choiceState.BlackPawnsHeldByBishop() == 0)
        return;
    const TMove& blackLast = m.node.m_LastMove;
    const bool bBlackMoved = m.node.m_pParent != nullptr && !blackLast.IsNull();
    if (bBlackMoved && m.to == blackLast.to && IsBlackPawnByte(m.captured) && m.Moved(TYPE_BISHOP)) {
        pass.s /= 4;
        return;
    }
    const int wk = m.node.WhiteKingSquare(), bk = m.node.BlackKingSquare();
    if (m.mover == WHITE_KING && KingDistance(wk, bk) == 2 && AreOnFileOrRank(wk, bk) &&
        m.node.m_nWhiteQueens == 0 && m.node.m_nWhiteRooks > 0 && KingsDistance(m.after) == 2)
        pass.s /= 2;
}

// A reply that checks costs a point; a promotion Black cannot take
// halves the score unless White would promote again after every reply anyway.
void ApplyCheckReplyAndPromotion(const TMoveView& m, TEvaluationPass& pass)
{
    pass.s += m.record.m_bCheckReply ? 1 : 0;
    if (!m.record.m_bPromotionKeep && m.after.m_LastMove.Promotion() != 0 && !CanBlackTakeOnSquareOrEnPassant(m.after, m.to))
        pass.s /= 2;
}

} // namespace

void ApplyPatternAndThreatScoreRules(TWhiteMoveSortCall& call, TEvaluationPass& pass, int index)
{
    TWhiteMoveEvaluation* record = pass.pRecord;
    if (record == nullptr || record->m_pAfter == nullptr)
        return;
    TChessboard& node = call.node;
    const TMove move = call.moves[index];
    const TMoveView m{node,      *record->m_pAfter,           *record,
                      call.setUp, move,                        move.from,
                      move.to,   node.m_aBoard[move.from],    node.m_aBoard[move.to],
                      record->m_bCheck != 0};
    // The first four rules sharpen a score that can still fall; a move already
    // at 1 or below is left to the rules after them.
    using TRule = void (*)(const TMoveView&, TEvaluationPass&);
    for (TRule rule : {ApplyRookLift, ApplyBackAndForth, ApplyKingFreesPromotion, ApplyLongDiagonalBishop})
        if (pass.s >= 2)
            rule(m, pass);
    ApplyMatingNet(m, pass);
    ApplyQueenEdgePattern(m, pass);
    ApplyKingNearPair(m, pass);
    ApplyWrongBishopEnding(m, pass);
    ApplyKingFieldPressure(m, pass);
    ApplySingleDefence(pass);
    ApplyPawnDoubleStep(m, pass);
    ApplyForkOfLoneFigure(m, pass);
    ApplyReplyThreats(m, pass);
    ApplyKingRoute(m, pass);
    ApplySaveMaterial(m, pass);
    ApplyCheckReplyAndPromotion(m, pass);
}
