// The closing rules of the automatic choice: they settle the conflicts left by
// the edge rules, try the extended edge, confirm the promoted-piece heuristics
// by trial searches, look for the Sea snake among White's first moves, add what
// the key white figure and an exchange on a free black piece ask for, guard the
// quick mode, and prepare the registers of the problem. The problem's options
// come last, so that a collection entry overrides the choice.
#include <algorithm>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/selection/automatic_choice.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/mobility/immobile_figures.h"
#include "engine/heuristics/predicates/bishop_held_pawns.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/heuristics/predicates/ffm_custom_decision.h"
#include "engine/heuristics/predicates/free_piece_exchange.h"
#include "engine/search/probes/key_white_figure.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/predicates/sweeping_rook_patterns.h"
#include "engine/heuristics/predicates/trial_searches.h"
#include "engine/heuristics/relaxation/edge_relaxation_predicates.h"
#include "engine/heuristics/sea_snake/sea_snake_detection.h"
#include "engine/heuristics/selection/choice_position_checks.h"
#include "engine/heuristics/selection/double_check_confinement.h"
#include "engine/heuristics/selection/quick_mode_safety.h"
#include "engine/heuristics/selection/surrounded_strictness.h"
#include "engine/heuristics/routes/white_king_routes.h"
#include "engine/ordering/reply_predicates/mobile_men_predicates.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/node_hooks.h"
#include "engine/heuristics/selection/heuristics_catalogue.h"
#include "engine/search/problem_records.h"

