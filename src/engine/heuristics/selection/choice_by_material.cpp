// The choice of heuristics by material: what the men on the board and the
// black king's place say about how to hunt the king. It alone chooses for
// positions with few men; the full rule sequence runs it first as an early
// classification and keeps what it set. The problem's options come last.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists_marked.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/nodes/black_move_trials.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/material_patterns.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/mobility/immobile_figures.h"
#include "engine/heuristics/predicates/pawn_race_outcomes.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/predicates/queen_rook_mobility.h"
#include "engine/heuristics/predicates/trial_searches.h"
#include "engine/heuristics/predicates/white_threat_lists.h"
#include "engine/heuristics/selection/choice_by_material.h"
#include "engine/heuristics/selection/material_guard_rules.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/heuristics/selection/heuristics_catalogue.h"

namespace {

// The counts the rules read: the trapped white queen counts as lost (and, when
// the test says so, the black man it is stuck with as well).
struct TMaterial {
    // Upper-case counts are the men really on the board; wq, wf, men and bf start equal to them
    // and are lowered for a trapped queen. With a rook and one trapped queen, WQ is 1 but wq is 0
    // and wf is 1, so a rule must pick the count it means.
    int WQ, WR, WB, WN, WP, BQ, BR, BB, BN, BP;
    int wq, wf, men, bf;
    int B;             // Black's figures, raw
    int wmat, bmat;
    bool bQueenTrapped = false;
    bool bLow = false;
    int flights = 0;
    int kingDistance = 0;
    int edge = 0;
    bool bCorner = false;
    int kf = 0, kr = 0; // the black king's file and rank
    WORD plies = 0;
};

// Takes one snapshot before the rules start. They change the heuristics mask but read these counts
// throughout, so nothing here is refreshed while they run.
TMaterial ReadMaterial(const TChessboard& p)
{
    TMaterial m{};
    m.WQ = p.m_nWhiteQueens, m.WR = p.m_nWhiteRooks, m.WB = p.m_nWhiteBishops, m.WN = p.m_nWhiteKnights;
    m.WP = p.m_nWhitePawns;
    m.BQ = p.m_nBlackQueens, m.BR = p.m_nBlackRooks, m.BB = p.m_nBlackBishops, m.BN = p.m_nBlackKnights;
    m.BP = p.m_nBlackPawns;
    m.wq = m.WQ;
    m.wf = m.WQ + m.WR + m.WB + m.WN;
    // The 2 stands for the two kings, so men is the whole board's count.
    m.men = m.WQ + m.WR + m.WB + m.WN + m.WP + m.BQ + m.BR + m.BB + m.BN + m.BP + 2;
    m.bf = m.BQ + m.BR + m.BB + m.BN;
    // Copied before the trapped-queen correction below, so B keeps the raw number while bf may
    // lose one.
    m.B = m.bf;
    BYTE extra = 0;
    // The test also fills extra; when that is nonzero, men drops by two in all and bf by one.
    if (IsWhiteQueenTrapped(p, extra)) {
        m.bQueenTrapped = true;
        --m.wq, --m.wf, --m.men;
        if (extra)
            --m.men, --m.bf;
    }
    m.wmat = WhiteMaterialScore(p);
    m.bmat = BlackMaterialScore(p);
    m.bLow = IsLowMaterialWithBlackKingUnblocked(p) != 0;
    m.flights = CountBlackKingFlightSquaresLifted(p);
    m.kingDistance = KingsDistance(p);
    m.edge = BlackKingEdgeDistance(p);
    // A missing king gives a negative square; 0 keeps the file and rank in range. The entry point
    // has already returned in that case.
    const int king = std::max(p.BlackKingSquare(), 0);
    m.bCorner = IsCornerSquare(king);
    m.kf = SquareFile(king), m.kr = SquareRank(king);
    m.plies = p.m_shPliesLeft;
    return m;
}

// One run of the rules: the position, its context, the counts, the result word.
struct TMaterialRun {
    // The board and context are held by reference, so the rules write heuristics and settings
    // straight into them; only the result word R stays local until it is returned.
    TChessboard& p;
    TSearchContext& X;
    TTrialSearchCache* cache;
    bool bMode1;
    TMaterial m;
    WORD R = 0;
    bool bLoneRookAttack = false; // X of the rules: a lone rook against one black figure

