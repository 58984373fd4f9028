// The last rule groups of the Sea snake candidates: the king's field set is
// brought up to date in the problem's cache and looked up, then the king's
// walking steps, the advancing pawns' moves and the moves the earlier rules
// set aside are ordered by the Sea snake scorers.
#include "board/attack_scan.h"
#include "board/attacks.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/king_march/king_square_verifiers.h"
#include "engine/heuristics/sea_snake/candidate_call.h"
#include "engine/heuristics/sea_snake/king_walk_move_collectors.h"
#include "engine/heuristics/sea_snake/pendulum_capture_checks.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/heuristics/sea_snake/sea_snake_scoring.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

namespace {

// Up to this many plies left, LookUpFieldSet returns its forcing moves without scoring them, and
// WalkTheKing skips the moves that keep the target squares covered.
constexpr int kScoredPlies = 13;
constexpr int kLastRank = 7;
constexpr int kSeventhRank = 6;
constexpr int kFirstRankEnd = 6; // a1 .. g1

bool HasWhiteKingChecker(const TChessboard& b) { return b.m_chWhiteKingChecker != NO_CHECKER; }

// A reorder or stop of the problem's solve addressed to this thread.
bool IsReorderOrStopFor(const TChessboard& b)
{
    if (b.m_pProblem == nullptr)
        return false;
    const TSchedulerState& state = b.m_pProblem->Run().m_schedulerState;
    // The comparison also accepts every state ranked above SCHEDULER_REORDER. A board without a
    // search context has no branch of its own and is asked about as kAllBranches.
    return state.State() >= SCHEDULER_REORDER &&
           state.Addresses(b.m_pSearchContext != nullptr ? b.m_pSearchContext->m_placement.BranchId() : kAllBranches);
}

// The mark is cleared before the parameters are recomputed, so the new values cannot be based on
// the old relaxation.
void ClearEdgeRelaxation(TChessboard& b)
{
    if (!HasMark(b, kMarkStrictEdgeRelaxed))
        return;
    ClearMark(b, kMarkStrictEdgeRelaxed);
    b.m_dwHeurParams = ComputeHeurParams(b);
}

// --- field-set refresh ---

// The man that made White's previous move, followed back to its square at
// the start, stands on a square of the problem's white-man target map.
bool IsPreviousMoverTargetMan(const TSeaSnakeCandidateCall& call)
{
    const TChessProblem* problem = call.board.m_pProblem;
    if (problem == nullptr || problem->SeaSnakeTargetSets().empty() || call.P == nullptr || call.G == nullptr)
        return false;
    // When the problem lists first moves, the trace stops before the move played from the root, so
    // that move is not followed back.
    const bool bGrandparentsOnly = !problem->SeaSnakeFirstMoves().empty();
    int followed = call.P->m_LastMove.to;
    // From P, not the current position: a black move that took the man on its square would be followed instead.
    for (const TChessboard* p = call.P; p != nullptr && p->m_pParent != nullptr; p = p->m_pParent) {
        if (bGrandparentsOnly && p->m_pParent->m_pParent == nullptr)
            break;
        // Walking backwards, a move that ended on the followed square replaces it by its origin. A
        // man that went from 4 to 12 and then to 20 is followed as 20, 12, 4.
        if (p->m_LastMove.to == followed)
            followed = p->m_LastMove.from;
    }
    return problem->SeaSnakeTargetSets().count(static_cast<BYTE>(followed)) != 0;
}

// The order of the tests matters because some of them also clear the edge relaxation. That happens
// if G carries the deviation status, whether or not a black pawn has just moved; the remaining
// reasons for a refresh leave the mark alone.
bool NeedsFieldSetRefresh(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    const TChessboard* P = call.P;
    const TChessboard* G = call.G;
    // A missing G counts as having the heuristic on, so it does not force a refresh by itself.
    const bool gSeaSnake = G == nullptr || (G->m_dwSpecialHeuristics & SH_SEASNAKE) != 0;
    const bool gDeviation = G != nullptr && HasStatus(*G, kStatusSeaSnakeDeviation);
    const BYTE to = b.m_LastMove.to;
    // A black pawn's move changes the squares it attacks and thus the king's field. Moves onto the
    // two pendulum squares are excepted here, and LookUpFieldSet handles them with the set found
    // for call.G.
    if (LastMovePutBlackPawn(b) && to != call.snake.m_ucPendulumSquare2 && to != call.snake.m_ucPendulumSquare1) {
        if (gDeviation)
            ClearEdgeRelaxation(b);
        return true;
    }
    if (gDeviation) {
        ClearEdgeRelaxation(b);
        return true;
    }
    if (!gSeaSnake)
        return true;
    if (P == nullptr || G == nullptr)
        return false;
    const BYTE previous = P->m_LastMove.to;
    // Once arrivals are recorded, a man on G's board at the square where P's last move ended means
    // that this move was a capture.
    if (HasStatus(b, kStatusSeaSnakeArrivalsRecorded) && G->m_aBoard[previous] != PIECE_EMPTY)
        return true;
    // A pawn move or the capture of a black pawn changes the pawn structure, which does not come
    // back as a piece's position may.
    if (P->m_aBoard[previous] == WHITE_PAWN || IsBlackPawnByte(G->m_aBoard[previous]))
        return true;
    return IsPreviousMoverTargetMan(call);
}

// The set is stored in the cache of the problem's run. A board without a problem has no such
// cache, and the call then does nothing.
void RefreshFieldSet(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    if (b.m_pProblem != nullptr)
        BuildAndStoreKingFieldSet(b.m_pProblem->Run().m_kingFieldCache, b, call.snake.m_ucPendulumSquare2,
                                  call.snake.m_ucPendulumSquare1);
}

// --- field-set look-up ---

bool DidBlackTakeWhiteFigure(const TSeaSnakeCandidateCall& call)
{
    // The arrival square is read on call.P's board, because on the current board the captured man
    // has already been replaced.
    return call.P != nullptr && IsWhiteOfficer(call.P->m_aBoard[call.board.m_LastMove.to]);
}

// The arrival square must have been occupied before the move, so an en passant capture does not
// count here.
bool DidBlackCapture(const TSeaSnakeCandidateCall& call)
{
    return call.P != nullptr && call.P->m_aBoard[call.board.m_LastMove.to] != PIECE_EMPTY;
}

// Each side's last two moves undo each other.
bool DoLastMovesUndoEachOther(const TSeaSnakeCandidateCall& call)
{
    const TMove& black = call.board.m_LastMove;
    if (call.P == nullptr || call.G == nullptr || call.H == nullptr)
        return false;
    const TMove& white = call.P->m_LastMove;
    const TMove& blackBefore = call.G->m_LastMove;
    const TMove& whiteBefore = call.H->m_LastMove;
    // Black going from 56 to 57 and back while White goes from 6 to 7 and back fits this pattern.
    // Promotions are excluded because a promoted man cannot turn back into a pawn.
    return blackBefore.from == black.to && blackBefore.to == black.from && whiteBefore.from == white.to &&
           whiteBefore.to == white.from && !IsPromotionMove(blackBefore) && !IsPromotionMove(whiteBefore);
}

// After a black check that a promotion capture made possible.
bool IsCheckAfterPromotionCapture(const TSeaSnakeCandidateCall& call)
{
    const TSearchContext& X = call.context;
    if (X.m_seaSnakeState.SeaSnakePromotionAllowance() == 0)
        return false;
    if (IsPromotionCaptureAt(call.P))
        return true;
    const signed char R = X.m_seaSnakeState.SeaSnakeRookTargetSquare();
    // call.P is followed without a test; LookUpFieldSet has already ruled out null before it calls
    // this method. R is compared with 0 first because it indexes the board.
    return R >= 0 && call.P->m_LastMove.to == R && call.board.m_aBoard[R] == X.m_seaSnakeState.SeaSnakeRookTargetPiece() &&
           call.G != nullptr && IsPromotionCaptureAt(call.H);
}

enum class TLookup { Walk, Fallback, Answered };

// The field set the walk runs with; Answered when the parent's field set
// settled the node.
TLookup LookUpFieldSet(TSeaSnakeCandidateCall& call, TSeaSnakeCandidates& answer)
{
    TChessboard& b = call.board;
    const TSeaSnakeDescriptor& d = call.snake;
    // A set is created if a white officer was taken, or if the moves repeat while the promotion
    // allowance is above zero. In other cases the cache is just searched, so call.fieldSet may
    // stay null.
    const bool bGetOrCreate =
        DidBlackTakeWhiteFigure(call) || (call.context.m_seaSnakeState.SeaSnakePromotionAllowance() > 0 && DoLastMovesUndoEachOther(call));
    call.fieldSet = bGetOrCreate ? call.GetOrCreateFieldSet(b) : call.FindFieldSet(b);
    // The root walks even without a set; WalkTheKing then builds local weights.
    if (call.fieldSet != nullptr || b.IsRoot())
        return TLookup::Walk;
    const BYTE to = b.m_LastMove.to;
    const bool pawnOntoField = LastMovePutBlackPawn(b) && (to == d.m_ucPendulumSquare2 || to == d.m_ucPendulumSquare1);
    const bool kingHeldField = b.WhiteKingSquare() == d.m_ucPendulumSquare1 && LastMovePutBlackPawn(b) &&
                               call.P != nullptr && call.P->m_LastMove.to == d.m_ucPendulumSquare1;
    // A black pawn landing on a pendulum square, or moving right after the white king stepped onto
    // square 1, lets the node reuse the set found for call.G.
    if (pawnOntoField || kingHeldField) {
        if (call.G == nullptr || (pawnOntoField && call.P == nullptr))
            return TLookup::Walk;
        call.fieldSet = call.FindFieldSet(*call.G);
        if (call.fieldSet != nullptr)
            return TLookup::Walk;
    }
    // Past this point the white king is in check and call.P is not null, which the code below
    // depends on.
    if (!HasWhiteKingChecker(b) || call.P == nullptr)
        return TLookup::Fallback;
    if (IsCheckAfterPromotionCapture(call) && !DidBlackCapture(call) && IsMateForcedAfterBlackCheck(b))
        return TLookup::Walk;
    const TKingFieldSetRef parentSet = call.FindFieldSet(*call.P);
    const int king = b.WhiteKingSquare();
    // The parent's set helps only if the king stands on a square it gives weight to; otherwise the
    // fallback takes over.
    if (parentSet == nullptr || king < 0 || parentSet->weights[king] == 0)
        return TLookup::Fallback;
    // NeedsFieldSetRefresh reads this status through call.G, so the set is rebuilt further down
    // the line.
    if (DidBlackCapture(call))
        SetStatus(b, kStatusSeaSnakeDeviation);
    TMove forcing[kMaxMoves];
    call.AppendAll(forcing, CollectWhiteMovesForcingQuickMate(b, forcing));
    if (b.m_shPliesLeft <= kScoredPlies) {
        answer = call.Written();
        return TLookup::Answered;
    }
    // WalkTheKing stores its target under plies left / 2. With 15 plies left this reads entry 7 +
    // 1 = 8, the one written at 17 plies.
    BYTE t = call.context.m_seaSnakeState.SeaSnakeApproachTargets()[b.m_shPliesLeft / 2 + 1];
    // A target the king already stands on gives him nowhere to go, so the approach square replaces
    // it.
    if (king == t)
        t = d.m_ucApproachSquare;
    const BYTE n = ScoreSeaSnakeWhiteMoves(b, static_cast<BYTE>(call.cursor), call.moves, t, d.m_ucApproachSquare,
                                           NO_SQUARE, parentSet->weights, call.S, 0);
    answer = {n, 0};
    return TLookup::Answered;
}

// --- the walk ---

void AppendAdvancingPawnMoves(TSeaSnakeCandidateCall& call)
{
    const TChessboard& b = call.board;
    for (const BYTE listed : call.context.m_seaSnakeState.SeaSnakeAdvancingPawns()) {
        int sq = listed;
        // The pawn is searched for up the file from its listed square: for 12 with the pawn now on
        // 28, the loop tests 12, 20 and 28. If no white pawn is met, the square runs past 63 and
        // nothing is added.
        while (sq < 64 && b.m_aBoard[sq] != WHITE_PAWN)
            sq += 8;
        if (sq < 64)
            call.AppendWhitePieceMoves(sq);
    }
}

// Replaces the list by the first saved moves and the saved captures.
TSeaSnakeCandidates ReplaceBySaved(TSeaSnakeCandidateCall& call, const TMove* first, int n)
{
    TMove kept[kMaxMoves];
    std::copy(first, first + n, kept);
    // Resetting the cursor discards the king and pawn moves that the walk has gathered so far.
    call.cursor = 0;
    call.AppendAll(kept, n);
    call.AppendAll(call.savedCaptures);
    return call.Written();
}

bool IsPushShortcutOpen(const TSeaSnakeCandidateCall& call, BYTE plan)
{
    const TChessboard& b = call.board;
    const TSeaSnakeDescriptor& d = call.snake;
    const int king = b.WhiteKingSquare();
    // Without a plan, the shortcut needs the king on the approach square and S on pendulum square
    // 2 next to him. The bound on S comes before the distance is computed.
    const bool applies = plan != 0 || (king == d.m_ucApproachSquare && call.S == d.m_ucPendulumSquare2 && call.S < 64 &&
                                       KingDistance(king, call.S) <= 1);
    return applies && call.savedPushes.count > 0 && !HasWhiteKingChecker(b) && call.fieldSet != nullptr &&
           call.fieldSet->weights[king] != 0 && (call.S >= 64 || !CanPendulumManCheckWhiteKing(b, call.S));
}

bool IsRecordedMenShortcutOpen(const TSeaSnakeCandidateCall& call)
{
    const TChessboard& b = call.board;
    const BYTE A = call.snake.m_ucApproachSquare;
    const int king = b.WhiteKingSquare();
    if (!HasStatus(b, kStatusSeaSnakeArrivalsRecorded) || HasWhiteKingChecker(b) || A >= 64)
        return false;
    // The king has reached the approach square, has no route length for his square, or stands
    // beside the approach square while Black attacks it: in these cases walking on brings nothing,
    // and the recorded men may be captured instead.
    return king == A || (call.fieldSet != nullptr && call.fieldSet->routeLengths[king] == kKingFieldUnset) ||
           (KingDistance(king, A) == 1 && b.IsSquareAttackedByBlack(SquareFile(A), SquareRank(A)));
}

// The coordinate range of the box spanned by a and b on one axis.
std::pair<int, int> BoxRange(int a, int b)
{
    // Equal coordinates would give a box one line wide, so it is widened to both neighbours, or to
    // one at the edge: 4 and 4 give 3 to 5, 0 and 0 give 0 to 1.
    if (a != b)
        return {std::min(a, b), std::max(a, b)};
    if (a == 0)
        return {0, 1};
    if (a == 7)
        return {6, 7};
    return {a - 1, a + 1};
}

BYTE ChooseApproachTarget(const TSeaSnakeCandidateCall& call, BYTE plan)
{
    const TSeaSnakeDescriptor& d = call.snake;
    const BYTE A = d.m_ucApproachSquare;
    if (plan == 0)
        return A;
    const BYTE start = d.m_ucTurnBackSquare != NO_SQUARE ? d.m_ucTurnBackSquare : A;
    const int king = call.board.WhiteKingSquare();
    if (start >= 64 || A >= 64 || KingDistance(start, A) < 2 || KingDistance(king, A) != 1 || call.fieldSet == nullptr)
        return start;
    // King and approach square touch, so any other square of the box touches both and serves as a
    // waiting square. With the king on 28 and A on 36 the box spans files 3 to 5 and ranks 3 to 4,
    // and the scan tries 27 first.
    const auto [f0, f9] = BoxRange(SquareFile(king), SquareFile(A));
    const auto [r0, r9] = BoxRange(SquareRank(king), SquareRank(A));
    for (int f = f0; f <= f9; ++f)
        for (int r = r0; r <= r9; ++r) {
            const int sq = MakeSquare(f, r);
            if (sq != king && sq != A && call.fieldSet->weights[sq] > 0)
                return static_cast<BYTE>(sq);
        }
    return start;
}

// The second target keeps the king swinging: from pendulum square 1 back to the approach square,
// and from there to square 1 while square 2 is empty. Elsewhere the planned route step is used.
BYTE ChooseSecondTarget(const TSeaSnakeCandidateCall& call, BYTE routeStep)
{
    const TSeaSnakeDescriptor& d = call.snake;
    const int king = call.board.WhiteKingSquare();
    if (king == d.m_ucPendulumSquare1)
        return d.m_ucApproachSquare;
    if (king == d.m_ucApproachSquare && d.m_ucPendulumSquare2 < 64 &&
        call.board.m_aBoard[d.m_ucPendulumSquare2] == PIECE_EMPTY)
        return d.m_ucPendulumSquare1;
    return routeStep;
}

// The pushed pawn can run to the last rank before the plies run out.
bool CanPushedPawnRun(const TChessboard& b, const TMove& push)
{
    const int f = SquareFile(push.to), r = SquareRank(push.to);
    // For a push landing on rank 4 the bound is 7 - 4 = 3: with 5 plies left (5 + 1) / 2 = 3
    // passes, with 4 plies left the division gives 2 and fails.
    if ((b.m_shPliesLeft + 1) / 2 < kLastRank - r)
        return false;
    const int bk = b.BlackKingSquare();
    for (int rr = r; rr <= kLastRank; ++rr) {
        const int sq = MakeSquare(f, rr);
        BYTE found[2];
        if (b.m_aBoard[sq] != PIECE_EMPTY || b.FindUnpinnedBlackAttackerExceptKing(f, rr, found))
            return false;
        // The attack test above leaves out the black king, so he is handled here: a square next to
        // him needs a white attacker to keep him from taking the pawn.
        if (bk >= 0 && KingDistance(sq, bk) == 1 && !b.FindWhiteAttackerMarkPinned(f, rr, found))
            return false;
    }
    return true;
}

bool IsPushAgainstBlackPawn(const TChessboard& b, const TMove& push)
{
    const int f = SquareFile(push.to);
    for (int r = SquareRank(push.to) + 1; r <= kSeventhRank; ++r) {
        const BYTE man = b.m_aBoard[MakeSquare(f, r)];
        // The first man met on the file decides; a white man or a black officer gives false even
        // if a black pawn stands behind it.
        if (man != PIECE_EMPTY)
            return IsBlackPawnByte(man);
    }
    return false;
}

void AppendSavedPushes(TSeaSnakeCandidateCall& call, BYTE bPush)
{
    for (const TMove& push : call.savedPushes)
        if (bPush || IsPushAgainstBlackPawn(call.board, push) || CanPushedPawnRun(call.board, push))
            call.Append(push);
}

bool IsAlreadyListed(const TSeaSnakeCandidateCall& call, const TMove& move)
{
    for (int i = 0; i < call.cursor; ++i)
        if (IsSameMove(call.moves[i], move))
            return true;
    return false;
}

void AppendRookMoves(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    const TSearchContext& X = call.context;
    if (X.m_seaSnakeState.SeaSnakePromotionAllowance() == 0 || HasWhiteKingChecker(b))
        return;
    const int rook = FindFirstSquareOf(b, WHITE_ROOK);
    if (rook < 0)
        return;
    if (rook <= kFirstRankEnd)
        call.cursor = AddRookMovesThreateningMateInOne(b, rook, static_cast<BYTE>(call.cursor), call.moves);
    const signed char R = X.m_seaSnakeState.SeaSnakeRookTargetSquare();
    // The direct move to R is added if the rook can get there in one step along a clear line
    // without leaving a pin; a black man on R may be captured.
    if (R < 0 || X.m_seaSnakeState.SeaSnakeRookTargetPiece() != WHITE_ROOK || rook == R || IsWhitePiece(b.m_aBoard[R]) ||
        !AreOnFileOrRank(rook, R) || !IsPathClear(b.m_aBoard, rook, R) || attackscan::IsPinnedOffLine<true>(b, rook, R))
        return;
    const TMove toTarget{static_cast<BYTE>(rook), static_cast<BYTE>(R), 0, 0};
    if (!IsAlreadyListed(call, toTarget))
        call.Append(toTarget);
}

void BuildLocalWeights(TChessboard& b, const TSeaSnakeDescriptor& d, signed char (&weights)[64])
{
    for (int f = 0; f < 8; ++f)
        for (int r = 0; r < 8; ++r) {
            // The costlier square test runs just for squares Black does not attack, and each
            // square starts with an empty work list.
            TSquareList24 list;
            weights[MakeSquare(f, r)] =
                !b.IsSquareAttackedByBlack(f, r) && TestWhiteKingSquareStage3(b, f, r, d, list, nullptr) != 0 ? 1 : 0;
        }
}

TSeaSnakeCandidates WalkTheKing(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    const TSeaSnakeDescriptor& d = call.snake;
    const int king = b.WhiteKingSquare();
    call.AppendWhitePieceMoves(king);
    AppendAdvancingPawnMoves(call);
    BYTE plan = 0, bPush = 0, routeStep = NO_SQUARE;
    // With arrivals recorded and a field set at hand, the first step comes from the set and plan
    // stays 0. Otherwise the planner fills plan, bPush and routeStep together.
    if (HasStatus(b, kStatusSeaSnakeArrivalsRecorded) && call.fieldSet != nullptr)
        routeStep = static_cast<BYTE>(call.fieldSet->firstSteps[king]);
    else
        plan = PlanSeaSnakeKingRoute(b, call.fieldSet.get(), call.S, bPush, &routeStep);
    // A stop or reorder may have arrived during planning, so the node returns without moves before
    // any target is stored in the search context.
    if (IsReorderOrStopFor(b))
        return {0, 0};
    if (IsPushShortcutOpen(call, plan))
        return ReplaceBySaved(call, call.savedPushes.moves, std::min(call.savedPushes.count, kSavedPawnPushes));
    if (IsRecordedMenShortcutOpen(call)) {
        const BYTE pendulum = FindPendulumManSquare(b, d);
        // A pendulum man next to the king keeps the node in the normal walk.
        if (pendulum < 64 && KingDistance(pendulum, king) >= 2) {
            TMove recorded[kMaxMoves];
            const BYTE n = CollectRecordedMenMoves(b, recorded);
            if (n > 0) {
                // The deviation status makes NeedsFieldSetRefresh rebuild the set once this board
                // is reached as call.G.
                SetStatus(b, kStatusSeaSnakeDeviation);
                return ReplaceBySaved(call, recorded, n);
            }
        }
    }
    const BYTE T = ChooseApproachTarget(call, plan);
    // The target must be stored before the answer goes out, because LookUpFieldSet reads it at a
    // later node through its plies-left index.
    call.context.m_seaSnakeState.SetSeaSnakeApproachTarget(b.m_shPliesLeft / 2, T);
    const BYTE E = ChooseSecondTarget(call, routeStep);
    // At the root there is no last move to inspect, so that test comes first.
    if (!b.IsRoot() && LastMovePutBlackPawn(b))
        call.cursor = AddCheckingPawnCapturesWithReturn(b, static_cast<BYTE>(call.cursor), call.moves);
    if (b.m_pProblem != nullptr && !b.m_pProblem->SeaSnakeTargetSets().empty() && b.m_shPliesLeft > kScoredPlies)
        call.cursor = AddMovesKeepingTargetSquaresCovered(b, static_cast<BYTE>(call.cursor), call.moves);
    call.AppendAll(call.savedCaptures);
    call.AppendAll(call.figureCaptures);
    if (call.routeMove)
        call.Append(*call.routeMove);
    AppendSavedPushes(call, bPush);
    AppendRookMoves(call);
    signed char local[64];
    const signed char* weights = call.fieldSet != nullptr ? call.fieldSet->weights : local;
    // local stays uninitialised when a field set exists, and weights then points to the set
    // instead.
    if (call.fieldSet == nullptr)
        BuildLocalWeights(b, d, local);
    // Both scorers take the same arguments, so the choice depends on pendulum square 1 alone. The
    // scorer's return value is the number of moves the answer offers.
    const auto score = IsPendulumField1SafeWithoutPendulumMan(b) ? ScoreSeaSnakeWhiteMoves : ScoreSeaSnakeWhiteMovesSimple;
    const BYTE n = score(b, static_cast<BYTE>(call.cursor), call.moves, T, d.m_ucApproachSquare, E, weights, call.S, plan);
    return {n, 0};
}

} // namespace

TSeaSnakeCandidates RunSeaSnakeKingWalk(TSeaSnakeCandidateCall& call)
{
    // The refresh has to come before the look-up, or the look-up could miss the set or find an
    // outdated one. The root has no last move that could have changed the field.
    if (!call.board.IsRoot() && NeedsFieldSetRefresh(call))
        RefreshFieldSet(call);
    TSeaSnakeCandidates answer;
    switch (LookUpFieldSet(call, answer)) {
    case TLookup::Answered:
        return answer;
    case TLookup::Fallback:
        return RunSeaSnakeFallback(call);
    case TLookup::Walk:
        break;
    }
    return WalkTheKing(call);
}
