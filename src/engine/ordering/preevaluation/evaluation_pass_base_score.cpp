// The evaluation pass: a move's working score composed from the evaluator's
// answer and the reply counts of its record, then the first series of score
// rules (lower is better; every division truncates toward zero).
#include <algorithm>
#include <cstdlib>

#include "board/check_info.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/preevaluation/black_capture_test.h"
#include "engine/ordering/preevaluation/evaluation_pass_steps.h"
#include "engine/search/search_context.h"
#include "board/black_checking_moves.h"
#include "board/black_mobility.h"
#include "board/piece_mobility.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/ordering/evaluator/last_move_order_class.h"
#include "engine/ordering/pretests/white_king_route_steps.h"
#include "engine/ordering/pretests/preevaluation_probes.h"
#include "engine/ordering/preevaluation/evaluation_position_checks.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

bool IsSquareAttackedByWhite(const TChessboard& p, int square)
{
    return p.IsSquareAttackedByWhite(SquareFile(square), SquareRank(square));
}
// A negative square, as when no king was found, is next to nothing, and a square is not its own
// neighbour because the distance must be exactly 1.
bool AreNeighbours(int a, int b) { return a >= 0 && b >= 0 && KingDistance(a, b) == 1; }

// The score and the pawn-reply margin from the record's counts.
void ComposeRawScore(TWhiteMoveSortCall& call, TEvaluationPass& pass)
{
    const TChessboard& node = call.node;
    TWhiteMoveEvaluation& record = *pass.pRecord;
    const int nWhitePieces = call.setUp.nWhitePieces;
    int s = pass.v + record.m_ucSweepingRookReplies;
    // A score of 1 is taken back to 3 (2 for a promotion) when the record counts figure captures,
    // White has at most one rook or queen, and White is not at least two pieces ahead.
    if (s == 1 && record.m_ucFigureCaptures > 0 && !HasStatus(node, kStatusEarlyMultithreading) &&
        node.m_nWhiteRooks + node.m_nWhiteQueens <= 1 && nWhitePieces < call.setUp.nBlackPieces + 2)
        s = pass.move.Promotion() != 0 ? 2 : 3;
    // The taken case is tested first, so a move for which both marks are set gets only the larger
    // factor: 16 or 4 instead of 6 or 2.
    if (pass.promotionPawn != kNoPromotionPawn) {
        if (record.m_bPromotionPawnTaken != 0)
            s *= nWhitePieces <= 1 ? 16 : 4;
        else if (record.m_bPromotionPawnStopped != 0)
            s *= nWhitePieces <= 1 ? 6 : 2;
    }
    const int escapes = record.m_ucRookEscapeReplies;
    if (escapes != 0)
        s = s >= escapes ? s - escapes : 0;
    // This raw score lasts only on the two early exits of ApplyAttackScore. Its other paths
    // rebuild pass.s from nMargin and the record's counts, so a change to s above reaches them
    // only through the margin.
    pass.s = s;
    pass.nMargin = s - record.m_ucPawnReplies;
    const int a = record.m_ucPromotionReplies, b = record.m_ucUnsafePromotionReplies;
    // The surplus a - b leaves the margin in full and comes back as pawn replies at a quarter,
    // rounded up. With a = 5 and b = 0 the margin falls by 5 and the pawn replies rise by (5 + 3)
    // / 4 = 2. The margin was computed first, so the raised count is not subtracted from it again.
    if (a != 0) {
        pass.nMargin += b - a;
        record.m_ucPawnReplies = static_cast<BYTE>(record.m_ucPawnReplies + (a - b + 3) / 4);
    }
    const bool bLoneRook = node.m_nWhitePawns == 0 && node.m_nWhiteRooks == 1 && nWhitePieces == 1;
    // Here the margin may not exceed the king replies. The excess moves to the pawn replies, whose
    // sum is capped at 3: margin 7, king replies 2 and pawn replies 1 give d = 5, margin 2 and
    // pawn replies min(6, 3) = 3.
    if (!HasAllHeuristics(node, SH_SWEEPINGWHITEROOK) && pass.nMargin > record.m_ucKingReplies &&
        record.m_bSafeLanding == 0 && !bLoneRook) {
        const int d = pass.nMargin - record.m_ucKingReplies;
        pass.nMargin = record.m_ucKingReplies;
        record.m_ucPawnReplies = static_cast<BYTE>(std::min(record.m_ucPawnReplies + d, 3));
    }
}

