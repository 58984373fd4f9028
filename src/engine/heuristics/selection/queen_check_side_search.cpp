// Does SH_DONTLETBLACKQUEENCHECKTWICE stay on? Material and king-safety rules
// decide most positions; the rest get a compact mate search that prunes a
// second black queen check in a row, on a fresh temporary register put in the
// problem's place for the test. The problem's own register comes back
// untouched on every way out, a stop request and an exception included.

#include "board/attacks.h"
#include "board/black_queen_checks.h"
#include "board/chessboard.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/nodes/white_move_filters.h"
#include "problems/chess_problem.h"
#include "problems/swapped_register.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/heur_params.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/selection/queen_check_side_search.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace {

// The side search's own mark in the SH_ mask beside SH_KEEPKINGONTHEEDGE: its
// register entries never meet those of a real pass.
constexpr DWORD kQueenCheckSearchMark = 0x20000000;

// Look() returns 254 itself when the register must not be asked. Decides() treats 254 and 253
// alike as no answer, so the node goes on to search.
constexpr BYTE kRegisterUndecided = 254;
constexpr BYTE kRegisterOtherCode = 253;
constexpr BYTE kRegisterDoubtful = 255;

// The edge strictness and the root pointer of the context for the length of the search.
class TSideSearchContextScope {
public:
    // The old strictness and root are saved in the initializer list, before the body overwrites
    // them.
    TSideSearchContextScope(TSearchContext& ctx, const TChessboard* root)
        : m_ctx(ctx), m_strict(ctx.m_heuristicParams.EdgeStrict()), m_root(ctx.m_placement.Root())
    {
        m_ctx.m_heuristicParams.SetEdgeStrict(1);
        m_ctx.m_placement.SetRoot(root);
    }
    // Restoring in the destructor covers an exception thrown out of the search as well as the
    // normal return.
    ~TSideSearchContextScope()
    {
        m_ctx.m_heuristicParams.SetEdgeStrict(m_strict);
        m_ctx.m_placement.SetRoot(m_root);
    }
    // A copy would write the saved values back a second time, so copying is forbidden.
    TSideSearchContextScope(const TSideSearchContextScope&) = delete;
    TSideSearchContextScope& operator=(const TSideSearchContextScope&) = delete;

private:
    TSearchContext& m_ctx;
    BYTE m_strict;
    const TChessboard* m_root;
};

// Black's defenders around his king keep the queen checks harmless.
bool AreBlackOfficersCrowdingKing(const TChessboard& b)
{
    // The caller must have made sure that the king's square is not negative.
    const int king = b.BlackKingSquare();
    int queens = 0, officers = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = b.m_aBoard[s];
        if (!IsBlackPiece(man) || man == BLACK_KING || IsBlackPawnByte(man) || KingDistance(s, king) > 2)
            continue;
        ++officers;
        queens += man == BLACK_QUEEN;
    }
    // Queens are counted among the officers, and with a queen nearby one more man is needed. A
    // lone queen gives 1 > 1 and fails, queen and rook give 2 > 1 and pass, a lone knight gives 1
    // > 0 and passes.
    return officers > (queens > 0 ? 1 : 0);
}

