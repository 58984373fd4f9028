// Detection of the Sea snake position type at the root: the first white moves
// (or one forced move pair deeper) after which Black's pendulum man and the
// white king's tempo walk make a Sea snake descriptor.
#include <algorithm>
#include <vector>

#include "board/attack_lists.h"
#include "board/move_list.h"
#include "board/piece_history.h"
#include "board/sea_snake_records.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "engine/heuristics/sea_snake/sea_snake_steps.h"
#include "engine/search/nodes/root_services.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "board/capture_values.h"
#include "engine/heuristics/mobility/mobility_counts.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/heuristics/sea_snake/sea_snake_detection.h"
#include "engine/heuristics/verdict/forced_line_searches.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/register_probing_mates.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// What an accepted descriptor left in the context, put back after later
// tries overwrote it.
struct TSeaSnakeSnapshot {
    // The four blockade lists the search context keeps for a descriptor. Take and Restore must
    // cover the same four, or a restored line would mix lists of two different moves.
    TSquareList65 tiedFigures;
    TSquareList24 guards;
    TSquareList24 breakSquares;
    TSquareList24 pawnMateSquares;

    // Copies by value, so descriptors computed later for other moves can overwrite the context
    // without touching the copy.
    void Take(const TSearchContext& X)
    {
        tiedFigures = X.m_seaSnakeState.SeaSnakeTiedFigures();
        guards = X.m_seaSnakeState.SeaSnakeGuards();
        breakSquares = X.m_seaSnakeState.SeaSnakeBreakSquares();
        pawnMateSquares = X.m_seaSnakeState.SeaSnakePawnMateSquares();
    }
    void Restore(TSearchContext& X) const
    {
        X.m_seaSnakeState.StoreSeaSnakeBlockadeLists(tiedFigures, guards, breakSquares, pawnMateSquares);
    }
};

// The state of one run of DetectSeaSnake over the first moves.
struct TDetection {
    TChessboard& root;
    TChessProblem& problem;
    TSearchContext& X;
    bool bFound = false;
    // Route position of the last stored descriptor that was not open. Storing an open one leaves
    // it unchanged, so it is still 0 if only open ones came before.
    int storedIndex = 0;
    TSeaSnakeSnapshot snapshot{};
    // Copy of the problem's target sets at the last acceptance. Together with the snapshot it is
    // what EqualsStored compares against and what DetectSeaSnake puts back at the end.
    TSeaSnakeTargetSets targetSets{};
};

// Walks both nested containers in step, which relies on equal contents being iterated in the same
// key order. The size tests come first on both levels, so the second iterator cannot run past its
// end.
bool SameSets(const TSeaSnakeTargetSets& a, const TSeaSnakeTargetSets& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.size() != j->second.size())
            return false;
        for (auto k = i->second.begin(), l = j->second.begin(); k != i->second.end(); ++k, ++l)
            if (k->first != l->first || !TSquareList24::IsSameSet(k->second, l->second))
                return false;
    }
    return true;
}

// An open descriptor equal to the stored one: the same tied figures, guards
// and target sets.
bool EqualsStored(const TDetection& run)
{
    const TSquareList65& tied = run.X.m_seaSnakeState.SeaSnakeTiedFigures();
    // Equal counts plus containment in one direction are enough for equality as long as neither
    // list holds a square twice.
    if (tied.Count() != run.snapshot.tiedFigures.Count())
        return false;
    for (const BYTE s : run.snapshot.tiedFigures)
        if (!tied.Contains(s))
            return false;
    return TSquareList24::IsSameSet(run.X.m_seaSnakeState.SeaSnakeGuards(), run.snapshot.guards) &&
           SameSets(run.problem.SeaSnakeTargetSets(), run.targetSets);
}

// Index of the first route entry listing the square (the entry count when none does).
int RouteIndexOf(const TSeaSnakeRoute& route, BYTE square)
{
    // A square listed by several entries counts at its earliest one. With entries {c4}, {d5, e6},
    // {e6} the square e6 gives 1, and a square in none of them gives 3.
    for (std::size_t i = 0; i < route.size(); ++i)
        if (route[i].bishopMoves.Contains(square))
            return static_cast<int>(i);
    return static_cast<int>(route.size());
}

