// The set-up of the white-move pre-evaluation: the values the passes read,
// the white king's next step, the switch of SH_DONTLETFIGUREUNBLOCK a node may
// make for its subtree, and the choice between the evaluation pass (each move
// examined against Black's replies) and the cheaper scoring pass.
#include "engine/ordering/preevaluation/preevaluation_setup.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/check_info.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/ordering/preevaluation/white_move_sort_call.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/capture_safety.h"
#include "board/locked_positions.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/mobility/immobile_figures.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/search/probes/key_white_figure.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/queen_rook_mobility.h"
#include "engine/heuristics/routes/white_king_routes.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/ordering/pretests/white_king_route_steps.h"
#include "engine/ordering/preevaluation/pattern_checks.h"
#include "engine/ordering/pretests/first_move_pretests.h"
#include "engine/ordering/pretests/black_reply_predicates.h"
#include "engine/ordering/pretests/bishop_reach.h"
#include "engine/ordering/pretests/king_zone_measures.h"

namespace {

// Fills the set-up of a sort call step by step and ends with a yes or no: true sends the node to
// the evaluation pass, false to the scoring pass. Each step writes into call.setUp, and later
// steps read what earlier ones left, so the order in the last function matters. Some steps also
// change the node itself, its marks, heuristic bits and parameters, and the shared search context.
// The king's walk comes before the dynamic switch, which may replace its step, and the choice of
// pass comes last because it weighs the material, lone-queen and race results.
constexpr DWORD kEdgeLikeHeuristics =
    SH_KEEPKINGONTHEEDGE | SH_SAVEQUEENROOK | SH_KEEPKINGWITHINEXTEDGE | SH_ASSERTBLACKKINGSURROUNDED;

// Without a search context no quicker-mate search can be running, so null answers false.
bool IsQuickerMateRunning(const TSearchContext* ctx) { return ctx != nullptr && ctx->m_quickerMateState.QuickerMateNesting() != 0; }
bool IsBlackKingOnEdgeSquare(const TChessboard& p) { return IsEdgeSquare(p.BlackKingSquare()); }
// No white pawn can promote soon, and the choice by material hunts the black king.
bool HasNoPromotionAndKingHunt(const TChessboard& p)
{
    return HasStatus(p, kStatusNoPromotablePawn) && HasStatus(p, kStatusMaterialKingHunt);
}
int BlackMinors(const TChessboard& p) { return p.m_nBlackBishops + p.m_nBlackKnights; }
int BlackHeavies(const TChessboard& p) { return p.m_nBlackRooks + p.m_nBlackQueens; }
int WhiteMinors(const TChessboard& p) { return p.m_nWhiteBishops + p.m_nWhiteKnights; }

// ---- Per-call values ----

void SetCallValues(TWhiteMoveSortCall& call)
{
    TChessboard& node = call.node;
    TPreEvaluationSetUp& s = call.setUp;
    const TSearchContext* ctx = node.m_pSearchContext;
    if (HasHeuristic(node, SH_KEYWHITEFIGURE)) {
        BYTE pin[2];
        FindKeyFigurePinOnBlackKing(node, pin);
        s.keyFigurePin = pin[0];
        // IsSquare comes first because file and rank mean nothing when no pin was found.
        s.bKeyFigurePinAttacked =
            IsSquare(pin[0]) && node.IsSquareAttackedByBlack(SquareFile(pin[0]), SquareRank(pin[0]));
    }
    s.bSafeMode = node.m_pProblem != nullptr && node.m_pProblem->m_bFullSearch != 0;
    // Counts from one: with 20 plies at the start and 16 left, this is move 3.
    s.nMoveNumber = (node.m_shPliesAtStart - node.m_shPliesLeft) / 2 + 1;
    const TSortIndicationMap* indications =
        node.m_pProblem != nullptr ? node.m_pProblem->Run().m_effectiveSortIndications.Peek() : nullptr;
    // The map is ordered by move number, so its last entry tells whether anything is still to
    // come. If that entry is for move 4, the flag holds at moves 3 and 4 and is gone at move 5.
    s.bSortIndicationsAhead = indications != nullptr && !indications->empty() && !IsQuickerMateRunning(ctx) &&
                              indications->rbegin()->first >= s.nMoveNumber;
    call.bKeyOffset = (HasStatus(node, kStatusMoveHints) && !IsQuickerMateRunning(ctx)) || s.bSortIndicationsAhead;
    call.bFirstKeyGiven = false;
    // Taken before WalkWhiteKing, which may clear the mark; the copy keeps the state at entry
    // until the dynamic switch sets it.
    s.bKingRouteBit = HasMark(node, kMarkKeyField);
}

// ---- The white king's walk ----

// White's previous move took a figure the grandparent listed as one that must
// stay blocked: the king's route found for that list no longer holds.
bool DidWhiteTakeListedFigure(const TChessboard& node)
{
    const TChessboard* parent = node.m_pParent;
    if (parent == nullptr || !HasHeuristic(*parent, SH_DONTLETFIGUREUNBLOCK) || parent->m_pParent == nullptr)
        return false;
    // The grandparent's board is the one before White's move, so the taken man still stands on the
    // target square there. After an en passant capture that square is empty and the answer is
    // false.
    const TChessboard& grandparent = *parent->m_pParent;
    const BYTE to = parent->m_LastMove.to;
    if (!IsBlackPiece(grandparent.m_aBoard[to]))
        return false;
    return std::find(std::begin(grandparent.m_aBlockingFigureSquares), std::end(grandparent.m_aBlockingFigureSquares),
                     to) != std::end(grandparent.m_aBlockingFigureSquares);
}

// A locked-in white figure next to the king: a free square beside both lets
// the king pass, or one of the figure's moves opens the way.
void FreeKingFromLockedFigures(TWhiteMoveSortCall& call)
{
    TChessboard& node = call.node;
    BYTE locked[64];
    const int n = ListLockedInWhitePieces(node, locked);
    const int wk = node.WhiteKingSquare();
    for (int i = 0; i < n; ++i) {
        const int s = locked[i];
        // Only a figure touching the king and covering the king's own square is considered for the
        // step past it.
        if (KingDistance(wk, s) <= 1 && DoesPieceAttackSquare(node, wk, s)) {
            const BYTE t = FindSquareNotAttackedByBlackBetween(node, wk, s);
            // The free square is accepted only if the figure's square would be the next step of
            // the route once cleared. The king then goes round by t.
            if (IsSquare(t) && IsSquareNextWhiteKingStepWhenCleared(node, s)) {
                call.setUp.kingStep = t;
                return;
            }
        }
        TMove opening;
        // The fallback for the same figure is a move of its own that opens the route. The first
        // figure offering either way ends the loop, so a king step and an unlocking move are not
        // both set here.
        if (FindPieceMoveOpeningWhiteKingRoute(node, s, opening)) {
            call.setUp.unlockFrom = opening.from;
            call.setUp.unlockTo = opening.to;
            return;
        }
    }
}

void WalkWhiteKing(TWhiteMoveSortCall& call)
{
    TChessboard& node = call.node;
    const TSearchContext* ctx = node.m_pSearchContext;
    if (!HasMark(node, kMarkKeyField) || ctx == nullptr || node.WhiteKingSquare() < 0)
        return;
    // A key field other than the black king's square gives the king another goal, so no walk
    // towards the black king is worked out.
    if (HasHeuristic(node, SH_KEYFIELD) && IsSquare(ctx->m_heuristicParams.KeyFieldSquare()) &&
        ctx->m_heuristicParams.KeyFieldSquare() != node.BlackKingSquare())
        return;
    // Below the root the walk is tied to SH_DONTLETFIGUREUNBLOCK.
    if (!HasHeuristic(node, SH_DONTLETFIGUREUNBLOCK) && !node.IsRoot())
        return;
    if (DidWhiteTakeListedFigure(node)) {
        // The mark is dropped along with the walk, so later readers of this node do not follow the
        // outdated route.
        ClearMark(node, kMarkKeyField);
        return;
    }
    call.setUp.kingStep = GetWhiteKingStepTowardsBlackKing(node);
    // Locked figures are examined only when the direct route gave no square.
    if (!IsSquare(call.setUp.kingStep))
        FreeKingFromLockedFigures(call);
}

// ---- Material ----

void TakeMaterialSnapshot(TWhiteMoveSortCall& call)
{
    TChessboard& node = call.node;
    TPreEvaluationSetUp& s = call.setUp;
    s.nQueens = node.m_nWhiteQueens;
    s.nWhitePieces = WhiteOfficers(node);
    s.nBlackPieces = BlackOfficers(node);
    BYTE takesChecker = 0;
    // A trapped queen in a king hunt is counted as absent in the snapshot alone; the board's own
    // count stays. With one queen nQueens becomes 0, which the first rule of
    // IsEvaluationPassBarred reads as no queen at all.
    if (IsWhiteInCheck(node) && node.m_nWhiteQueens != 0 && HasNoPromotionAndKingHunt(node) &&
        IsWhiteQueenTrapped(node, takesChecker))
        --s.nQueens;
}

// ---- SH_DONTLETFIGUREUNBLOCK switched on for the subtree ----

int CountBlackPiecesNextToKing(const TChessboard& p)
{
    const int k = p.BlackKingSquare();
    int n = 0;
    if (k >= 0)
        AnyNeighbour(SquareFile(k), SquareRank(k), [&](int f, int r) {
            const BYTE man = p.m_aBoard[MakeSquare(f, r)];
            n += IsBlackPiece(man) && PieceType(man) != TYPE_PAWN ? 1 : 0;
            return false;
        });
    return n;
}

// The heuristics and material that make the switch worth trying.
bool MaySwitchUnblockOn(const TChessboard& node, const TSearchContext& ctx)
{
    // A heuristic already on must not be switched again: an undo would otherwise remove a setting
    // this node did not make.
    if (HasHeuristic(node, SH_DONTLETFIGUREUNBLOCK) || ctx.m_unblockState.UnblockAppliedDynamically() == 0)
        return false;
    if (!HasHeuristic(node, kEdgeLikeHeuristics) || WhiteHeavyPieces(node) > 2)
        return false;
    // Without a black queen White must be behind in material; equality already rules the switch
    // out. With a black queen the scores are not compared.
    if (node.m_nBlackQueens == 0 && WhiteMaterialScore(node) >= BlackMaterialScore(node))
        return false;
    // The nesting left after subtracting the first-move preparation must be exactly one, which
    // keeps the switch out of deeper nested pre-evaluations.
    if (IsWhiteInCheck(node) || node.IsRoot() || ctx.m_preEvaluationState.PreEvaluationNesting() - ctx.m_choiceState.FirstMovePreparationDepth() != 1)
        return false;
    if (ctx.m_quickerMateState.QuickerMateNesting() != 0 || ctx.m_nesting.DeepeningNesting() != 0)
        return false;
    // The black king must have left its square in the root position. Without a stored root this
    // condition is waived.
    return ctx.m_placement.Root() == nullptr || ctx.m_placement.Root()->BlackKingSquare() != node.BlackKingSquare();
}

// The black king, guarded by its own men and nearly without room, has just
// been closed in further (or the white king can reach it anyway).
bool IsBlackKingClosingIn(TChessboard& node)
{
    const int k = node.BlackKingSquare();
    // The king's own square has to be covered by another black man, so the king is left out as an
    // attacker.
    if (!node.IsSquareAttackedByBlackExceptKing(SquareFile(k), SquareRank(k)))
        return false;
    const TChessboard* parent = node.m_pParent;
    // Comparing with the parent shows whether a black piece has just closed in on the king. At a
    // node without a parent only the white king's route can satisfy the next test.
    const bool bMoreNeighbours = parent != nullptr && CountBlackPiecesNextToKing(node) > CountBlackPiecesNextToKing(*parent);
    if (!bMoreNeighbours && !HasSafeWhiteKingRouteAgainstHeavyPieces(node, 0))
        return false;
    // At most one flight square may remain, counted with the king lifted, and White must not have
    // a safe capture that also threatens, since that offers a more direct plan.
    return CountBlackKingFlightSquaresLifted(node) < 2 && !HasSafeCaptureOfBlackPieceWithThreat(node);
}

// A figure of the new list that guards the king's square becomes the key
// field's reason; without a knight White keeps only that figure listed.
bool SetKeyFieldOnGuardingFigure(TChessboard& node, TSearchContext& ctx)
{
    const int k = node.BlackKingSquare();
    // Only a move that brought the black king to its present square qualifies. A key field already
    // set is left alone.
    if (node.m_LastMove.to != k || HasHeuristic(node, SH_KEYFIELD))
        return false;
    // Reads the list written by SetDontLetFigureUnblockSquares, so this must run after that call.
    const BYTE s = GetMostValuableBlockedFigure(node);
    if (!IsSquare(s) || !DoesPieceAttackSquare(node, k, s))
        return false;
    node.m_dwSpecialHeuristics |= SH_KEYFIELD;
    ctx.m_heuristicParams.SetKeyFieldSquare(static_cast<BYTE>(k));
    if (node.m_nWhiteKnights == 0)
        KeepOnlyBlockedFigure(node, s);
    node.m_dwHeurParams = ComputeHeurParams(node);
    // True tells the caller that the key field bit was added here, so that an undo removes it and
    // leaves an older one in place.
    return true;
}

void UndoUnblockSwitch(TWhiteMoveSortCall& call, TSearchContext& ctx, bool bKeyFieldSet)
{
    TChessboard& node = call.node;
    node.m_dwSpecialHeuristics &= ~DWORD{SH_DONTLETFIGUREUNBLOCK};
    // SH_KEYFIELD goes only if this attempt had set it.
    if (bKeyFieldSet)
        node.m_dwSpecialHeuristics &= ~DWORD{SH_KEYFIELD};
    call.setUp.bDlfuSwitchedOn = false;
    ctx.m_unblockState.SetUnblockDynamicActive(0);
    std::fill(std::begin(node.m_aBlockingFigureSquares), std::end(node.m_aBlockingFigureSquares), NO_SQUARE);
    ctx.m_unblockState.ClearBlockingFigureList();
    // Comes after the bits are cleared, because the parameters must reflect the heuristics as they
    // stand after the undo.
    node.m_dwHeurParams = ComputeHeurParams(node);
}

void SwitchUnblockOnDynamically(TWhiteMoveSortCall& call)
{
    TChessboard& node = call.node;
    call.setUp.bDlfuSwitchedOn = false;
    TSearchContext* ctx = node.m_pSearchContext;
    if (ctx == nullptr || !HasMark(node, kMarkMarkedLine) || node.m_byPassMode != 1 || node.BlackKingSquare() < 0)
        return;
    // The tests on counters and flags come first; the attack and route tests run only for nodes
    // that pass them.
    if (!MaySwitchUnblockOn(node, *ctx) || !IsBlackKingClosingIn(node))
        return;
    BYTE immobile[8];
    const BYTE n = FindImmobileBlackPieces(node, immobile, 1);
    if (n == 0)
        return;
    // A queen in first place suffices alone. Otherwise two immobile pieces are needed with a heavy
    // one among them: a single rook fails, a rook with a bishop passes.
    if (node.m_aBoard[immobile[0]] != BLACK_QUEEN && (n < 2 || !AnyListedBlackHeavyPiece(node, n, immobile)))
        return;
    SetDontLetFigureUnblockSquares(node, n, immobile);
    call.setUp.bDlfuSwitchedOn = true;
    // List, flag and context state are set before the route is tested, as the tests below run with
    // the switch on. UndoUnblockSwitch has to take back the same three.
    ctx->m_unblockState.SetUnblockDynamicActive(1);
    const bool bKeyFieldSet = SetKeyFieldOnGuardingFigure(node, *ctx);
    if (HasSafeWhiteKingRouteAgainstHeavyPieces(node, 1)) {
        SetMark(node, kMarkKeyField);
        call.setUp.bKingRouteBit = true;
        CollectQueenManoeuvreSquares(node);
        // Replaces the step WalkWhiteKing may have found, since the route now has to suit the new
        // list of blocked figures.
        call.setUp.kingStep = GetWhiteKingStepTowardsBlackKing(node);
        // Among multithreaded level workers only the scheduler's worker marks the problem; a
        // search outside that mode always does.
        if (node.m_pProblem != nullptr && (!ctx->m_levelWorker.IsMultithreadingLevelWorker() || ctx->m_levelWorker.IsSchedulerWorker()))
            node.m_pProblem->SetKingRouteMark();
    } else if (SearchSafeWhiteKingRoute(node, 1)) {
        UndoUnblockSwitch(call, *ctx, bKeyFieldSet);
        return;
    }
    // Reached only when the switch stays on, so the result in call.order does not report one that
    // was undone.
    call.order.bDlfuSwitchedOn = true;
}

// ---- The lone queen ----

int ClassifyLoneQueen(TChessboard& node)
{
    // The result is added to the one-colour mode in IsEvaluationPassBarred: 1 is enough to bar the
    // evaluation pass, -1 offsets a mode of 1, and 0 leaves the matter to the other rules.
    if (node.m_nWhiteQueens != 1 || WhiteOfficers(node) != 1)
        return 0;
    if (BlackHeavies(node) != 0 || BlackOfficers(node) >= 2) {
        // The per-kind figure counts the root immobility search writes are the still-blocked ones; they are read here.
        const TSearchContext* ctx = node.m_pSearchContext;
        const bool bBlockedAtRoot =
            ctx != nullptr && std::any_of(std::begin(ctx->m_immobilityState.StillBlockedCounts()), std::end(ctx->m_immobilityState.StillBlockedCounts()),
                                          [](BYTE c) { return c != 0; });
        // Against a heavy piece or two officers the answer is -1 or 0. For -1 some figure must be
        // blocked at the root, at most one black man may be mobile, and a dangerous black pawn
        // must exist.
        return bBlockedAtRoot && CountMobileBlackMen(node, 0, 0) <= 1 && IsSquare(FindDangerousBlackPawn(node)) ? -1 : 0;
    }
    const int k = node.BlackKingSquare();
    const int c = CountBlackMenNextToBlackKing(node);
    const bool bEdge = IsEdgeSquare(k);
    // From here Black has at most one minor piece. Off the edge two men beside the king are
    // tolerated, on the edge one, and in the corner this shortcut does not apply.
    if (c <= 2 && !bEdge)
        return 1;
    if (c <= 1 && bEdge && !IsCornerSquare(k))
        return 1;
    bool bPawnNearPromotion = false;
    // Squares 48 to 55 are the seventh rank, where a white pawn is one step from promotion.
    for (int s = 48; s < 64; ++s)
        bPawnNearPromotion = bPawnNearPromotion || node.m_aBoard[s] == WHITE_PAWN;
    if (KingsDistance(node) > 3 && CountWhitePawnsNearBlackKing(node) == 0 && !bPawnNearPromotion)
        return 1;
    // Off the edge, two or fewer neighbours were answered above, so this adds the case of exactly
    // three when White has no pawns.
    return node.m_nWhitePawns == 0 && !bEdge && c <= 3 ? 1 : 0;
}

// ---- Races and patterns ----

// A lone queen above the black king on the edge file, black bishops between them.
bool IsQueenEdgePattern(TChessboard& node)
{
    // The cached queen square is read below, hence the demand that the piece squares are valid.
    if (node.m_nWhiteQueens != 1 || WhiteOfficers(node) != 1 || node.m_nWhitePawns != 0 || !node.m_bPieceSquaresValid ||
        node.m_nBlackBishops == 0 || IsWhiteInCheck(node))
        return false;
    const int k = node.BlackKingSquare();
    const int q = node.m_byWhiteQueenSquare;
    if (k < 0 || !IsSquare(static_cast<BYTE>(q)) || (SquareFile(k) != 0 && SquareFile(k) != 7) ||
        SquareFile(q) != SquareFile(k) || SquareRank(q) <= SquareRank(k) || KingsDistance(node) != 2)
        return false;
    int lastBishop = -1;
    // Walks down the file from the queen to the king, eight squares a step. With the king on 16
    // and the queen on 40 it visits 32 and 24; anything but a bishop or an empty square ends the
    // pattern.
    for (int s = q - 8; s > k; s -= 8) {
        const BYTE man = node.m_aBoard[s];
        if (man == BLACK_BISHOP)
            lastBishop = s;
        else if (man != PIECE_EMPTY)
            return false;
    }
    // The last bishop met is the lowest, and it must stand directly above the king: on 24 in that
    // example.
    return lastBishop == k + 8 && AreBlackPawnsHarmlessForQueen(node);
}

void SetRaceAndPatterns(TWhiteMoveSortCall& call)
{
    TChessboard& node = call.node;
    TPreEvaluationSetUp& s = call.setUp;
    // Minus one means not examined. The frozen-defence test replaces it by 0 or 1 only if the
    // barring rules get that far.
    s.blockedDefence = -1;
    s.raceClass = ClassifyBlackPawnRace(node);
    s.queenEdgePattern = IsQueenEdgePattern(node);
    // The class -1 is turned into a flag of its own and the class reset to 0, so readers must
    // check both to know whether there is a race.
    s.bRaceFlag = s.raceClass == -1;
    if (s.bRaceFlag)
        s.raceClass = 0;
    s.rookGuardPattern = s.bRaceFlag && IsRookGuardingPromotionRank(node);
    s.bCaptureLosesRace = DoesCapturingLastBlackPieceLoseRace(node);
}

// ---- The choice of the pass ----

bool RunsForLoneRook(const TChessboard& node, int d, int p, int k, int L)
{
    // In these helpers d is the distance between the kings, p the white pawns near the black king,
    // k the black men beside it and L its flight squares.
    if (p > 1)
        return true;
    if (IsBlackKingOnEdgeSquare(node))
        return d <= 4 || p > 0 || k > 1;
    if (L >= 5)
        return false;
    if (L < 2)
        return true;
    // Two to four flights remain here. With three, the pass needs at least four black men beside
    // the king or the kings within three squares.
    return k > std::max(2, L) || d <= 3;
}

bool RunsForQueenAndBishop(TChessboard& node, int d, int k, int L)
{
    if (IsBlackKingOnEdgeSquare(node) && d <= 3)
        return true;
    if (BlackHeavies(node) != 0)
        return true;
    const BYTE bishop = GetWhiteBishopSquare(node);
    const int bk = node.BlackKingSquare();
    // A bishop that is free, can reach the king's zone and can step towards the centre is reason
    // enough, whatever the number of flights.
    if (IsSquare(bishop) && !IsWhiteBishopLockedIn(node, bishop) && CanBishopReachZoneAroundSquare(node, bishop, bk) &&
        CanBishopStepTowardsCentre(node, bishop))
        return true;
    // The cached square is used only while valid; otherwise the board is scanned, and the range
    // test below covers a scan that finds nothing.
    const int queen = node.m_bPieceSquaresValid ? node.m_byWhiteQueenSquare : FindFirstSquareOf(node, WHITE_QUEEN);
    // With the queen two squares away and no black men beside the king, L must be 0. In other
    // cases one flight square is still accepted.
    const int n = queen >= 0 && queen < 64 && KingDistance(queen, bk) == 2 && k == 0 ? 1 : 2;
    return L < n;
}

bool RunsForLoneQueen(TChessboard& node, int d, int p, int k, int L)
{
    const bool bEdge = IsBlackKingOnEdgeSquare(node);
    // Off the edge, with the white king far away and nobody near the black king, the queen has too
    // little help for the pass. The next rule says the same for the edge, from distance five and
    // against a single minor piece.
    if (!bEdge && d >= 4 && BlackMinors(node) <= 1 && BlackHeavies(node) == 0 && p == 0 && k == 0)
        return false;
    if (bEdge && node.m_nWhiteBishops == 0 && node.m_nWhiteKnights <= 1 && BlackMinors(node) == 1 &&
        BlackHeavies(node) == 0 && d >= 5 && p == 0 && k == 0)
        return false;
    // Without a bishop the pass runs; with one, the finer rules decide.
    if (node.m_nWhiteBishops != 1)
        return true;
    return RunsForQueenAndBishop(node, d, k, L);
}

// The pass by White's material against the black king's surroundings.
bool DoMaterialRulesRun(TChessboard& node)
{
    const int heavy = WhiteHeavyPieces(node), minors = WhiteMinors(node);
    // These two answers need only piece counts, so the surroundings of the king are not measured
    // for strong white material.
    if (heavy == 1 && minors >= 2)
        return true;
    if (heavy >= 2)
        return true;
    const int k = CountBlackMenNextToBlackKing(node);
    const int d = KingsDistance(node);
    const int p = CountWhitePawnsNearBlackKing(node);
    const int L = CountBlackKingFlightSquaresLifted(node);
    if (node.m_nWhiteRooks == 1 && node.m_nWhiteQueens == 0)
        return RunsForLoneRook(node, d, p, k, L);
    if (node.m_nWhiteQueens == 1 && node.m_nWhiteRooks == 0)
        return RunsForLoneQueen(node, d, p, k, L);
    // Neither a single rook nor a single queen is present at this point, so two minor pieces or
    // fewer than three flights must justify the pass.
    return minors >= 2 || L < 3;
}

// Endings in which the evaluation pass costs more than it tells.
bool IsEvaluationPassBarred(TWhiteMoveSortCall& call)
{
    TChessboard& node = call.node;
    TPreEvaluationSetUp& s = call.setUp;
    const bool bNoHeavy = WhiteHeavyPieces(node) == 0;
    // Uses the snapshot's queen count, in which a trapped queen may be missing, and not the
    // board's.
    if (HasNoPromotionAndKingHunt(node) && s.nQueens == 0)
        return true;
    if (s.nWhitePieces == 0 || HasHeuristic(node, SH_CAPTUREKNIGHT) || HasStatus(node, kStatusLowMaterial) ||
        HasMark(node, kMarkSingleQueen))
        return true;
    // A king off the edge with two or more flights is out of reach for at most one rook or minor
    // piece, so examining replies brings little.
    if (HasStatus(node, kStatusWhiteMaterialClass) && node.m_nWhiteQueens == 0 && !IsBlackKingOnEdgeSquare(node) &&
        node.m_nWhiteRooks + WhiteMinors(node) <= 1 && CountBlackKingFlightSquaresLifted(node) >= 2)
        return true;
    if (HasStatus(node, kStatusNoPromotablePawn) && bNoHeavy && BlackOfficers(node) == 0 &&
        !IsEdgeHeuristicActive(node, true))
        return true;
    if (HasStatus(node, kStatusNoPromotablePawn) && bNoHeavy && !IsBlackKingOnEdgeSquare(node) &&
        CountBlackKingFlightSquaresLifted(node) >= 3)
        return true;
    // The one-colour restriction count is read as the one-colour mode of the play bits: the promotion/edge field holds none.
    if (OneColourMode(node) + s.loneQueenClass > 0)
        return true;
    if (s.raceClass != 0 || s.bRaceFlag || s.bCaptureLosesRace)
        return true;
    // At middle depth the pass is reserved for two or more heavy pieces.
    if (call.bMidDepth && WhiteHeavyPieces(node) < 2)
        return true;
    // Asked after the rules above have let the position through, and stored so that later steps
    // can read the answer.
    s.blockedDefence = IsBlackDefenceFrozen(node) ? 1 : 0;
    if (s.blockedDefence == 1)
        return true;
    return !DoMaterialRulesRun(node);
}

// Black has just promoted to a heavy piece White does not attack: the
// king-hunt reading of the material no longer holds, so the gate is asked again without it.
bool ShouldAskGateAgain(TChessboard& node)
{
    // Without heavy pieces the snapshot has no queen, so the king-hunt rule is the one that barred
    // the pass. The second asking makes sense only then.
    if (node.m_pParent == nullptr || !HasNoPromotionAndKingHunt(node) || WhiteHeavyPieces(node) != 0)
        return false;
    const BYTE promoted = node.m_LastMove.Promotion();
    if (promoted != TYPE_ROOK && promoted != TYPE_QUEEN)
        return false;
    const int to = node.m_LastMove.to;
    // If White attacks the new piece it may be taken at once, and the earlier judgement is left
    // standing.
    return !node.IsSquareAttackedByWhite(SquareFile(to), SquareRank(to));
}

// Bishop and rook pawns against pawns, the bishop of the wrong colour and
// Black's pawns blocking ahead: the evaluation pass finds the way through.
bool IsWrongBishopBlockade(const TChessboard& node)
{
    if (BlackOfficers(node) != 0 || node.m_nWhiteKnights != 0 || WhiteHeavyPieces(node) != 0 ||
        node.m_nWhiteBishops != 1 || node.m_nWhitePawns == 0 || node.m_nBlackPawns == 0)
        return false;
    int file = -1, lowest = -1;
    // Squares rise from the second rank, so the first pawn found is the lowest. A pawn on another
    // file ends the pattern.
    for (int s = 8; s < 56; ++s) {
        if (node.m_aBoard[s] != WHITE_PAWN)
            continue;
        if (file >= 0 && SquareFile(s) != file)
            return false;
        file = SquareFile(s);
        if (lowest < 0)
            lowest = s;
    }
    if ((file != 0 && file != 7) || SquareRank(lowest) >= 6)
        return false;
    const int bishop = GetWhiteBishopSquare(node);
    // Squares of one colour have file + rank of one parity.
    if (!IsSquare(static_cast<BYTE>(bishop)) || (SquareFile(bishop) + SquareRank(bishop)) % 2 == (file + 7) % 2)
        return false;
    const int neighbour = file == 0 ? 1 : 6;
    bool bAhead = false, bBeside = false;
    // Looks above the lowest white pawn for a black pawn on its own file and one on the
    // neighbouring file; both are required.
    for (int r = SquareRank(lowest) + 1; r < 8; ++r) {
        bAhead = bAhead || IsBlackPawnByte(node.m_aBoard[MakeSquare(file, r)]);
        bBeside = bBeside || IsBlackPawnByte(node.m_aBoard[MakeSquare(neighbour, r)]);
    }
    return bAhead && bBeside;
}

bool ChooseEvaluationPass(TWhiteMoveSortCall& call)
{
    TChessboard& node = call.node;
    // The forced-mate search takes the pass at every node below the root, but at the root only
    // with three or more white officers.
    if (HasHeuristic(node, SH_FINDFORCEDMATE) && (!node.IsRoot() || call.setUp.nWhitePieces >= 3))
        return true;
    if (!IsEvaluationPassBarred(call))
        return true;
    if (ShouldAskGateAgain(node)) {
        // Clearing the status switches off the rule that barred the pass, so the second call
        // reaches the remaining ones. The bit stays cleared for this node even if the pass is
        // barred again.
        ClearStatus(node, kStatusMaterialKingHunt);
        if (!IsEvaluationPassBarred(call))
            return true;
    }
    // The last exception: a barred position still gets the pass if it shows this blockade.
    return IsWrongBishopBlockade(node);
}

} // namespace

bool SetUpWhiteMovePreEvaluation(TWhiteMoveSortCall& call)
{
    // Several steps write their fields only under conditions, so a fresh set-up keeps values of an
    // earlier call from being read as results of this one.
    call.setUp = TPreEvaluationSetUp{};
    SetCallValues(call);
    WalkWhiteKing(call);
    TakeMaterialSnapshot(call);
    SwitchUnblockOnDynamically(call);
    call.setUp.loneQueenClass = ClassifyLoneQueen(call.node);
    SetRaceAndPatterns(call);
    return ChooseEvaluationPass(call);
}
