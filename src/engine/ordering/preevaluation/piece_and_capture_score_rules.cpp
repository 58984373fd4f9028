// Score rules A of the evaluation pass: the adjustments for queen moves,
// captures, rook moves and promotions that follow the base score of a move,
// each reading and rewriting the same working score (lower is better).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "board/attacks.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/preevaluation/black_capture_test.h"
#include "engine/ordering/preevaluation/evaluation_pass.h"
#include "engine/ordering/preevaluation/evaluation_pass_steps.h"
#include "engine/ordering/pretests/pre_evaluation_aux_checks.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/capture_safety.h"
#include "board/piece_history.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/predicates/white_threat_lists.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/ordering/preevaluation/evaluation_position_checks.h"
#include "engine/ordering/pretests/rook_pair_edge_pattern.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/ordering/pretests/king_zone_measures.h"
#include "engine/ordering/pretests/line_measures.h"
#include "engine/ordering/pretests/rook_target_pawn.h"

namespace {

// What the rules read of the move under evaluation, and its working score.
struct TScoredMove {
    TWhiteMoveSortCall& call;
    TEvaluationPass& pass;
    TChessboard& node;
    TChessboard& after;
    const TWhiteMoveEvaluation& record;
    // Bound to the pass's own score, so each change a rule makes is already in the pass when the
    // rule returns early; nothing has to be copied back.
    int& s;
    const TMove& move;
    int from;
    int to;
    // Tested to be non-negative before the struct is built, so the rules can take its file and
    // rank without checking again.
    int bk;
    BYTE moved;
    BYTE captured;
    bool check;

