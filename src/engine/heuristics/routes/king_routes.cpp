/*
 * Finds king walks over an 8x8 board by depth-first search, with the caller's tables saying which
 * squares may be entered. One search looks for a shortest route to a target and hands its best
 * length down as a bound; a second walks an exact number of steps and settles on the square with
 * the lowest value. Wrappers build the table of allowed squares, swap the first step of a found
 * route for one that leaves Black without a check, or gather the black pawns beside a route that
 * can still move. Optional per-square step lists, read under a spin lock, narrow the steps out of
 * a square. The searches ask the scheduler's state on their levels, so a stop ends them early with
 * a special answer rather than a route.
 */
#include "engine/heuristics/routes/king_routes.h"

#include <cstring>
#include <initializer_list>

#include "board/attacks.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/ordering/preevaluation/board_routines.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/black_checking_moves.h"
#include "board/black_exits.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"

namespace {

// The step of the wait while the solve is paused.
constexpr int kPausePollMs = 100;

// The scheduler's pause, stop and reorder requests of this branch: true when
// the search must give up now (a pause waits here until it is lifted).
bool MustAbandonRoute(const TChessboard& b)
{
    const TChessProblem* problem = b.m_pProblem;
    const TSearchContext* ctx = b.m_pSearchContext;
    if (problem == nullptr || ctx == nullptr)
        return false;
    auto& state = const_cast<TSchedulerState&>(problem->Run().m_schedulerState);
    for (;;) {
        const BYTE s = state.State();
        // State 0 means no request, so the usual case leaves here without looking at the owner.
        if (s == 0)
            return false;
        const std::int16_t owner = state.Owner();
        // Owner -1 addresses all branches; a request for another branch does not concern this
        // search, not even a pause.
        if (owner != -1 && owner != ctx->m_placement.BranchId())
            return false;
        if (s >= 3)
            return true;
        // A reorder ends the search just where fewer plies are left than the reorder level: with
        // level 8, a position with 6 plies left gives up and one with 8 goes on.
        if (s == 2)
            return b.m_shPliesLeft < state.ReorderLevel();
        // A pause: looked at again every 100 ms at most, and at once when the
        // block's next write (the resume, a stop, a reorder) ends this one.
        WaitForPoll(&state, kPausePollMs, [&] { return state.State() == s && state.Owner() == owner; });
    }
}

// The most steps a route may take. With 6 plies left this is 6 / 2 + 1 = 4: FindKingRoute still
// steps on from the fourth square and accepts the target as the fifth, which makes four steps. The
// quicker-mate gain is added while such a search is nested.
int RouteLengthLimit(const TChessboard& b)
{
    int limit = b.m_shPliesLeft / 2 + 1;
    const TSearchContext* ctx = b.m_pSearchContext;
    if (ctx != nullptr && ctx->m_quickerMateState.QuickerMateNesting() != 0)
        limit += ctx->m_quickerMateState.QuickerMateGain();
    return limit;
}

// Copies the list out while the lock is held, so the caller can go on using it after the lock is
// released. False means that the square has no list and its steps are unrestricted; an empty list
// that is present answers true and forbids every step.
bool FindStepList(const TKingStepLists* steps, int square, TSquareList24& out)
{
    if (steps == nullptr)
        return false;
    TReadSpinLockGuard guard(steps->lock);
    const auto it = steps->lists.find(static_cast<signed char>(square));
    if (it == steps->lists.end())
        return false;
    out = it->second;
    return true;
}

bool HasStepList(const TKingStepLists* steps, int square)
{
    TSquareList24 unused;
    return FindStepList(steps, square, unused);
}

// Two route squares at least two places apart that touch: the route makes a
// detour and cannot be a shortest one.
bool HasDetour(const BYTE* route, int n, const TKingStepLists* steps)
{
    // A touching pair is excused when the earlier square has a step list, since the list may
    // forbid the direct step and make the longer way necessary. The distance is compared first, so
    // the lock is taken just for pairs that touch.
    for (int i = 0; i + 2 < n; ++i)
        for (int j = i + 2; j < n; ++j)
            if (KingDistance(route[i], route[j]) == 1 && (steps == nullptr || !HasStepList(steps, route[i])))
                return true;
    return false;
}

bool IsOnRoute(const BYTE* route, int n, int square)
{
    for (int i = 0; i < n; ++i)
        if (route[i] == square)
            return true;
    return false;
}

// A square marked usable once taken: each black pawn guarding it from above
// must stand on a square the route has passed.
bool AreGuardingPawnsTaken(const TChessboard& b, int q, const BYTE* route, int n)
{
    const int f = SquareFile(q), r = SquareRank(q);
    // Black pawns capture down the board, so the guards of e4 stand on d5 and f5. The route must
    // already hold each of these squares that carries a black pawn; an empty one asks nothing.
    for (int side : {-1, 1}) {
        if (!OnBoard(f + side, r + 1))
            continue;
        const int p = MakeSquare(f + side, r + 1);
        if (IsBlackPawnByte(b.m_aBoard[p]) && !IsOnRoute(route, n, p))
            return false;
    }
    return true;
}

// The black pawn on the square can still advance: down its file over black
// pawns, the first other square is empty or the white king's (about to leave).
bool CanBlackPawnStillAdvance(const TChessboard& b, int square)
{
    // Subtracting 8 goes down one rank on the same file. A pawn on e5 behind one on e4 still
    // counts as mobile when e3 is empty; a file filled with black pawns to the edge does not.
    for (int s = square - 8; s >= 0; s -= 8) {
        const BYTE man = b.m_aBoard[s];
        if (man == BLACK_PAWN) // a marked pawn ahead never clears the file
            continue;
        return man == PIECE_EMPTY || man == WHITE_KING;
    }
    return false;
}

} // namespace

