// The edge rules of the automatic choice: how the black king is held. Off the
// edge a strict SH_KEEPKINGONTHEEDGE is tried first; a king walled in on or
// near the edge keeps the edge heuristic; then a loop decides between the
// edge, the surrounded king and the extended edge, adds the heuristics that
// save White's men, and finds the key white figure (whose strict-edge trial
// may send the loop round once more).
#include "board/pawn_bands.h"
#include "board/chessboard.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/selection/automatic_choice.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/black_king_box.h"
#include "board/material_patterns.h"
#include "board/pawn_races.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/predicates/capture_lists_rays.h"
#include "engine/heuristics/predicates/free_piece_exchange.h"
#include "engine/search/probes/key_white_figure.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/predicates/relaxation_predicates.h"
#include "engine/heuristics/predicates/sweeping_rook_patterns.h"
#include "engine/heuristics/predicates/trial_searches.h"
#include "engine/heuristics/predicates/white_threat_lists.h"
#include "engine/heuristics/selection/choice_position_checks.h"
#include "engine/heuristics/selection/edge_rules.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace {

constexpr DWORD kEdge = SH_KEEPKINGONTHEEDGE;
constexpr DWORD kExtEdge = SH_KEEPKINGWITHINEXTEDGE;
constexpr DWORD kSurrounded = SH_ASSERTBLACKKINGSURROUNDED;

// The edge heuristic as strict as it goes, instead of the surrounded king.
void SetStrictEdge(TChessboard& p, TChoiceRun& run)
{
    AddHeuristics(p, kEdge);
    p.m_pSearchContext->m_heuristicParams.SetEdgeStrict(1);
    DropHeuristics(p, kSurrounded);
    run.bNoStrictEdgeYet = false;
}

// A strict edge the early classification asked for stands only when the
// uncached trial leaves it.
bool IsStrictEdgeConfirmed(TChessboard& p, TChoiceRun& run)
{
    return !run.bEarlyClassification || RunWithTemporaryEdgeHeuristic(p, 1, 0, 0, &run.cache);
}

// Black men in the 5 x 5 box around the black king, the king not counted.
int CountBlackMenInKingBox5(const TChessboard& p)
{
    const int k = p.BlackKingSquare();
    int count = 0;
    for (int f = SquareFile(k) - 2; f <= SquareFile(k) + 2; ++f)
        for (int r = SquareRank(k) - 2; r <= SquareRank(k) + 2; ++r)
            if (OnBoard(f, r) && MakeSquare(f, r) != k && IsBlackPiece(p.m_aBoard[MakeSquare(f, r)]))
                ++count;
    return count;
}

// ---- The black king off the edge ----

} // namespace

// The white pawn two ranks below the king on its file with a neighbour, the
// front pawn safe from every unpinned black man and one neighbour (the left
// one tried first, then the right one) safe too.
bool HasSafePawnChainBelowKing(const TChessboard& p)
{
    const int k = p.BlackKingSquare();
    const int kf = SquareFile(k), kr = SquareRank(k);
    if (kr < 4 || p.m_aBoard[MakeSquare(kf, kr - 2)] != WHITE_PAWN)
        return false;
    BYTE attacker = NO_SQUARE;
    if (p.FindUnpinnedBlackAttacker(kf, kr - 2, &attacker))
        return false;
    // The right pawn is tried when the left one is missing or attacked.
    for (const int f : {kf - 1, kf + 1})
        if (OnBoard(f, kr - 2) && p.m_aBoard[MakeSquare(f, kr - 2)] == WHITE_PAWN && !p.FindUnpinnedBlackAttacker(f, kr - 2, &attacker))
            return true;
    return false;
}

