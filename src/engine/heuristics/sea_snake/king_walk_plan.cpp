// The Sea snake king-square test, the route plan and the short searches of
// the king walk.
#include "engine/heuristics/sea_snake/king_walk_plan.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/capture_safety.h"
#include "board/move_list.h"
#include "board/pawn_mobility.h"
#include "board/sea_snake_records.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/short_mates/forcing_move_checks.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/routes/king_routes.h"
#include "engine/heuristics/king_march/king_square_tables.h"
#include "engine/heuristics/king_march/king_square_setup.h"
#include "engine/heuristics/king_march/king_square_verifiers.h"
#include "engine/heuristics/sea_snake/kept_replies.h"
#include "engine/heuristics/sea_snake/sea_snake_sub_searches.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/search/short_mates/forcing_mate_moves.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/ordering/shared/ordering_moves.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/nodes/white_move_walk.h"

using enum TSearchResult;

namespace {

// --- PlanSeaSnakeKingRoute ---

struct TPlanInput {
    int king, approach, field1;
    // q is the 0 or 1 that PendulumParity returns and p is the low byte of the plies left, so both
    // can be added without going negative.
    int q, p;
};

// Fallback when no route length is known: the plain king distance stands in for the steps. With q
// 1, distance 3 and p 8 the sum is 12, which gives 0; one ply fewer gives 1.
int ParityPlan(const TPlanInput& in) { return (in.q + KingDistance(in.king, in.approach) + in.p) % 2; }

// Gives 1 when the pendulum man counts as being on the first pendulum square, otherwise 0. With
// the list in use and a valid square, an even distance counts as being there, so distances 0 and 2
// give 1 and distance 1 gives 0. Otherwise the board itself decides.
int PendulumParity(const TChessboard& board, const TSeaSnakeDescriptor& d, BYTE pendulum)
{
    const int field1 = d.m_ucPendulumSquare1;
    if (board.m_pSearchContext->m_seaSnakeState.SeaSnakeUseList() && pendulum < 64)
        return KingDistance(field1, pendulum) % 2 == 0 ? 1 : 0;
    return IsBlackPiece(board.m_aBoard[field1]) ? 1 : 0;
}

bool HasWhitePawnOn(const TChessboard& board, const BYTE* squares, int count)
{
    // Entries of 64 and above, such as NO_SQUARE, are skipped before the board is indexed.
    return std::any_of(squares, squares + count, [&](BYTE s) { return s < 64 && board.m_aBoard[s] == WHITE_PAWN; });
}

// The white king's route to the approach square over the field set; its
// length in squares (kNoKingRoute none, kKingRouteInterrupted not known).
BYTE RouteOverFieldSet(TChessboard& board, const TKingFieldSet& set, int from, int to, BYTE (&route)[kMaxKingRoute])
{
    BYTE usable[64];
    MakeKingRouteTable(set.weights, usable);
    return FindWhiteKingRoute(board, SquareFile(from), SquareRank(from), SquareFile(to), SquareRank(to), usable, route,
                              &set.perSquareLists);
}

// True when the route touches or passes next to one of the pawns. A length of 0 gives false, which
// the planner relies on when it has no route.
bool IsRouteNearPawns(const BYTE* route, int length, const TSquareList24& pawns)
{
    for (int i = 0; i < length; ++i)
        for (const BYTE pawn : pawns)
            if (KingDistance(route[i], pawn) <= 1)
                return true;
    return false;
}

// The king's first step towards the first listed pawn, when that route has
// more than one square.
void StepTowardsPawn(TChessboard& board, const TKingFieldSet& set, int king, const TSquareList24& pawns, BYTE* routeStep)
{
    if (routeStep == nullptr || pawns.Count() == 0)
        return;
    BYTE usable[64];
    MakeKingRouteTable(set.weights, usable);
    BYTE route[kMaxKingRoute];
    const BYTE length = FindKingRoute(board, SquareFile(king), SquareRank(king), SquareFile(pawns[0]),
                                      SquareRank(pawns[0]), usable, route, 0, &set.perSquareLists, kNoKingRoute);
    // The length counts the king's own square, so route[1] is the first real step. In the other
    // cases the caller's step stays untouched.
    if (IsKingRouteLength(length) && length > 1)
        *routeStep = route[1];
}

// The walk over the field set (its per-square lists and route lengths
// included) from the king's square, j = 1, 2, ... steps below
// min(p / 2 + 1, 32) with p the low byte of the plies left; its first step,
// or the route's second square when a walk of the same steps that may not
// come back to the king's square ends two squares or more away.
BYTE WalkStepOverFieldSet(TChessboard& board, const TKingFieldSet& set, int king, int approach, const BYTE* route,
                          int length)
{
    constexpr int kMaxWalkSteps = 32;
    const TKingWalkTable walk = MakeKingWalkTable(set);
    // Ten plies left give a limit of 6, so walks of 1 to 5 steps are tried. With 0 or 1 ply left
    // the loop never runs and the result is NO_SQUARE.
    const int limit = std::min((board.m_shPliesLeft & 0xFF) / 2 + 1, kMaxWalkSteps);
    const TSquareList65 none;
    BYTE first = NO_SQUARE, found = NO_SQUARE;
    int steps = 1;
    for (; steps < limit; ++steps) {
        // Lengths are tried in ascending order, so the walk accepted is the shortest one the
        // search finds, and first belongs to that walk.
        found = SearchKingWalk(board, static_cast<WORD>(steps), king, walk, none, approach, &first);
        if (found != NO_SQUARE)
            break;
    }
    if (found == NO_SQUARE)
        return NO_SQUARE;
    // Only a disagreement between the walk's first step and the route's needs the second search.
    if (length > 1 && first != route[1]) {
        TSquareList65 visited;
        visited.AddUnique(static_cast<BYTE>(king));
        // The same number of steps is used so that the two end squares can be compared. The null
        // pointer keeps the first step found above from being overwritten.
        const BYTE again = SearchKingWalk(board, static_cast<WORD>(steps), king, walk, visited, approach, nullptr);
        if (again != NO_SQUARE && KingDistance(again, found) >= 2)
            first = route[1];
    }
    return first;
}

// A stop or a reorder of the solve addressed to this branch or to all.
bool IsStopOrReorderFor(const TChessboard& board)
{
    const TChessProblem* problem = board.m_pProblem;
    if (problem == nullptr)
        return false;
    const TSchedulerState& state = problem->Run().m_schedulerState;
    const TSearchContext* ctx = board.m_pSearchContext;
    // A board without a search context has no branch of its own, so it is tested with
    // kAllBranches.
    return state.State() >= SCHEDULER_REORDER && state.Addresses(ctx != nullptr ? ctx->m_placement.BranchId() : kAllBranches);
}

// --- SearchMateWithRepetitionCheck ---

bool IsStoredMate(TChessboard& board)
{
    const TSearchContext& X = *board.m_pSearchContext;
    const bool bNested = X.m_quickerMateState.QuickerMateExtraGainInForce();
    // The probe is skipped at the root, in solves of 9 plies or fewer, and with 2 plies or fewer
    // left unless a quicker-mate extra gain is in force.
    if (board.m_shPliesAtStart <= 9 || board.m_pParent == nullptr || (board.m_shPliesLeft <= 2 && !bNested))
        return false;
    return shortmates::ProbeAtDeepLevel(board, board.m_shPliesLeft, 0xFFFF) == SEARCH_MATE;
}

// The depth of the second level after the white move: longer after taking a
// promoted man that Black cannot take back, shorter when the moved man can
// be taken.
int SecondLevelDepth(const TChessboard& board, TChessboard& afterWhite, const TMove& move)
{
    int bonus = 0;
    const TMove& last = board.m_LastMove;
    if (last.Promotion() != 0 && board.m_shPliesLeft > 7 && move.to == last.to)
        bonus = CanBlackTakeOnSquareAtOnce(afterWhite, move.to) ? 0 : 10;
    const int m = bonus - 4 * (IsLastMovedPieceCapturable(afterWhite) ? 1 : 0);
    // An ordinary move gets 7 and one whose man can be taken gets 3. Taking the promoted man
    // without being retaken gives 10 + 7 = 17.
    return m < -4 ? 3 : m + 7;
}

// Follows the tracked black man over one white move and one reply. It is lost when White takes it,
// and 64 or more means that nobody is tracked.
int FollowTrackedMan(int tracked, const TMove& white, const TMove& reply)
{
    if (tracked >= 64 || white.to == tracked)
        return NO_SQUARE;
    return reply.from == tracked ? reply.to : tracked;
}

// Every kept black reply to the white move is met.
bool DoesWhiteMoveWin(TChessboard& afterWhite, const TMove& move, int depth, int tracked, int partner)
{
    const auto met = [&](TChessboard& after, const TMove& reply) {
        // Of the depths handed in, only the short one of 3 goes without this doubt test.
        if (depth > 6 && verdict::RaisesDoubt(IsMateDoubtful(after)))
            return false;
        const int next = FollowTrackedMan(tracked, move, reply);
        // The tracked man reaching the partner square counts as met without further search. The
        // range test on partner is needed because a lost man and an unset partner may both be
        // NO_SQUARE and would otherwise compare equal. The depth drops by 2 for the white move and
        // the reply, so 7 becomes 5.
        return (partner < 64 && next == partner) || SearchMateWithRepetitionCheckLevel2(after, depth - 2, next, partner);
    };
    return AnswerKeptReplies<ordering::Verify>(afterWhite, met) == TKeptRepliesAnswer::AllMet;
}

} // namespace