    DWORD& Mask() { return p.m_dwSpecialHeuristics; }
    // True when at least one of the given bits is set, not only when all are; the callers that
    // pass several bits rely on this.
    bool Has(DWORD bits) const { return (p.m_dwSpecialHeuristics & bits) != 0; }
    void Add(DWORD bits) { p.m_dwSpecialHeuristics |= bits; }
    void Remove(DWORD bits) { p.m_dwSpecialHeuristics &= ~bits; }
    // The new bits go in even when the old ones were not set, so a rule that wants a true exchange
    // tests for the old bit first.
    void Replace(DWORD from, DWORD to)
    {
        Remove(from);
        Add(to);
    }
    bool OnEdge() const { return m.edge == 0; }
};

// The heuristics that already hold an edge or surrounded king.
constexpr DWORD kEdgeOrSurroundedHeuristics = SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGWITHINEXTEDGE | SH_KEEPKINGONTHEEDGE;

// Both bounds are inclusive and clipped to the board: a king on file 0 with a margin of 2 gives
// files 0 to 2. A box wholly off the board counts 0.
template <class Count>
int CountInFileRankBox(const TChessboard& p, int f0, int f1, int r0, int r1, Count&& count)
{
    int n = 0;
    for (int f = std::max(f0, 0); f <= std::min(f1, 7); ++f)
        for (int r = std::max(r0, 0); r <= std::min(r1, 7); ++r)
            n += count(p.m_aBoard[MakeSquare(f, r)]) ? 1 : 0;
    return n;
}

// ---- Rule 6: the piece-list rules ----

// A black figure held so weakly that White wins it: no black guard, or one that
// is the king or cannot really guard (pinned, or behind another), and more
// white attackers than black guards.
bool HasWeaklyHeldBlackFigure(const TChessboard& p)
{
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackOfficer(p.m_aBoard[s]))
            continue;
        BYTE black[kMaxMarkedAttackEntries], white[kMaxMarkedAttackEntries];
        const int f = SquareFile(s), r = SquareRank(s);
        const BYTE guards = p.ListBlackAttackersMarkPinnedWithXRays(f, r, black);
        // An entry of 64 or more carries a mark on top of the square, so "& 63" recovers the
        // square and ">= 64" finds a guard that cannot really guard. Two or more guards are never
        // weak here.
        const bool bWeak = guards == 0 || (guards == 1 && (p.m_aBoard[black[0] & 63] == BLACK_KING || black[0] >= 64));
        // White needs strictly more attackers: one against no guard, two against a single weak
        // guard. The white list is built only once the guard test has passed.
        if (bWeak && p.ListWhiteAttackersMarkPinnedWithXRays(f, r, white) > guards)
            return true;
    }
    return false;
}

// Runs when B is 1, so the square search has one figure to find; -1 covers a board without one and
// switches the figure-specific rules off.
void ApplyLoneBlackFigureRules(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    const int figure = [&] {
        for (int s = 0; s < 64; ++s)
            if (IsBlackOfficer(run.p.m_aBoard[s]))
                return s;
        return -1;
    }();
    const bool bKnight = figure >= 0 && run.p.m_aBoard[figure] == BLACK_KNIGHT;
    // The capture-knight choice sets its mode and band settings together; only the deferral
    // differs, 3 for a lone rook and 2 for a rook with one minor piece.
    const auto chooseCaptureKnight = [&](WORD extEdgeD) {
        run.Add(SH_CAPTUREKNIGHT);
        run.X.m_choiceState.SetCaptureKnightMode(0);
        run.X.m_heuristicParams.SetBandCaptureCount(1);
        run.X.m_heuristicParams.SetBandDeferMoves(extEdgeD);
    };
    if (m.WR == 1 && m.WP == 0) {
        // wf leaves out a trapped queen, so this also holds when such a queen stands beside the
        // rook. The flag is read again in the clean-up, where it can soften the edge heuristic.
        if (m.wf == 1) {
            run.bLoneRookAttack = true;
            if (!bKnight) {
                run.X.m_heuristicParams.SetBandCaptureCount(1);
                run.X.m_heuristicParams.SetBandDeferMoves(1);
            } else if (run.p.CanBlackKingMove(m.kf, m.kr)) {
                // Against a knight, the heuristic and its band settings are chosen only while the
                // black king can move; otherwise they stay as they were.
                chooseCaptureKnight(3);
            }
        } else if (bKnight && m.wf == 2 && m.WB + m.WN == 1) {
            chooseCaptureKnight(2);
            // The edge bit seen here was set before this run, since the edge rule comes later. The
            // clean-up makes the same exchange afterwards, but only without black pawns.
            if (run.OnEdge() && run.Has(SH_KEEPKINGONTHEEDGE))
                run.Replace(SH_KEEPKINGONTHEEDGE, SH_KEEPKINGWITHINEXTEDGE);
        }
    }
    // A queen as White's one usable figure against a rook: one capture counts, and nothing is
    // deferred.
    if (figure >= 0 && run.p.m_aBoard[figure] == BLACK_ROOK && m.wf == 1 && m.wq == 1) {
        run.X.m_heuristicParams.SetBandCaptureCount(1);
        run.X.m_heuristicParams.SetBandDeferMoves(0);
    }
}

