// The first common rules of the scoring pass: the approach in one-colour play,
// the pawn block, the bishops' colour, the corridor of two black passed pawns,
// the leading pawn's promotion square, the lone pawn's defence and the rules
// of a lone white queen.
#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/capture_safety.h"
#include "board/check_info.h"
#include "board/pawn_bands.h"
#include "board/pins.h"
#include "board/position_flags.h"
#include "board/position_restore.h"
#include "board/black_king_region.h"
#include "board/square_geometry.h"
#include "engine/ordering/evaluator/scoring_rule_services.h"
#include "engine/ordering/preevaluation/black_capture_test.h"
#include "engine/ordering/preevaluation/capture_distance_checks.h"
#include "engine/ordering/preevaluation/passed_pawn_predicates.h"
#include "engine/ordering/preevaluation/scoring_pass.h"
#include "engine/ordering/preevaluation/scoring_rule_terms.h"
#include "engine/search/search_context.h"

namespace {

// The squares strictly between two aligned squares are empty.
bool IsWayEmpty(const TChessboard& b, int a, int c)
{
    // Squares that share no line give step 0 and fail here. The test must stand before the loop,
    // because a step of 0 would leave s at a and the loop would not end.
    const int step = LineStep(a, c);
    if (step == 0)
        return false;
    // The men on a and c themselves are not looked at. With a = 0, c = 27 and a step of 9 the
    // squares 9 and 18 are read; neighbouring squares have nothing between them and pass.
    for (int s = a + step; s != c; s += step)
        if (b.m_aBoard[s] != PIECE_EMPTY)
            return false;
    return true;
}

void ApplyOneColourApproachRule(TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    if (!IsOneColourPlay(pass.call.node) || mv.movedMan == WHITE_KING || !f.bRestrictMoves || pass.bColourCapture ||
        mv.captureValue != 0)
        return;
    // Negative when the move shortens the approach: 3 steps after the move against 5 at the node
    // gives x = -2, so -2 coarse and -4 fine. A move that loses the route altogether (255 against
    // a real count) gives 6 and 12.
    const int x = CompareOptionalCounts(mv.approachSteps, f.kingApproachSteps);
    // The coarse part is withheld only in a race with at least two flagged black pawns, when the
    // move does not land on one of them. The fine part below is added in either case.
    if (pass.call.setUp.raceClass == 0 || f.racingPawn < 0 || f.flaggedBlackPawns.Count() < 2 ||
        f.flaggedBlackPawns.Contains(mv.move.to))
        AddCoarseClamped(mv, x);
    AddFineClamped(mv, 2 * x);
}

void ApplyPawnBlockRule(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    if (mv.movedMan != WHITE_PAWN || mv.lastMoveClass < 1 || node.m_nWhitePawns < 2 || pass.found.bPromotionInTime)
        return;
    // At most one white figure may be left, and it must be a bishop or a knight; a lone rook or
    // queen ends the rule.
    const int figures = WhiteOfficers(node);
    if (figures > 1 || (figures == 1 && node.m_nWhiteBishops + node.m_nWhiteKnights != 1))
        return;
    // The class is at least 1 here, so the amount starts at -3; a class of 3 gives -5.
    if (TestBlackCapturesOnSquare(*mv.pAfter, mv.move.to))
        AddCoarseClamped(mv, -2 - mv.lastMoveClass);
}

void ApplyBishopColourRule(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    if (!(node.m_wStatus & kStatusOppositeBishops) || node.m_nBlackBishops == 0)
        return;
    // Only the first black bishop counting up from square 0 sets the colour; further black bishops
    // are not considered.
    int bishop = -1;
    for (int s = 0; s < 64 && bishop < 0; ++s)
        if (node.m_aBoard[s] == BLACK_BISHOP)
            bishop = s;
    if (bishop < 0)
        return;
    const int to = mv.move.to;
    if (SquareColour(to) == SquareColour(bishop)) {
        AddCoarseClamped(mv, 1);
        // A pawn that lands on the bishop's colour with a man right in front of it collects both
        // amounts, 1 + 3 = 4. The test to + 8 < 64 keeps the read inside the board.
        if (mv.movedMan == WHITE_PAWN && mv.move.Promotion() == 0 && to + 8 < 64 &&
            mv.pAfter->m_aBoard[to + 8] != PIECE_EMPTY)
            AddCoarseClamped(mv, 3);
    } else if (mv.movedMan != WHITE_BISHOP) {
        // A white bishop landing on the other colour is left at zero, while any other man gets the
        // -2.
        AddCoarseClamped(mv, -2);
    }
}

bool HasPawnsOnBothCorridorFiles(const TChessboard& node, int c, int fromRank)
{
    // The files are asked one by one, so two pawns on the same file do not satisfy the test.
    return HasBlackPawnInRect(node, c, fromRank, c) && HasBlackPawnInRect(node, c + 1, fromRank, c + 1);
}

void ApplyCorridorRule(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    const TSearchContext* ctx = node.m_pSearchContext;
    // The pair takes the files c and c + 1, so c may be 6 at most for the second file to lie on
    // the board.
    if (!(node.m_wStatus & kStatusBlackPassedPawnPair) || ctx == nullptr || ctx->m_choiceState.BlackPawnPairFile() > 6)
        return;
    const int c = ctx->m_choiceState.BlackPawnPairFile();
    const int tf = SquareFile(mv.move.to), tr = SquareRank(mv.move.to);
    const int ff = SquareFile(mv.move.from), fr = SquareRank(mv.move.from);
    if ((tf != c && tf != c + 1) || tr >= 7)
        return;
    // The man must land below a pawn on each file: landing on rank 3 asks from rank 4. The cap of
    // 6 is the highest rank a black pawn can stand on, so a man on rank 6 asks from its own rank.
    if (!HasPawnsOnBothCorridorFiles(node, c, std::min(tr + 1, 6)))
        return;
    // A man that already stood in the corridor below both pawns gets nothing for staying there;
    // the amount is for getting in front of them.
    if ((ff == c || ff == c + 1) && HasPawnsOnBothCorridorFiles(node, c, std::min(fr + 1, 7)))
        return;
    AddFineClamped(mv, -22);
}

void ApplyLeadingPawnRules(TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    if (f.leadPawnRank != 6 || f.leadPawnFile > 7)
        return;
    TChessboard& after = *mv.pAfter;
    const int pawn = MakeSquare(f.leadPawnFile, 6);
    const int q = MakeSquare(f.leadPawnFile, 7);
    const int m = mv.lastMoveClass - mv.captureValue;
    const int from = mv.move.from, to = mv.move.to;
    const bool bFromFront = from == pawn + 8;
    if (f.bPromotionSquareAttacked) {
        // What counts is the change in White's cover of the promotion square: cover gained by the
        // move gives -1, cover lost gives +1, and no change gives 0.
        if (IsAttackedByWhite(after, q)) {
            if (!f.bPromotionSquareDefended)
                AddCoarseClamped(mv, -1);
        } else if (f.bPromotionSquareDefended) {
            AddCoarseClamped(mv, 1);
        }
        // If the pawn itself moved, its old square holds nothing to lift, so such moves are left
        // out. Lifting it opens the lines through its square, for instance that of a rook standing
        // behind it on the file.
        if (!f.bLeadPawnAttacked && from != pawn) {
            // Both tests are asked with the pawn lifted: the lift and its put-back
            // enclose the whole condition, "White attacks to" included.
            TSquareLift lifted(after, pawn);
            if (!IsAttackedByBlack(after, q) && (to == f.sqPromotionSquareAttacker || IsAttackedByWhite(after, to)))
                AddCoarseClamped(mv, -2);
        }
        // The man stood on the promotion square and leaves it with check. An m from 1 to 5 adds -5
        // and an m of 7 adds -7, which with the -1 makes -6 or -8 before clamping.
        if (f.bLeadPawnBlocked && IsBlackInCheck(after) && bFromFront) {
            AddCoarseClamped(mv, -1);
            if (m >= 1)
                AddCoarseClamped(mv, -std::max(m, 5));
        }
        return;
    }
    // Reached only when the promotion square is not attacked at the node. Here clearing the way
    // earns -1 even without check; a check adds another -1, so a check with m = 3 comes to -7
    // before clamping.
    if (f.bLeadPawnBlocked && bFromFront) {
        AddCoarseClamped(mv, -1);
        if (IsBlackInCheck(after)) {
            AddCoarseClamped(mv, -1);
            if (m >= 1)
                AddCoarseClamped(mv, -std::max(m, 5));
        }
    }
}

void ApplyLonePawnDefenceRule(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    const TScoringPassFindings& f = pass.found;
    if (node.m_nWhitePawns != 1 || !f.bOpenKingVsMinors || !f.bLeadPawnAttacked || f.bLeadPawnDefended)
        return;
    const TChessboard& after = *mv.pAfter;
    // The node has a single white pawn, so after a pawn move it stands on the target square;
    // otherwise it is still where the node's findings placed it.
    const int watched = mv.movedMan == WHITE_PAWN ? mv.move.to : f.mostAdvancedWhitePawn;
    if (!IsSquare(watched) || !IsAttackedByWhite(after, watched))
        return;
    // A covered pawn that Black does not attack brings -3 - 4 = -7 when the pawn itself moved and
    // -3 - 1 = -4 when another man did.
    AddCoarseClamped(mv, -3);
    // The extra is nested: only a move that got the first (White defends) can get it.
    if (!IsAttackedByBlack(after, watched))
        AddCoarseClamped(mv, mv.movedMan == WHITE_PAWN ? -4 : -1);
}

// The man on the square gives check: alone, or as one of the two men of a
// double check.
bool DoesManCheckFrom(const TChessboard& after, int square)
{
    // In a double check this field holds DOUBLE_CHECK and not a square, so the man's own attack on
    // the king has to be tested instead.
    const int checker = after.m_chBlackKingChecker;
    return checker == square ||
           (checker == DOUBLE_CHECK && DoesPieceAttackSquare(after, after.BlackKingSquare(), square));
}

// The lone queen against Black's runaway pawn R on t + 8.
void ApplyRunawayPawnRules(TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    const int t = f.runawayPawnFront;
    if (mv.movedMan != WHITE_QUEEN || !IsSquare(t) || !IsSquare(t + 8))
        return;
    const TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const int r = t + 8, from = mv.move.from, to = mv.move.to;
    const int bk = node.BlackKingSquare();
    // Leaving the square in front of the pawn frees its advance and costs 1, unless the queen
    // leaves it to take the pawn.
    if (from == t && to != r)
        AddCoarseClamped(mv, 1);
    // The black king is judged apart from Black's other men: he can take back only from a
    // neighbouring square that White does not cover. With no black king on the board White's cover
    // is required.
    if (to == r) {
        if (f.bRunawayPawnUndefended && ((bk >= 0 && KingDistance(bk, r) >= 2) || IsAttackedByWhite(after, r)) &&
            !after.IsSquareAttackedByBlackExceptKing(SquareFile(r), SquareRank(r)))
            AddCoarseClamped(mv, -5);
    } else if (from != t && !f.bQueenWinsRunawayPawn && f.bRunawayPawnUndefended &&
               !(bk >= 0 && KingDistance(bk, r) == 1 && !IsAttackedByWhite(after, r))) {
        // The way is read on the node, before the move, so the queen's old square still counts as
        // occupied.
        const bool bOnLine = LineStep(to, r) != 0 && IsWayEmpty(node, to, r);
        // The check must come from the queen itself, and neither she nor the pawn may be within
        // Black's reach. The reply search plays moves, so it stands last behind the cheaper tests.
        if (IsBlackInCheck(after) && DoesManCheckFrom(after, to) && bOnLine &&
            !after.IsSquareAttackedByBlackExceptKing(SquareFile(r), SquareRank(r)) &&
            !after.IsSquareAttackedByBlackExceptKing(SquareFile(to), SquareRank(to)) &&
            ((bk >= 0 && KingDistance(bk, to) >= 2) || IsAttackedByWhite(after, to)) &&
            !HasBlackReplyAvoidingCaptureOnSquare(after, SquareFile(r), SquareRank(r))) {
            AddCoarseClamped(mv, -4);
            if (f.flaggedBlackPawns.Count() >= 3)
                AddCoarseClamped(mv, -2);
        }
    }
    // This part is independent of the amounts above: a check that earned -4 and also bears on t
    // over empty squares gets another -2.
    if (to == t) {
        AddCoarseClamped(mv, -3);
    } else if (to != r && LineStep(to, t) != 0 && IsWayEmpty(node, to, t) &&
               !IsStalemateAfterBlockingPawnBy(after, SquareFile(r), SquareRank(r), to)) {
        AddCoarseClamped(mv, -2);
    }
}

// The black minor piece the lone queen hunts. False when the lone-queen rules end here.
bool ApplyMinorPieceTargetRules(TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    const TChessboard& node = pass.call.node;
    const int target = f.minorPieceTarget;
    // Without a target the result only tells the caller whether enough plies are left for the king
    // span rule.
    if (!IsSquare(target))
        return node.m_shPliesLeft >= 17;
    TChessboard& after = *mv.pAfter;
    const int to = mv.move.to;
    if (f.bMinorPieceUndefended) {
        if (to == target) {
            AddCoarseClamped(mv, -7);
        } else {
            // The target counts as threatened in three ways: the queen checks while in line with
            // it, some check comes while White attacks it, or the queen pins a man to the black
            // king. The move then earns its -5 only if Black cannot take the queen and has no
            // reply that saves the target.
            const int queen = FindWhiteQueenSquare(after);
            const bool bQueenChecks = IsSquare(queen) && DoesManCheckFrom(after, queen);
            const bool bQualifies = (bQueenChecks && LineStep(queen, target) != 0) ||
                                    (IsBlackInCheck(after) && IsAttackedByWhite(after, target)) ||
                                    (IsSquare(queen) && DoesWhitePiecePinToBlackKing(after, queen));
            if (bQualifies && !(IsSquare(queen) && CanBlackTakeOnSquareOrEnPassant(after, queen)) &&
                !HasBlackReplyAvoidingCaptureOnSquare(after, SquareFile(target), SquareRank(target)))
                AddCoarseClamped(mv, -5);
        }
    }
    const bool bBishopTarget = node.m_aBoard[target] == BLACK_BISHOP;
    const int wk = node.WhiteKingSquare(), bk = node.BlackKingSquare();
    if (bBishopTarget && wk >= 0 && bk >= 0 && KingDistance(wk, bk) <= 3 && node.m_shPliesLeft >= 19 &&
        IsForcingCheckTowardsEdge(after))
        AddFineClamped(mv, -2);
    if (node.m_shPliesLeft < 17)
        return false;
    // A drop of the shelter count from 8 or more to 4 or less costs 18, unless moves are
    // restricted and this move shortens the king's approach.
    if (f.bishopShelterSteps >= 8 && to != target && bBishopTarget && mv.bishopShelterSteps <= 4 &&
        (!f.bRestrictMoves || mv.approachSteps >= f.kingApproachSteps))
        AddFineClamped(mv, 18);
    return true;
}

// The span of the black king's region under a lone queen.
void ApplyBlackKingSpanRule(TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    const TChessboard& node = pass.call.node;
    const BYTE taken = mv.capturedMan;
    // Captures of figures skip the rule, and so does a node without an approach route, whose count
    // of 255 is above the limit.
    if ((taken != PIECE_EMPTY && !IsBlackPawnByte(taken)) || f.kingApproachSteps >= 32)
        return;
    const int bk = node.BlackKingSquare();
    if (mv.movedMan == WHITE_PAWN && bk >= 0 && KingDistance(bk, mv.move.to) >= 3)
        return;
    // Negative when the move shrinks the region: a span of 9 after 12 gives -3. The same d goes to
    // the fine score when another aim is in play, otherwise to the coarse one.
    const int d = GetBlackKingRegionSpan(*mv.pAfter) - f.blackKingSpan;
    if (f.bRestrictMoves || f.bCanWinFigure || f.bQueenHunt || (d < 0 && mv.bishopShelterSteps < f.bishopShelterSteps))
        AddFineClamped(mv, d);
    else
        AddCoarseClamped(mv, d);
}

void ApplyLoneQueenRules(TScoringPass& pass, TScoringMove& mv)
{
    if (pass.call.setUp.loneQueenClass == 0)
        return;
    ApplyRunawayPawnRules(pass, mv);
    if (ApplyMinorPieceTargetRules(pass, mv))
        ApplyBlackKingSpanRule(pass, mv);
}

} // namespace

void ApplyColourCorridorScoringRules(TScoringPass& pass, TScoringMove& mv)
{
    // Each rule checks its own conditions and adds to the scores of the same move. The position
    // after the move is shared too, so a rule that lifts a man must have put it back before the
    // next one reads the board.
    ApplyOneColourApproachRule(pass, mv);
    ApplyPawnBlockRule(pass, mv);
    ApplyBishopColourRule(pass, mv);
    ApplyCorridorRule(pass, mv);
    ApplyLeadingPawnRules(pass, mv);
    ApplyLonePawnDefenceRule(pass, mv);
    ApplyLoneQueenRules(pass, mv);
}