// 0 or 1 when the rules decide without a search, else 255.
BYTE DecideWithoutSearch(TChessboard& b)
{
    if (b.m_nBlackQueens == 0)
        return 0;
    // With a black score of 14 the limit is 2 * (14 - 9) = 10, so White needs at least 11 for this
    // rule to answer 0.
    if (BlackOfficers(b) >= 2 && WhiteMaterialScore(b) > 2 * (BlackMaterialScore(b) - 9))
        return 0;
    // Whatever gets past this line has at least 17 plies left, more than the 13 or 15 plies of the
    // side search. SideSearchSlot relies on that gap.
    if (b.m_shPliesLeft < 17)
        return 1;
    const int king = b.BlackKingSquare(), whiteKing = b.WhiteKingSquare();
    if (king < 0 || whiteKing < 0)
        return 1;
    const int queen = FindFirstSquareOf(b, BLACK_QUEEN);
    const BYTE flights = CountBlackKingFlightSquaresLifted(b);
    // With no flight square the rules go on. A single flight square lets them go on only if the
    // queen stands on a line with White's king. When Black has several queens, only the first one
    // found is tested.
    if (flights >= 2 || (flights == 1 && !AreAligned(queen, whiteKing)))
        return 1;
    if (CountWhitePiecesNearBlackKing(b) == 0)
        return 1;
    if (AreBlackOfficersCrowdingKing(b)) {
        // The stored queen square is read only while the piece squares are valid and White has a
        // queen; otherwise the board itself is scanned.
        if (!b.m_bPieceSquaresValid) {
            const bool bQueenNext = AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
                return b.m_aBoard[MakeSquare(f, r)] == WHITE_QUEEN;
            });
            if (!bQueenNext)
                return 1;
        } else if (b.m_nWhiteQueens == 0 || KingDistance(b.m_byWhiteQueenSquare, king) > 2) {
            return 1;
        }
    }
    if (b.m_pProblem != nullptr && b.m_pProblem->Run().Mode().m_bHasMoveHistory)
        return 1;
    return 255;
}

// Picks the board that the root copy of the side search is written to, without disturbing the
// position under test.
TChessboard* SideSearchSlot(TChessboard& b, WORD depth)
{
    TSearchContext& ctx = *b.m_pSearchContext;
    if (ctx.m_placement.SideIndex() < TSearchContext::kSideStackSize && ctx.m_placement.SideIndex() >= b.m_shPliesLeft)
        return &ctx.m_stacks.SideStack()[ctx.m_placement.SideIndex()];
    // Depth 13 takes slot 14 and depth 15 takes slot 16, both below the 17 or more plies the
    // tested board still has.
    return &ctx.PlySlot(depth + 1);
}

// What a node of the side search needs of its problem, context and register.
struct TSideNode {
    TChessboard& pos;
    TSearchContext& ctx;
    TChessProblem* problem;
    // May be null; IsRegisterUsable turns that case away, so the node then searches without a
    // register.
    TAggregatedTemporaryChessboardRegister* reg;

    bool StopRequested() const { return problem != nullptr && IsStopForBranch(problem->Run().m_schedulerState, &ctx); }
    bool ReorderOrStop() const
    {
        // Wider than a plain stop. It does not end the search here, it only keeps a mate that was
        // found from being stored.
        return problem != nullptr && problem->Run().m_schedulerState.State() > SCHEDULER_PAUSE &&
               IsAddressedToBranch(problem->Run().m_schedulerState, &ctx);
    }
    // Inside a quicker-mate deepening with additional moves even the last plies may use the register.
    static bool IsDeepeningWithAdditionalMoves(const TSearchContext& c)
    {
        return c.m_quickerMateState.QuickerMateExtraGainInForce();
    }
    static bool IsRegisterUsable(const TChessboard& p, const TAggregatedTemporaryChessboardRegister* r)
    {
        // With 2 plies left the register is used only during a deepening with extra gain; from 3
        // plies on no such condition applies.
        return r != nullptr && p.m_shPliesAtStart > 9 &&
               (p.m_shPliesLeft >= 3 || IsDeepeningWithAdditionalMoves(*p.m_pSearchContext)) && AgreesWithRegisterKey(p);
    }
    // The register's answer, or 254 when it must not be asked.
    BYTE Look(TChessboard& p) const
    {
        if (!IsRegisterUsable(p, reg))
            return kRegisterUndecided;
        // The marker has to stay in force during the lookup. StoreDoubtful sets the same guard
        // around its insertion, so both work on a position marked in the same way.
        TOneColourMarkerGuard marker(p);
        return reg->Find(p.m_shPliesLeft, p, p.m_dwSpecialHeuristics, p.m_dwHeurParams);
    }
    bool Decides(BYTE answer) const
    {
        // The pass mode comes from the node's own position, even when SearchBlackNode passes in
        // the answer for a child.
        return answer != kRegisterUndecided && answer != kRegisterOtherCode &&
               (answer != kRegisterDoubtful || pos.m_byPassMode < 2);
    }
    void StoreMate()
    {
        if (ctx.m_pause.IsAborted() || !IsRegisterUsable(pos, reg))
            return;
        // During a deepening the mate is filed under a greater depth: 9 plies left with an extra
        // gain of 1 are stored as 11.
        const int plies = pos.m_shPliesLeft + (IsDeepeningWithAdditionalMoves(ctx) ? 2 * ctx.m_quickerMateState.QuickerMateExtraGain() : 0);
        StoreWithPurge(*reg, pos, static_cast<WORD>(plies), true);
    }
    void StoreDoubtful()
    {
        // The stop is asked for again here because it may arrive inside the last move's subtree.
        // That subtree then returns 0 and the caller's loop ends without another test, so an
        // unfinished search would otherwise be recorded.
        if (pos.m_shPliesAtStart <= 9 || pos.m_shPliesLeft < 3 || StopRequested() || ctx.m_pause.IsAborted() ||
            ctx.m_nesting.StoresRefused() || !IsRegisterUsable(pos, reg))
            return;
        TOneColourMarkerGuard marker(pos);
        reg->InsertDoubtful(pos.m_shPliesLeft, pos, pos.m_dwSpecialHeuristics, pos.m_dwHeurParams);
    }
};