void ApplyTwoMinorPiecesRule(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    if (m.WB + m.WN != 2 || m.bLow)
        return;
    // White pawns less black figures, plus one if a black piece is attacked more than defended,
    // must not exceed 0. One pawn against two figures with such a piece gives 1 - 2 + 1 = 0 and
    // goes on; against one figure it gives 1 and stops.
    if (m.WP - m.B + (FindBlackPieceAttackedMoreThanDefended(run.p, 0) ? 1 : 0) > 0 ||
        !IsBlackKingLooselySurrounded(run.p))
        return;
    run.R |= kStatusMaterialKingHunt;
    // Only two knights get this discount. With a single black figure that is weakly held, B - k is
    // 0 and the heuristic below is left out; a pair with a bishop always gets it.
    const int k = m.WN == 2 && HasWeaklyHeldBlackFigure(run.p) ? 1 : 0;
    if (m.WN != 2 || m.B - k > 0)
        run.Add(SH_DONTLOSEANYFIGURES);
    if (m.bQueenTrapped)
        run.X.m_choiceState.SetWhiteQueenTrappedAtChoice(1);
}

void ApplyRookAndBishopsRule(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    // Raw counts are used, so a trapped queen still adds 9. Without one, a rook and two bishops
    // make 5 + 6 = 11, and Black's score must be above 13.
    const int whiteMaterial = 5 * m.WR + 3 * (m.WB + m.WN) + 9 * m.WQ + m.WP;
    if (m.WR == 1 && m.WB == 2 && m.WP == 0 && whiteMaterial + 2 < m.bmat && !m.bLow && m.kingDistance > 4 &&
        CountBlackPiecesNearBlackKing(run.p) == 0)
        run.Add(SH_DONTLOSEANYFIGURES);
}

// The empty squares on the bishop's four diagonals; -1 when one of them ends
// on a man other than a black pawn.
int CountBishopDiagonalRoom(const TChessboard& p, int bishop)
{
    int room = 0;
    for (const auto& step : kDiagonalNeighbourSteps) {
        int f = SquareFile(bishop) + step[0], r = SquareRank(bishop) + step[1];
        for (; OnBoard(f, r) && p.m_aBoard[MakeSquare(f, r)] == PIECE_EMPTY; f += step[0], r += step[1])
            ++room;
        // A ray that runs off the board or stops at a black pawn is acceptable; another man makes
        // the whole answer -1, whatever was counted on earlier rays.
        if (OnBoard(f, r) && !IsBlackPawnByte(p.m_aBoard[MakeSquare(f, r)]))
            return -1;
    }
    return room;
}

void ApplyOneColourRules(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    if (m.BR + m.BQ != 0 || m.BB != 1)
        return;
    const int bishop = FindFirstSquareOf(run.p, BLACK_BISHOP);
    if (bishop < 0)
        return;
    // The separated-bishop form is tried only without black knights.
    if (m.BN == 0) {
        const int room = CountBishopDiagonalRoom(run.p, bishop);
        TSquareList24 pawns;
        TSquareList65 region;
        // The -1 from the room count fails the lower bound, so the recursive walk is skipped. The
        // walk may leave its lists partly filled when it fails, which is why they are stored only
        // on success.
        if (room >= 3 && room <= 11 &&
            IsBlackBishopConfinedByPawnChains(run.p, SquareFile(bishop), SquareRank(bishop), pawns, region)) {
            run.Add(SH_ONECOLORPLAYPOSSIBLE);
            SetOneColourMode(run.p, ONE_COLOUR_SEPARATED_BISHOP);
            run.X.m_choiceState.StoreSeparatedBishop(pawns, region);
        }
    }
    // Tried only if one-colour play is not already chosen. The first bishop square is checked
    // against 64 before its colour is compared.
    if (!run.Has(SH_ONECOLORPLAYPOSSIBLE) && m.WB == 1 && run.p.m_aWhiteBishopSquares[0] < 64 &&
        SquareColour(bishop) != SquareColour(run.p.m_aWhiteBishopSquares[0])) {
        run.R |= kStatusOppositeBishops;
        // The status bit above is set whatever else is on the board, but the heuristic needs a
        // position without white rooks, a usable white queen or black knights.
        if (m.WR + m.wq == 0 && m.BN == 0)
            run.Add(SH_ONECOLORPLAYPOSSIBLE);
    }
}

// A white pawn on one of the k ranks below the eighth, k the moves left.
bool HasWhitePawnWithinMovesOfPromotion(const TChessboard& p)
{
    // Half the plies, rounded up, are White's moves. With 5 plies left k is 3 and the scan covers
    // squares 32 to 55; with 0 it starts at 56 and finds nothing, and a large k is clipped to
    // square 0.
    const int k = (p.m_shPliesLeft + 1) / 2;
    for (int s = std::max(0, 56 - 8 * k); s <= 55; ++s)
        if (p.m_aBoard[s] == WHITE_PAWN)
            return true;
    return false;
}

bool HasBlackPawnOnKingFile(const TChessboard& p, int kf)
{
    for (int r = 1; r <= 6; ++r)
        if (IsBlackPawnByte(p.m_aBoard[MakeSquare(kf, r)]))
            return true;
    return false;
}