// Returns the number of squares in the best route, both ends included, or the incoming bound when
// nothing shorter turned up. A caller must therefore compare the answer with its own bound before
// it trusts the buffer. All levels share `route`: entries 0 to depth are this level's prefix, and
// deeper calls overwrite whatever follows.
BYTE FindKingRoute(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank, const BYTE* usable, BYTE* route,
                   int depth, const TKingStepLists* steps, BYTE best)
{
    if (!OnBoard(fromFile, fromRank) || !OnBoard(toFile, toRank) || usable == nullptr || route == nullptr || depth < 0 ||
        depth >= kMaxKingRoute)
        return kNoKingRoute;
    const int s = MakeSquare(fromFile, fromRank), target = MakeSquare(toFile, toRank);
    route[depth] = static_cast<BYTE>(s);
    const int n = depth + 1;
    if (s == target)
        return static_cast<BYTE>(n);
    if (n > RouteLengthLimit(board))
        return kNoKingRoute;
    // The pairwise test costs quadratic time on every level, so it is kept for routes of 12
    // squares or more; shorter ones rely on the length bounds.
    if (n >= 12 && HasDetour(route, n, steps))
        return kNoKingRoute;
    TSquareList24 next;
    const bool restricted = FindStepList(steps, s, next);
    // An interrupted search has no answer: it ends at once on every level,
    // without handing up a route found so far that may not be the shortest.
    if (MustAbandonRoute(board))
        return kKingRouteInterrupted;

    // Steps towards the target first, so that a good bound is found early.
    const int dx = toFile > fromFile ? 1 : (toFile < fromFile ? -1 : 1);
    const int dy = toRank > fromRank ? 1 : (toRank < fromRank ? -1 : 1);
    // The file is the outer direction whenever the files differ, otherwise the rank. From e4 to g4
    // the order begins f5, f4, f3; from e1 to e4 it begins f2, e2, d2. A zero difference counts as
    // +1, so that all three values of each direction still occur once.
    const bool fileMajor = toFile != fromFile;
    const int outer[3] = {fileMajor ? dx : dy, 0, fileMajor ? -dx : -dy};
    const int inner[3] = {fileMajor ? dy : 1, 0, fileMajor ? -dy : -1};
    BYTE bestRoute[kMaxKingRoute];
    bool found = false;
    for (int a : outer)
        for (int c : inner) {
            const int df = fileMajor ? a : c, dr = fileMajor ? c : a;
            if (df == 0 && dr == 0)
                continue;
            const int qf = fromFile + df, qr = fromRank + dr;
            if (!OnBoard(qf, qr))
                continue;
            const int q = MakeSquare(qf, qr);
            // A route through q holds at least n + 1 + distance squares. With n = 3, a distance of
            // 4 and a best of 6, the sum 7 exceeds 6 and the branch, which needs at least 8
            // squares, is dropped.
            if (best != kNoKingRoute && n + KingDistance(q, target) > best)
                continue;
            if (restricted && !next.Contains(static_cast<BYTE>(q)))
                continue;
            if (usable[q] == 0 || (usable[q] == kUsableOnceTaken && !AreGuardingPawnsTaken(board, q, route, n)))
                continue;
            if (IsOnRoute(route, n, q))
                continue;
            const BYTE r = FindKingRoute(board, qf, qr, toFile, toRank, usable, route, n, steps, best);
            if (r == kKingRouteInterrupted)
                return kKingRouteInterrupted;
            // The strict comparison matters: a child that found nothing may return the bound it
            // was given, and that must not be taken for a new route. Among equally long routes the
            // first one found stays.
            if (r < 128 && (best == kNoKingRoute || r < best)) {
                best = r;
                std::memcpy(bestRoute, route, r);
                found = true;
            }
        }
    // Later tries have written over the tail of the shared buffer, so the saved route goes back
    // before returning.
    if (found)
        std::memcpy(route, bestRoute, best);
    return best;
}