// One king reply to the edge is all Black has, and it leaves no flight.
bool IsBlackKingDrivenToCorner(const TChessboard& node, const TEvaluationPass& pass)
{
    const TWhiteMoveEvaluation& record = *pass.pRecord;
    // The counts are those ComposeRawScore has already adjusted, so that function must run first.
    // The null test has to stay ahead of the flight probe, which dereferences the after-position.
    return record.m_ucPawnReplies == 0 && record.m_ucKingEdgeLeaves == 1 && pass.nMargin == 1 &&
           BlackKingEdgeDistance(node) != 0 && record.m_pAfter != nullptr &&
           MaxBlackKingFlightsAfterReplies(*record.m_pAfter) == 0;
}

// Chooses between the two formulas of ApplyAttackScore. A checking capture, a tightly confined
// king or a king without flights is enough; otherwise material decides.
bool IsStrongAttack(const TWhiteMoveSortCall& call, const TEvaluationPass& pass)
{
    const TChessboard& node = call.node;
    if ((pass.pRecord->m_bCheck != 0 && pass.nCapturedClass > 0) || pass.nKingConfinement >= 8 ||
        pass.nBlackKingFlights == 0)
        return true;
    const int white = 3 * (node.m_nWhiteKnights + node.m_nWhiteBishops) + 9 * node.m_nWhiteQueens +
                      node.m_nWhitePawns + 5 * node.m_nWhiteRooks;
    const int black = 3 * (node.m_nBlackKnights + node.m_nBlackBishops) + 5 * node.m_nBlackRooks +
                      9 * node.m_nBlackQueens + node.m_nBlackPawns;
    // Minor pieces weigh 3 here. White queen, two rooks, bishop and knight make 25, so 25 + 1 >= 2
    // * 13 still holds against 13 black points and fails against 14.
    return white + 1 >= 2 * black && call.setUp.nWhitePieces >= 5;
}

// A queen walk along the file (or rank) next to the king's towards the king's
// rank (or file): does it reach a square next to the king or the square just past it?
bool DoesQueenWalkReachKing(const TChessboard& position, int queen, int king, bool bAlongFile)
{
    const int qLine = bAlongFile ? SquareFile(queen) : SquareRank(queen);
    const int kLine = bAlongFile ? SquareFile(king) : SquareRank(king);
    // Only the line directly beside the king's counts; a queen on the king's own line or two lines
    // away fails at once.
    if (std::abs(qLine - kLine) != 1)
        return false;
    const int qPos = bAlongFile ? SquareRank(queen) : SquareFile(queen);
    const int kPos = bAlongFile ? SquareRank(king) : SquareFile(king);
    const int t = Sign(kPos - qPos);
    // Beside the king already: the queen stands next to it.
    if (t == 0)
        return true;
    // With the king on the board edge there is no square past it, so the walk's end is clamped to
    // the king's own coordinate.
    const int lastPos = (kPos + t >= 0 && kPos + t < 8) ? kPos + t : kPos;
    const auto squareAt = [&](int pos) { return bAlongFile ? MakeSquare(qLine, pos) : MakeSquare(pos, qLine); };
    // Reaching is tested before occupancy, so a man standing on the goal square does not stop the
    // walk, while one on an earlier square does. A queen on e1 with the king on f6 needs e2, e3
    // and e4 empty and succeeds on e5.
    for (int pos = qPos + t; pos >= 0 && pos < 8; pos += t) {
        const int s = squareAt(pos);
        if (AreNeighbours(s, king) || pos == lastPos)
            return true;
        if (position.m_aBoard[s] != PIECE_EMPTY)
            break;
    }
    return false;
}

bool DoesAnyQueenWalkReachKing(const TChessboard& position, int queen, int king)
{
    return DoesQueenWalkReachKing(position, queen, king, true) || DoesQueenWalkReachKing(position, queen, king, false);
}