// A move that takes back White's previous move after a quiet black reply.
bool TakesBackPreviousMove(const TChessboard& b, const TMove& m)
{
    const TChessboard* parent = b.m_pParent;
    if (parent == nullptr)
        return false;
    const TMove& black = b.m_LastMove;
    // Reads the board before Black's move: an empty destination there means that Black captured
    // nothing on it. A capture would have changed the position, so going back would not simply
    // repeat it.
    const bool quietReply = black.IsNull() || parent->m_aBoard[black.to] == PIECE_EMPTY;
    const TMove& white = parent->m_LastMove;
    // After Ke1-e2 and a quiet reply, Ke2-e1 has from and to exchanged and is recognised. A
    // promotion is excluded because the new piece cannot turn back into a pawn.
    if (!quietReply || m.from != white.to || m.to != white.from || white.Promotion() != 0)
        return false;
    // The same test for White's own earlier move, one board further up: its destination must have
    // been empty, since stepping back does not return a captured man.
    const TChessboard* grand = parent->m_pParent;
    return white.IsNull() || (grand != nullptr && grand->m_aBoard[m.from] == PIECE_EMPTY);
}

// The position to describe after the move: the move's own, or after Black's
// one sensible reply when Black is in check or the move threatens mate.
TChessboard* DescribeAfterMove(TChessboard& root, const TMove& move, TSeaSnakeDescriptor& d, TSeaSnakeRoute& route)
{
    TChessboard* v = PrepareChildSlot(root);
    TMove played = move;
    // A move that cannot be made, or that Black refutes at once, is dropped here, before the
    // costly descriptor analysis.
    if (!MakeWhiteMove(*v, played) || HasBlackRefutingReplyAtOnce(*v))
        return nullptr;
    TSearchContext& X = *root.m_pSearchContext;
    const bool inCheck = v->m_chBlackKingChecker != NO_CHECKER;
    // With Black in check the position after the move is not described itself; control goes
    // straight to the search for the single reply.
    if (!inCheck) {
        d = X.m_seaSnakeState.FillSeaSnakeKingTable(
            [&](TSeaSnakeKingTable& table) { return ComputeSeaSnakeDescriptor(*v, table, route); });
        if (d.IsSet())
            return v;
        // No descriptor and no check: looking one reply deeper is worthwhile only if White
        // threatens mate in one, because only then is Black's choice narrowed.
        if (!IsMateInOneAfterBlackPass(*v))
            return nullptr;
    }
    TMove reply{};
    // The deeper judgement also counts mates in four and mates by checks as caught, so more
    // replies drop out. It is asked only with more than 15 plies left; at 15 or fewer the short
    // test decides.
    const BYTE single = v->m_shPliesLeft <= 15 ? FindSingleBlackReplyAvoidingShortMate(*v, reply)
                                               : FindSingleBlackReplyAvoidingMateInFour(*v, reply);
    // Only the answer 1 supplies a reply to play. 0 and 2 mean that there is no unique one, and
    // then reply must not be used.
    if (single != 1)
        return nullptr;
    TChessboard* q = PrepareChildSlot(*v);
    if (SettleOwedBlackMoveCuts(*q, MakeBlackMove(*q, reply)) != BLACK_MOVE_MADE)
        return nullptr;
    // The first attempt on the position before the reply may have left entries in the route; they
    // must not mix with those of the position after it.
    route.clear();
    d = X.m_seaSnakeState.FillSeaSnakeKingTable(
        [&](TSeaSnakeKingTable& table) { return ComputeSeaSnakeDescriptor(*q, table, route); });
    return d.IsSet() ? q : nullptr;
}