// The list may hold moves that cannot be played; MakeWhiteMove sorts them out later.
BYTE GenerateWhiteCandidates(const TChessboard& b, TMove* moves)
{
    if (b.m_chWhiteKingChecker != NO_CHECKER)
        return b.GenerateWhiteMovesOutOfCheck(moves);
    BYTE count = 0;
    // The loop ends once a full set of moves for one more man might not fit, so the array cannot
    // overflow. The last man may fill it exactly.
    for (int s = 0; s < 64 && count + kMaxMovesPerMan <= kMaxMoves; ++s)
        if (IsWhitePiece(b.m_aBoard[s]))
            count = static_cast<BYTE>(count + b.GenerateWhitePieceMoves(s, moves + count));
    return count;
}

BYTE GenerateBlackCandidates(const TChessboard& b, TMove* moves)
{
    if (b.m_chBlackKingChecker != NO_CHECKER)
        return b.GenerateBlackMovesOutOfCheck(moves);
    BYTE count = 0;
    // The strict comparison, unlike White's, leaves at least one entry free for the king's
    // standing move added below.
    for (int s = 0; s < 64 && count + kMaxMovesPerMan < kMaxMoves; ++s)
        if (IsBlackPiece(b.m_aBoard[s]))
            count = static_cast<BYTE>(count + b.GenerateBlackPieceMoves(s, moves + count));
    const int king = b.BlackKingSquare();
    // In one-colour play Black may also pass, written as a king move from its square to the same
    // square. A king in check has returned above and never gets this move.
    if (IsOneColourPlay(b) && king >= 0 && count < kMaxCountedMoves)
        moves[count++] = TMove{static_cast<BYTE>(king), static_cast<BYTE>(king), 0, 0};
    return count;
}

// Black's queen gave check with its last move and this move checks again.
bool IsRepeatedQueenCheck(const TChessboard& b, const TMove& move)
{
    const TChessboard* parent = b.m_pParent;
    const int whiteKing = b.WhiteKingSquare();
    // A move onto its own square is a pass and cannot be a check.
    if (parent == nullptr || whiteKing < 0 || b.m_aBoard[move.from] != BLACK_QUEEN || move.from == move.to)
        return false;
    // Black is to move in b, so the parent is White's position and its last move is Black's
    // previous one.
    const TMove& previous = parent->m_LastMove;
    // The range test must come first, since previous.to then indexes the board.
    if (previous.to >= 64 || parent->m_aBoard[previous.to] != BLACK_QUEEN || parent->m_chWhiteKingChecker == NO_CHECKER)
        return false;
    // The board still shows the queen on its old square, so that square is passed along. For
    // Qd4-e5 against a king on a1 the line e5-a1 runs through d4, which the queen has just left.
    return AreAligned(move.to, whiteKing) && IsPathClear(b.m_aBoard, move.to, whiteKing, move.from);
}