namespace {

constexpr DWORD kEdge = SH_KEEPKINGONTHEEDGE;
constexpr DWORD kExtEdge = SH_KEEPKINGWITHINEXTEDGE;
constexpr DWORD kSurrounded = SH_ASSERTBLACKKINGSURROUNDED;
constexpr DWORD kEdges = kEdge | kExtEdge;
constexpr DWORD kPromoted = SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE;

bool HasAll(const TChessboard& p, DWORD bits) { return (p.m_dwSpecialHeuristics & bits) == bits; }

bool IsBlackKingOnEdgeByValues(const TChoiceValues& v) { return v.edgeDistance == 0; }

BYTE PassWithoutHeuristics(const TChessboard& p) { return p.m_pProblem != nullptr ? p.m_pProblem->Run().m_bPassWithoutHeuristics.load() : BYTE{1}; }

// The unblock list from the black figures that cannot move, kept within its capacity.
void SetUnblockListFromImmobileFigures(TChessboard& p, const BYTE (&squares)[8], int count)
{
    SetDontLetFigureUnblockSquares(p, static_cast<BYTE>(std::min(count, 8)), squares);
}

// ---- Up to the first-move rule ----

// A key rook on the edge line of the black king holds it there better than a ring.
void PreferEdgeForKeyRook(TChessboard& p)
{
    const int key = p.m_pSearchContext->m_heuristicParams.KeyFigureSquare();
    if (!HasAll(p, SH_KEYWHITEFIGURE | kSurrounded) || key >= 64 || p.m_aBoard[key] != WHITE_ROOK)
        return;
    const int k = p.BlackKingSquare();
    const bool bEdgeFile = SquareFile(key) == SquareFile(k) && (SquareFile(k) == 0 || SquareFile(k) == 7);
    const bool bEdgeRank = SquareRank(key) == SquareRank(k) && (SquareRank(k) == 0 || SquareRank(k) == 7);
    if (bEdgeFile || bEdgeRank) {
        DropHeuristics(p, kSurrounded);
        AddHeuristics(p, kEdge);
    }
}

// An edge king that a strong attack can surround instead.
void SurroundEdgeKing(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    if (!IsBlackKingOnEdgeByValues(v) || v.bCorner || !HasHeuristic(p, kEdge))
        return;
    const int kf = HasHeuristic(p, SH_KEYWHITEFIGURE) && v.wr + v.wq == 0 ? 1 : 0;
    if (!(v.officers - kf >= 4 && v.flights <= 2 && run.bAttackStrength) || IsOnlyBlackRookOrQueenMobile(p))
        return;
    if (v.br + v.bq == 0 && !(CountWhiteAttackersOfBlackKingZoneExclPawns(p) > 2 || 3 * v.blackMaterial < v.whiteMaterial ||
                              (v.wr + v.wq > 1 && HasWhiteMateInTwoByCheckOrThreat(p))))
        return;
    int blackNear = 0;
    const int k = p.BlackKingSquare();
    for (int f = SquareFile(k) - 2; f <= SquareFile(k) + 2; ++f)
        for (int r = SquareRank(k) - 2; r <= SquareRank(k) + 2; ++r)
            if (OnBoard(f, r) && MakeSquare(f, r) != k && IsBlackPiece(p.m_aBoard[MakeSquare(f, r)]))
                ++blackNear;
    if (blackNear == 0 && CountWhiteAttackersOfBlackKingZoneExclPawns(p) > 2) {
        p.m_pSearchContext->m_heuristicParams.SetEdgeStrict(0);
        return;
    }
    DropHeuristics(p, kEdge);
    AddHeuristics(p, kSurrounded);
}

void SetBlockingListFromKeyFigure(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    if (!HasHeuristic(p, SH_KEYWHITEFIGURE))
        return;
    BYTE squares[8] = {};
    const int n = FindImmobileBlackPieces(p, squares, 0);
    if (n > 0 && (v.wr + v.queens <= 2 || 2 * v.whiteMaterial / 3 < v.blackMaterial))
        SetUnblockListFromImmobileFigures(p, squares, n);
}

// Few first moves score within a fifth of the best.
void ApplyFirstMoveRule(TChoiceRun& run)
{
    if (run.firstMoves.empty())
        return;
    const std::int32_t t = run.firstMoves.rbegin()->first / 5;
    std::size_t n = 0;
    for (const auto& [key, moves] : run.firstMoves)
        if (key >= 0 && key <= t)
            n += moves.size();
    const TChoiceValues& v = run.values;
    if (n > 0 || (v.blackMaterial >= 15 && v.whiteMaterial * 3 / 2 <= v.blackMaterial))
        run.result |= kStatusFirstMoveRule;
}

// ---- Edge, extended edge and surrounded king ----

// The extended edge for a king one step from the edge.
void TryExtendedEdgeNearEdge(TChessboard& p, TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    TSearchContext& X = *p.m_pSearchContext;
    if (v.edgeDistance != 1 || run.bPromotionFirst)
        return;
    if (!HasHeuristic(p, kSurrounded | kEdges) && v.wq + v.wr > 0 && TrialSearchExtEdgeCached(p, 0, &run.extEdgeTrial, &run.cache))
        AddHeuristics(p, kExtEdge);
    if (!HasHeuristic(p, kSurrounded) || HasHeuristic(p, kEdges))
        return;
    const signed char q = static_cast<signed char>(TestLoneWhiteQueenAroundBlackKing(p));
    const BYTE inclCorner = X.m_heuristicParams.EdgeCornerIncluded();
    if (q == 0) {
        const int near = v.kingDistance == 2 ? 1 : 0;
        if (!(near + v.wr + v.wq >= 2 && v.wn + v.wb >= 1 && X.m_choiceState.RootFreeBlackFigures() == 0 &&
              CountKingNeighboursOnWhiteRookLines(p) >= 2))
            return;
        X.m_heuristicParams.SetEdgeCornerIncluded(1);
    }
    BYTE memo = 255;
    if (!TrialSearchExtEdgeCached(p, 0, &memo, &run.cache)) {
        X.m_heuristicParams.SetEdgeCornerIncluded(inclCorner);
        return;
    }
    if (q != -1)
        DropHeuristics(p, kSurrounded);
    AddHeuristics(p, kExtEdge);
}

// Pawns on both sides round the king suit the extended edge better.
void TryExtendedEdgeAmongPawns(TChessboard& p, TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    if (!(v.flights < 2 && HasHeuristic(p, kEdge) && p.m_pSearchContext->m_heuristicParams.EdgeStrict() == 0 && v.officers > 1))
        return;
    if (v.kingDistance < 4 && CountWhitePawnsNearBlackKingWide(p) > 2 && CountBlackPawnsAroundBlackKing(p) > 1 &&
        TrialSearchExtEdgeCached(p, 0, &run.extEdgeTrial, &run.cache)) {
        AddHeuristics(p, kExtEdge);
        DropHeuristics(p, kEdge);
    }
}

// A lone free black queen against minor pieces: the extended edge
// relaxes dynamically for her.
void AllowDynamicRelaxationForFreeQueen(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    if (!HasHeuristic(p, kEdges) || v.wq + v.wr != 0 || v.bPromotion)
        return;
    if (v.bq - CountStillBlockedBlackQueens(p) != 1 || v.br != CountStillBlockedBlackRooks(p) ||
        v.bb != CountStillBlockedBlackBishops(p) || v.bn != CountStillBlockedBlackKnights(p))
        return;
    for (int s = 0; s < 64; ++s) {
        if (p.m_aBoard[s] != BLACK_QUEEN)
            continue;
        if (!p.IsSquareAttackedByWhite(SquareFile(s), SquareRank(s))) {
            TSearchContext& X = *p.m_pSearchContext;
            X.m_heuristicParams.SetBandCaptureCount(1);
            X.m_heuristicParams.SetBandDeferMoves(0);
            X.m_heuristicParams.SetBandExtendedEdgeOnly(0);
        }
        return;
    }
}

// The edge stays only where its trial leaves the mate findable; a
// loose edge that fails gives way to the surrounded king or the extended edge.
void ConfirmEdge(TChessboard& p, TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    TSearchContext& X = *p.m_pSearchContext;
    if (!HasHeuristic(p, kEdge))
        return;
    if (X.m_heuristicParams.EdgeStrict() == 1 && !AskEdgeTrial(p, run)) {
        X.m_heuristicParams.SetEdgeStrict(0);
        if (!IsBlackKingOnEdgeByValues(v))
            DropHeuristics(p, kEdge);
    }
    if (!HasHeuristic(p, kEdge) || X.m_heuristicParams.EdgeStrict() != 0)
        return;
    for (;;) {
        bool r = false;
        if (IsBlackKingOnEdgeByValues(v)) {
            const BYTE almost = X.m_heuristicParams.EdgeAlmostStrict();
            r = RunWithTemporaryEdgeHeuristicCached(p, 0, almost, almost ? &run.edgeTrialAlmostStrict : &run.edgeTrialLoose,
                                                      &run.cache);
        }
        if (X.m_heuristicParams.EdgeAlmostStrict() == 0 && HasFreeCornerDiagonalNearEdgeKing(p)) {
            X.m_heuristicParams.SetEdgeCornerIncluded(1);
            r = RunWithTemporaryEdgeHeuristic(p, 0, 0, 0, &run.cache);
        }
        if (r)
            return;
        if (X.m_heuristicParams.EdgeAlmostStrict() == 0)
            break;
        X.m_heuristicParams.SetEdgeAlmostStrict(0);
    }
    if (X.m_heuristicParams.BandDeferMoves() != 0)
        return;
    DropHeuristics(p, kEdge);
    AddHeuristics(p, SuitsAssertBlackKingSurrounded(p) ? kSurrounded : kExtEdge);
}

void ApplyEdgeSettlement(TChessboard& p, TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    if (run.bSingleQueenSquares)
        DropHeuristics(p, SH_AREKINGSNEAR);
    if (!HasHeuristic(p, kSurrounded | kEdges) && HasDoubleCheckConfiningBlackKing(p))
        AddHeuristics(p, kSurrounded);
    TryExtendedEdgeNearEdge(p, run);
    TryExtendedEdgeAmongPawns(p, run);
    AllowDynamicRelaxationForFreeQueen(p, run);
    ConfirmEdge(p, run);
    if (!HasHeuristic(p, kEdges) && v.flights < 3 && !run.bPromotionFirst && RawOfficers(v) > 2)
        AddHeuristics(p, kSurrounded);
}

// ---- Sea snake, promoted pieces and pattern conflicts ----

// The Sea snake among White's first moves; the bit itself is not set here.
bool DetectSeaSnakeAmongFirstMoves(TChessboard& p)
{
    if (HasHeuristic(p, SH_SEASNAKE) || p.m_pSearchContext->m_seaSnakeState.SeaSnakeEnabled() == 0 || p.m_shPliesLeft <= 16)
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(p, moves);
    bool s = DetectSeaSnake(p, count, moves);
    if (!s && p.m_shPliesLeft > 15)
        s = DetectSeaSnakeAfterForcedLine(p);
    return s;
}

// With a Sea snake the king that cannot move is held by the strict edge.
void AdaptHeuristicsToSeaSnake(TChessboard& p, bool bSeaSnake)
{
    if (!HasHeuristic(p, SH_SEASNAKE) && !bSeaSnake)
        return;
    DropHeuristics(p, SH_FINDFORCEDMATE);
    TSearchContext& X = *p.m_pSearchContext;
    const bool bHeld = HasHeuristic(p, kSurrounded | kExtEdge) || (HasHeuristic(p, kEdge) && X.m_heuristicParams.EdgeStrict() == 1 && X.m_heuristicParams.EdgeAlmostStrict() == 1);
    const int k = p.BlackKingSquare();
    if (bHeld && p.CanBlackKingMove(SquareFile(k), SquareRank(k)) == 0) {
        DropHeuristics(p, kSurrounded | kExtEdge);
        AddHeuristics(p, kEdge);
        X.m_heuristicParams.SetEdgeStrict(1);
        X.m_heuristicParams.SetEdgeAlmostStrict(0);
    }
}

// One promoted-piece heuristic, kept only when its trial
// leaves the mate findable (a strict edge on the edge is loosened first).
void ConfirmPromotedPieceHeuristic(TChessboard& p, TChoiceRun& run)
{
    if (HasAll(p, kPromoted))
        DropHeuristics(p, SH_DONTLETPROMOTEDQUEENMOVE);
    TSearchContext& X = *p.m_pSearchContext;
    while (HasHeuristic(p, kPromoted)) {
        const DWORD bit = p.m_dwSpecialHeuristics & kPromoted;
        const DWORD edge = run.values.blackOfficers > 0 ? (p.m_dwSpecialHeuristics & kEdge) : 0;
        const BYTE r = TrialSearchHeuristicPair(p, bit, edge, &run.cache);
        if (r == 0) {
            DropHeuristics(p, kPromoted);
            return;
        }
        if (r == 1 || X.m_heuristicParams.EdgeStrict() == 0 || !IsBlackKingOnEdgeByValues(run.values))
            return;
        X.m_heuristicParams.SetEdgeStrict(0);
        X.m_heuristicParams.SetEdgeAlmostStrict(0);
    }
}

void MarkUnblockPartialDrop(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    TSearchContext& X = *p.m_pSearchContext;
    if (!HasHeuristic(p, SH_DONTLETFIGUREUNBLOCK) || TestLoneWhiteQueenAroundBlackKing(p) != 0)
        return;
    if (v.officers > 1 && (HasHeuristic(p, kSurrounded) || (HasHeuristic(p, kEdge) && X.m_heuristicParams.EdgeStrict() && X.m_choiceState.EdgeStrictWithFlights())))
        X.m_unblockState.SetUnblockPartialDrop(1);
    if (v.blackMaterial < v.whiteMaterial)
        X.m_unblockState.SetUnblockPartialDrop(1);
}

void AdjustPromotedPieceHeuristics(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    if (HasHeuristic(p, SH_DONTLETPROMOTEDQUEENMOVE) && (IsWhiteMaterialSufficientForHeuristics(p) || IsMateInThreeWithoutLoneBlackPawn(p)))
        p.m_pSearchContext->m_choiceState.SetPromotedQueenWhiteStrong(1);
    if (HasHeuristic(p, SH_DONTLETPROMOTEDFIGUREMOVE) && v.officers == 1 && v.wn == 1 && v.wp == 0) {
        DropHeuristics(p, SH_DONTLETPROMOTEDFIGUREMOVE);
        AddHeuristics(p, SH_DONTLETPROMOTEDQUEENMOVE);
    }
    if (HasHeuristic(p, SH_DONTLETPROMOTEDQUEENMOVE) && CountAdvancedBlackPawns(p, false) > 4 &&
        (v.wq > 0 || CanWhiteForcePawnPromotion(p) != 0)) {
        DropHeuristics(p, SH_DONTLETPROMOTEDQUEENMOVE);
        AddHeuristics(p, SH_DONTLETBLACKQUEENCHECKTWICE);
    }
}

void ApplyPatternConflicts(TChessboard& p)
{
    const TSearchContext& X = *p.m_pSearchContext;
    if (HasAll(p, SH_DONTLEAVEMAINDIAGONAL | SH_KEYWHITEFIGURE) && X.m_heuristicParams.MainDiagonalSquare() != NO_SQUARE &&
        X.m_heuristicParams.KeyFigureSquare() < 64 && AreOnDiagonal(X.m_heuristicParams.KeyFigureSquare(), X.m_heuristicParams.MainDiagonalSquare()))
        DropHeuristics(p, SH_KEYWHITEFIGURE);
    if (HasHeuristic(p, SH_SINGLEQUEENMATE))
        DropHeuristics(p, SH_FINDFORCEDMATE | SH_REDUCTIONTOGLOBREGPOS | kEdge);
}

// Black's only man that escapes a mate in one (as the main-diagonal
// rule looks for it) is a rook, and nothing of Black's stands by his king.
void SurroundForLoneEscapingRook(TChessboard& p, const TChoiceRun& run)
{
    const TSearchContext& X = *p.m_pSearchContext;
    if (run.values.mobileBlackMen > 3 || !HasHeuristic(p, kEdge) || X.m_heuristicParams.EdgeStrict() == 0)
        return;
    TSquareList24 list;
    if (CountBlackMenAvoidingMateInOne(p, &list) != 1 || list.Count() != 1 || p.m_aBoard[list[0]] != BLACK_ROOK)
        return;
    if (!IsWhiteBishopOrQueenOnBlackKingDiagonal(p) && CountBlackMenNextToBlackKing(p) == 0) {
        DropHeuristics(p, kEdge);
        AddHeuristics(p, kSurrounded);
    }
}

void ChooseSweepingRook(TChessboard& p)
{
    if (IsSweepingWhiteRookPosition(p))
        AddHeuristics(p, SH_SWEEPINGWHITEROOK);
    const int key = p.m_pSearchContext->m_heuristicParams.KeyFigureSquare();
    if (!HasHeuristic(p, SH_KEYWHITEFIGURE) || key >= 64 || p.m_aBoard[key] != WHITE_ROOK)
        return;
    if (p.m_nWhiteRooks == 1 || SquareRank(key) == 0)
        DropHeuristics(p, PrefersSweepingRookOverKeyFigure(p) ? SH_KEYWHITEFIGURE : SH_SWEEPINGWHITEROOK);
}

// The quick mode's guard; a strict edge it adds must not cost the
// promoted-piece heuristic the mate.
void GuardQuickMode(TChessboard& p, TChoiceRun& run, bool bSeaSnake)
{
    if (PassWithoutHeuristics(p) != 0)
        return;
    const DWORD before = p.m_dwSpecialHeuristics;
    // The closing step hands over the Sea snake detection's answer (0 or 1) in
    // place of a flight count: any value but 0 takes the check's Sea snake branch.
    CheckQuickModeAgainstZugzwang(p, bSeaSnake ? 1 : 0, &run.cache);
    const DWORD bit = p.m_dwSpecialHeuristics & kPromoted;
    if ((before & kEdge) == 0 && HasHeuristic(p, kEdge) && bit != 0 && !TrialSearchUnderMask(p, bit | kEdge, &run.cache, 0))
        DropHeuristics(p, kPromoted);
}

void ChooseNearCorner(TChessboard& p, const TChoiceRun& run)
{
    const BYTE n = GetKeepKingNearCornerParameter(p);
    if (n == 0)
        return;
    AddHeuristics(p, SH_KEEPKINGNEARCORNER);
    p.m_pSearchContext->m_heuristicParams.SetNearCornerLimit(static_cast<signed char>(n));
    DropHeuristics(p, SH_DONTLETPROMOTEDFIGUREMOVE | kEdges);
    AddHeuristics(p, SH_DONTLETPROMOTEDQUEENMOVE);
    if (run.values.wb < 4)
        DropHeuristics(p, kSurrounded);
    else
        AddHeuristics(p, kSurrounded);
}

// ---- Registers, blocking list, exchange ----

void PrepareRegisters(TChessboard& p)
{
    TChessProblem* Q = p.m_pProblem;
    if (Q == nullptr)
        return;
    if (Q->Run().m_bPassWithoutHeuristics == 1 && Q->GetTemporaryRegister() != nullptr)
        Q->GetTemporaryRegister()->RemoveDoubtful(0, 0);
    CopyKnownMatesToRegister(*Q, p);
}

void HoldPawnsHeldByBishop(TChessboard& p)
{
    TSearchContext& X = *p.m_pSearchContext;
    X.m_choiceState.SetBlackPawnsHeldByBishop(AreBlackPawnsHeldByWhiteBishop(p) ? 1 : 0);
    if (X.m_choiceState.BlackPawnsHeldByBishop() && !HasHeuristic(p, SH_SAVEQUEENROOK)) {
        AddHeuristics(p, SH_SAVEQUEENROOK);
        X.m_heuristicParams.SetSaveQueenRookGeneral(0);
        AddBlackPiecesToBlockingList(p);
        AddBlackPawnsToBlockingList(p);
    }
    if (HasHeuristic(p, SH_DONTLETFIGUREUNBLOCK)) {
        if (CountBlockingListPawns(p) != 0)
            X.m_unblockState.SetUnblockPawnsAllowed(1);
        X.m_unblockState.SetUnblockListAtRoot(1);
        X.m_unblockState.SetUnblockListPlies(p.m_shPliesLeft);
    }
}

// The position after the expected exchange on Black's only free
// piece lends its key figure and its immobile black figures.
void LearnFromExchangeOnFreePiece(TChessboard& p)
{
    TChessboard* x = FindExchangeOnFreeBlackPiece(p);
    if (x == nullptr)
        return;
    const int whiteCapture = x->m_pParent != nullptr ? x->m_pParent->m_LastMove.to : -1;
    if (!HasHeuristic(p, SH_KEYWHITEFIGURE)) {
        FindKeyWhiteFigure(*x);
        if ((x->m_dwSpecialHeuristics & SH_KEYWHITEFIGURE) && p.m_pSearchContext->m_heuristicParams.KeyFigureSquare() != whiteCapture)
            AddHeuristics(p, SH_KEYWHITEFIGURE);
    }
    BYTE squares[8] = {};
    // The immobility search itself stops at eight squares (its output holds no more),
    // so no ninth square waits behind the cut to fill the recapturing man's place.
    const int n = std::min<int>(FindImmobileBlackPieces(*x, squares, 0), 8);
    if (n <= 0)
        return;
    BYTE kept[8] = {};
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (squares[i] != x->m_LastMove.to)
            kept[count++] = squares[i];
    if (!HasHeuristic(p, SH_DONTLETFIGUREUNBLOCK)) {
        SetDontLetFigureUnblockSquares(p, static_cast<BYTE>(count), kept);
        return;
    }
    bool bAdded = false;
    for (int i = 0; i < count; ++i)
        bAdded |= AddBlockingFigureSquare(p, kept[i]) != NO_SQUARE;
    // The packed parameters carry the blocking list's code, and the trial
    // searches of the closing steps below file their results under them.
    if (bAdded)
        p.m_dwHeurParams = ComputeHeurParams(p);
}

// The key figure cannot move freely while Black still can: every
// black figure is held, and the closing pass is not to be skipped.
void BlockAllForImmobileKeyFigure(TChessboard& p, TChoiceRun& run, bool bSeaSnake)
{
    if (!HasAll(p, SH_KEYWHITEFIGURE | SH_DONTLETFIGUREUNBLOCK) || HasHeuristic(p, SH_SEASNAKE) || bSeaSnake ||
        RawOfficers(run.values) <= 1)
        return;
    if (HasFreeWhiteOfficerMove(p) == 0 && CountMobileBlackMenAfterPass(p) > 1) {
        AddBlackPiecesToBlockingList(p);
        PruneBlockingFigureList(p, 255, &run.cache);
        if (p.m_pProblem != nullptr)
            p.m_pProblem->Run().m_bPassWithoutHeuristics = 1;
    }
}

} // namespace

