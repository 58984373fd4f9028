// What the per-move evaluator works out once every black reply has been
// tried: what a single refutation costs White and opens for Black, whether a
// pair of refutations stands up to a deeper look, and whether Black's only
// defences are pawns that can never promote. Every trial position is played
// on the child slot of the position after the move.
#include <algorithm>

#include "board/attacks.h"
#include "board/locked_positions.h"
#include "board/man_kinds.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/evaluator/white_move_evaluator.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/capture_safety.h"
#include "engine/heuristics/mate_patterns/mate_by_checks.h"
#include "engine/search/forced_mate_hook.h"
#include "engine/heuristics/predicates/black_confinement.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/ordering/evaluator/evaluator_predicates.h"
#include "engine/ordering/evaluator/last_move_order_class.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/node_hooks.h"
#include "engine/search/search_results.h"
#include "engine/search/problem_records.h"
#include "engine/search/node_services.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"

using enum TSearchResult;

namespace {

constexpr BYTE kMadeCutOff = 255;    // the make-move judged that White can no longer mate
constexpr int kCrowdedBoard = 12;    // men on the board, kings included, for the pair's second look
constexpr int kFewWhiteOfficers = 2;
constexpr WORD kLongLinePlies = 30;  // from here the forced-mate search gets the longer budget
constexpr WORD kShortBudget = 6;
constexpr WORD kLongBudget = 8;
constexpr WORD kShortBudgetMatePlies = 11;
constexpr WORD kLongBudgetMatePlies = 15;

const TMove& Refutation(const TWhiteMoveEvaluatorCall& call, int k) { return call.replies[call.refutationIndex[k]]; }

void LowerReplyCount(BYTE& count)
{
    if (count > 0)
        --count;
}

// --- one refutation ---

// The refutation takes a white piece: White loses material unless the king,
// taking on the edge, leaves a man of its own hanging, or a promoted pawn is
// retaken at once.
void NoteLoneRefutationCapture(TWhiteMoveEvaluatorCall& call, const TMove& refutation)
{
    TChessboard& A = *call.A;
    if (refutation.IsNull() || !IsWhitePiece(A.m_aBoard[refutation.to]) || PieceType(A.m_aBoard[refutation.to]) == TYPE_PAWN)
        return;
    const int file = SquareFile(refutation.to), rank = SquareRank(refutation.to);
    if (A.m_LastMove.Promotion() == 0 || !CanWhitePawnCaptureOnSquare(*call.record.m_pAfter, file, rank)) {
        const bool bKingTakes = call.P.m_aBoard[refutation.from] == BLACK_KING;
        if (!IsEdgeSquare(refutation.to) || !bKingTakes || GetBlackLossAfterKingStepToEdge(A, file, rank) == 0)
            call.record.m_bCaptureDefence = 1;
    }
    call.bMoverKept = false;
}

// The prepared positions are the shared reply boards of the first-move preparation.
bool IsPreparedPosition(const TChessboard& position)
{
    const TChessProblem* problem = position.m_pProblem;
    if (problem == nullptr)
        return false;
    TSquares64 squares;
    std::copy(std::begin(position.m_aBoard), std::end(position.m_aBoard), squares.begin());
    return problem->Run().m_sharedReplyBoards.Contains(squares);
}

bool HasPreparedPositions(const TChessboard& position)
{
    const TChessProblem* problem = position.m_pProblem;
    return problem != nullptr && !problem->Run().m_sharedReplyBoards.IsEmpty();
}

// Two plies below the root the first-move preparation may have seen the position after the refutation.
void CheckPreparedPosition(TWhiteMoveEvaluatorCall& call, const TMove& refutation)
{
    if (call.P.m_shPliesLeft + 2 != call.P.m_shPliesAtStart || !HasPreparedPositions(call.P))
        return;
    TChessboard* child = nullptr;
    const TBlackMoveMade played = PlayBlackMoveOnChildSlot(*call.A, refutation, child);
    if (SettleOwedBlackMoveCuts(*child, played) == 1 && IsPreparedPosition(*child))
        call.N = kEvaluationPreparedPosition;
}

BYTE DoesLoneRefutationUnblock(TWhiteMoveEvaluatorCall& call, const TMove& refutation)
{
    const TMove& move = call.record.m_move;
    if (call.P.m_aBoard[move.to] != PIECE_EMPTY && move.from != move.to)
        return 0;
    TChessboard* child = nullptr;
    const TBlackMoveMade played = PlayBlackMoveOnChildSlot(*call.A, refutation, child);
    const BYTE made = SettleOwedBlackMoveCuts(*child, played);
    if (made == kMadeCutOff)
        return 1;
    if (made == BLACK_MOVE_REFUSED)
        return 0;
    return DoesVacatedSquareLetBlackPawnUnblock(*child) ? 1 : 0;
}

// --- two refutations ---

bool IsPairWorthSecondLook(const TWhiteMoveEvaluatorCall& call)
{
    const TChessboard& P = call.P;
    if ((P.m_wPositionBits & kMarkMarkedLine) == 0 || HasStatus(P, kStatusNoPromotablePawn) || (CountNonKingMen(P) + 2) < kCrowdedBoard)
        return false;
    const TChessboard& A = *call.A;
    const int king = A.BlackKingSquare();
    if (king < 0)
        return false;
    int guards = 0;
    AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        guards += IsBlackPiece(A.m_aBoard[MakeSquare(f, r)]) ? 1 : 0;
        return false;
    });
    return guards >= 2;
}