// The repeated check is played on the child; true when the search passes it over.
bool IsRepeatedQueenCheckSkipped(TChessboard& b, const TMove& move)
{
    TChessboard* child = PrepareChildSlot(b);
    // Played on a copy, since the caller still needs the move unchanged if it is not skipped.
    TMove played = move;
    const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, played, false));
    if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
        return true;
    // A refused move is not skipped here; SearchBlackNode plays it again and drops it there.
    if (made == BLACK_MOVE_REFUSED || IsSeventhRankQueenPawnNet(*child))
        return false;
    // Three links above b, which is four above the child, and again a position with White to move.
    // Near the root the chain is too short and the pointer stays null.
    const TChessboard* fourUp = b.m_pParent != nullptr && b.m_pParent->m_pParent != nullptr ? b.m_pParent->m_pParent->m_pParent : nullptr;
    const bool bKingsApart = b.m_nWhiteQueens <= 1 && KingsDistance(*child) > 2;
    const bool bWhiteWasInCheck = fourUp != nullptr && fourUp->m_pParent != nullptr && fourUp->m_chWhiteKingChecker != NO_CHECKER;
    // Only a single step onto an edge square fails this: h5-h4 does, while h8-h4 and h5-g4 pass.
    const bool bFarOrInside = !IsEdgeSquare(move.to) || KingDistance(move.from, move.to) > 1;
    if (!(bKingsApart || bWhiteWasInCheck) || !bFarOrInside)
        return false;
    BYTE attacker = 0;
    // The second test counts only when White has two or more queens. If White can win the checking
    // queen, the check is searched like any other reply.
    const bool bQueenWon = CanWhiteWinCheckingQueen(*child) ||
                           (b.m_nWhiteQueens >= 2 &&
                            child->FindUnpinnedWhiteAttackerExceptKing(SquareFile(move.to), SquareRank(move.to), &attacker));
    return !bQueenWon;
}

// The reply is refuted when a mate turns up at 1, 3, 5, ... plies or at the child's own depth.
bool IsReplyMatedByQueenCheckSearch(TChessboard& child)
{
    const WORD full = child.m_shPliesLeft;
    // Short mates are tried first because they are cheap: a child with 7 plies is searched at 1, 3
    // and 5, then at 7 below. The full depth is put back after each try, before the result is
    // looked at.
    for (WORD d = 1; d < full; d += 2) {
        child.m_shPliesLeft = d;
        const BYTE r = SearchMateForQueenCheckTest(child);
        child.m_shPliesLeft = full;
        if (r != 0)
            return true;
    }
    return SearchMateForQueenCheckTest(child) != 0;
}

// One white move that mates is enough. The children are Black's nodes, reached again through
// SearchMateForQueenCheckTest.
BYTE SearchSideWhiteNode(TSideNode& n)
{
    TChessboard& pos = n.pos;
    const BYTE known = n.Look(pos);
    if (n.Decides(known))
        return known != 0 ? 1 : 0;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateWhiteCandidates(pos, moves);
    for (BYTE i = 0; i < count; ++i) {
        if (n.StopRequested())
            return 0;
        TChessboard* child = PrepareChildSlot(pos);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move) || SearchMateForQueenCheckTest(*child) == 0)
            continue;
        // The mate holds in these cases too and is still returned; it is only not written to the
        // register.
        if (pos.m_shPliesAtStart <= 9 || pos.m_shPliesLeft <= 2 || n.ReorderOrStop() || n.ctx.m_nesting.StoresRefused())
            return 1;
        n.StoreMate();
        return 1;
    }
    n.StoreDoubtful();
    return 0;
}