// A quiet queen move that gives up a walk to the king and pins
// nothing White can then win is worse than it looks.
void ApplyQuietQueenMoveRule(TWhiteMoveSortCall& call, TEvaluationPass& pass)
{
    TChessboard& node = call.node;
    const TWhiteMoveEvaluation& record = *pass.pRecord;
    if (PieceType(pass.movedPiece) != TYPE_QUEEN || pass.nCapturedClass != 0 || record.m_bCheck != 0 ||
        record.m_pAfter == nullptr)
        return;
    TChessboard& after = *record.m_pAfter;
    const int king = node.BlackKingSquare(), from = pass.move.from, to = pass.move.to;
    // An unguarded queen already beside the king had no walk worth keeping, so leaving that square
    // costs nothing. The next test likewise drops a queen Black could take where she stood.
    if (AreNeighbours(from, king) && !IsSquareAttackedByWhite(node, from))
        return;
    if (CanBlackTakeOnSquareOrEnPassant(node, from) || !DoesAnyQueenWalkReachKing(node, from, king))
        return;
    const BYTE pinned = after.FindBlackPiecePinnedBySlider(to);
    if (pinned == 0)
        return;
    // The walk counts as kept only if the queen also stands securely on her new square: Black
    // cannot take her there, and if she is next to the king a white man guards her.
    const bool bLooseNextToKing = AreNeighbours(to, king) && !IsSquareAttackedByWhite(after, to);
    if (!bLooseNextToKing && !CanBlackTakeOnSquareOrEnPassant(after, to) && DoesAnyQueenWalkReachKing(after, to, king))
        return;
    // The move is excused when the pinned man can be captured after it but could not be before:
    // the pin then wins something new.
    const bool f = CanWhiteCaptureOnSquare(after, SquareFile(pinned), SquareRank(pinned));
    const bool g = CanWhiteCaptureOnSquare(node, SquareFile(pinned), SquareRank(pinned));
    if (f && !g)
        return;
    // Truncation leaves scores 0 to 2 unchanged; 3 becomes 4 and 5 becomes 6.
    pass.s = 4 * pass.s / 3;
}

// The attack score: multiplied when no black man can move, left alone when the
// black king is driven into a corner, else made from the unblocking and pawn
// replies and the king's edge leaves (with the quiet-queen-move rule).
void ApplyAttackScore(TWhiteMoveSortCall& call, TEvaluationPass& pass)
{
    const TChessboard& node = call.node;
    const TWhiteMoveEvaluation& record = *pass.pRecord;
    pass.bBlackKingCorner = false;
    if (HasStatus(node, kStatusNoMobileBlackMen)) {
        pass.s *= 4;
        return;
    }
    if (IsBlackKingDrivenToCorner(node, pass)) {
        pass.bBlackKingCorner = true;
        return;
    }
    const int c = record.m_ucKingEdgeLeaves;
    // With d as defined below, both formulas agree while d is at most 4. Beyond that each further
    // reply costs 4 here but only 1 in the other. For unblocking replies 1, margin 9, pawn replies
    // 2 and c = 1 this gives 4 * 10 + 2 - 1 = 41, the other 9 + 3 + 2 + 12 = 26.
    if (IsStrongAttack(call, pass)) {
        pass.s = 4 * (record.m_ucUnblockingPawnReplies + pass.nMargin) + record.m_ucPawnReplies - c;
        return;
    }
    const int d = record.m_ucUnblockingPawnReplies + pass.nMargin - c;
    pass.s = d + 3 * c + record.m_ucPawnReplies + 3 * std::min(d, 4);
    ApplyQuietQueenMoveRule(call, pass);
}

void ApplyKingRouteRules(TWhiteMoveSortCall& call, TEvaluationPass& pass)
{
    TChessboard& node = call.node;
    const TWhiteMoveEvaluation& record = *pass.pRecord;
    if (!call.setUp.bKingRouteBit || record.m_pAfter == nullptr)
        return;
    TChessboard& after = *record.m_pAfter;
    const int to = pass.move.to;
    // The moved man itself gives check from directly below a black pawn and cannot be taken. The
    // rank limit also keeps to + 8 inside the board array.
    if (HasAllHeuristics(node, SH_DONTLETFIGUREUNBLOCK) && after.m_chBlackKingChecker == to && SquareRank(to) <= 5 &&
        IsBlackPiece(node.m_aBoard[to + 8]) && PieceType(node.m_aBoard[to + 8]) == TYPE_PAWN &&
        !CanBlackTakeOnSquareOrEnPassant(after, to) && IsNearUnblockListSquare(node, to + 8))
        pass.s = 3 * pass.s / 4;
    if (call.setUp.kingStep != kNoSetUpSquare)
        return;
    if (call.setUp.IsUnlockMove(pass.move))
        pass.s /= 2;
    // Both halvings can apply to one move, 12 becoming 6 and then 3. Clearing the margin also
    // makes ApplyCaptureRules skip its trapped-piece part, so the capture is not rewarded twice.
    if (pass.nCapturedClass > 0 && record.m_ucCaptureReplies == 0 &&
        GetWhiteKingStepTowardsBlackKing(after) != NO_SQUARE) {
        pass.s /= 2;
        pass.nMargin = 0;
    }
}