// Makes the move the accepted one. The context has to accept the line before the snapshot is
// taken, because the snapshot reads the lists back from the context. The set of first moves is
// only added to here; a caller that wants to replace the earlier choice clears it first.
void Store(TDetection& run, const TMove& move, const TSeaSnakeDescriptor& d, const TSeaSnakeRoute& route,
           BYTE tracedSquare)
{
    // The index is the yardstick for later descriptors that are not open. A man that could not be
    // traced counts as 0, the lowest rank.
    if (!d.IsOpen())
        run.storedIndex = tracedSquare == NO_SQUARE ? 0 : RouteIndexOf(route, tracedSquare);
    run.problem.SeaSnakeFirstMoves().insert(move);
    run.X.m_seaSnakeState.AcceptSeaSnakeLine(d, route);
    run.snapshot.Take(run.X);
    run.targetSets = run.problem.SeaSnakeTargetSets();
    run.bFound = true;
}

// Keeps the better of an earlier success and this one (see the comparison
// rules: equal open descriptors add up; otherwise the king's distance to the
// move's destination, or the route position of the pendulum man, decides).
void CompareAndStore(TDetection& run, const TMove& move, const TChessboard& described, const TSeaSnakeDescriptor& d,
                     const TSeaSnakeRoute& route)
{
    // A routed descriptor is ranked by how far along its route the routed
    // white man already stands.
    const BYTE traced = d.IsOpen() ? NO_SQUARE
                                   : (&described == &run.root ? d.m_ucRoutedWhiteMan
                                                              : TracePieceFromFirstMove(described, d.m_ucRoutedWhiteMan));
    if (!run.bFound) {
        Store(run, move, d, route, traced);
        return;
    }
    if (d.IsOpen()) {
        // Same descriptor reached by another move: the set is not cleared, so both moves remain as
        // first moves.
        if (EqualsStored(run)) {
            Store(run, move, d, route, traced);
            return;
        }
        const int wk = run.root.WhiteKingSquare();
        const TMove& first = *run.problem.SeaSnakeFirstMoves().begin();
        // A destination nearer to the white king than that of the first stored move loses, and a
        // tie replaces it. With the king on g1 and a stored move to g3 (distance 2), a move to f2
        // (1) is dropped and one to e5 (4) takes over.
        if (wk < 0 || KingDistance(wk, move.to) < KingDistance(wk, first.to))
            return;
        run.problem.SeaSnakeFirstMoves().clear();
        Store(run, move, d, route, traced);
        return;
    }
    // Only a strictly later route position replaces the stored line. With index 1 stored, another
    // 1 keeps the earlier move and a 2 displaces it.
    if (run.storedIndex >= RouteIndexOf(route, traced))
        return;
    run.problem.SeaSnakeFirstMoves().clear();
    Store(run, move, d, route, traced);
}

// Gate for the whole detection, run once before any move is tried: at least 15 plies, a context
// and a problem, and more on the board than kings, queens and rooks. The null tests must stay in
// front, since DetectSeaSnake dereferences both pointers right afterwards.
bool PassesDetectionEntryTests(TChessboard& b)
{
    if (b.m_shPliesLeft <= 14 || b.m_pSearchContext == nullptr || b.m_pProblem == nullptr ||
        HasOnlyKingsQueensAndRooks(b))
        return false;
    // The flight test is asked only when Black is to move.
    if (!b.IsWhiteToMove() && !PassesSeaSnakeFlightTest(b))
        return false;
    return !HasRunningBlackPawn(b) && HasMobileBlackFigure(b) && !IsWhiteKingExposedToUncapturableChecks(b);
}

} // namespace

