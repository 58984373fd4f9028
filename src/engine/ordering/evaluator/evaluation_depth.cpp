// How deep the per-move evaluator tests Black's replies, and the facts about
// the evaluated position and the move that the choice and the loop read.
#include <algorithm>

#include "board/capture_safety.h"
#include "board/locked_positions.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/special_heuristics.h"
#include "engine/ordering/evaluator/white_move_evaluator.h"
#include "engine/search/search_context.h"
#include "board/boxed_white_pieces.h"
#include "engine/heuristics/king_zone/evaluation_counts.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/ordering/evaluator/evaluator_predicates.h"
#include "engine/search/nodes/white_child_predicates.h"

namespace {

// The ply limits are inclusive lower bounds on two different counters: the two root limits are
// compared with the plies at the start of the search, the other three with the plies left in P.
constexpr int kFarFromTheEndPlies = 62;
constexpr int kFirstMovesCrowdedOfficers = 11;
constexpr int kFirstMovesCrowdedPlies = 13;
constexpr int kDeepRootStartPlies = 21;
constexpr int kDeepRootMaxReplies = 10;
constexpr int kRookPairRootStartPlies = 23;
constexpr int kFreeCapturePlies = 13;

bool IsFigureType(BYTE man)
{
    const BYTE type = PieceType(man);
    return type == TYPE_BISHOP || type == TYPE_ROOK || type == TYPE_QUEEN || type == TYPE_KNIGHT;
}

// A black man other than the king attacks the square with `emptied` read as empty.
bool IsAttackedByBlackManWithSquareEmptied(TChessboard& p, int square, int emptied)
{
    const BYTE man = p.m_aBoard[emptied];
    p.m_aBoard[emptied] = PIECE_EMPTY;
    const bool bAttacked = p.IsSquareAttackedByBlackExceptKing(SquareFile(square), SquareRank(square));
    // The board is edited in place, so the man must go back before every return; only the square's
    // byte changes, not the piece counts or king fields.
    p.m_aBoard[emptied] = man;
    return bAttacked;
}

// Rule 1: the pawn's push to the eighth rank will give check along an open line.
bool IsPromotionWithCheck(TWhiteMoveEvaluatorCall& call)
{
    TChessboard& A = *call.A;
    const int to = call.record.m_move.to;
    const int front = to + 8;
    // The tests run left to right, so `front` is read only once a pawn is known to stand on `to`;
    // a pawn on 52, for example, has front square 60.
    if (to < 48 || A.m_aBoard[to] != WHITE_PAWN || A.m_aBoard[front] != PIECE_EMPTY)
        return false;
    const int king = A.BlackKingSquare();
    if (king < 0 || CanBlackTakeOnSquareAtOnce(A, to) || IsAttackedByBlackManWithSquareEmptied(A, front, to))
        return false;
    // The attack test above leaves the king out, so a king beside the front square is handled
    // here: White must cover that square without counting the pawn, which will have left `to`.
    if (KingDistance(king, front) == 1 &&
        !A.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(front), SquareRank(front), to))
        return false;
    // The pawn's own square is passed along because the push vacates it: with the king on 36 and
    // the front square 60, the pawn on 52 stands between them.
    return IsLineClear(A, front, king, to);
}

// Rule 3: a figure that the immobility search had found walled in is taken
// near the black king while White has few officers, and stays taken.
bool TakesRecordedImmobileFigure(TWhiteMoveEvaluatorCall& call)
{
    const TChessboard& P = call.P;
    const int to = call.record.m_move.to;
    const BYTE taken = P.m_aBoard[to];
    // The taken man is read from P, since in A the capturing man already stands on that square;
    // the retake below is asked of A.
    if (!IsBlackPiece(taken) || !IsFigureType(taken) || KingsDistance(P) != 2 || WhiteOfficers(P) > 2)
        return false;
    if (P.m_pSearchContext == nullptr || P.m_pSearchContext->m_immobilityState.ImmobileFigureCount() == 0)
        return false;
    return IsListedFigureRecordedImmobile(P, to) && !CanBlackTakeOnSquareAtOnce(*call.A, to);
}

bool IsCrowdedForFirstMoves(const TWhiteMoveEvaluatorCall& call)
{
    return call.member.bFirstMoves && AllOfficers(call.P) >= kFirstMovesCrowdedOfficers &&
           call.P.m_shPliesLeft >= kFirstMovesCrowdedPlies;
}