// Some move of the line from the root down to the node ended on the square.
bool DidLineMoveEndOn(const TChessboard& node, int square)
{
    // The walk ends at the position without a parent, whose own m_LastMove is not looked at.
    for (const TChessboard* p = &node; p != nullptr && p->m_pParent != nullptr; p = p->m_pParent)
        if (p->m_LastMove.to == square)
            return true;
    return false;
}

bool IsOnUnblockList(const TChessboard& node, int square)
{
    return std::find(std::begin(node.m_aBlockingFigureSquares), std::end(node.m_aBlockingFigureSquares), square) !=
           std::end(node.m_aBlockingFigureSquares);
}

// Taking a blocked black figure that could still move unblocks it.
void ApplyBlockedFigureCaptureRule(TWhiteMoveSortCall& call, TEvaluationPass& pass, bool bMobile)
{
    TChessboard& node = call.node;
    TWhiteMoveEvaluation& record = *pass.pRecord;
    const TSearchContext* context = node.m_pSearchContext;
    const int to = pass.move.to;
    if (record.m_ucFigureCaptures != 0 || !HasAllHeuristics(node, SH_DONTLETFIGUREUNBLOCK) || context == nullptr ||
        context->m_unblockState.UnblockDynamicActive() != 0 || !bMobile || IsBlackPieceTrapped(node, to) != 0)
        return;
    const TChessboard* root = node.GetSearchRoot();
    // Exempts a quiet-landing queen capture of a listed figure that has stood there since the
    // root. Comparing boards is not enough, since a like man could have arrived later;
    // DidLineMoveEndOn rules that out.
    if (PieceType(pass.movedPiece) == TYPE_QUEEN && record.m_pAfter != nullptr &&
        record.m_pAfter->m_chBlackKingChecker == NO_CHECKER && IsOnUnblockList(node, to) && root != nullptr &&
        root->m_aBoard[to] == node.m_aBoard[to] && !DidLineMoveEndOn(node, to) &&
        IsOnlyExtraBlackPieceRookNearKing(node))
        return;
    if (record.m_bCheck != 0) {
        pass.s = 1;
        return;
    }
    const bool bInCheck = IsWhiteInCheck(node);
    // From here the rule can only improve a score: anything at 2 or below stays as it is, whereas
    // the checking case above sets 1 whatever the score was.
    if (pass.s <= 2 || (!bInCheck && (record.m_ucPromotionReplies != 0 || record.m_bCheckReply != 0)))
        return;
    if (bInCheck) {
        pass.s = 2;
        return;
    }
    if (!HasSafeCheckingCapture(node, to))
        pass.s = 2;
    // The test above may have used the child slot: the after-position is made again.
    TChessboard* again = PrepareChildSlot(node);
    // Playing a copy keeps pass.move unchanged. The material-at-risk and promotion rules read
    // record.m_pAfter later, so it must again show the position after this move.
    TMove move = pass.move;
    if (MakeWhiteMove(*again, move))
        record.m_pAfter = again;
}

void ApplyCaptureRules(TWhiteMoveSortCall& call, TEvaluationPass& pass)
{
    TChessboard& node = call.node;
    const int cls = pass.nCapturedClass;
    if (cls == 0)
        return;
    const int to = pass.move.to, king = node.BlackKingSquare();
    // A pawn counts as mobile without being tested; only figures are asked whether they can move.
    const bool bMobile = PieceType(pass.capturedPiece) == TYPE_PAWN || CanBlackPieceMove(node, SquareFile(to), SquareRank(to));
    if (pass.nMargin > 0) {
        const BYTE r = IsBlackPieceTrapped(node, to);
        pass.trappedAnswer = r;
        if (r == 0) {
            // A mobile man is worth its class up to 3, an immobile one half of that: a rook takes
            // off 3 or 1, a queen also 3 or 1.
            pass.s = std::max(pass.s - (bMobile ? std::min(cls, 3) : std::min(cls, 3) / 2), 0);
            if (cls == 1)
                return;
            if (AreNeighbours(to, king) && CanBlackPieceMoveLegally(node, SquareFile(to), SquareRank(to)) &&
                CountBlackFiguresNearBlackKing(node) <= 1) {
                // The pawn case has returned, so cls is at least 2. A mobile rook taken at score
                // 14 gives 14 - 3 = 11, then 11 / 3 = 3, and a capturing pawn with a free path
                // ahead halves that to 1.
                pass.s /= cls;
                const TChessboard* after = pass.pRecord->m_pAfter;
                if (PieceType(pass.movedPiece) == TYPE_PAWN && SquareRank(to) >= 5 && after != nullptr &&
                    !IsPawnPathAttackedByBlack(*after, SquareFile(to), SquareRank(to)))
                    pass.s /= 2;
            }
            // The captured man was Black's last piece and no black pawn stands on squares 0 to 15,
            // so none is a single step from promoting.
            if (call.setUp.nBlackPieces == 1 && (pass.firstBlackPawn == NO_SQUARE || pass.firstBlackPawn >= 16))
                pass.s /= 4;
        } else if (r == 2) {
            pass.s += 1;
        }
    }
    if (cls >= 2)
        ApplyBlockedFigureCaptureRule(call, pass, bMobile);
}