// Looks at the route squares and their neighbours. `out` is not cleared, so pawns already in it
// also make the answer true; neighbouring route squares share neighbours, hence the unique
// insertion.
bool CollectMobileBlackPawnsAlongRoute(const TChessboard& board, int length, const BYTE* route, const BYTE* usable,
                                       TSquareList24& out)
{
    if (route != nullptr && usable != nullptr)
        for (int i = 0; i < length && i < kMaxKingRoute; ++i) {
            const int a = route[i];
            // Entries that are not board squares are passed over, as they would index beyond the
            // board and the table.
            if (a >= 64)
                continue;
            auto consider = [&](int s) {
                // A marked pawn may not advance straight.
                if (usable[s] != 0 && board.m_aBoard[s] == BLACK_PAWN && CanBlackPawnStillAdvance(board, s))
                    out.AddUnique(static_cast<BYTE>(s));
            };
            consider(a);
            AnyNeighbour(SquareFile(a), SquareRank(a), [&](int f, int r) {
                consider(MakeSquare(f, r));
                return false;
            });
        }
    return out.Count() != 0;
}

// Runs the plain search, then may replace the first step with another of equal use. The returned
// length holds either way, because a replacement touches both the start and route[2].
BYTE FindWhiteKingRoute(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank, const BYTE* usable, BYTE* route,
                        const TKingStepLists* steps)
{
    const BYTE length = FindKingRoute(board, fromFile, fromRank, toFile, toRank, usable, route, 0, steps, kNoKingRoute);
    // Below three squares there is no route[2] for a replacement to connect to.
    if (!IsKingRouteLength(length) || length < 3 || board.m_pSearchContext == nullptr)
        return length;
    const int start = MakeSquare(fromFile, fromRank);
    const int home = board.WhiteKingSquare();
    // The king can be put on the start square just when that is empty or already his own;
    // otherwise a man would be lost when the board is put back.
    if (home < 0 || (board.m_aBoard[start] != PIECE_EMPTY && start != home))
        return length;
    // The king stands on the start square for the test and goes back at the end.
    const bool moved = start != home;
    // The board and the king's file and rank fields must change together, since the moves tried
    // below start from this placement. Every way out of the loop leads on to the block that undoes
    // it.
    if (moved) {
        board.m_aBoard[home] = PIECE_EMPTY;
        board.m_aBoard[start] = WHITE_KING;
        board.m_byWhiteKingFile = static_cast<BYTE>(fromFile);
        board.m_byWhiteKingRank = static_cast<BYTE>(fromRank);
    }
    BYTE alternatives[8];
    int count = 0;
    // The found first step is itself among the candidates, so two or more are needed before there
    // is a choice. The callback answers false to visit all neighbours.
    AnyNeighbour(fromFile, fromRank, [&](int f, int r) {
        const int q = MakeSquare(f, r);
        if (usable[q] >= 1 && usable[q] <= 127 && KingDistance(q, route[2]) == 1)
            alternatives[count++] = static_cast<BYTE>(q);
        return false;
    });
    if (count >= 2)
        for (int i = 0; i < count; ++i) {
            TChessboard* base = &board;
            if (!board.IsWhiteToMove()) {
                // Black in check has no null move, so no test position: the route stays as found.
                if (board.m_chBlackKingChecker != NO_CHECKER)
                    break;
                // White can step just on his own turn, so Black passes first on a child copy, and
                // the step is then made on a copy of that. The caller's position keeps its side to
                // move.
                base = PrepareChildSlot(board);
                if (MakeBlackNullMoveInPlace(*base) == BLACK_MOVE_REFUSED)
                    break;
            }
            TChessboard* child = PrepareChildSlot(*base);
            TMove step{static_cast<BYTE>(start), alternatives[i], 0, 0};
            // The first candidate in neighbour order that can be played and gives Black no
            // checking move wins. If none does, route[1] stays as the search left it.
            if (MakeWhiteMove(*child, step) && !HasBlackCheckingMove(*child)) {
                route[1] = alternatives[i];
                break;
            }
        }
    if (moved) {
        board.m_aBoard[start] = PIECE_EMPTY;
        board.m_aBoard[home] = WHITE_KING;
        board.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(home));
        board.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(home));
    }
    return length;
}