// The first test wins when both fit. With 23 plies at the start, no check and 10 replies the deep
// root depth is returned; with 11 replies the rook pair test decides between 7 and 3.
WORD ChooseRootDepth(const TWhiteMoveEvaluatorCall& call)
{
    const TChessboard& P = call.P;
    if (P.m_shPliesAtStart >= kDeepRootStartPlies && call.A->m_chBlackKingChecker == NO_CHECKER &&
        call.nReplies <= kDeepRootMaxReplies)
        return kEvaluationDepthDeepRoot;
    if (P.m_shPliesAtStart >= kRookPairRootStartPlies && KingsDistance(P) == 2 && P.m_nWhiteQueens == 0 &&
        P.m_nBlackQueens == 0 && P.m_nWhiteRooks >= 2 && CountWhiteMajorsOnBlackKingLines(P) >= 2)
        return 7;
    return 3;
}

// Rules 1 to 7: the first that applies.
WORD ChooseBaseDepth(TWhiteMoveEvaluatorCall& call)
{
    const TChessboard& P = call.P;
    const TChessboard& A = *call.A;
    const BYTE taken = P.m_aBoard[call.record.m_move.to];
    // Stays one ply short of what A has left, up to 7: 5 plies left give 4, 20 give 7.
    const WORD shortOfTheEnd = static_cast<WORD>(std::min(7, A.m_shPliesLeft - 1));
    if (IsPromotionWithCheck(call))
        return shortOfTheEnd;
    if (A.m_nWhiteQueens >= 4 && (taken == BLACK_ROOK || taken == BLACK_QUEEN))
        return shortOfTheEnd;
    if (TakesRecordedImmobileFigure(call))
        return 7;
    // Comes after the three rules above, so a shallow call can still get their longer depths.
    if (call.bShallow)
        return call.bPromotion ? 3 : 1;
    if (P.m_shPliesLeft >= kFarFromTheEndPlies || IsCrowdedForFirstMoves(call))
        return call.bCaptureBefore ? 7 : 5;
    if (P.IsRoot())
        return ChooseRootDepth(call);
    return 3;
}

} // namespace

// Fills the flags that ChooseBaseDepth reads through bCaptureBefore, so it has to run before the
// depth is chosen.
void ComputeEvaluatedPositionFlags(TWhiteMoveEvaluatorCall& call)
{
    TChessboard& P = call.P;
    const TChessboard* parent = P.m_pParent;
    const TMove& last = P.m_LastMove;
    // The parent's board still shows what stood on the target square before the last move; an en
    // passant capture finds it empty and does not count.
    call.bCaptureBefore = parent != nullptr && !last.IsNull() && parent->m_aBoard[last.to] != PIECE_EMPTY;
    call.bSweepingRook = (P.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) != 0;
    const int officers = WhiteOfficers(P);
    call.bFewOfficers = officers <= 2;
    // With exactly three officers, one immobile piece or the blocked pawn is enough: 3 - 1 - 0 = 2
    // sets the flag, while 3 - 0 - 0 leaves it false.
    if (officers == 3)
        call.bFewOfficers =
            3 - CountImmobileWhitePieces(P) - (IsProtectedBlackPawnBlockedOnSecondRank(P) ? 1 : 0) <= 2;
}

// shuffle1 keeps the ply count itself, shuffle2 only 0 or 1; the parent is consulted only when A
// shows no repetition, so at most one of them is nonzero.
void ComputeShuffleIndicators(TWhiteMoveEvaluatorCall& call)
{
    call.shuffle1 = GetTempoRepetitionPlies(*call.A);
    call.shuffle2 = 0;
    if (call.shuffle1 == 0 && call.P.m_pParent != nullptr)
        call.shuffle2 = GetTempoRepetitionPlies(*call.P.m_pParent) != 0 ? 1 : 0;
}

WORD ChooseEvaluationDepth(TWhiteMoveEvaluatorCall& call)
{
    const TChessboard& P = call.P;
    const TMove& move = call.record.m_move;
    WORD depth = ChooseBaseDepth(call);
    // A man taken for nothing is worth a longer look.
    const bool bCapture = !move.IsNull() && P.m_aBoard[move.to] != PIECE_EMPTY;
    if (bCapture && depth < 5 && !call.A->IsSquareAttackedByBlack(SquareFile(move.to), SquareRank(move.to))) {
        if (P.m_shPliesLeft >= kFreeCapturePlies)
            depth += 2;
        // Applies two plies below the start, and only if the depth is still under 5. With 15 plies
        // at the start and 13 left, a base of 3 becomes 5 and stops there, while a shallow 1 goes
        // to 3 and then 5.
        if (depth < 5 && P.m_shPliesLeft + 2 == P.m_shPliesAtStart)
            depth += 2;
    }
    // Runs last so that it also cuts back the capture extension and the long base depths; a depth
    // of 3 or less passes unchanged.
    if (depth > 3 && (P.m_dwSpecialHeuristics & SH_ONECOLORPLAYPOSSIBLE) != 0 && OneColourMode(P) != 0)
        depth = 3;
    return depth;
}