void ApplySeaSnakeDescriptorFlags(TChessboard& p, bool bSeaSnake)
{
    const TSeaSnakeDescriptor& d = p.m_pSearchContext->m_seaSnakeState.SeaSnake();
    // The pendulum squares are passed: a Sea snake found by this choice (bSeaSnake) is not in the mask yet.
    if (HasHeuristic(p, SH_DONTLETFIGUREUNBLOCK) && (HasHeuristic(p, SH_SEASNAKE) || bSeaSnake) && d.m_bMateWithoutPendulum) {
        const BYTE pendulum[2] = {d.m_ucPendulumSquare2, d.m_ucPendulumSquare1};
        RemoveSquaresFromUnblockList(p, pendulum);
    }
    if (HasHeuristic(p, SH_SEASNAKE) && d.m_bFreePawnPair)
        DropHeuristics(p, kEdges);
}

void ApplyClosingRulesToFirstMoveRule(TChessboard& position, TChoiceRun& run)
{
    if (position.m_pSearchContext == nullptr)
        return;
    PreferEdgeForKeyRook(position);
    if (HasHeuristic(position, kSurrounded))
        DropHeuristics(position, SH_DONTRECEDEBLACKKING);
    SurroundEdgeKing(position, run);
    if (run.values.flights == 0 && run.values.heavy < 3 && !HasHeuristic(position, kEdges))
        AddHeuristics(position, kSurrounded);
    SetBlockingListFromKeyFigure(position, run);
    ApplyFirstMoveRule(run);
}