void ApplyLoneQueenSaveRule(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    if (!run.bMode1 || m.wq != 1 || m.WR != 0)
        return;
    // A pawn on the sixth or seventh rank (rank index 5 or 6) cancels the rule.
    const BYTE lastPawn = FindLastWhitePawnSquare(run.p);
    if (lastPawn != NO_SQUARE && SquareRank(lastPawn) >= 5)
        return;
    // A queen alone never qualifies for the exception. With the king on the edge it takes a third
    // figure, a pawn close enough to promote, or a knight with a black pawn on the king's file
    // while that king is in the lower half.
    const bool bException = run.OnEdge() && m.wf != 1 &&
                            (m.wf > 2 || HasWhitePawnWithinMovesOfPromotion(run.p) ||
                             (m.WN > 0 && m.kr < 4 && m.BP > 0 && HasBlackPawnOnKingFile(run.p, m.kf)));
    if (!bException)
        run.Add(SH_SAVEQUEENROOK);
}

// Called only while the board's piece-square lists are valid, since the rules below read them.
void ApplyPieceListRules(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    if (m.B == 0) {
        // Files and ranks 2 to 5 are the centre; the king has to be outside them in at least one
        // direction.
        const bool bOffCentre = m.kf < 2 || m.kf > 5 || m.kr < 2 || m.kr > 5;
        if (bOffCentre && (m.wq > 0 || m.WR > 0) && m.WB == 0)
            run.R |= kStatusMaterialKingHunt;
    }
    if (m.B == 1)
        ApplyLoneBlackFigureRules(run);
    if (run.OnEdge() && m.B <= 1 && m.flights > 1)
        run.R |= kStatusMaterialKingHunt;
    if (m.wf == 2)
        ApplyTwoMinorPiecesRule(run);
    if (m.wf == 3)
        ApplyRookAndBishopsRule(run);
    ApplyOneColourRules(run);
    // The two numbers differ when some black queen is not blocked; if every one is blocked, the
    // heuristic is not added.
    if (CountStillBlockedBlackQueens(run.p) != m.BQ && m.wq > 0 && m.wf > 1 && m.WP + m.BP > 0)
        run.Add(SH_DONTLETBLACKQUEENCHECKTWICE);
    ApplyLoneQueenSaveRule(run);
}

// ---- Rule 7: more than 10 plies left ----

void ApplyPromotedPieceRule(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    if (m.BP == 0 || !CanBlackPawnPromoteInTime(run.p))
        return;
    // The first half uses wq, so a trapped queen does not count as strength; the second uses the
    // raw WQ, where it does.
    const bool bWeakWhite = (m.wf < 2 && m.wq == 0) || (m.WQ + m.WR == 0 && m.WB + m.WN < 3 && m.WP == 0);
    if (bWeakWhite && (m.wf != 0 || m.BR + m.BQ != 0))
        run.Add(SH_DONTLETPROMOTEDFIGUREMOVE);
    else
        run.Add(SH_DONTLETPROMOTEDQUEENMOVE);
}

// Whether the kings-near heuristic is left out: a white pawn about to promote
// does the work, or the edge heuristic alone finds nothing against an edge
// king with black men about it.
bool SkipsKingsNear(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    // The promotion test may change this through the pointer. A 0 is enough to skip; otherwise
    // White also needs two figures against none, and with exactly two the king must be within one
    // step of the edge.
    BYTE close = 1;
    if (m.wf != 0 && HasWhitePawnAboutToPromote(run.p, &close) &&
        (close == 0 || (m.wf > 1 && m.bf == 0 && (m.wf != 2 || m.edge < 2))))
        return true;
    if (run.OnEdge() && m.wf > 2 && m.bf == 0) {
        int blackMen = CountInFileRankBox(run.p, m.kf - 2, m.kf + 2, m.kr - 2, m.kr + 2,
                                  [](BYTE man) { return IsBlackPiece(man) && man != BLACK_KING; });
        // The trial comes last, so it runs only for an edge king with black men inside the
        // five-by-five box around it.
        if (blackMen != 0 && RunWithTemporaryEdgeHeuristic(run.p, 0, 0, 0, run.cache))
            return true;
    }
    return false;
}

void ApplyEdgeKingRule(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    run.Add(SH_KEEPKINGONTHEEDGE);
    if (!m.bCorner) {
        // On an edge square outside the corner, a queen or rook leaves the strict setting as it
        // was; a corner king always gets it.
        if (m.wq == 0 && m.WR == 0)
            run.X.m_heuristicParams.SetEdgeStrict(0);
        return;
    }
    run.X.m_heuristicParams.SetEdgeStrict(1);
    const bool bTwoBishopsOnly = m.WB == 2 && m.WQ + m.WR + m.WN + m.WP == 0;
    // The bishop squares read below are usable only while the lists are valid. Raw counts are
    // tested, so even a trapped queen rules this out.
    if (!bTwoBishopsOnly || !run.p.m_bPieceSquaresValid)
        return;
    const int king = MakeSquare(m.kf, m.kr);
    // Values of 64 and more are not squares and are passed over; the first bishop sharing a long
    // diagonal with the king settles the matter.
    for (const BYTE bishop : run.p.m_aWhiteBishopSquares) {
        if (bishop < 64 && IsOnLongDiagonal(bishop) && AreOnDiagonal(bishop, king)) {
            run.Add(SH_DONTLEAVEMAINDIAGONAL);
            run.X.m_heuristicParams.SetMainDiagonalSquare(NO_SQUARE);
            return;
        }
    }
}