// Returns 1 only if no black reply escapes. Repeated queen checks that are passed over count as
// refuted, which is how the pruning enters the result.
BYTE SearchBlackNode(TSideNode& n)
{
    TChessboard& pos = n.pos;
    TMove moves[kMaxMoves];
    int count = GenerateBlackCandidates(pos, moves);
    // Sorting is left out for fewer than three moves or fewer than four plies. The same flag is
    // handed to MakeBlackMove below.
    const bool bOrdered = count >= 3 && pos.m_shPliesLeft >= 4;
    if (bOrdered) {
        count = SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>(pos, count, moves);
        if (count < 0)
            return 0;
    }
    for (int i = 0; i < count; ++i) {
        if (n.StopRequested())
            return 0;
        // The cheap geometric test comes first, so only real repeated checks are played out on a
        // child.
        if (IsRepeatedQueenCheck(pos, moves[i]) && IsRepeatedQueenCheckSkipped(pos, moves[i]))
            continue;
        // The skip test may already have played this move on a child, so the child is prepared
        // afresh.
        TChessboard* child = PrepareChildSlot(pos);
        TMove move = moves[i];
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move, bOrdered));
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return 0;
        if (made == BLACK_MOVE_REFUSED)
            continue;
        const BYTE known = n.Look(*child);
        // A stored mate refutes this reply, so the next one is tried. Any other deciding answer
        // lets Black escape and ends the node.
        if (known == 1)
            continue;
        if (n.Decides(known))
            return 0;
        if (!IsReplyMatedByQueenCheckSearch(*child))
            return 0;
    }
    return 1;
}

} // namespace

BYTE TestDontLetBlackQueenCheckTwice(TChessboard& board)
{
    const BYTE decided = DecideWithoutSearch(board);
    if (decided != 255)
        return decided;
    TSearchContext* ctx = board.m_pSearchContext;
    TChessProblem* problem = board.m_pProblem;
    // Tested before anything is changed, so this undecided exit has nothing to restore.
    if (ctx == nullptr || problem == nullptr || problem->GetTemporaryRegister() == nullptr)
        return 255;
    // The two added ones are the kings. King, queen and rook against king and queen make 5 men and
    // get 15 plies; from 7 men on it is 13.
    const int men = board.m_nWhitePawns + WhiteOfficers(board) + 1 + board.m_nBlackPawns + BlackOfficers(board) + 1;
    const WORD depth = men < 7 ? 15 : 13;
    // The problem's register is sized for its start position, keeping its
    // entries (nothing is done when it has that size already); a fresh small
    // one stands in its place for the search.
    if (const TChessboard* start = problem->GetStartPosition())
        problem->GetTemporaryRegister()->ResizeBuckets(RegisterBucketsForPlies(start->m_shPliesAtStart), true);
    // Must follow the resizing above, which would otherwise act on the fresh register. The nodes
    // fetch their register from the problem and so find this one.
    const TSwappedTemporaryRegister swapped(*problem, kSmallRegisterBuckets);
    TChessboard* copy = SideSearchSlot(board, depth);
    *copy = board;
    copy->m_pParent = &board;
    copy->m_shPliesLeft = copy->m_shPliesAtStart = depth;
    copy->m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE | kQueenCheckSearchMark;
    // Set before the parameters are computed, so that ComputeHeurParams runs with the edge
    // strictness at 1 and the copy as root.
    TSideSearchContextScope scope(*ctx, copy);
    copy->m_dwHeurParams = ComputeHeurParams(*copy);
    // The link to the tested board lasts only while the parameters are computed. Cut here, it
    // makes walks up the parents, such as those for repeated checks, end at the copy.
    copy->m_pParent = nullptr;
    const BYTE r = SearchMateForQueenCheckTest(*copy);
    // The search yields 0 or 1, so the flip turns a mate found into 0 and no mate into 1.
    return static_cast<BYTE>(r ^ 1);
}

// Entry for each node and for the recursion, returning 1 for a proven mate. A 0 covers a stop
// request and an unusable depth as well as a failed search.
BYTE SearchMateForQueenCheckTest(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 0;
    if (board.m_shPliesLeft == 1)
        return IsMateInOne(board) ? 1 : 0;
    TChessProblem* problem = board.m_pProblem;
    TSideNode node{board, *board.m_pSearchContext, problem, problem != nullptr ? problem->GetTemporaryRegister() : nullptr};
    if (node.StopRequested())
        return 0;
    return board.IsWhiteToMove() ? SearchSideWhiteNode(node) : SearchBlackNode(node);
}