// Tells whether the white king could stand on the square with Black to move. The cheap tests of
// the occupant and of black attacks come first, and the verifier, which also receives work, runs
// only when they pass.
bool TestWhiteKingSquareForSeaSnake(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                    TSquareList24& work)
{
    if (!OnBoard(file, rank) || board.m_pSearchContext == nullptr)
        return false;
    TChessboard* position = &board;
    // The square is judged with Black to move, so a White-to-move board is passed first; if no
    // pass can be made the answer is false.
    if (board.IsWhiteToMove()) {
        position = PassWhiteTurn(board);
        if (position == nullptr)
            return false;
    }
    const int q = MakeSquare(file, rank);
    const BYTE man = position->m_aBoard[q];
    const bool bPendulumOnField1 = q == descriptor.m_ucPendulumSquare1 && man == descriptor.m_ucPendulumPiece;
    // Besides an empty square, the king's own square, a black pawn or the pendulum man on its
    // first square is allowed, since the king could be there already or arrive by taking.
    if (man != PIECE_EMPTY && man != WHITE_KING && !IsBlackPawnByte(man) && !bPendulumOnField1)
        return false;
    const int king = position->WhiteKingSquare();
    bool bAttacked = false;
    if (king >= 0) {
        // The king is lifted so that it does not shield squares behind it. With a black rook on a1
        // and the king on d1, e1 would otherwise look unattacked. The guard's scope ends before
        // the verifier runs, so that one sees the king back on the board.
        const TPieceLiftGuard lifted(*position, king);
        bAttacked = position->IsSquareAttackedByBlack(file, rank);
    } else {
        bAttacked = position->IsSquareAttackedByBlack(file, rank);
    }
    return !bAttacked && VerifyWhiteKingSquareForSeaSnake(*position, file, rank, descriptor, work);
}