// The refutation is no refutation after all: the counts it raised come down again.
void WithdrawRefutation(TWhiteMoveEvaluatorCall& call, const TMove& refutation, const TMove& other)
{
    TWhiteMoveEvaluation& record = call.record;
    --call.N;
    if (call.N == 1 && IsSameMove(record.m_recordedReply, refutation))
        record.m_recordedReply = other;
    LowerReplyCount(record.m_ucFigureCaptures);
    const BYTE mover = call.A->m_aBoard[refutation.from];
    if (IsBlackPawnByte(mover)) {
        LowerReplyCount(record.m_ucPawnReplies);
        if ((call.P.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) != 0 &&
            DoesUnpinnedListedFigureAttackSquare(call.P, refutation.from))
            LowerReplyCount(record.m_ucUnblockingPawnReplies);
    } else if (mover == BLACK_KING) {
        LowerReplyCount(record.m_ucKingReplies);
        if (IsEdgeSquare(refutation.to) && !IsCornerSquare(refutation.from))
            LowerReplyCount(record.m_ucKingEdgeLeaves);
    }
}

// A capture of a white piece that a deeper forced-mate search answers is withdrawn.
void RecheckFigureCapture(TWhiteMoveEvaluatorCall& call, const TMove& refutation, const TMove& other)
{
    TChessboard* child = nullptr;
    const TBlackMoveMade played = PlayBlackMoveOnChildSlot(*call.A, refutation, child);
    if (SettleOwedBlackMoveCuts(*child, played) != 1)
        return;
    const bool bShortLine = call.P.m_shPliesLeft < kLongLinePlies;
    if (services::NodeServices().findMateFFMForHeuristics(*child, bShortLine ? kShortBudget : kLongBudget, ffm::THeuristicForcedMate::MoveEvaluation) != SEARCH_MATE)
        return;
    if (call.P.IsRoot() && call.P.m_pProblem != nullptr)
        AddKnownMatePosition(*call.P.m_pProblem, child->m_aBoard, bShortLine ? kShortBudgetMatePlies : kLongBudgetMatePlies);
    WithdrawRefutation(call, refutation, other);
}

// Two king steps from one square: after the one that walls in fewer black
// pieces, can White mate by checks with the other step's square barred?
void TestKingPairByChecks(TWhiteMoveEvaluatorCall& call, const TMove& t0, const TMove& t1)
{
    TChessboard& A = *call.A;
    if (t0.from != t1.from || t0.from != A.BlackKingSquare() ||
        (call.P.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) != 0)
        return;
    const BYTE c0 = FindImmobileBlackPiecesAfterBlackMove(A, t0);
    const BYTE c1 = FindImmobileBlackPiecesAfterBlackMove(A, t1);
    if (c0 == 0 && c1 == 0)
        return;
    const bool bFirst = c0 <= c1;
    TChessboard* child = nullptr;
    const TBlackMoveMade played = PlayBlackMoveOnChildSlot(A, bFirst ? t0 : t1, child);
    if (SettleOwedBlackMoveCuts(*child, played) != 1)
        return;
    if (CanWhiteMateByChecks(*child, bFirst ? t1.to : t0.to))
        call.record.m_bLoneDefence = 1;
}

// --- the blocked-pawn analysis ---

// Black's legal replies: a pawn move next to the king that escapes the mate in
// one ends the walk; any other man that is free to move is noted.
bool HasOnlyHopelessPawnDefences(TWhiteMoveEvaluatorCall& call)
{
    TChessboard& A = *call.A;
    TMove replies[kMaxMoves + 1];
    const BYTE listed = static_cast<BYTE>(std::min(call.nReplies, 255));
    std::copy(call.replies, call.replies + listed, replies);
    const BYTE count = A.FilterLegalBlackMoves(replies, listed);
    const int king = A.BlackKingSquare();
    bool bFreeMan = false;
    for (BYTE i = 0; i < count; ++i) {
        const TMove& reply = replies[i];
        const BYTE man = A.m_aBoard[reply.from];
        if (IsBlackPawnByte(man)) {
            if (king < 0 || (KingDistance(reply.from, king) != 1 && KingDistance(reply.to, king) != 1))
                continue;
            TChessboard* child = nullptr;
            const TBlackMoveMade played = PlayBlackMoveOnChildSlot(A, reply, child);
            const BYTE made = SettleOwedBlackMoveCuts(*child, played);
            if (made == kMadeCutOff || (made != BLACK_MOVE_REFUSED && !IsMateInOne(*child)))
                return false;
        } else if (!bFreeMan) {
            bFreeMan = man == BLACK_KING || !IsBlackFigureStillBlocked(A, reply.from, 1, 1);
        }
    }
    return bFreeMan;
}