    bool Has(DWORD heuristic) const { return (node.m_dwSpecialHeuristics & heuristic) != 0; }
    bool Captures() const { return captured != PIECE_EMPTY; }
    bool CapturesPawn() const { return IsBlackPawnByte(captured); }
    bool CapturesFigure() const
    {
        const BYTE type = PieceType(captured);
        return IsBlackPiece(captured) && type != TYPE_PAWN && type != TYPE_KING;
    }
    bool Moves(BYTE type) const { return PieceType(moved) == type; }
};

bool IsOnRankOne(int square) { return SquareRank(square) == 0; }

// s lowered by d, but not below 0 (a score already below 0 stays).
int LowerNotBelowZero(int s, int d) { return s <= 0 ? s : std::max(s - d, 0); }

// Scaled by the fraction when above the threshold, else lowered by the step, not below 0.
int ScaleOrLower(int s, int numerator, int denominator, int threshold, int step)
{
    // The product is formed before the integer division, so small scores keep their precision.
    // With 3/4, threshold 4 and step 1, a score of 8 becomes 6, 5 becomes 3, 4 becomes 3 and 1
    // becomes 0.
    return s > threshold ? numerator * s / denominator : LowerNotBelowZero(s, step);
}

// The two white rooks share a file or a rank.
bool WhiteRooksShareLine(const TChessboard& p)
{
    int rooks[2];
    int n = 0;
    // The scan stops at the second rook. With three or more rooks only the two on the lowest
    // squares are compared, and with fewer than two the answer is false.
    for (int s = 0; s < 64 && n < 2; ++s)
        if (p.m_aBoard[s] == WHITE_ROOK)
            rooks[n++] = s;
    return n == 2 && AreOnFileOrRank(rooks[0], rooks[1]);
}

// ---- Queen rules ----

void ApplyQueenRules(TScoredMove& m)
{
    const int r = m.pass.recordedSquare;
    if (!m.check) {
        // This may push the score below zero for the moment; the floor at the end of the function
        // repairs that.
        if (m.to == r && m.after.FindBlackPiecePinnedBySlider(m.to) != 0)
            m.s -= 5;
        // Doubles a score above 3 and adds a flat 3 to smaller ones, so that even a zero or
        // negative score gets worse: 10 becomes 20, and -3 becomes 0.
        if (HasBlackUncapturableCheck(m.after) != 0)
            m.s += std::max(m.s, 3);
    }
    const int kf = SquareFile(m.bk), kr = SquareRank(m.bk);
    if (m.check && IsBlackKingOnEdge(m.node) && m.record.m_ucKingReplies > 0) {
        // A check along the edge on which the king stands is not punished, only one along a line
        // leading away from it. With the king on file 4, rank 7, a queen on file 4 makes the score
        // four times as large, but a queen on rank 7 does not.
        const bool alongFile = SquareFile(m.to) == kf && kf != 0 && kf != 7;
        const bool alongRank = SquareRank(m.to) == kr && kr != 0 && kr != 7;
        if (alongFile || alongRank)
            m.s *= 4;
    }
    // In total, a check from the recorded square costs 1 (minus 1, plus 2). A check from an
    // aligned square gains 3 within three king steps of the black king and 2 from farther away.
    // Without check the gain is 1.
    if (m.to == r || AreAligned(m.to, r)) {
        m.s -= 1;
        if (m.check) {
            if (m.to == r)
                m.s += 2;
            else
                m.s -= KingDistance(m.to, m.bk) <= 3 ? 2 : 1;
        }
    }
    // The queen gives up the recorded square and moves away from the king without taking a figure.
    // That costs a point unless the after-position still offers her a fork square.
    if (m.from == r && (!m.Captures() || m.CapturesPawn()) &&
        KingDistance(m.to, m.bk) > KingDistance(m.from, m.bk) && !HasQueenForkSquare(m.after, m.to, r))
        m.s += 1;
    // Later rules divide and subtract, so this floor holds only at the end of the queen rules, not
    // for the final score.
    m.s = std::max(m.s, 1);
}

// ---- General rules ----

// The after-position lives in the node's child slot, where node-level tests
// play their own trials; it is put back when such a test is done.
class TAfterPositionKeeper {
public:
    // Takes a full copy of the board at construction. The board passed in must outlive the keeper,
    // which holds only a reference to it.
    explicit TAfterPositionKeeper(TChessboard& after) : m_after(after), m_saved(after) {}
    ~TAfterPositionKeeper() { m_after = m_saved; }
    // A copied keeper would write the saved board back a second time, possibly over newer
    // contents, so copying is ruled out.
    TAfterPositionKeeper(const TAfterPositionKeeper&) = delete;
    TAfterPositionKeeper& operator=(const TAfterPositionKeeper&) = delete;

private:
    TChessboard& m_after;
    const TChessboard m_saved;
};

// The still-blocked counts may try moves in the node's child slot.
int CountFreeBlackFigures(TChessboard& node, TChessboard& after)
{
    // Has to stand before the counts. Its destructor runs once the sum below has been computed, so
    // the caller finds the after-position as it was.
    const TAfterPositionKeeper keeper(after);
    // For each figure type, the number on the board minus those still blocked. Two rooks with one
    // blocked and one unblocked knight give 2.
    return node.m_nBlackQueens - CountStillBlockedBlackQueens(node) + node.m_nBlackRooks -
           CountStillBlockedBlackRooks(node) + node.m_nBlackBishops - CountStillBlockedBlackBishops(node) +
           node.m_nBlackKnights - CountStillBlockedBlackKnights(node);
}

bool IsLoneWhiteRook(const TScoredMove& m)
{
    return m.node.m_nWhitePawns == 0 && m.node.m_nWhiteRooks == 1 && m.call.setUp.nWhitePieces == 1;
}

bool DoesStartPositionHaveWhiteRook(const TChessboard& node)
{
    // A node without a problem, or a problem without a start position, counts as having no rook,
    // so the blockade switch stays off for it.
    const TChessboard* start = node.m_pProblem != nullptr ? node.m_pProblem->GetStartPosition() : nullptr;
    return start != nullptr && start->m_nWhiteRooks > 0;
}

// A lone white rook facing free black figures: the blockade is broken, and
// from now on the evaluators must watch for repetitions.
void SwitchOnSafeModeWhenBlockadeBreaks(TScoredMove& m)
{
    // The cheap conditions come first because the count below may play trial moves and needs a
    // copy of the whole board.
    if (!IsLoneWhiteRook(m) || m.check || m.pass.bSafeMode != 0 || m.record.m_ucPawnReplies == 0 ||
        m.call.setUp.nBlackPieces <= 0 || !DoesStartPositionHaveWhiteRook(m.node))
        return;
    const int free = CountFreeBlackFigures(m.node, m.after);
    // If just one figure is free, a move that takes a figure may be removing that very one, so it
    // does not count as a broken blockade. With two or more free, one capture cannot remove them
    // all.
    if (free > 1 || (free == 1 && !m.CapturesFigure())) {
        // Unlike the score, these flags belong to the node and the problem. Nothing here resets
        // them, so their effect outlasts the move being evaluated.
        SetStatus(m.node, kStatusBlockadeBroken);
        if (m.node.m_pProblem != nullptr)
            m.node.m_pProblem->m_bFullSearch = 1;
    }
}

bool IsStoredBestMove(const TScoredMove& m)
{
    // The first stored move has priority: when there is one, the second is not consulted, even if
    // the first does not match.
    if (m.pass.nFirstStoredCount != 0)
        return IsSameMove(m.move, m.pass.firstStoredMove);
    return m.pass.nSecondStoredCount != 0 && IsSameMove(m.move, m.pass.secondStoredMove);
}

void ApplyGeneralRules(TScoredMove& m)
{
    // The blockade test runs only when the margin is zero; otherwise the move pays 8 points unless
    // the corner flag is set.
    if (m.pass.nMargin != 0) {
        if (!m.pass.bBlackKingCorner)
            m.s += 8;
    } else {
        SwitchOnSafeModeWhenBlockadeBreaks(m);
    }
    // Applies to direct checks by a knight from the edge. Scores of 0 and 1 are left alone, so the
    // best-placed moves keep their rank.
    if (m.s >= 2 && m.Moves(TYPE_KNIGHT) && IsEdgeSquare(m.to) && m.check && !m.record.m_bIndirectCheck)
        m.s += 1;
    // Integer division brings scores from 0 to 7 down to 0; 20 becomes 2.
    if (m.pass.bRookSquare && IsStoredBestMove(m))
        m.s /= 8;
    // The rook is charged for going as high as the first black pawn's rank or beyond it, unless it
    // lands on that pawn's square.
    if (m.node.m_nWhitePawns == 0 && m.node.m_nBlackPawns > 0 && m.record.m_ucPawnReplies > 0 && IsLoneWhiteRook(m) &&
        SquareRank(m.to) >= m.pass.firstBlackPawnRank && m.to != m.pass.firstBlackPawn)
        m.s += 4;
    if (m.pass.bLastMover) {
        // The move to favour goes to the square where the last move ended and is made by the man
        // that White moved just before. It gets exactly 1, whatever the score was; other moves pay
        // one point.
        const TChessboard* parent = m.node.m_pParent;
        if (parent != nullptr && m.to == m.node.m_LastMove.to && m.from == parent->m_LastMove.to)
            m.s = 1;
        else
            m.s += 1;
    }
    // Rewards a drop in the pinned count by its size. With 3 pinned before and 1 after, a score of
    // 5 becomes 3; a rise in the count is not charged.
    if (m.pass.nPinned > m.record.m_ucPinnedAfter)
        m.s = LowerNotBelowZero(m.s, m.pass.nPinned - m.record.m_ucPinnedAfter);
    if (m.pass.bQueenCheck && m.s >= 1)
        m.s -= 1;
}

// ---- Capture rules ----

// White's lone figure takes where Black does not guard, and the black king,
// with room around it, is not hemmed in by pawns about to promote.
void ApplyLonePieceCaptureRule(TScoredMove& m)
{
    // The guard is looked up on the board before the capture, not on the after-position.
    if (m.call.setUp.nWhitePieces != 1 || m.node.IsSquareAttackedByBlack(SquareFile(m.to), SquareRank(m.to)))
        return;
    if (m.node.m_nWhitePawns >= 2 && CountWhitePawnsNearBlackKingWide(m.node) >= 2)
        return;
    // The cast turns a returned byte of 128 or more into a negative number, which also passes the
    // test for squares below 32. In that case the promotion test is skipped.
    if (m.pass.nBlackKingFlights >= 3 &&
        (static_cast<signed char>(FindLastWhitePawnSquare(m.node)) < 32 || !HasWhitePawnAboutToPromote(m.node)))
        m.s = 0;
}

void ApplyPawnCaptureRule(TScoredMove& m)
{
    if (m.pass.bLoneBishop && IsFileBelowEmptyAndUnattacked(m.node, m.to))
        m.s /= 4;
    const int tf = SquareFile(m.to), kf = SquareFile(m.bk);
    // Subtracting a quarter rounds differently from taking three quarters: 10 becomes 8, not 7,
    // and scores from 0 to 3 do not change. The king must be on one of the top two ranks and the
    // pawn taken on one of the top three, at most one file away.
    if (SquareRank(m.bk) >= 6 && !m.record.m_bCaptureDefence && std::abs(tf - kf) <= 1 && SquareRank(m.to) >= 5)
        m.s -= m.s / 4;
}

// A blocked black figure that had just stepped out to guard the king field is taken.
void ApplyUnblockedFigureCaptureRule(TScoredMove& m)
{
    // The context gives the length of the blocking list and the parent gives the board before
    // Black's last step. The rule needs both, so it gives up if either is missing.
    const TSearchContext* ctx = m.node.m_pSearchContext;
    const TChessboard* parent = m.node.m_pParent;
    if (!m.Has(SH_DONTLETFIGUREUNBLOCK) || m.pass.nCapturedClass < 2 || ctx == nullptr || parent == nullptr)
        return;
    // The cap keeps the search within the first eight entries, whatever count the context reports.
    const int listed = std::min<int>(ctx->m_unblockState.BlockingFigureCount(), 8);
    const bool onList = std::find(m.node.m_aBlockingFigureSquares, m.node.m_aBlockingFigureSquares + listed, m.to) !=
                        m.node.m_aBlockingFigureSquares + listed;
    const int previous = m.node.m_LastMove.from;
    // The figure must be listed and must also be the man that just moved. An origin above 63 is no
    // board square and must not reach the parent lookup below.
    if (!onList || m.node.m_LastMove.to != m.to || previous > 63)
        return;
    // The same figure is tested twice: on its present square in the node and on its previous
    // square in the parent. Only a reach it has newly gained counts, and only if Black cannot take
    // back.
    if (CanBlackFigureReachKingZone(m.node, SquareFile(m.to), SquareRank(m.to)) &&
        !CanBlackFigureReachKingZone(*parent, SquareFile(previous), SquareRank(previous)) &&
        !CanBlackTakeOnSquareOrEnPassant(m.after, m.to))
        m.s /= 2;
}

// Without a promotion chance and with the black king off the edge a figure
// capture gets the lone-piece rule only; otherwise the unblocked-figure rule.
void ApplyCapturedManRules(TScoredMove& m)
{
    if (m.CapturesPawn())
        ApplyPawnCaptureRule(m);
    else if (HasStatus(m.node, kStatusNoPromotablePawn) && !IsBlackKingOnEdge(m.node))
        ApplyLonePieceCaptureRule(m);
    else
        ApplyUnblockedFigureCaptureRule(m);
}

// ---- Rules for every move ----

void ApplyMarkedBlockedFigureRules(TScoredMove& m)
{
    const TSearchContext* ctx = m.node.m_pSearchContext;
    // With a capture reply on record none of the reductions below apply, nor do they when no
    // blocking figure is listed.
    if (ctx == nullptr || ctx->m_unblockState.BlockingFigureCount() == 0 || m.record.m_ucCaptureReplies != 0)
        return;
    // Among quiet moves only a queen check next to an undefended recorded figure is favoured; the
    // others leave with their score unchanged.
    if (!m.Captures()) {
        if (m.Moves(TYPE_QUEEN) && m.check && IsUndefendedRecordedFigureNextTo(m.after, m.to))
            m.s = ScaleOrLower(m.s, 3, 4, 4, 1);
        return;
    }
    const bool promotedFigure = !m.CapturesPawn() && m.Has(SH_DONTLETPROMOTEDFIGUREMOVE) &&
                                IsRecentlyPromotedBlackPiece(m.node, m.to);
    // Either reason is enough: the figure taken is still listed as blocked, or it was promoted
    // recently and the matching heuristic is on.
    if (!IsBlockedFigureStillListed(m.node, m.to) && !promotedFigure)
        return;
    // A capture with check gains more: 6 becomes 4 and 3 becomes 1. Without check 8 becomes 6 and
    // 4 becomes 3.
    m.s = m.check ? ScaleOrLower(m.s, 2, 3, 3, 2) : ScaleOrLower(m.s, 3, 4, 4, 1);
}

void ApplyRookLineRule(TScoredMove& m)
{
    const TChessboard& n = m.node;
    if (!m.Has(SH_KEEPKINGWITHINEXTEDGE) || n.m_nWhiteRooks != 2 || n.m_nWhiteQueens != 0 ||
        n.m_nWhiteBishops + n.m_nWhiteKnights > 1 || !m.Moves(TYPE_ROOK))
        return;
    // The first test reads the board before the move and the second the board after it, so that
    // the difference below measures what the rook move changes.
    const BYTE a = IsSquareOffBlackKingAlongEdge(n, m.from);
    const BYTE b = IsSquareFarFromBlackKingAlongEdge(m.after, m.to);
    // Has to come before the comparison with zero, which would otherwise take the marker for a
    // real answer.
    if (a == NO_SQUARE || b == NO_SQUARE)
        return;
    // Adds the change in rook connection to the change in distance from the king. Only the sign is
    // used: connecting the rooks (+1) while losing the distance (-1) gives 0 and leaves the score
    // alone.
    const int d = (WhiteRooksShareLine(m.after) ? 1 : 0) - (WhiteRooksShareLine(n) ? 1 : 0) + (b != 0) - (a != 0);
    if (d > 0)
        m.s /= 2;
    else if (d < 0)
        m.s *= 2;
}

void ApplyEveryMoveRules(TScoredMove& m)
{
    if (m.record.m_bLoneReply)
        m.s *= 4;
    const TChessboard* parent = m.node.m_pParent;
    // A black pawn now stands where White's previous move ended, so this move takes back. A pawn
    // may do so in any case, another man only if no black man except the king attacks the square
    // afterwards.
    if (!IsZugzwangMapEmpty(m.node) && parent != nullptr && m.CapturesPawn() && m.to == parent->m_LastMove.to &&
        (m.Moves(TYPE_PAWN) || !m.after.IsSquareAttackedByBlackExceptKing(SquareFile(m.to), SquareRank(m.to))))
        m.s /= 4;
    ApplyMarkedBlockedFigureRules(m);
    ApplyRookLineRule(m);
}

// ---- Sweeping-rook rules ----

bool ApplyRookCheckOrFigureCapture(TScoredMove& m)
{
    const int counter = m.pass.nRookCheckCounter;
    if (m.check && !m.Captures()) {
        // A check that leaves the king no reply is judged by the counter: a score of 12 becomes 2
        // when it is positive and 48 otherwise. Checks the king can answer are doubled.
        if (m.record.m_ucKingReplies == 0)
            m.s = counter > 0 ? m.s / 6 : m.s * 4;
        else
            m.s *= 2;
        // True tells the caller to skip the remaining sweeping-rook rules. A pawn capture with
        // check does not end here and goes on to the pawn rule.
        return true;
    }
    if (!m.Captures() || m.CapturesPawn())
        return false;
    const BYTE type = PieceType(m.captured);
    // Taking a queen or rook also ends the sweeping rules, but with the score unchanged. For minor
    // pieces the rank-one case is tested first, so the twelvefold charge applies only when that
    // case fails.
    if (type == TYPE_BISHOP || type == TYPE_KNIGHT) {
        if (IsOnRankOne(m.to) && m.record.m_ucCaptureReplies == 0)
            m.s /= 12;
        else if (CanBlackTakeOnSquareOrEnPassant(m.after, m.to))
            m.s *= 12;
    }
    return true;
}

int FirstBlackPawnSquare(const TChessboard& p)
{
    // Scanning upwards from square 0 finds a pawn on the lowest occupied rank, which is the one
    // nearest to promotion.
    for (int s = 0; s < 64; ++s)
        if (IsBlackPawnByte(p.m_aBoard[s]))
            return s;
    return -1;
}

void ApplyRookPawnCapture(TScoredMove& m)
{
    const int tf = SquareFile(m.to), tr = SquareRank(m.to);
    if (IsWhitePawnBelowWithOpenSides(m.node, tf, tr) && m.node.m_nBlackPawns >= 2) {
        m.s *= 2;
        return;
    }
    const int first = FirstBlackPawnSquare(m.after);
    // A pawn left on the two lowest ranks cancels the reward, unless Black is in check or White
    // would mate after a black pass. A result of -1 means that no pawn is left, and the reward
    // stands.
    if (first >= 0 && first < 16 && m.after.m_chBlackKingChecker == NO_CHECKER && !IsMateInOneAfterBlackPass(m.after))
        return;
    if (IsLastMovedWhitePieceEnPrise(m.after))
        return;
    // A further black pawn higher up on the file makes the capture worth less: a score of 60
    // becomes 10 instead of 6.
    m.s = tr >= 4 && HasBlackPawnAboveOnFile(m.after, tf, tr) ? m.s / 6 : m.s / 10;
}

// The rook on the king's file with one defended black figure in between.
void ApplyRookPinOnKingFile(TScoredMove& m)
{
    if (SquareFile(m.to) != SquareFile(m.bk) || m.check || m.pass.nRookCheckCounter <= 0 || m.to == m.bk)
        return;
    // The man is found on the after-board but identified on the node. Both agree, because a man
    // between the rook's new square and the king was not touched by the move.
    const int man = FindOnlyManBetween(m.after.m_aBoard, m.to, m.bk);
    if (man < 0)
        return;
    const BYTE there = m.node.m_aBoard[man];
    const BYTE type = PieceType(there);
    // The guard is also tested on the node, before the rook arrives on the file.
    if (IsBlackPiece(there) && type != TYPE_PAWN && type != TYPE_KING &&
        m.node.IsSquareAttackedByBlack(SquareFile(man), SquareRank(man)))
        m.s *= 4;
}

void ApplyRookAttackOnLastMover(TScoredMove& m)
{
    const int f = FindLastMovedBlackFigureSquare(m.node);
    // Leaves when there is no such figure, when the rook has just taken it, when it does not
    // attack the rook, or when a pin keeps it from moving.
    if (f > 63 || f == m.to || !DoesPieceAttackSquare(m.after, f, m.to) ||
        m.after.IsBlackPieceFrozenByPin(SquareFile(f), SquareRank(f)))
        return;
    // The charge grows with the pawn moves counted beyond the recorded replies: 4 counted against
    // 3 recorded adds 2.
    m.s += CountBlackPawnMoves(m.after) - m.record.m_ucPawnReplies + 1;
}

void ApplyRookRankRules(TScoredMove& m)
{
    const int kf = SquareFile(m.bk), kr = SquareRank(m.bk);
    if (kr == 0)
        return;
    // The rules from here on are cumulative: one move can be halved here, divided by three below
    // and still pay the final charge.
    if (!m.record.m_bCaptureDefence && IsOnRankOne(m.to) && CanSwingToBlackFigureBesideKing(m.after, m.to))
        m.s /= 2;
    const bool toOffKingLines = SquareFile(m.to) != kf && SquareRank(m.to) != kr;
    if (toOffKingLines && SquareFile(m.to) != SquareFile(m.from) && m.pass.nRookCheckCounter >= 0 &&
        FindRookTargetPawnAbove(m.after, m.to) != 0)
        m.s /= 3;
    const bool fromOnKingLine = SquareFile(m.from) == kf || SquareRank(m.from) == kr;
    // Leaving the king's file or rank by exactly two king steps is charged, and more heavily while
    // the margin is below 2.
    if (fromOnKingLine && toOffKingLines && KingDistance(m.from, m.to) == 2)
        m.s += m.pass.nMargin < 2 ? 5 : 1;
}

// A rook below the king with its rank open to the king's file.
void ApplyRookBelowKingRule(TScoredMove& m)
{
    const int kf = SquareFile(m.bk), kr = SquareRank(m.bk);
    const int ff = SquareFile(m.from), fr = SquareRank(m.from);
    // The rook must start at least two ranks below the king and on another file. On the king's own
    // file there would be no path along the rank to test.
    if (m.pass.bRookLift || kr == 0 || fr >= kr - 1 || ff == kf)
        return;
    if (!IsPathClear(m.node.m_aBoard, m.from, MakeSquare(kf, fr)))
        return;
    // The gain here and the charge for stepping down can both apply, and then they cancel out.
    if (FindRookTargetPawnAbove(m.after, m.to) != 0 && m.s >= 1)
        m.s -= 1;
    if (SquareRank(m.to) < fr)
        m.s += 1;
}

void ApplySweepingRookRules(TScoredMove& m)
{
    if (ApplyRookCheckOrFigureCapture(m))
        return;
    // An early return inside the pawn rule ends only that rule; the pin, attack and rank rules
    // still follow. Their order matters because they mix integer divisions with additions.
    if (m.CapturesPawn())
        ApplyRookPawnCapture(m);
    ApplyRookPinOnKingFile(m);
    ApplyRookAttackOnLastMover(m);
    ApplyRookRankRules(m);
    ApplyRookBelowKingRule(m);
}

// ---- Rules while no black man can move ----

bool IsNextToBlockedPawnFile(const TChessboard& node, int file)
{
    // The border tests come first, so no file outside 0 to 7 is looked up.
    return (file > 0 && HasBlockedBlackPawnOnFile(node, file - 1)) ||
           (file < 7 && HasBlockedBlackPawnOnFile(node, file + 1));
}

// A black pawn diagonally in front of the square can take on it.
bool IsBlackPawnFreeToTake(const TChessboard& p, int pawn, int square)
{
    const int king = p.BlackKingSquare();
    // A pawn that shares no line with its king cannot be held by a pin, which settles most of the
    // question without the full pin test.
    if (!CanManBePinnedToKing(pawn, king))
        return true;
    // Equal step sizes mean that the capture stays on the diagonal through the king, so even a
    // pinned pawn may make it.
    if (AreOnDiagonal(pawn, king) && std::abs(LineStep(pawn, king)) == std::abs(LineStep(pawn, square)))
        return true;
    return !p.IsPinnedToBlackKing(SquareFile(pawn), SquareRank(pawn));
}

void ApplyRookNextToBlockedPawnRules(TScoredMove& m)
{
    const int tf = SquareFile(m.to), tr = SquareRank(m.to);
    if (!m.Moves(TYPE_ROOK) || !IsNextToBlockedPawnFile(m.node, tf))
        return;
    // The nearer the pawn below, the more halvings add up. Without the passed surcharge a score of
    // 32 becomes 16 when no pawn is found, 8 for a distance of 3 or more, 4 for 2 and 2 for 1.
    m.s /= 2;
    bool passed = false;
    const int r = FindPawnBelowOnFile(m.node, tf, tr, passed);
    if (r > 0) {
        m.s /= 2;
        if (passed)
            m.s += 1;
        if (r <= 2)
            m.s /= 2;
        if (r == 1)
            m.s /= 2;
    }
    // From rank index 6 upwards the square diagonally ahead would be on the last rank, where no
    // black pawn can stand, or off the board.
    if (tr >= 6 || m.node.m_nBlackPawns == 0)
        return;
    for (const int side : {tf - 1, tf + 1}) {
        if (side < 0 || side > 7)
            continue;
        const int pawn = MakeSquare(side, tr + 1);
        if (!IsBlackPawnByte(m.after.m_aBoard[pawn]) || !IsBlackPawnFreeToTake(m.after, pawn, m.to))
            continue;
        m.s += 1;
        // The lower bound on the rank keeps the lookup on the board when the rook stands on the
        // first rank.
        const auto whiteBehind = [&](int f) { return f >= 0 && f < 8 && tr > 0 && IsWhitePiece(m.after.m_aBoard[MakeSquare(f, tr - 1)]); };
        if (whiteBehind(tf - 1) || whiteBehind(tf + 1))
            m.s += 1;
        // One pawn able to take is enough. A second one on the other side adds nothing, so the
        // charge is at most 2.
        break;
    }
}

void ApplyNoMobileBlackMenRules(TScoredMove& m)
{
    const BYTE promotion = m.move.Promotion();
    if (promotion != 0 && promotion != TYPE_QUEEN)
        m.s /= 2;
    ApplyRookNextToBlockedPawnRules(m);
}

// ---- Diagonal rule ----

void ApplyDiagonalRule(TScoredMove& m)
{
    const int d = m.pass.diagonalSquare;
    // A move onto the diagonal square itself is settled before the evaluation, since the piece to
    // be measured there would be a different one.
    if (m.to == d) {
        m.s /= 2;
        return;
    }
    const int value = EvaluateDiagonalPiece(m.after, d);
    const int change = value - m.pass.nDiagonalValue;
    if (change > 0) {
        // The earlier score is discarded. A rise of 2 gives 246, which sorts behind all moves that
        // leave the value unchanged, because those stop at 244.
        m.s = 244 + change;
    } else if (change < 0) {
        // After a fall the new value itself becomes the score, again without regard to the earlier
        // rules.
        m.s = value;
    } else {
        const int side = SquareFile(m.to) - SquareFile(d);
        // The rook must stand on the file next to the diagonal square, on the king's side. If the
        // king is on the same file as that square, its sign is 0 and neither side matches.
        const bool besideOnKingSide = (side == 1 || side == -1) && Sign(side) == Sign(SquareFile(m.bk) - SquareFile(d));
        m.s = m.Moves(TYPE_ROOK) && besideOnKingSide ? 8 : std::min(m.s + 9, 244);
    }
}

// ---- Rules that end or rescale the move ----

// With a lone queen that must be kept, a capture is keyed at once: the score,
// capped at 2 or 1, as its low byte (a negative score sorts late). Only the
// byte 255 is moved to the last place: it would read as the dropped-move mark.
bool WriteLoneQueenCaptureKey(TScoredMove& m)
{
    const TSearchContext* ctx = m.node.m_pSearchContext;
    const bool strictEdge = m.Has(SH_KEEPKINGONTHEEDGE) && ctx != nullptr && ctx->m_heuristicParams.EdgeStrict() != 0;
    // A capture by itself is not enough: the setup must have a lone-queen class, and either the
    // save heuristic or the strict edge rule must be on.
    if (m.call.setUp.loneQueenClass == 0 || !m.Captures() || (!m.Has(SH_SAVEQUEENROOK) && !strictEdge))
        return false;
    // A score of 7 becomes 2 for a pawn and 1 for a figure, while -2 becomes 254.
    BYTE key = static_cast<BYTE>(std::min(m.s, m.CapturesPawn() ? 2 : 1) & 0xFF);
    if (key == kEvaluationKeyDropped)
        key = kEvaluationKeyLast;
    SetEvaluationKey(m.call.moves[m.pass.index], key);
    m.pass.bKeyWritten = true;
    // True makes the caller stop, so neither the rook-pair rules nor the restart test touches a
    // move already keyed.
    return true;
}

bool LiesOnEdgeLines(int square, int edgeFile, int edgeRank)
{
    return SquareFile(square) == edgeFile || SquareRank(square) == edgeRank;
}

void ApplyRookPairRules(TScoredMove& m)
{
    const TEvaluationPass& p = m.pass;
    const int value = EvaluateRookPair(m.after, p.rookPairEdgeFile, p.rookPairEdgeRank);
    int c = value - p.nRookPairReference;
    // A bishop that uncovers a check while staying on the edge lines leaves the pair value at 2.
    // It is treated as an improvement of one step all the same.
    if (c == 0 && value == 2 && m.record.m_bIndirectCheck && m.Moves(TYPE_BISHOP) &&
        LiesOnEdgeLines(m.from, p.rookPairEdgeFile, p.rookPairEdgeRank) &&
        LiesOnEdgeLines(m.to, p.rookPairEdgeFile, p.rookPairEdgeRank))
        c = 1;
    // Positive differences make the move better and negative ones worse; a difference outside -2
    // to 2 changes nothing.
    switch (c) {
    case -2: m.s *= 3; break;
    case -1: m.s = 3 * m.s / 2; break;
    // The lower bound keeps a positive score from being rounded to 0: 9 becomes 6, but 1 stays 1.
    // A score of 0 stays 0.
    case 1: m.s = std::max(2 * m.s / 3, std::min(m.s, 1)); break;
    case 2: m.s = std::max(m.s / 3, std::min(m.s, 1)); break;
    default: break;
    }
    // Comes after the rescaling, so a capture defence outweighs even the best improvement: 9
    // becomes 3 and then 48.
    if (m.record.m_bCaptureDefence)
        m.s *= 16;
}

bool IsNearCornerOnEdge(int king)
{
    const int fileDistance = kEdgeDistanceOfLine[SquareFile(king)], rankDistance = kEdgeDistanceOfLine[SquareRank(king)];
    // True for a corner and for the edge squares directly beside it: one distance must be 0 and
    // the other at most 1.
    return std::min(fileDistance, rankDistance) == 0 && std::max(fileDistance, rankDistance) <= 1;
}

// Two rooks and a minor piece against a minor piece with the king in a
// corner: when the move sets up the rook-pair pattern on the edge lines, the
// pass starts again with that pattern.
void RequestRookPairRestart(TScoredMove& m)
{
    const TChessboard& n = m.node;
    // The negative test must come first, because the corner test uses the king's file and rank as
    // table indexes.
    if (m.bk < 0 || !IsNearCornerOnEdge(m.bk) || n.m_nWhiteRooks != 2 || n.m_nWhiteQueens != 0 ||
        n.m_nWhiteBishops + n.m_nWhiteKnights != 1 || n.m_nBlackBishops + n.m_nBlackKnights != 1 ||
        n.m_nBlackRooks + n.m_nBlackQueens != 0 || !IsRookPairPattern(m.after))
        return;
    BYTE usedRook = NO_SQUARE;
    const BYTE edgeRank = FindRookPairEdgeRank(m.after, usedRook);
    const BYTE edgeFile = FindRookPairEdgeFile(m.after, usedRook);
    // Both lines must be outer ones, 0 or 7. Otherwise the pattern has no edge to work on and no
    // restart is asked for.
    if ((edgeRank != 0 && edgeRank != 7) || (edgeFile != 0 && edgeFile != 7))
        return;
    // Only the request and its two lines are stored. The score is untouched, and the restart
    // itself is left to whoever runs the pass.
    m.pass.bRestartRequested = true;
    m.pass.restartEdgeFile = edgeFile;
    m.pass.restartEdgeRank = edgeRank;
}

void ApplyRulesAfterBaseScore(TScoredMove& m)
{
    // The queen rules run first, so their floor of 1 applies to the base score and the general
    // rules work on the result.
    if (m.pass.bRookSquare && m.moved == WHITE_QUEEN)
        ApplyQueenRules(m);
    ApplyGeneralRules(m);
    if (m.Captures())
        ApplyCapturedManRules(m);
    ApplyEveryMoveRules(m);
    if (m.Has(SH_SWEEPINGWHITEROOK) && m.Moves(TYPE_ROOK))
        ApplySweepingRookRules(m);
    if (HasStatus(m.node, kStatusNoMobileBlackMen))
        ApplyNoMobileBlackMenRules(m);
    // Has to stay last: it can replace the score outright, and an adjustment made after it would
    // blur the limit of 244 that separates its cases.
    if (m.pass.diagonalSquare < 64)
        ApplyDiagonalRule(m);
}

} // namespace