bool HasUnguardedBlackPawnNextToWhiteKing(TChessboard& p)
{
    const int king = p.WhiteKingSquare();
    if (king < 0)
        return false;
    bool bFound = false;
    // With the king lifted, a black line piece looking through its square counts as guarding the
    // pawn. The king must be put back before leaving, on both outcomes.
    p.m_aBoard[king] = PIECE_EMPTY;
    AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        bFound = IsBlackPawnByte(p.m_aBoard[MakeSquare(f, r)]) && !p.IsSquareAttackedByBlack(f, r);
        // bFound is written anew for each neighbour, so a hit is returned to end the walk before a
        // later neighbour can overwrite it.
        return bFound;
    });
    p.m_aBoard[king] = WHITE_KING;
    return bFound;
}

void ApplyInnerKingRule(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    // One white pawn that can promote in time cancels the whole rule, including the heuristics
    // about Black's promotion.
    for (int s = 8; s < 56; ++s)
        if (run.p.m_aBoard[s] == WHITE_PAWN && CanWhitePawnPromoteInTime(run.p, s))
            return;
    // At most three minor pieces, or a rook with at most two; a usable queen ends the rule.
    if (!((m.wq + m.WR == 0 && m.WB + m.WN <= 3) || (m.wq == 0 && m.WR == 1 && m.WB + m.WN <= 2)))
        return;
    const int blackPawnsNear =
        CountInFileRankBox(run.p, m.kf - 1, m.kf + 1, m.kr - 1, m.kr + 1, [](BYTE man) { return IsBlackPawnByte(man); });
    int lo = std::max(m.kr - 2, 0);
    // Rank index 2 is widened to 1 so that white pawns on their starting rank count too: a king on
    // rank index 4 gives ranks 1 to 6.
    if (lo == 2)
        lo = 1;
    const int whitePawnsNear =
        CountInFileRankBox(run.p, m.kf - 2, m.kf + 2, lo, m.kr + 2, [](BYTE man) { return man == WHITE_PAWN; });
    if ((m.BP > 0 && blackPawnsNear > 1) || (m.WP > 0 && whitePawnsNear > 2))
        return;
    // Saving only the rook needs a rook, enough plies for the king's distance from the edge, no
    // black figures and no mobile black pawn. Otherwise all figures are to be kept, unless
    // material is low, when neither heuristic is added.
    if (m.WR == 0 || m.plies / 3 < m.edge || m.bf != 0 || HasMobileBlackPawn(run.p)) {
        if (!m.bLow)
            run.Add(SH_DONTLOSEANYFIGURES);
    } else {
        run.Add(SH_SAVEQUEENROOK);
    }
    if (m.kingDistance == 2 && !m.bLow && !HasUnguardedBlackPawnNextToWhiteKing(run.p))
        run.Add(SH_DONTRECEDEBLACKKING);
    if (m.BP > 0)
        run.Add(SH_DONTLETPROMOTEDQUEENMOVE);
}

void ApplyLongSolveRules(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    ApplyPromotedPieceRule(run);
    // Both counts must be in place by now; the entry point refreshes the blocking list before the
    // rules run.
    if (m.wq + m.WR < 2 && (run.X.m_unblockState.BlockingFigureCount() != 0 || run.X.m_immobilityState.ImmobileFigureCount() != 0))
        ApplyDontLetFigureUnblock(run.p);
    // The second test sums raw white men, so it means a single man beside the king.
    const bool bLoneOrMinorAttack = m.wq + m.WR == 0 || m.WP + m.WB + m.WR + m.WQ + m.WN == 1;
    // The skip test stands last because it can start a trial search, which is then avoided
    // whenever the simpler conditions fail.
    if (run.bMode1 && bLoneOrMinorAttack && !SkipsKingsNear(run))
        run.Add(SH_AREKINGSNEAR);
    // A king exactly one step from the edge gets neither rule here; in mode 1 the clean-up may add
    // the extended edge for it.
    if (run.OnEdge())
        ApplyEdgeKingRule(run);
    else if (m.edge >= 2)
        ApplyInnerKingRule(run);
}

// ---- Rules 8 to 10 ----