// Tries the given moves in order and keeps the best one, or several with equal open descriptors.
// The result is left in the problem (first moves, target sets) and in the context (line, blockade
// lists). The set of first moves should be empty on entry, because the first success is inserted
// without clearing it.
bool DetectSeaSnake(TChessboard& board, BYTE count, const TMove* moves)
{
    if (!PassesDetectionEntryTests(board))
        return false;
    // Holds for the whole run, so every move is described under the same heuristic mask, with this
    // one bit taken out and the others unchanged.
    THeuristicMaskGuard unblockOff(board, board.m_dwSpecialHeuristics & ~DWORD{SH_DONTLETFIGUREUNBLOCK});
    TDetection run{board, *board.m_pProblem, *board.m_pSearchContext};
    for (BYTE i = 0; i < count; ++i) {
        // A stop ends the trials but not the function: what was found up to then is still restored
        // and reported.
        if (IsStopForBranch(board.m_pProblem->Run().m_schedulerState, board.m_pSearchContext))
            break;
        const TMove& move = moves[i];
        if (TakesBackPreviousMove(board, move))
            continue;
        // Fresh for each move, so a rejected try cannot hand its route entries on to the next one.
        TSeaSnakeDescriptor d;
        TSeaSnakeRoute route;
        const TChessboard* described = DescribeAfterMove(board, move, d, route);
        if (described != nullptr)
            CompareAndStore(run, move, *described, d, route);
    }
    // Moves tried after the accepted one have overwritten the context's lists and the problem's
    // target sets. Both are put back, so that they belong to the stored first moves again.
    if (run.bFound) {
        run.snapshot.Restore(run.X);
        board.m_pProblem->SeaSnakeTargetSets() = run.targetSets;
        CollectPawnsBoxingInBlackBishops(board);
    }
    return run.bFound;
}

// Plays each forcing white move and its only safe reply, then runs the detection on the position
// reached. The first line that succeeds ends the search; lines are not compared with one another.
bool DetectSeaSnakeAfterForcedLine(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_pProblem == nullptr || board.m_shPliesLeft < 3)
        return false;
    TMove forcing[kMaxMoves];
    const BYTE n = ListWhiteMovesForcingSingleReply(board, forcing);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* s = PrepareChildSlot(board);
        TMove m = forcing[i];
        TMove reply{};
        // The list hands over only the white moves, so the single reply has to be worked out again
        // before it can be played.
        if (!MakeWhiteMove(*s, m) || !HasSingleSafeBlackReplyAvoidingShortMate(*s, reply))
            continue;
        TChessboard* p = PrepareChildSlot(*s);
        const BYTE made = SettleOwedBlackMoveCuts(*p, MakeBlackMove(*p, reply));
        if (made == BLACK_MOVE_REFUSED || made == BLACK_MOVE_MATE_IMPOSSIBLE)
            continue;
        TMove moves[kMaxMoves];
        const BYTE count = GenerateAllWhiteMovesInOrder(*p, moves);
        if (!DetectSeaSnake(*p, count, moves))
            continue;
        // The detection wrote its moves as first moves, but seen from this board they come second.
        // They are copied before the set is cleared, and then the forcing move becomes the only
        // first move.
        board.m_pProblem->SeaSnakeSecondMoves() = board.m_pProblem->SeaSnakeFirstMoves();
        board.m_pProblem->SeaSnakeFirstMoves().clear();
        board.m_pProblem->SeaSnakeFirstMoves().insert(forcing[i]);
        return true;
    }
    return false;
}