namespace {

// The square beside the step s -> t the walk's last step settles on, or -1.
int SideSquare(const TKingWalkTable& table, int s, int t)
{
    const int sf = SquareFile(s), sr = SquareRank(s), tf = SquareFile(t), tr = SquareRank(t);
    auto open = [&](int f, int r) { return OnBoard(f, r) && table.weights[MakeSquare(f, r)] > 0 ? MakeSquare(f, r) : -1; };
    auto first = [](std::initializer_list<int> squares) {
        for (int q : squares)
            if (q >= 0)
                return q;
        return -1;
    };
    // For a straight step the lower file or rank is preferred, and beside s before beside t: e4 to
    // e5 tries d4, d5, f4, f5. A diagonal step has its two corner squares, so e4 to f5 tries e5,
    // then f4.
    if (sf == tf)
        return first({sf > 0 ? open(sf - 1, sr) : -1, sf > 0 ? open(tf - 1, tr) : -1, sf < 7 ? open(sf + 1, sr) : -1,
                      sf < 7 ? open(tf + 1, tr) : -1});
    if (sr == tr)
        return first({sr > 0 ? open(sf, sr - 1) : -1, sr > 0 ? open(tf, tr - 1) : -1, sr < 7 ? open(sf, sr + 1) : -1,
                      sr < 7 ? open(tf, tr + 1) : -1});
    return first({open(sf, tr), open(tf, sr)});
}

} // namespace