void ApplyBlackPawnPairRule(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    if (m.wq + m.WR != 0 || m.BP == 0 || !CanBlackPawnPromoteInTime(run.p))
        return;
    bool whitePawnOnFile[8] = {}, blackPawnOnFile[8] = {};
    // 8 lies above every rank, so the first pawn found on a file always replaces it, and further
    // pawns can only lower it.
    int lowestBlackPawn[8];
    std::fill(std::begin(lowestBlackPawn), std::end(lowestBlackPawn), 8);
    for (int s = 8; s < 56; ++s) {
        const int f = SquareFile(s);
        if (run.p.m_aBoard[s] == WHITE_PAWN)
            whitePawnOnFile[f] = true;
        if (IsBlackPawnByte(run.p.m_aBoard[s])) {
            blackPawnOnFile[f] = true;
            lowestBlackPawn[f] = std::min(lowestBlackPawn[f], SquareRank(s));
        }
    }
    // No white man stands in the way of the file's lowest pawn, down to the
    // first rank.
    const auto isFreeBelow = [&](int f) {
        for (int r = 0; r < lowestBlackPawn[f]; ++r)
            if (IsWhitePiece(run.p.m_aBoard[MakeSquare(f, r)]))
                return false;
        return true;
    };
    // Pairs are tried from the first file upwards and the first that fits is kept; only its left
    // file is stored, the partner being the next one.
    for (int f = 0; f <= 6; ++f) {
        if (!blackPawnOnFile[f] || !blackPawnOnFile[f + 1])
            continue;
        bool bWhitePawnNear = false;
        // White pawns count wherever they stand on these four files, even behind the pair. For
        // files 3 and 4, files 2 to 5 must be free of them.
        for (int g = f - 1; g <= f + 2; ++g)
            bWhitePawnNear |= g >= 0 && g < 8 && whitePawnOnFile[g];
        if (!bWhitePawnNear && isFreeBelow(f) && isFreeBelow(f + 1)) {
            run.R |= kStatusBlackPassedPawnPair;
            run.X.m_choiceState.SetBlackPawnPairFile(static_cast<BYTE>(f));
            return;
        }
    }
}

void ApplySurroundedRule(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    if (run.OnEdge())
        return;
    // Two flights or fewer are enough; three need at least four white attackers of the king's zone
    // and no black figure.
    if (!(m.flights <= 2 || (m.flights == 3 && CountWhiteAttackersOfBlackKingZoneInclPawns(run.p) >= 4 && m.B == 0)))
        return;
    if (m.wf >= 3) {
        run.Add(SH_ASSERTBLACKKINGSURROUNDED);
    } else if (m.wf == 2 && m.kingDistance <= 2 && m.men > 4) {
        // Two knights need further help: a white pawn near the king, a promotion White can force,
        // or no flight at all with a white pawn on the board.
        if (m.WN != 2 || CountWhitePawnsNearBlackKing(run.p) != 0 || CanWhiteForcePawnPromotion(run.p) ||
            (m.flights == 0 && m.WP > 0))
            run.Add(SH_ASSERTBLACKKINGSURROUNDED);
    }
}

void ApplyEdgeKingFewPiecesRule(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    const TChessProblem* Q = run.p.m_pProblem;
    if (!run.OnEdge() || Q == nullptr)
        return;
    // These come from the problem's run, not from the current board, so captures made since do not
    // lower them, while the counts in m describe the position now.
    const int startMen = Q->Run().m_census.men, startWhiteMen = Q->Run().m_census.whiteMen;
    if ((startMen < 11 && m.wq + m.WR + m.BQ + m.BR <= 1 && !(m.wf == 0 && m.bf > 0)) ||
        (startWhiteMen == 2 && m.WP + m.WB > 0))
        run.X.m_choiceState.SetEdgeKingFewPieces(1);
}

// ---- Rule 11: clean-up ----

// Two white knights alone: every black figure joins the unblock list.
void ListBlackFiguresForTwoKnights(TMaterialRun& run)
{
    TSearchContext& X = run.X;
    // With the edge bit gone, the edge trial that follows in the clean-up returns at once for this
    // material.
    run.Remove(SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE);
    for (int s = 0; s < 64 && static_cast<signed char>(X.m_unblockState.BlockingFigureCount()) < 8; ++s) {
        if (!IsBlackOfficer(run.p.m_aBoard[s]))
            continue;
        const bool bListed = run.Has(SH_DONTLETFIGUREUNBLOCK);
        // The first figure found without the heuristic discards the old list. Its bit is then set
        // below, so later figures are appended, up to eight.
        if (!bListed)
            X.m_unblockState.SetBlockingFigureCount(0);
        else if (std::find(std::begin(run.p.m_aBlockingFigureSquares), std::end(run.p.m_aBlockingFigureSquares), s) !=
                 std::end(run.p.m_aBlockingFigureSquares))
            continue;
        // The count before the increment is the free slot; the square goes into both lists at that
        // index before the count is raised.
        const int i = X.m_unblockState.BlockingFigureCount();
        run.p.m_aBlockingFigureSquares[i] = static_cast<BYTE>(s);
        X.m_unblockState.ListBlockingFigureAtRootSquare(i, static_cast<BYTE>(s));
        X.m_unblockState.CountOneMoreBlockingFigure();
        X.m_unblockState.SetUnblockPartialDrop(1);
        // These settings belong to the list as a whole, so they are written once, when its first
        // entry turns the heuristic on.
        if (!bListed) {
            run.Add(SH_DONTLETFIGUREUNBLOCK);
            X.m_unblockState.SetUnblockPawnsAllowed(0);
            X.m_unblockState.SetUnblockListAtRoot(run.p.IsRoot() ? 1 : 0);
            X.m_unblockState.SetUnblockListPlies(run.p.m_shPliesLeft);
        }
    }
}