namespace {

// The guards of the king's zone decide when the king has no flight at all.
void AnalyseGuards(TChessboard& p, TChoiceRun& run, int a, int t)
{
    const TChoiceValues& v = run.values;
    TSquareList24 l1, l2, controlling;
    CollectWhiteNonPawnGuardsOfBlackKingZone(p, l1);
    FilterRookAndQueenSquares(p, l2, l1);
    int k = 0;
    if (l2.Count() >= 2) {
        FilterLinePiecesControllingBlackKingZone(p, controlling, l2);
        k = controlling.Count();
    }
    const int w = IsBlackKingBehindWhitePawnWall(p) ? 1 : 0;
    if (w + v.wn <= 1)
        return;
    if (RawOfficers(v) + 2 * w < 4 && v.wr + v.wq == 0 && !HasNonRepeatingWhiteSafeCheck(p) &&
        !HasWhiteMoveLeavingPieceUncapturable(p))
        return;
    bool bChosen = true;
    if (w == 0 && a + t < 11) {
        TSquareList24 sliders;
        bChosen = l1.Count() > 4 && k > 1 && CollectWhiteSliderGuardsOfBlackKingZone(p, sliders) > 3;
    }
    if (bChosen && IsStrictEdgeConfirmed(p, run))
        SetStrictEdge(p, run);
    if (l1.Count() < 2)
        return;
    if (HasSafePawnChainBelowKing(p) && !CanBlackTakeListedWhiteMan(p, l1) && IsStrictEdgeConfirmed(p, run))
        SetStrictEdge(p, run);
}

// Few flights and no sole guard of the zone: the strict edge by trial, or
// the guard analysis for a king without flights, crowded but weakly attacked.
void TryStrictEdgeWithFewFlights(TChessboard& p, TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    TSearchContext& X = *p.m_pSearchContext;
    if (!(v.flights <= 1 || (v.flights == 2 && CountSafeSquaresAtDistanceTwoFromBlackKing(p) <= 3)))
        return;
    TSquareList24 soleGuards;
    CollectSoleGuardsOfBlackKingZone(p, soleGuards);
    if (soleGuards.Count() != 0)
        return;
    if (p.m_shPliesLeft >= 9 && CountBlackOfficersWithSafeMove(p) == 0 && TrialSearchStrictEdge(p, &run.cache)) {
        AddHeuristics(p, kEdge);
        X.m_heuristicParams.SetEdgeStrict(1);
        X.m_heuristicParams.SetEdgeAlmostStrict(1);
        run.bNoStrictEdgeYet = false;
        if (v.flights > 0)
            X.m_choiceState.SetEdgeStrictWithFlights(1);
        if (v.flights > 1)
            DropHeuristics(p, kSurrounded);
        return;
    }
    if (v.flights != 0)
        return;
    const int k = p.BlackKingSquare();
    const int a = CountBlackPiecesAdjacentToBlackKing(p);
    const int t = CountWhiteAttackedSquaresAround(p, SquareFile(k), SquareRank(k));
    if (a < 3 || t > 6)
        AnalyseGuards(p, run, a, t);
}

// The strict edge by material and by Black's own blockade.
void TryStrictEdgeByMaterial(TChessboard& p, TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    const int wmat = v.whiteMaterial, bmat = v.blackMaterial;
    if (!HasHeuristic(p, kEdge) && v.flights <= 1) {
        if (v.wq >= 2)
            SetStrictEdge(p, run);
        if (CountFreeBlackOfficers(p) == 0 && v.mobileBlackMen >= 2 && IsZugzwangMapEmpty(p)) {
            AddHeuristics(p, kEdge);
            p.m_pSearchContext->m_heuristicParams.SetEdgeStrict(1);
            if (AskEdgeTrial(p, run)) {
                run.bNoStrictEdgeYet = false;
                DropHeuristics(p, kSurrounded);
            } else {
                DropHeuristics(p, kEdge);
            }
        }
        if (v.flights == 0 && wmat <= bmat && SumValueOfListedFiguresNextToSquare(p, p.BlackKingSquare()) > 4 &&
            CountBlackNonPawnsAvoidingMateInOneCapped(p) < 3)
            SetStrictEdge(p, run);
    }
    if (HasHeuristic(p, kEdge))
        return;
    if (wmat > 20 && wmat * 3 / 2 < bmat && v.flights == 0 && HasQuietWhiteMoveThreateningMateInOne(p))
        SetStrictEdge(p, run);
    if (!HasHeuristic(p, kEdge) && wmat * 2 < bmat && v.flights == 0 && HasBlackUncapturableCheck(p))
        SetStrictEdge(p, run);
}

void ApplyOffEdgeSection(TChessboard& p, TChoiceRun& run)
{
    run.bNoStrictEdgeYet = true;
    if (run.values.edgeDistance == 0 || (run.bEarlyClassification && run.values.bq != 0))
        return;
    TryStrictEdgeWithFewFlights(p, run);
    TryStrictEdgeByMaterial(p, run);
}

// ---- The walled-in king ----

// STRICT under the edge trial, or ALMOST_STRICT when the strict trial finds a
// short mate that Black cannot avoid with an officer.
void DecideWalledInStrictness(TChessboard& p, TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    TSearchContext& X = *p.m_pSearchContext;
    const int n = FindBlackPieceAttackedMoreThanDefended(p, 0) ? 1 : 0;
    const bool bAskTrial = v.bCorner || (v.bPromotion ? 1 : 0) + v.heavy > 0 ||
                           CountBlackPiecesNotListedImmobile(p) < n + 2 ||
                           CountBlackNonPawnsAvoidingMateInOne(p) < n + 2 || !IsZugzwangMapEmpty(p);
    if (!bAskTrial) {
        X.m_heuristicParams.SetEdgeStrict(0);
        return;
    }
    X.m_heuristicParams.SetEdgeStrict(1);
    if (AskEdgeTrial(p, run))
        return;
    if (p.m_shPliesLeft >= 9 && CountBlackOfficersWithSafeMove(p) == 0 && TrialSearchStrictEdge(p, &run.cache))
        X.m_heuristicParams.SetEdgeAlmostStrict(1);
    else
        X.m_heuristicParams.SetEdgeStrict(0);
}

// Answers whether the black king is walled in.
bool ApplyWalledInSection(TChessboard& p, TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    TSearchContext& X = *p.m_pSearchContext;
    const bool bWalledIn = IsBlackKingWalledIn(p);
    const bool bOnEdge = v.edgeDistance == 0;
    if (!bOnEdge && !bWalledIn)
        return bWalledIn;
    if (v.wr + v.queens > 2 && IsWhiteRookOrQueenCloseToBlackKing(p) && !HasBlackPawnNearLowBlackKing(p))
        return bWalledIn;
    AddHeuristics(p, kEdge);
    DecideWalledInStrictness(p, run);
    if (!bOnEdge && X.m_heuristicParams.EdgeStrict() == 0) {
        DropHeuristics(p, kEdge);
        return bWalledIn;
    }
    DropHeuristics(p, kExtEdge | kSurrounded);
    if (X.m_heuristicParams.EdgeStrict() == 0 && p.m_shPliesLeft >= 9 && CountBlackKingFlightSquaresLifted(p) <= 1 &&
        CountBlackOfficersWithSafeMove(p) == 0) {
        X.m_heuristicParams.SetEdgeStrict(1);
        X.m_heuristicParams.SetEdgeAlmostStrict(1);
    }
    return bWalledIn;
}

// ---- Edge, surrounded king or extended edge ----

struct TLoopState {
    int run = 1;
    bool bWalledIn = false;
    bool bCrowded = false;
};

void SwitchToSurrounded(TChessboard& p)
{
    DropHeuristics(p, kEdge);
    AddHeuristics(p, kSurrounded);
}

// The surrounding block: with few heavy pieces the pawns and
// minor pieces round the king decide; figures are saved where the material
// leaves no margin.
void ApplySurroundingBlock(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    enum { B, C, D, E, F } step = D;
    if (v.heavy < 2) {
        const int c0 = v.officers > 2 ? v.officers - 2 : 0;
        if (v.br + v.bq >= 2 || v.flights > 0)
            step = B;
        else if (v.officers == 1)
            step = C;
        else
            step = CountWhitePawnsNearBlackKing(p) < 3 - c0 ? B : E;
        if (step == B)
            step = v.officers > 2 && v.kingDistance < 4 && CountWhitePawnsNearBlackKingWide(p) > 3 &&
                           IsProtectedWhitePawnNextToBlackKing(p)
                       ? D
                       : C;
        if (step == C) {
            if (!run.bLowMaterial)
                AddHeuristics(p, SH_DONTLOSEANYFIGURES);
            step = D;
        }
    }
    if (step == D)
        step = v.flights < 3 ? E : F;
    if (step == E && (!HasHeuristic(p, kEdge) || run.bNoStrictEdgeYet))
        SwitchToSurrounded(p);
    if (v.bp > 0)
        AddHeuristics(p, SH_DONTLETPROMOTEDQUEENMOVE);
}

// A king off the edge with no white pawn about to promote.
void ChooseSurroundingOffEdge(TChessboard& p, const TChoiceRun& run, const TLoopState& loop)
{
    const TChoiceValues& v = run.values;
    if (v.edgeDistance == 0 || HasWhitePawnAboutToPromote(p))
        return;
    const int crowd = loop.bCrowded ? 1 : 0;
    const int minors = v.wn + v.wb;
    const bool bBlock = (v.wr + v.queens == 0 && minors <= 3) || !(v.queens > 0 || crowd + 1 < v.wr || minors > 2);
    if (bBlock) {
        ApplySurroundingBlock(p, run);
        return;
    }
    if (HasHeuristic(p, kEdge) && !run.bNoStrictEdgeYet)
        return;
    if (!(v.wr + v.queens == 0 && minors == 4) &&
        (v.queens > 0 || crowd + 1 < v.wr || (minors > 3 && crowd + v.blackOfficers - v.wr + 1 < minors)))
        return;
    if (v.flights < 3)
        SwitchToSurrounded(p);
}

// A lone queen and knight far from the king must not lose either.
void ApplyLoneQueenAndKnight(TChessboard& p, const TChoiceRun& run, const TLoopState& loop)
{
    const TChoiceValues& v = run.values;
    if (v.edgeDistance != 0 && v.kingDistance >= 5 && v.officers == 2 && v.wp == 0 && !run.bLowMaterial &&
        v.wn == 1 && v.wq == 1 && CountBlackMenNextToBlackKing(p) <= 1 && !loop.bCrowded &&
        v.whiteMaterial * 3 / 2 < v.blackMaterial)
        AddHeuristics(p, SH_DONTLOSEANYFIGURES);
}

// A heavy piece and a pawn on the seventh against more material:
// the pawn promotes first, and no heuristic may stand in its way.
void ApplyPromotionBeforeMaterial(TChessboard& p, TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    run.bPromotionFirst = false;
    if (!(v.kingDistance < 4 && RawOfficers(v) == 1 && v.wq + v.wr == 1 && HasWhitePawnOnSeventhRank(p)))
        return;
    if (!(v.wp < 3 && v.whiteMaterial < v.blackMaterial))
        return;
    DropHeuristics(p, kEdge | kExtEdge | SH_SAVEQUEENROOK | SH_DONTLETBLACKQUEENCHECKTWICE | kSurrounded);
    AddHeuristics(p, SH_DONTLOSEANYFIGURES);
    p.m_pSearchContext->m_heuristicParams.SetLostFiguresMode(2);
    run.bPromotionFirst = true;
    if (p.m_pProblem != nullptr)
        p.m_pProblem->Run().m_bPassWithoutHeuristics = 1;
}

// Whether White's attack is strong enough to surround the king.
bool ComputeAttackStrength(TChessboard& p, const TChoiceRun& run, const TLoopState& loop)
{
    const TChoiceValues& v = run.values;
    if (!run.bNoStrictEdgeYet)
        return false;
    const int wmat = v.whiteMaterial, bmat = v.blackMaterial;
    if (v.flights == 0 && SquareRank(p.BlackKingSquare()) == 0 && CountBlackPawnsNearBlackKing(p) >= 3)
        return false;
    if (loop.bWalledIn || v.men < 7)
        return false;
    if (wmat * 2 <= bmat && v.wq + v.wr > 0 && v.bq == CountStillBlockedBlackQueens(p))
        return false;
    if (v.bCorner && RawOfficers(v) > 3 && HasWhiteLinePieceNextToBlackKing(p) &&
        CountWhitePiecesWithinFourOfBlackKing(p) < 2)
        return false;
    if (CountBlackKingFlightsAfterExchange(p) == 0)
        return false;
    if (wmat < bmat) {
        const int pr = CanWhiteForcePawnPromotion(p) != 0 ? 1 : 0;
        if (v.wr + v.wq + v.wb + pr < 2 && RawOfficers(v) < 4)
            return CountWhiteAttackersOfBlackKingZoneInclPawns(p) > 2;
    }
    return true;
}

// The white queen reaches the king's neighbourhood at once: near it, along a
// free file or rank next to it, or along a free diagonal walk.
bool IsWhiteQueenAtBlackKing(const TChessboard& p, int q)
{
    const int k = p.BlackKingSquare();
    const int kf = SquareFile(k), kr = SquareRank(k), qf = SquareFile(q), qr = SquareRank(q);
    const int df = qf > kf ? qf - kf : kf - qf, dr = qr > kr ? qr - kr : kr - qr;
    if (KingDistance(q, k) <= 2)
        return true;
    const auto freeTo = [&](int target) {
        return target == q || (p.m_aBoard[target] == PIECE_EMPTY && IsPathClear(p.m_aBoard, q, target));
    };
    if (df <= 1 && freeTo(MakeSquare(qf, kr + Sign(qr - kr))))
        return true;
    if (dr <= 1 && freeTo(MakeSquare(kf + Sign(qf - kf), qr)))
        return true;
    if ((df > dr ? df - dr : dr - df) < 3) {
        const int sf = Sign(kf - qf), sr = Sign(kr - qr);
        for (int f = qf + sf, r = qr + sr; OnBoard(f, r); f += sf, r += sr) {
            if (KingDistance(MakeSquare(f, r), k) == 1)
                return true;
            if (p.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
                break;
        }
    }
    return TestWhiteQueenSquareAgainstBlackKingZone(p, q);
}

int FirstWhiteQueenSquare(const TChessboard& p)
{
    if (p.m_bPieceSquaresValid && p.m_byWhiteQueenSquare != NO_SQUARE)
        return p.m_byWhiteQueenSquare;
    for (int s = 0; s < 64; ++s)
        if (p.m_aBoard[s] == WHITE_QUEEN)
            return s;
    return -1;
}

// A king on the edge: the answer says whether the extended edge is taken.
bool ChooseExtendedEdgeOnEdge(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    TSearchContext& X = *p.m_pSearchContext;
    if (!(run.bAttackStrength && v.flights <= 3) || IsBlackKingRingHeldByBlackMen(p))
        return false;
    if (v.officers < 3) {
        const int freeHeavy = v.bq + v.br - CountStillBlockedBlackQueens(p) - CountStillBlockedBlackRooks(p);
        if (v.heavy != 2 || (freeHeavy > 1 && CountBlackPiecesWithSafeMove(p) < 2))
            return false;
    } else if (v.heavy == 0 && CountFreeSquaresInBlackKingOuterRing(p) != 0) {
        return false;
    }
    if (CountBlackMenInKingBox5(p) == 0 && CountWhiteAttackersOfBlackKingZoneExclPawns(p) >= 3)
        return false;
    if (v.wr >= 2 && v.officers == v.wr && v.whiteMaterial < v.blackMaterial) {
        X.m_heuristicParams.SetEdgeStrict(0);
        return false;
    }
    if (v.wq >= 2)
        return true;
    if (v.wq == 1) {
        const int q = FirstWhiteQueenSquare(p);
        if (q >= 0 && IsWhiteQueenAtBlackKing(p, q))
            return true;
    }
    if (CountWhiteAttackersOfBlackKingZoneInclPawns(p) < 2 && v.flights > 2 && CountBlackKingInnerFlightSquaresLifted(p) > 1 &&
        CountBlackMenNextToBlackKing(p) > 1)
        return true;
    if ((CountFreeSquaresTwoFromBlackKing(p) < 4 || HasHeuristic(p, SH_FINDFORCEDMATE)) && CountBlackPawnsNearBlackKing(p) < 4) {
        TSquareList24 attackers, defenders;
        CollectWhiteAttackersOfBlackKingZoneExclPawnsAndKing(p, attackers);
        CollectWhiteFiguresWithDirectionalMove(p, attackers);
        if (v.kingDistance > 4 && attackers.Count() > 2 && CollectBlackDefendersOfBlackKingZoneExclPawns(p, defenders) == 0) {
            X.m_heuristicParams.SetEdgeStrict(0);
            return false;
        }
        return true;
    }
    X.m_heuristicParams.SetEdgeStrict(0);
    return false;
}

void ChooseSurroundingOrExtendedEdge(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    if (v.whiteMaterial > v.blackMaterial + 1 || v.flights > 4 || v.mobileBlackMen < 2 ||
        CountBlackKnightsAttackingWhiteKingZone(p) >= 2)
        return;
    if (v.edgeDistance != 0) {
        if (!HasHeuristic(p, SH_SINGLEQUEENMATE) && (!HasHeuristic(p, kEdge) || run.bAttackStrength) &&
            !(RawOfficers(v) < 2 && v.whiteMen + v.whitePawns < 6 && v.flights > 2))
            SwitchToSurrounded(p);
        return;
    }
    if (ChooseExtendedEdgeOnEdge(p, run)) {
        DropHeuristics(p, kEdge | kExtEdge);
        AddHeuristics(p, kSurrounded);
    }
}

// The key white figure; its strict-edge trial answers whether the
// loop is to run once more.
bool ApplyKeyFigureRule(TChessboard& p, TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    if (!HasHeuristic(p, kEdge | kExtEdge) && v.flights < 2)
        AddHeuristics(p, kSurrounded);
    if (p.m_shPliesLeft < 9)
        return false;
    if (v.blackMen + (v.pawns - v.whitePawns) > 2 || v.flights > 0)
        FindKeyWhiteFigure(p);
    TSearchContext& X = *p.m_pSearchContext;
    if (!(HasHeuristic(p, SH_KEYWHITEFIGURE) && HasHeuristic(p, kEdge) && X.m_heuristicParams.EdgeStrict() == 1))
        return false;
    run.edgeTrialStrict = 255;
    if (AskEdgeTrial(p, run))
        return false;
    X.m_heuristicParams.SetEdgeStrict(0);
    if (v.edgeDistance == 0)
        return false;
    DropHeuristics(p, kEdge);
    return true;
}

} // namespace

void FilterRookAndQueenSquares(const TChessboard& board, TSquareList24& out, const TSquareList24& in)
{
    out.Clear();
    for (const BYTE s : in)
        if (s < 64 && (PieceType(board.m_aBoard[s]) & TYPE_ROOK) != 0)
            out.AddUnique(s);
}

bool DoesLinePieceControlBlackKingZone(const TChessboard& board, int square)
{
    const int k = board.BlackKingSquare();
    if (k < 0 || square < 0 || square >= 64)
        return false;
    const int kf = SquareFile(k), kr = SquareRank(k), f = SquareFile(square), r = SquareRank(square);
    const int df = f > kf ? f - kf : kf - f, dr = r > kr ? r - kr : kr - r;
    if (df > 1 && dr > 1)
        return false;
    if (df <= 1 && dr <= 1)
        return true;
    // The square next to the king on the man's line, on the man's side.
    const int target = df > dr ? MakeSquare(kf + Sign(f - kf), r) : MakeSquare(f, kr + Sign(r - kr));
    if (board.m_aBoard[square] != WHITE_ROOK && !IsPathClear(board.m_aBoard, square, target))
        return false;
    return board.m_aBoard[target] != WHITE_PAWN;
}

void FilterLinePiecesControllingBlackKingZone(const TChessboard& board, TSquareList24& out, const TSquareList24& in)
{
    out.Clear();
    for (const BYTE s : in)
        if (DoesLinePieceControlBlackKingZone(board, s))
            out.AddUnique(s);
}

void ApplyEdgeRules(TChessboard& position, TChoiceRun& run)
{
    if (position.m_pSearchContext == nullptr || position.BlackKingSquare() < 0)
        return;
    ApplyOffEdgeSection(position, run);
    TLoopState loop;
    loop.bWalledIn = ApplyWalledInSection(position, run);
    for (;;) {
        loop.bCrowded = IsBlackKingCrowdedByOwnMen(position, 1);
        ChooseSurroundingOffEdge(position, run, loop);
        ApplyLoneQueenAndKnight(position, run, loop);
        ApplyPromotionBeforeMaterial(position, run);
        run.bAttackStrength = ComputeAttackStrength(position, run, loop);
        ChooseSurroundingOrExtendedEdge(position, run);
        if (!ApplyKeyFigureRule(position, run) || loop.run == 2)
            break;
        loop.run = 2;
        run.bNoStrictEdgeYet = run.bAttackStrength;
    }
}

bool AskEdgeTrial(TChessboard& p, TChoiceRun& run)
{
    const BYTE almost = p.m_pSearchContext->m_heuristicParams.EdgeAlmostStrict();
    return RunWithTemporaryEdgeHeuristicCached(p, 1, almost, run.EdgeTrialMemo(almost != 0), &run.cache);
}