void ApplyRestOfClosingRules(TChessboard& position, TChoiceRun& run)
{
    if (position.m_pSearchContext == nullptr) {
        ApplyHeuristicOptions(position.m_pProblem, &position);
        return;
    }
    TChessboard& p = position;
    TSearchContext& X = *p.m_pSearchContext;
    const TChoiceValues& v = run.values;
    ApplyEdgeSettlement(p, run);

    const bool bSeaSnake = DetectSeaSnakeAmongFirstMoves(p);
    if (HasHeuristic(p, SH_DONTLETFIGUREUNBLOCK))
        PruneBlockingFigureList(p, 255, &run.cache);
    AdaptHeuristicsToSeaSnake(p, bSeaSnake);
    if (HasHeuristic(p, SH_DONTLOSEANYFIGURES))
        DropHeuristics(p, SH_SAVEQUEENROOK);
    ConfirmPromotedPieceHeuristic(p, run);
    if (!IsZugzwangMapEmpty(p))
        AddHeuristics(p, SH_ZUGZWANG);
    MarkUnblockPartialDrop(p, run);
    AdjustPromotedPieceHeuristics(p, run);
    ApplyPatternConflicts(p);
    if (X.m_choiceState.MobileBlackMen() == 0 && RawOfficers(v) >= 2 && v.wr + v.wq >= 1)
        run.result |= kStatusNoMobileBlackMen;
    SurroundForLoneEscapingRook(p, run);
    if (HasSafeWhiteKingRouteAgainstHeavyPieces(p, 1) || SearchSafeWhiteKingRoute(p, 1))
        SetMark(p, kMarkKeyField);
    ChooseSweepingRook(p);
    if (HasHeuristic(p, SH_FINDFORCEDMATE) && X.m_forcedMateState.VerifyHeuristicsSource() != 1 &&
        X.m_forcedMateState.PreliminaryForcedMate() == 0)
        DecideFindForcedMateCustom(p);

    GuardQuickMode(p, run, bSeaSnake);
    if (HasHeuristic(p, kExtEdge) && SuitsStrictExtEdge(p))
        X.m_heuristicParams.SetExtendedEdgeStrict(1);
    ChooseNearCorner(p, run);
    p.m_dwHeurParams = ComputeHeurParams(p);
    PrepareRegisters(p);
    HoldPawnsHeldByBishop(p);
    LearnFromExchangeOnFreePiece(p);
    BlockAllForImmobileKeyFigure(p, run, bSeaSnake);
    ApplySeaSnakeDescriptorFlags(p, bSeaSnake);
    if (HasHeuristic(p, kSurrounded) && v.whiteMaterial < v.blackMaterial)
        ChooseSurroundedStrictness(p);
    if (PassWithoutHeuristics(p) == 0)
        CheckQuickModeForLoneWhiteMan(p);
    ApplyHeuristicOptions(p.m_pProblem, &p);
}