// Answers the square on which a walk of `steps` steps settles, or NO_SQUARE when there is none or
// the solve is stopped. The walk is the first that works, not the best of all; values are compared
// just among the endings of its last step.
BYTE SearchKingWalk(TChessboard& position, WORD steps, int square, const TKingWalkTable& table, const TSquareList65& visited,
                    int avoided, BYTE* firstStep)
{
    // A walk never repeats a square, so it cannot take more steps than the board has squares.
    if (square < 0 || square >= 64 || steps == 0 || steps > 64 || IsSolveStoppedFor(position))
        return NO_SQUARE;
    TSquareList24 next;
    const bool restricted = FindStepList(table.successors, square, next);
    const int sf = SquareFile(square), sr = SquareRank(square);
    if (steps == 1) {
        int best = -1;
        AnyNeighbour(sf, sr, [&](int f, int r) {
            const int t = MakeSquare(f, r);
            if (table.weights[t] <= 0 || t == avoided || (restricted && !next.Contains(static_cast<BYTE>(t))))
                return false;
            // A last step without an open square beside it is not used at all, even when t itself
            // is open.
            const int h = SideSquare(table, square, t);
            if (h < 0)
                return false;
            int candidate = t;
            // Equal colours mean a diagonal step, and then the walk settles on the corner square
            // instead of t. After a straight step it stays on t unless the side square has the
            // other colour, a lower value and is not the avoided one: from e4 to e5, d5 may
            // replace e5 but d4 may not.
            if (SquareColour(t) == SquareColour(square))
                candidate = h;
            else if (SquareColour(h) != SquareColour(t) &&
                     static_cast<signed char>(table.values[h]) < static_cast<signed char>(table.values[t]) && h != avoided)
                candidate = h;
            if (table.values[candidate] == NO_SQUARE)
                return false;
            // Values are ordered as signed bytes, so 254 counts as -2 and ranks below 0. Ties keep
            // the earlier neighbour.
            if (best < 0 || static_cast<signed char>(table.values[candidate]) < static_cast<signed char>(table.values[best]))
                best = candidate;
            return false;
        });
        if (best < 0)
            return NO_SQUARE;
        if (firstStep != nullptr)
            *firstStep = static_cast<BYTE>(best);
        return static_cast<BYTE>(best);
    }
    // Each level works on its own copy, so squares tried in one branch do not block its siblings.
    TSquareList65 walked = visited;
    walked.AddUnique(static_cast<BYTE>(square));
    BYTE result = NO_SQUARE;
    AnyNeighbour(sf, sr, [&](int f, int r) {
        const int t = MakeSquare(f, r);
        if (restricted && !next.Contains(static_cast<BYTE>(t)))
            return false;
        // A square of weight -1 is normally closed, but may be entered diagonally downwards from a
        // square that holds a black pawn. The last step has no such exception, as it demands a
        // positive weight.
        const bool pawnTakes = IsBlackPawnByte(position.m_aBoard[square]) && r == sr - 1 && f != sf && table.weights[t] == -1;
        if ((table.weights[t] <= 0 && !pawnTakes) || walked.Contains(static_cast<BYTE>(t)))
            return false;
        // Deeper levels get no firstStep pointer, so the caller receives the step out of its own
        // start square and not a later one. On failure its variable is left unchanged.
        result = SearchKingWalk(position, static_cast<WORD>(steps - 1), t, table, walked, avoided, nullptr);
        if (result == NO_SQUARE)
            return false;
        if (firstStep != nullptr)
            *firstStep = static_cast<BYTE>(t);
        return true;
    });
    return result;
}

// Marks the squares the king may use, routes him to the black king's square and returns the first
// step, or kNoKingRoute when there is no route or the search was interrupted.
BYTE GetWhiteKingRouteStepToBlackKing(TChessboard& board)
{
    const int wk = board.WhiteKingSquare(), bk = board.BlackKingSquare();
    if (wk < 0 || bk < 0)
        return kNoKingRoute;
    const TSearchContext* ctx = board.m_pSearchContext;
    BYTE allowed[64] = {};
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (IsWhitePiece(man) && man != WHITE_KING)
            continue;
        // The black king's square is the target and must be open, or no route could end there; it
        // therefore skips the attack tests.
        if (s == bk) {
            allowed[s] = 1;
            continue;
        }
        const int f = SquareFile(s), r = SquareRank(s);
        if (ctx != nullptr && ctx->m_preEvaluationState.BarredWhiteKingSquares().Contains(static_cast<BYTE>(s)))
            continue;
        if (board.IsSquareAttackedByBlackExceptKing(f, r) && !CanWhitePawnPromoteOnSquare(board, s))
            continue;
        TMove moves[kMaxMoves];
        BYTE n = GenerateBlackMovesAttackingSquare(board, f, r, moves);
        // A square also closes when Black has a move that would attack it, but the black king's
        // own moves next to it are taken out of the count first.
        n = RemoveKingMovesNextToSquare(moves, n, bk, s);
        if (n == 0)
            allowed[s] = 1;
    }
    BYTE route[kMaxKingRoute];
    const BYTE length = FindKingRoute(board, SquareFile(wk), SquareRank(wk), SquareFile(bk), SquareRank(bk), allowed, route, 0,
                                      nullptr, kNoKingRoute);
    if (!IsKingRouteLength(length) || length < 2)
        return kNoKingRoute;
    return route[1];
}

// Unlike the check in FindKingRoute this never waits: a pause or a reorder is no stop here.
// Without a search context just a stop for all branches counts, and without a problem nothing
// does.
bool IsSolveStoppedFor(const TChessboard& b)
{
    const TChessProblem* problem = b.m_pProblem;
    const TSearchContext* ctx = b.m_pSearchContext;
    if (problem == nullptr)
        return false;
    const std::int16_t owner = problem->Run().m_schedulerState.Owner();
    return problem->Run().m_schedulerState.State() >= SCHEDULER_STOP && (owner == kAllBranches || (ctx != nullptr && owner == ctx->m_placement.BranchId()));
}