void ApplyPieceAndCaptureScoreRules(TWhiteMoveSortCall& call, TEvaluationPass& pass, int index)
{
    TWhiteMoveEvaluation* record = pass.pRecord;
    // The after-board and the king square are used without further tests from here on, so a move
    // lacking either keeps its base score.
    if (record == nullptr || record->m_pAfter == nullptr || call.node.BlackKingSquare() < 0)
        return;
    TChessboard& node = call.node;
    const TMove& move = call.moves[index];
    // The values follow the order of the fields in the struct, and several neighbours share a
    // type. Reordering the fields would swap squares or pieces without an error.
    TScoredMove m{call,
                  pass,
                  node,
                  *record->m_pAfter,
                  *record,
                  pass.s,
                  move,
                  move.from,
                  move.to,
                  node.BlackKingSquare(),
                  pass.movedPiece,
                  pass.capturedPiece,
                  record->m_bCheck != 0};
    // A move from the zero-score branch skips all score rules, and without an active rook-pair
    // pattern it can still ask for a restart.
    if (!pass.bZeroScoreBranch) {
        ApplyRulesAfterBaseScore(m);
        if (WriteLoneQueenCaptureKey(m))
            return;
        // A pass already working with the pattern leaves here or in the branch below, so it cannot
        // ask for another restart.
        if (pass.bRookPair) {
            ApplyRookPairRules(m);
            // The factors can multiply up, so the result is brought back into the 16-bit range
            // before the pass goes on with it.
            pass.s = std::clamp(pass.s, INT16_MIN, INT16_MAX);
            return;
        }
    } else if (pass.bRookPair) {
        return;
    }
    RequestRookPairRestart(m);
    pass.s = std::clamp(pass.s, INT16_MIN, INT16_MAX);
}