// The edge heuristic tried by short searches on a long problem: what they
// find decides between its almost-strict form, its loose form, and the
// extended edge alone.
void TryEdgeHeuristic(TMaterialRun& run)
{
    TChessboard& p = run.p;
    TSearchContext& X = run.X;
    // Problems that start with 23 plies or fewer keep the edge heuristic untried.
    if (p.m_shPliesAtStart <= 23 || !run.Has(SH_KEEPKINGONTHEEDGE))
        return;
    const BYTE promoted = run.Has(SH_DONTLETPROMOTEDQUEENMOVE) ? 1 : 0;
    // Success with the settings as they stand changes nothing; each later attempt is reached only
    // after the earlier one failed.
    if (RunWithTemporaryEdgeHeuristic(p, X.m_heuristicParams.EdgeStrict(), X.m_heuristicParams.EdgeAlmostStrict(), promoted, run.cache))
        return;
    if (X.m_heuristicParams.EdgeAlmostStrict() == 0 && RunWithTemporaryEdgeHeuristic(p, X.m_heuristicParams.EdgeStrict(), 1, promoted, run.cache)) {
        X.m_heuristicParams.SetEdgeAlmostStrict(1);
        return;
    }
    X.m_choiceState.SetEdgeRelaxedByMaterial(1);
    // The loose form gets its own trial only if the strict setting was on, and this trial passes 0
    // for the promotion argument.
    if (X.m_heuristicParams.EdgeStrict()) {
        X.m_heuristicParams.SetEdgeStrict(0);
        if (RunWithTemporaryEdgeHeuristic(p, 0, X.m_heuristicParams.EdgeAlmostStrict(), 0, run.cache))
            return;
    }
    run.Remove(SH_KEEPKINGONTHEEDGE);
    // The extended edge has to pass its own trial; if that fails too, the position ends with
    // neither edge heuristic.
    if (TrialSearchUnderMask(p, SH_KEEPKINGWITHINEXTEDGE, run.cache, 0))
        run.Add(SH_KEEPKINGWITHINEXTEDGE);
}

// The order counts: each step reads the mask as the previous ones left it, so an exchange made
// early decides which later conditions hold.
void CleanUp(TMaterialRun& run)
{
    const TMaterial& m = run.m;
    if (run.Has(SH_ASSERTBLACKKINGSURROUNDED))
        run.Remove(SH_DONTRECEDEBLACKKING);
    if ((run.bLoneRookAttack || run.Has(SH_CAPTUREKNIGHT)) && m.BP == 0 && run.Has(SH_KEEPKINGONTHEEDGE))
        run.Replace(SH_KEEPKINGONTHEEDGE, SH_KEEPKINGWITHINEXTEDGE);
    // Kings-near is added here even if the surrounded heuristic was not set, and in either mode.
    if (m.WP == 0 && m.BP == 0 && m.wf < 3 && m.wq == 0)
        run.Replace(SH_ASSERTBLACKKINGSURROUNDED, SH_AREKINGSNEAR);
    // With a rook and at most one black man besides the king, keeping all figures gives way to
    // keeping queen and rook.
    if (run.Has(SH_DONTLOSEANYFIGURES) && m.WR > 0 && m.BP + m.bf < 2)
        run.Replace(SH_DONTLOSEANYFIGURES, SH_SAVEQUEENROOK);
    if (run.bMode1) {
        if (m.edge == 1 && !run.Has(kEdgeOrSurroundedHeuristics) && (m.WQ + m.WR > 0 || m.WN > 1))
            run.Add(SH_KEEPKINGWITHINEXTEDGE);
        if (run.Has(SH_DONTLETPROMOTEDQUEENMOVE) && IsWhiteMaterialSufficientForHeuristics(run.p))
            run.X.m_choiceState.SetPromotedQueenWhiteStrong(1);
    }
    if (m.WQ + m.WR == 0 && m.WP == 0 && m.WN == 2 && m.WB == 0)
        ListBlackFiguresForTwoKnights(run);
    TryEdgeHeuristic(run);
    // The bound is one and a half times Black's score in whole numbers: 10 gives 15, so 15 for
    // White drops the heuristic and 14 keeps it; 9 gives 13.
    if (run.Has(SH_DONTLETPROMOTEDQUEENMOVE) && run.Has(SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGONTHEEDGE) &&
        m.WQ > 0 && (3 * m.bmat) / 2 <= m.wmat)
        run.Remove(SH_DONTLETPROMOTEDQUEENMOVE);
    if (run.Has(SH_DONTLETPROMOTEDFIGUREMOVE) && run.Has(SH_DONTLETPROMOTEDQUEENMOVE))
        run.Remove(SH_DONTLETPROMOTEDQUEENMOVE);
    // Computed after the last change these rules make to the mask, so that it describes the
    // finished choice.
    run.p.m_dwHeurParams = ComputeHeurParams(run.p);
    ApplyHeuristicOptions(run.p.m_pProblem, &run.p);
}

} // namespace