// Lists the moves that leave Black one safe reply and, after that reply, exactly one mobile man.
// The out array needs room for kMaxMoves entries; the order is that of the move generator, and
// failed preconditions give 0.
BYTE ListWhiteMovesForcingSingleReply(TChessboard& board, TMove* out)
{
    if (board.m_pSearchContext == nullptr || !board.IsWhiteToMove() || board.m_shPliesLeft < 2 ||
        board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 0;
    TMove moves[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(board, moves);
    BYTE listed = 0;
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* s = PrepareChildSlot(board);
        TMove m = moves[i];
        TMove reply{};
        if (!MakeWhiteMove(*s, m) || !HasSingleSafeBlackReplyAvoidingShortMate(*s, reply))
            continue;
        TChessboard* p = PrepareChildSlot(*s);
        const BYTE made = SettleOwedBlackMoveCuts(*p, MakeBlackMove(*p, reply));
        if (made == BLACK_MOVE_REFUSED || made == BLACK_MOVE_MATE_IMPOSSIBLE)
            continue;
        if (CountMobileBlackMenAfterPass(*p) == 1)
            out[listed++] = moves[i];
    }
    return listed;
}

namespace {

// Black's replies as the detection tries them: the answers to a check, or
// every man's moves with the pass of one-colour play.
int CandidateReplies(const TChessboard& b, TMove (&replies)[kMaxMoves + 1])
{
    return GenerateBlackReplies(b, replies);
}

// White's further mate after a reply: the mate in one, then (plies capped at
// five) the narrow mate in three.
bool HasFurtherShortMate(TChessboard& child)
{
    if (child.m_shPliesLeft == 0)
        return false;
    if (child.m_shPliesLeft == 1)
        return IsMateInOne(child);
    // Works on a copy, because lowering the plies on the child itself would shorten the deeper
    // tests JudgeSeaSnakeReply still makes with it. Five plies are three white moves and two
    // replies: 9 left becomes 5, while 3 stays 3.
    TChessboard capped = child;
    capped.m_shPliesLeft = static_cast<WORD>(std::min<int>(capped.m_shPliesLeft, 5));
    return HasMateInThreeNarrowWithRegisterProbe(capped);
}

// 0: a reply is rated 255 (Black escapes the search's own cut-offs), 1: the
// reply is mated at once, 2: it escapes the further mates, 3: it does not.
enum class TReplyFate { Refutes, Illegal, MatedAtOnce, Escapes, Caught };

// Asks the questions from cheap to costly, and the first that applies decides. Without bDeep the
// judgement ends after the narrow mate in three.
TReplyFate JudgeSeaSnakeReply(TChessboard& b, const TMove& reply, bool bDeep)
{
    TChessboard* child = PrepareChildSlot(b);
    TMove m = reply;
    const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, m));
    if (made == BLACK_MOVE_REFUSED)
        return TReplyFate::Illegal;
    // Must be kept apart from a refused move: this reply was played and denies White the mate,
    // which ends the callers' loops at once.
    if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
        return TReplyFate::Refutes;
    // White has no ply left to mate with, so the reply counts as an escape without any search.
    if (child->m_shPliesLeft == 0)
        return TReplyFate::Escapes;
    if (IsMateInOne(*child))
        return TReplyFate::MatedAtOnce;
    if (HasFurtherShortMate(*child))
        return TReplyFate::Caught;
    if (!bDeep)
        return TReplyFate::Escapes;
    // Mate in four takes four white moves and three replies, hence at least 7 plies.
    if (child->m_shPliesLeft >= 7 && IsMateInFour(*child))
        return TReplyFate::Caught;
    TChessboard checks = *child;
    checks.m_shPliesLeft = static_cast<WORD>(std::min<int>(checks.m_shPliesLeft, 7));
    return HasMateByChecksWithForcedReplies(checks, 7) ? TReplyFate::Caught : TReplyFate::Escapes;
}

// Returns 1 with the reply in out when exactly one reply escapes; 2 when none escapes although
// Black is in check or has a legal reply; 0 for a refuting reply, a second escape, a stalemate or
// failed preconditions. out may be written even when the answer is 0, so it counts only with 1.
BYTE FindSingleEscape(TChessboard& b, TMove& out, bool bDeep)
{
    if (b.m_pSearchContext == nullptr || b.IsWhiteToMove() || b.m_shPliesLeft == 0 ||
        b.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 0;
    TMove replies[kMaxMoves + 1];
    const int n = CandidateReplies(b, replies);
    int escapes = 0;
    bool legal = false;
    for (int i = 0; i < n; ++i) {
        const TReplyFate fate = JudgeSeaSnakeReply(b, replies[i], bDeep);
        if (fate == TReplyFate::Refutes)
            return 0;
        legal = legal || fate != TReplyFate::Illegal;
        if (fate != TReplyFate::Escapes)
            continue;
        if (++escapes > 1)
            return 0;
        out = replies[i];
    }
    if (escapes == 1)
        return 1;
    // Check without a legal reply is mate and gives 2, just like replies that are all mated. No
    // check and no legal reply is stalemate and gives 0.
    return b.m_chBlackKingChecker != NO_CHECKER || legal ? 2 : 0;
}

} // namespace