// Chooses between plan 0 and plan 1 by parity, then by open pawns and detour squares on the route.
// push is written only once a field set is present and the early exits are passed, and routeStep
// may be null and is not set on every path, so callers must initialise both.
BYTE PlanSeaSnakeKingRoute(TChessboard& board, const TKingFieldSet* fieldSet, BYTE pendulum, BYTE& push,
                           BYTE* routeStep)
{
    const TSearchContext& X = *board.m_pSearchContext;
    const TSeaSnakeDescriptor& d = X.m_seaSnakeState.SeaSnake();
    const int king = board.WhiteKingSquare();
    if (king < 0 || d.m_ucApproachSquare >= 64 || d.m_ucPendulumSquare1 >= 64)
        return 0;
    const TPlanInput in{king, d.m_ucApproachSquare, d.m_ucPendulumSquare1, PendulumParity(board, d, pendulum),
                        board.m_shPliesLeft & 0xFF};
    // The king has arrived and the pendulum parity fits, so the next step is onto the first
    // pendulum square.
    if (in.q == 1 && king == in.approach) {
        if (routeStep != nullptr)
            *routeStep = d.m_ucPendulumSquare1;
        return 0;
    }
    if (fieldSet == nullptr)
        return static_cast<BYTE>(ParityPlan(in));

    // The open black pawns near the watch squares.
    const TSquareList65& watch = X.m_seaSnakeState.SeaSnakeWatchSquares();
    TSquareList24 pawns;
    // c says whether open black pawns were found; it can overrule a fitting parity further down.
    const bool c = CollectOpenBlackPawnsNearSquares(board, watch.Count(), watch.begin(), fieldSet->weights, pawns);
    push = HasWhitePawnOn(board, watch.begin(), watch.Count()) ? 1 : 0;

    // The route as the field set knows it, or found now.
    int h = fieldSet->routeLengths[king];
    int s = fieldSet->firstSteps[king];
    // The stored set is shared and constant, so a route found here serves this call only and is
    // not written back.
    if (h == kKingFieldUnset || s == kKingFieldUnset) {
        BYTE route[kMaxKingRoute];
        const BYTE length = RouteOverFieldSet(board, *fieldSet, king, in.approach, route);
        h = IsKingRouteLength(length) ? length : -1;
        if (h >= 1) {
            s = h == 1 ? in.approach : route[1];
            // A known route replaces the answer taken from the watch squares: now a white pawn on
            // the route itself counts.
            push = HasWhitePawnOn(board, route, h) ? 1 : 0;
        }
        // Without a route the plain distance has to decide, and push keeps its value from the
        // watch squares.
        if (h == -1 || s == kKingFieldUnset)
            return static_cast<BYTE>(ParityPlan(in));
    }
    // h counts both ends, so h - 1 is the number of steps. With q 1, h 4 and p 8 the sum is 12,
    // even, and plan 0 follows unless open pawns forbid it; the figure check lifts that ban.
    if ((in.q + (h - 1) + in.p) % 2 == 0 && (!c || X.m_seaSnakeState.SeaSnakeFigureCheck())) {
        if (routeStep != nullptr)
            *routeStep = static_cast<BYTE>(s);
        return 0;
    }

    BYTE route[kMaxKingRoute];
    // The field set holds only the length and first step, while the tests below need each square
    // of the route.
    const BYTE length = RouteOverFieldSet(board, *fieldSet, king, in.approach, route);
    // A stopped search may have left the route unfinished, so nothing is concluded from it.
    if (IsStopOrReorderFor(board))
        return 0;
    const int n = IsKingRouteLength(length) ? length : -1;
    bool bClean = n >= 0;
    // Weight 2 marks a detour square. The loop starts at 1 because the king's present square does
    // not matter.
    for (int i = 1; bClean && i < h && i < n; ++i)
        bClean = fieldSet->weights[route[i]] != 2;
    // With no route the length passed is 0, so open pawns then also send the king towards the
    // first of them.
    if (c && !IsRouteNearPawns(route, std::max(n, 0), pawns)) {
        StepTowardsPawn(board, *fieldSet, king, pawns, routeStep);
        return 1;
    }
    if (!bClean) {
        if (routeStep != nullptr)
            *routeStep = n >= 2 ? route[1] : n == 1 ? static_cast<BYTE>(in.approach) : NO_SQUARE;
        return 0;
    }
    // Parity does not fit but the route is free of detours, so a walk is sought instead. The step
    // may come back as NO_SQUARE when none is found, and the plan is still 1.
    const BYTE step = WalkStepOverFieldSet(board, *fieldSet, king, in.approach, route, n);
    if (routeStep != nullptr)
        *routeStep = step;
    return 1;
}