// The king-step and key-square pawn rules, the white material the move puts at
// risk, the pressure rule for quiet moves and the recapture bonus.
void ApplyKingThreatAndPressureRules(TWhiteMoveSortCall& call, TEvaluationPass& pass)
{
    TChessboard& node = call.node;
    const TWhiteMoveEvaluation& record = *pass.pRecord;
    const TSearchContext* context = node.m_pSearchContext;
    const BYTE moved = PieceType(pass.movedPiece);
    if (call.setUp.bDlfuSwitchedOn && moved == TYPE_KING) {
        pass.s -= 1;
    } else if (moved == TYPE_PAWN && HasAllHeuristics(node, SH_KEYFIELD) && context != nullptr &&
               node.BlackKingSquare() == context->m_heuristicParams.KeyFieldSquare() &&
               SquareFile(pass.move.from) != SquareFile(pass.move.to)) {
        pass.s = std::max(pass.s - 6, 0);
    }
    if (record.m_bCaptureDefence != 0 && record.m_pAfter != nullptr &&
        (pass.s != 1 || (call.setUp.nWhitePieces <= 3 && pass.nCapturedClass <= 1))) {
        // Translates the material value at risk into the scale of nCapturedClass so the two can be
        // compared; the clamp below keeps the index inside the table.
        static constexpr int kRiskClass[10] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4};
        const int w = std::clamp<int>(GetWhiteMaterialAtRisk(*record.m_pAfter), 0, 9);
        const bool bPromotes = pass.move.Promotion() != 0;
        const int c = bPromotes ? 4 : ordering::ManClass(node, pass.movedPiece);
        // The penalty falls away when the capture is worth at least as much as the risk. A bishop
        // taking a pawn with w = 3 has class 1 against at least 2, so it pays 4 * max(3, 3) = 12.
        // A promotion is rated as a queen and pays at least 36, unless it captures a queen.
        if (pass.nCapturedClass < std::max(c, kRiskClass[w]) &&
            !(pass.bLoneDefence && IsEdgeSquareCoveredOnlyByKnight(*record.m_pAfter, pass.move.to)))
            pass.s += 4 * std::max(bPromotes ? 9 : pass.nMovedValue, w);
    }
    if (pass.nCapturedClass == 0 && record.m_shMinimum2 < pass.shPressure - 6)
        pass.s *= 2;
    // Lower being better, the 16 moves the candidate back in the list.
    if (pass.bRecapture && !IsXRayBackedByBlackSlider(node, pass.move, node.m_LastMove.to))
        pass.s += 16;
}

// A safe promotion that checks or threatens a check is better.
void ApplyPromotionRule(TEvaluationPass& pass)
{
    const BYTE type = pass.move.Promotion();
    TChessboard* after = pass.pRecord->m_pAfter;
    if (type == 0 || after == nullptr)
        return;
    const int to = pass.move.to;
    const bool bQueen = type == TYPE_QUEEN;
    // A promoted man that can be taken, or that neither checks nor has a checking move next, earns
    // no reduction; an underpromotion then falls one point behind the queen.
    if (CanBlackTakeOnSquareOrEnPassant(*after, to) ||
        (after->m_chBlackKingChecker == NO_CHECKER && !HasWhitePieceCheckingMove(*after, to))) {
        if (!bQueen)
            pass.s += 1;
        return;
    }
    // From a score of 12 a rook gets 9, a queen 4 and a minor piece 10. The extra point below 8
    // keeps underpromotions behind the queen where truncation would level them: from 2 the queen
    // gets 0, the others 2.
    if (type == TYPE_ROOK)
        pass.s = 3 * pass.s / 4;
    else if (bQueen)
        pass.s /= 3;
    else
        pass.s = 7 * pass.s / 8;
    if (pass.s < 8 && !bQueen)
        pass.s += 1;
}