void AnalyseBlockedPawnDefence(TWhiteMoveEvaluatorCall& call)
{
    TChessboard& A = *call.A;
    TWhiteMoveEvaluation& record = call.record;
    if (call.depth != kEvaluationDepthDeepRoot || record.m_bCaptureDefence != 0 || A.m_chBlackKingChecker != NO_CHECKER)
        return;
    const TMove& move = record.m_move;
    if (CanBlackCaptureOnSquareWithoutMateInOne(A, SquareFile(move.to), SquareRank(move.to)) || IsMateInOneAfterBlackPass(A))
        return;
    if (!HasOnlyHopelessPawnDefences(call))
        return;
    record.m_bZugzwangCandidate = 1;
    // The pawns standing behind the blocked ones are blocked with them; each
    // square is listed once, as the reply loop lists them (a pawn behind that
    // was listed for a reply of its own is not listed twice).
    for (int i = 0; i < call.blockedPawns.Count(); ++i) {
        const int above = call.blockedPawns[i] + 8;
        if (above < 64 && IsBlackPawnByte(A.m_aBoard[above]))
            call.blockedPawns.AddUnique(static_cast<BYTE>(above));
    }
    record.m_aZugzwangSquares = call.blockedPawns;
}

} // namespace

void AnalyseSingleWhiteMoveRefutation(TWhiteMoveEvaluatorCall& call)
{
    const TMove refutation = Refutation(call, 0);
    NoteLoneRefutationCapture(call, refutation);
    CheckPreparedPosition(call, refutation);
    call.record.m_bLoneReply = DoesLoneRefutationUnblock(call, refutation);
}

bool AnalyseTwoWhiteMoveRefutations(TWhiteMoveEvaluatorCall& call)
{
    if (call.bShallow != 0 && call.member.reEvaluate != nullptr) {
        ClearWhiteMoveEvaluationFindings(call.record);
        call.N = call.member.reEvaluate(call.P, call.record, 0, call.bCountPinned, 0, call.bCheckReply);
        return true;
    }
    if (!IsPairWorthSecondLook(call))
        return false;
    const TMove t0 = Refutation(call, 0);
    const TMove t1 = Refutation(call, 1);
    const TChessboard& A = *call.A;
    const bool b0 = IsWhiteOfficer(A.m_aBoard[t0.to]);
    const bool b1 = IsWhiteOfficer(A.m_aBoard[t1.to]);
    if (!b0 && !b1) {
        TestKingPairByChecks(call, t0, t1);
        return false;
    }
    const int freeOfficers = WhiteOfficers(call.P) - CountWhitePiecesLockedByBlockedPawns(call.P) -
                             (IsProtectedBlackPawnBlockedOnSecondRank(call.P) ? 1 : 0);
    if (freeOfficers > kFewWhiteOfficers)
        return false;
    if (b0)
        RecheckFigureCapture(call, t0, t1);
    if (b1)
        RecheckFigureCapture(call, t1, t0);
    return false;
}

std::int16_t FinishWhiteMoveEvaluation(TWhiteMoveEvaluatorCall& call)
{
    TWhiteMoveEvaluation& record = call.record;
    if (record.m_bCaptureDefence == 1 && call.bMoverKept && GetWhiteQueenOrRookEnPriseValue(*call.A) <= 1)
        record.m_bCaptureDefence = 0;
    if (call.bNoRefutation)
        return 0;
    AnalyseBlockedPawnDefence(call);
    return call.N;
}

void ClearWhiteMoveEvaluationFindings(TWhiteMoveEvaluation& record)
{
    // A fresh record with what the caller handed in: both lowest pressures unset
    // again. The caller's inputs (the discovery byte, the watched pawn square, the
    // node pressure and the uncapturable-check flag) are kept, not zeroed: the
    // re-evaluation reads them, and a zeroed watched square (255 for none) would
    // turn into a1 and watch a pawn that is not there.
    TWhiteMoveEvaluation fresh(record.m_move, record.m_bKingDiscovery, record.m_byPromotionPawn, record.m_shNodePressure);
    fresh.m_bNodeUncapturableCheck = record.m_bNodeUncapturableCheck;
    record = std::move(fresh);
}