// Returns the status word and leaves the chosen heuristics in the board's mask and the context.
// Without a context or a black king it returns 0 and changes nothing.
WORD ChooseHeuristicsByMaterial(TChessboard& board, BYTE mode, bool bRegisterAllowed, TTrialSearchCache* cache)
{
    if (board.m_pSearchContext == nullptr || board.BlackKingSquare() < 0)
        return 0;
    if (mode == 1)
        SetStatus(board, kStatusChosenByMaterial);
    TMaterialRun run{board, *board.m_pSearchContext, cache, mode == 1, ReadMaterial(board)};
    const TMaterial& m = run.m;
    run.R = static_cast<WORD>((ClassifyWhiteMaterialForHeuristics(board) ? kStatusWhiteMaterialClass : 0) |
                              kStatusChosenByMaterial);
    // bf is the corrected count, so a lone black figure written off together with the trapped
    // queen also makes the king bare here.
    if (m.BP == 0 && m.bf == 0)
        run.R |= kStatusBareBlackKing;
    if (m.bLow)
        run.R |= kStatusLowMaterial;
    // When the immobility search belongs to the root, the existing list and count are kept;
    // otherwise they are rebuilt for this position.
    if (!run.X.m_immobilityState.ImmobilitySearchAtRoot()) {
        const BYTE found = run.X.m_unblockState.FillBlockingFigureSquares(
            [&](BYTE(&squares)[8]) { return FindImmobileBlackPieces(board, squares, 0); });
        // The list has eight slots, so the count is capped to stay within it.
        run.X.m_unblockState.SetBlockingFigureCount(std::min<BYTE>(found, 8));
    }
    if (board.m_bPieceSquaresValid)
        ApplyPieceListRules(run);
    if (m.plies > 10)
        ApplyLongSolveRules(run);
    ApplyBlackPawnPairRule(run);
    ApplySurroundedRule(run);
    ApplyEdgeKingFewPiecesRule(run);
    CleanUp(run);
    if (bRegisterAllowed)
        run.R |= kStatusGlobalRegister;
    return run.R;
}

// The region is the walk's memory: a square reached once is not entered again,
// which finds the same region and pawns as every path would, without walking
// each path of an open region.
bool IsBlackBishopConfinedByPawnChains(const TChessboard& board, int file, int rank, TSquareList24& pawns, TSquareList65& region)
{
    // The bishop's own square goes in first so that the walk cannot turn back onto it. Both lists
    // grow through the whole recursion, so the outer caller passes them in empty.
    region.AddUnique(static_cast<BYTE>(MakeSquare(file, rank)));
    for (const auto& step : kDiagonalNeighbourSteps) {
        const int f = file + step[0], r = rank + step[1];
        if (!OnBoard(f, r))
            continue;
        const int s = MakeSquare(f, r);
        // A square of the region (the bishop's own among them) is not entered again.
        if (region.Contains(static_cast<BYTE>(s)))
            continue;
        const BYTE man = board.m_aBoard[s];
        if (man == PIECE_EMPTY) {
            // An empty square passes only if its straight neighbours on the board are empty as
            // well; one man beside it ends the whole walk with false.
            for (const auto& side : kStraightNeighbourSteps)
                if (OnBoard(f + side[0], r + side[1]) && board.m_aBoard[MakeSquare(f + side[0], r + side[1])] != PIECE_EMPTY)
                    return false;
            if (!IsBlackBishopConfinedByPawnChains(board, f, r, pawns, region))
                return false;
            continue;
        }
        // A plain black pawn (0x82) blocked from below: a marked one is no link of the chain.
        if (man != BLACK_PAWN || r == 0 || board.m_aBoard[s - 8] != WHITE_PAWN)
            return false;
        // The pawn could capture a white man diagonally below and so leave its file, opening the
        // wall; a black man beside it on the same rank is refused too. The rank below exists,
        // because rank 0 was ruled out above.
        for (const int side : {-1, 1}) {
            if (!OnBoard(f + side, r))
                continue;
            if (IsWhitePiece(board.m_aBoard[MakeSquare(f + side, r - 1)]) || IsBlackPiece(board.m_aBoard[MakeSquare(f + side, r)]))
                return false;
        }
        pawns.AddUnique(static_cast<BYTE>(s));
    }
    return true;
}

// Black's own men next to the king are what is counted, and the allowance grows with the room
// around it: none in a corner, one on an edge, three elsewhere.
bool IsBlackKingLooselySurrounded(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return false;
    const int n = CountBlackMenNextToBlackKing(board);
    if (IsCornerSquare(king))
        return n == 0;
    if (IsEdgeSquare(king))
        return n <= 1;
    return n <= 3;
}