BYTE FindSingleBlackReplyAvoidingShortMate(TChessboard& board, TMove& out) { return FindSingleEscape(board, out, false); }

BYTE FindSingleBlackReplyAvoidingMateInFour(TChessboard& board, TMove& out) { return FindSingleEscape(board, out, true); }

// Stricter about replies than FindSingleEscape: an escape that leaves the moved man en prise is
// not counted. Two escapes, one of them hanging, therefore still give true with the other in out.
// No escape at all gives false, so a mated Black is not told apart here.
bool HasSingleSafeBlackReplyAvoidingShortMate(TChessboard& board, TMove& out)
{
    if (board.m_pSearchContext == nullptr || board.IsWhiteToMove() || board.m_shPliesLeft == 0 ||
        board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    TMove replies[kMaxMoves + 1];
    const int n = CandidateReplies(board, replies);
    int escapes = 0;
    for (int i = 0; i < n; ++i) {
        const TReplyFate fate = JudgeSeaSnakeReply(board, replies[i], false);
        if (fate == TReplyFate::Refutes)
            return false;
        if (fate != TReplyFate::Escapes)
            continue;
        TChessboard* child = PrepareChildSlot(board);
        TMove m = replies[i];
        // Judged made above, the reply is played again for the en-prise test: it makes the same.
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, m));
        TQ_CHECK(made != BLACK_MOVE_REFUSED && made != BLACK_MOVE_MATE_IMPOSSIBLE);
        if (IsLastMovedBlackPieceEnPrise(*child))
            continue;
        if (++escapes > 1)
            return false;
        out = replies[i];
    }
    return escapes == 1;
}

BYTE CountMobileBlackMenAfterPass(TChessboard& board) { return CountMovableBlackMen(board, true, true, nullptr); }

// Turns the result of the reply walk round: the callback returns true while White can still play
// on, and a single reply for which it does not makes the whole walk refuted.
bool HasBlackRefutingReplyAtOnce(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.IsWhiteToMove() || board.m_shPliesLeft == 0 ||
        board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    THeuristicsOffGuard heuristicsOff(board);
    TMove replies[kMaxMoves + 1];
    const int n = CandidateReplies(board, replies);
    // A reply that is cut off, or a check White cannot answer.
    return !IsUnrefuted(ForEachBlackReply(board, replies, n, [](TChessboard& child) {
        // A reply that gives no check, or one at the end of the depth, cannot refute by this test.
        if (child.m_chWhiteKingChecker == NO_CHECKER || child.m_shPliesLeft == 0)
            return true;
        TMove answers[kMaxMoves];
        const BYTE k = child.GenerateWhiteMovesOutOfCheck(answers);
        // The inner callback accepts at once, so the walk ends with Found at the first answer
        // White can really make. Anything else means that the check has no legal answer.
        return ForEachWhiteMove(child, answers, k, [](TChessboard&) { return true; }) == TWhiteWalkOutcome::Found;
    }));
}