// The figure rules: the key figure's pin, king steps back beside the last
// move, one-colour play and the indirect checks of the marked moves.
void ApplyFigureRules(TWhiteMoveSortCall& call, TEvaluationPass& pass)
{
    const TChessboard& node = call.node;
    const TWhiteMoveEvaluation& record = *pass.pRecord;
    const int from = pass.move.from, to = pass.move.to, king = node.BlackKingSquare();
    // Applies when the pinned key figure itself leaves its square. If it was attacked there,
    // moving without allowing a capture earns 4; if it was not, moving costs 4, or 22 when Black
    // can capture in reply.
    if (call.setUp.keyFigurePin == from) {
        if (call.setUp.bKeyFigurePinAttacked) {
            if (record.m_ucCaptureReplies == 0)
                pass.s = std::max(pass.s - 4, 0);
        } else {
            pass.s += record.m_ucCaptureReplies != 0 ? 22 : 4;
        }
    }
    const BYTE moved = PieceType(pass.movedPiece);
    const TChessboard* parent = node.m_pParent;
    if (moved == TYPE_KING) {
        // The node's last move is Black's, so the parent's is White's previous one: the same king
        // just came to this square. A distance of exactly 1 excludes a return to the very square
        // it left, and the score does not drop below 1.
        if (pass.s > 1 && parent != nullptr && parent->m_pParent != nullptr && parent->m_LastMove.to == from &&
            KingDistance(to, parent->m_LastMove.from) == 1)
            pass.s = std::max(pass.s - 1, 1);
    } else if (OneColourMode(node) != 0 && pass.nCapturedClass == 0) {
        pass.s += 10;
    }
    // The mark the defence marks have just written is on the list's move, not on the copy taken before them.
    if ((call.moves[pass.index].flags & kMoveMarkedByEvaluation) == 0 || record.m_bIndirectCheck == 0)
        return;
    const bool bCaptures = pass.nCapturedClass > 0;
    if (moved == TYPE_KNIGHT) {
        const int d = KingDistance(to, king);
        // Distances 4 and 5 from the king add 1, distances 6 and 7 add 2.
        if (d > 3)
            pass.s += (d - 2) / 2;
    } else if (moved == TYPE_BISHOP && parent != nullptr && parent->m_chBlackKingChecker == from) {
        const TMove& previous = parent->m_LastMove;
        const TChessboard* before = parent->m_pParent;
        // White's previous move counts as quiet if its target was empty before it was played, or
        // if there is no such move or earlier position to ask.
        const bool bQuietPrevious = previous.IsNull() || before == nullptr || before->m_aBoard[previous.to] == PIECE_EMPTY;
        const int parentKing = parent->BlackKingSquare();
        if (bQuietPrevious && ((parentKing >= 0 && AreOnDiagonal(to, parentKing)) || bCaptures)) {
            pass.s -= (KingDistance(to, king) > 2 || bCaptures) ? 2 : 1;
            pass.s = std::max(pass.s, 0);
        }
    }
}

} // namespace

// The order matters. The raw score fixes the margin and pawn replies that the attack score uses,
// the king-route rules may clear the margin before the capture rules test it, and the capture
// rules may remake the after-position that the later rules read. pass.pRecord must be set.
void ComposeEvaluationBaseScore(TWhiteMoveSortCall& call, TEvaluationPass& pass)
{
    ComposeRawScore(call, pass);
    ApplyAttackScore(call, pass);
    ApplyKingRouteRules(call, pass);
    // While White is in check, a checker marked uncapturable adds half the score plus 1, so 8
    // becomes 13 and even 0 becomes 1.
    if (pass.pRecord->m_bUncapturableChecker != 0 && IsWhiteInCheck(call.node))
        pass.s += pass.s / 2 + 1;
    ApplyCaptureRules(call, pass);
    ApplyKingThreatAndPressureRules(call, pass);
    ApplyPromotionRule(pass);
    ApplyFigureRules(call, pass);
    // The rules calculate in int; only the final result is narrowed to the 16 bits the score is
    // kept in.
    pass.s = static_cast<std::int16_t>(pass.s);
}