// Counts the black pawns on squares 8 to 15 that can advance or capture, each at most once however
// many moves it has.
BYTE CountBlackPawnsNotBlockedOnSecondRank(const TChessboard& board)
{
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPawnByte(board.m_aBoard[s]))
            continue;
        // Squares are scanned in ascending order, so the first pawn beyond 15 ends the search.
        if (s > 15)
            break;
        if (s < 8)
            continue;
        // A marked pawn may not advance, so only its captures keep it free.
        const bool bFree = board.m_aBoard[s - 8] == PIECE_EMPTY && board.m_aBoard[s] == BLACK_PAWN;
        // A pawn on 12 captures on 3 and 5. The file tests stop wrapping at the edge: from 8 the
        // left capture would index -1, and from 15 the right one would land on 8.
        const bool bLeft = SquareFile(s) > 0 && IsWhitePiece(board.m_aBoard[s - 9]);
        const bool bRight = SquareFile(s) < 7 && IsWhitePiece(board.m_aBoard[s - 7]);
        count += bFree || bLeft || bRight;
    }
    return static_cast<BYTE>(count);
}

bool CanWhiteKingReachSeventhByMatingStep(TChessboard& board)
{
    const int king = board.WhiteKingSquare();
    if (king < 0)
        return false;
    const DWORD savedMask = board.m_dwSpecialHeuristics;
    // The mate test must run without the Sea snake heuristic. The mask belongs to the board, so it
    // has to be restored on every way out after this point.
    board.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_SEASNAKE);
    TMove moves[kMaxMovesPerMan];
    const BYTE count = board.GenerateWhiteKingMoves(SquareFile(king), SquareRank(king), moves);
    bool bFound = false;
    // King moves to squares 0 to 7 are passed over, and the loop ends at the first move that
    // forces mate.
    for (BYTE i = 0; i < count && !bFound; ++i)
        bFound = moves[i].to >= 8 && DoesMoveForceMate(board, moves[i]);
    board.m_dwSpecialHeuristics = savedMask;
    return bFound;
}

// Tries the direct mate, then stored and quicker mates, and only then walks the white moves until
// one meets every kept reply. tracked and partner are squares, with 64 or more meaning none.
bool SearchMateWithRepetitionCheck(TChessboard& board, int tracked, int partner)
{
    if (board.m_pSearchContext == nullptr || !HasChildSlot(board))
        return false;
    if (IsMateInOne(board))
        return true;
    // A longer mate needs more than one ply, so only the mate in one above can succeed here.
    if (board.m_shPliesLeft <= 1)
        return false;
    if (IsStoredMate(board) || LookForQuickerMateDepth7(board))
        return true;
    return WalkOrderedWhiteTrialMoves(board, [&](TChessboard& afterWhite, const TMove& move) {
        return DoesWhiteMoveWin(afterWhite, move, SecondLevelDepth(board, afterWhite, move), tracked, partner);
    });
}