bool HasRunningBlackPawn(TChessboard& board)
{
    // Starts at 8 because the first rank holds no pawns. The mask removes the no-push flag, so
    // pawns carrying it are examined as well.
    for (int sq = 8; sq < 64; ++sq)
        if ((board.m_aBoard[sq] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN && CanBlackPawnRunToPromotion(board, sq))
            return true;
    return false;
}

namespace {

// The white king holds the square in front of the pawn when it stands on it
// or next to it (only next to it when Black checks from elsewhere) and Black
// does not cover the square without the king.
bool IsHeldByWhiteKing(TChessboard& b, int square)
{
    const int wk = b.WhiteKingSquare();
    if (wk < 0)
        return false;
    const int distance = KingDistance(wk, square);
    const bool checkedElsewhere = b.m_chBlackKingChecker != NO_CHECKER && b.m_chBlackKingChecker != square;
    if (distance > 1 || (distance == 0 && checkedElsewhere))
        return false;
    // The king is lifted so that it does not screen the square from a line piece behind it: with a
    // black rook on h1 and the king on f1, e1 looks uncovered until the king is gone.
    TPieceLiftGuard lifted(b, wk);
    return !b.IsSquareAttackedByBlack(SquareFile(square), SquareRank(square));
}

bool CanWhiteSafelyTake(TChessboard& b, int square)
{
    BYTE found[kMaxSafeArrivalEntries] = {};
    return FindWhitePieceSafelyReachingSquare(b, SquareFile(square), SquareRank(square), found);
}

} // namespace

// Answers true when nothing on the pawn's file stops it before promotion, and false for a square
// on the first rank or off the board. The squares in front are tested one by one, and the first
// obstacle ends the walk.
bool CanBlackPawnRunToPromotion(TChessboard& board, int square)
{
    if (square < 8 || square >= 64)
        return false;
    const int file = SquareFile(square), rank = SquareRank(square);
    // Two pawns abreast on the second rank: if White can safely take neither, the run counts as
    // successful even when the promotion square is covered. Pawns on d2 and e2 with d1 empty are
    // such a pair.
    if (rank == 1 && board.m_aBoard[file] == PIECE_EMPTY) {
        for (const int df : {-1, 1}) {
            const int f = file + df;
            if (f < 0 || f > 7 || (board.m_aBoard[MakeSquare(f, 1)] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
                continue;
            if (!CanWhiteSafelyTake(board, square) && !CanWhiteSafelyTake(board, MakeSquare(f, 1)))
                return true;
        }
    }
    for (int r = rank - 1; r >= 0; --r) {
        const int front = MakeSquare(file, r);
        const BYTE ahead = board.m_aBoard[front];
        // The white king is let through here as it may have to move away; whether it really holds
        // the square is asked separately below.
        if (ahead != PIECE_EMPTY && ahead != WHITE_KING)
            return false;
        // A white pawn beside the front square attacks the square the black pawn is leaving: with
        // the pawn on d4 and the front square d3, a white pawn on e3 takes on d4. Step by step
        // this covers each square the pawn stands on.
        for (const int df : {-1, 1})
            if (OnBoard(file + df, r) && board.m_aBoard[MakeSquare(file + df, r)] == WHITE_PAWN)
                return false;
        if (IsHeldByWhiteKing(board, front))
            return false;
        BYTE attacker = 0;
        const bool checkedFromFront = board.m_chBlackKingChecker == front;
        if ((board.m_chBlackKingChecker == NO_CHECKER || checkedFromFront) &&
            board.FindUnpinnedWhiteAttackerExceptKing(file, r, &attacker))
            return false;
    }
    // Every square down to the promotion square is free and safe.
    return true;
}

// Finds the black bishops whose diagonal neighbours are all occupied by black men, and stores the
// pawns among those neighbours. A bishop on c8 behind pawns on b7 and d7 yields both pawns.
void CollectPawnsBoxingInBlackBishops(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr)
        return;
    TSquareList24 pawns;
    auto boxedBishop = [&](int f, int r) {
        if (!OnBoard(f, r) || board.m_aBoard[MakeSquare(f, r)] != BLACK_BISHOP)
            return false;
        // Neighbours off the board are skipped, so a bishop on the edge is boxed in by two men and
        // one in the corner by a single man.
        for (const auto& s : kDiagonalNeighbourSteps)
            if (OnBoard(f + s[0], r + s[1]) && !IsBlackPiece(board.m_aBoard[MakeSquare(f + s[0], r + s[1])]))
                return false;
        return true;
    };
    for (int sq = 0; sq < 64; ++sq) {
        if ((board.m_aBoard[sq] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
            continue;
        const int f = SquareFile(sq), r = SquareRank(sq);
        for (const auto& s : kDiagonalNeighbourSteps)
            if (boxedBishop(f + s[0], r + s[1])) {
                pawns.AddUnique(static_cast<BYTE>(sq));
                break;
            }
    }
    // Stored even when the list is empty, so a run without boxed-in bishops also hands over its
    // result.
    board.m_pSearchContext->m_seaSnakeState.StoreSeaSnakeBlockingPawns(pawns);
}
