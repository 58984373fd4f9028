// The opening rules of the automatic choice. The first part runs for every
// position: it records the values the later rules share, starts the mask
// afresh and decides the heuristics that a pattern seen at once asks for
// (reduction to the register, the main diagonal, the Sea snake, the
// single-queen mate). The second part runs only in the full rule sequence:
// the early classification by material, the result bits, the unblock list,
// the extended-edge parameter and the FindForcedMate passes.
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/sea_snake_records.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/selection/automatic_choice.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/boxed_white_pieces.h"
#include "board/material_patterns.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/heuristics/predicates/check_probes.h"
#include "engine/heuristics/selection/short_forced_mate_probe.h"
#include "engine/heuristics/predicates/ffm_settings_choice.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/predicates/queen_rook_mobility.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/heuristics/selection/choice_by_material.h"
#include "engine/heuristics/selection/choice_position_checks.h"
#include "engine/search/short_mates/single_queen_mate.h"
#include "engine/search/short_mates/single_queen_mate_lists.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

// The counts kept in the context; a trapped white queen is not counted by the
// rules from here on.
void RecordCounts(TChessboard& p, TChoiceRun& run)
{
    // The context is used without a null test, so the position must have one before any rule runs.
    TSearchContext& X = *p.m_pSearchContext;
    TChoiceValues& v = run.values;
    // Stored as 0 or 1 and read back, so the shared value and the context agree.
    X.m_choiceState.SetWhiteCanForcePromotion(CanWhiteForcePawnPromotion(p) != 0 ? 1 : 0);
    v.bPromotion = X.m_choiceState.WhiteCanForcePromotion() != 0;
    // Taken from the raw piece counts, so a trapped queen is still included in the context's heavy
    // count.
    X.m_choiceState.SetRootBlackHeavyCount(static_cast<BYTE>(v.bq + v.br));
    X.m_choiceState.SetRootWhiteHeavyCount(static_cast<BYTE>(v.wr + v.wq));
    X.m_choiceState.SetRootWhiteMinorCount(static_cast<BYTE>(v.wn + v.wb));
    X.m_choiceState.SetImmobileWhitePieceCount(CountImmobileWhitePieces(p));
    BYTE unused = 0;
    X.m_choiceState.SetWhiteQueenTrapped(IsWhiteQueenTrapped(p, unused) ? 1 : 0);
    // Only the three sums drop; v.wq keeps the trapped queen. With officers at 2 and the queen
    // trapped, the rules see one officer but wq is still 1, so a rule must pick the count it
    // means.
    if (X.m_choiceState.WhiteQueenTrapped()) {
        --v.queens;
        --v.heavy;
        --v.officers;
    }
}

// Black's only man that escapes a mate in one is a bishop or queen on a long
// diagonal between its cornered king and a white bishop, and every white
// capture of it stalemates: then the white bishop stays on that diagonal.
void ApplyMainDiagonalRule(TChessboard& p, const TChoiceRun& run)
{
    // Reads the count that ApplyOpeningRules stores just before this rule, and spares the costlier
    // mate test when many men can move.
    if (run.values.mobileBlackMen > 3)
        return;
    TSquareList24 list;
    // The list is checked as well as the count, so that list[0] below exists.
    if (CountBlackMenAvoidingMateInOne(p, &list) != 1 || list.Count() != 1)
        return;
    const int s = list[0];
    const int king = p.BlackKingSquare();
    // With s on a long diagonal, a corner king that shares a diagonal with it must stand at an end
    // of that same diagonal: from d4, a1 and h8 qualify while a8 and h1 do not. The type test is
    // on the bishop bit, which a queen carries too.
    if (!IsOnLongDiagonal(s) || (PieceType(p.m_aBoard[s]) & TYPE_BISHOP) == 0 || !IsCornerSquare(king) ||
        !AreOnDiagonal(s, king))
        return;
    TMove moves[kMaxMovesOntoSquare];
    // The piece lists are used only while they are marked valid; otherwise the captures are found
    // by scanning the board.
    const BYTE count = p.m_bPieceSquaresValid ? p.GenerateWhiteMovesToSquareFromPieceLists(moves, s)
                                              : p.GenerateWhiteMovesToSquareByScan(moves, s);
    int bishop = -1;
    for (BYTE i = 0; i < count; ++i) {
        const int from = moves[i].from;
        // The first bishop that fits is remembered, and before its capture is tried, so it counts
        // even if MakeWhiteMove refuses the move.
        if (bishop < 0 && p.m_aBoard[from] == WHITE_BISHOP && AreOnDiagonal(from, s) && AreOnDiagonal(from, king))
            bishop = from;
        TChessboard* child = PrepareChildSlot(p);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move))
            continue;
        TMove replies[kMaxMoves];
        // One playable capture that gives check or leaves Black a reply is enough to end the rule;
        // refused captures were skipped above and decide nothing.
        if (child->m_chBlackKingChecker != NO_CHECKER || GenerateLegalBlackMoves(*child, replies) != 0)
            return;
    }
    // A missing bishop also covers the case of no captures at all. With the king on h8 and the man
    // on e5, a bishop on b2 fits because e5 lies between them.
    if (bishop < 0 || !IsPointStrictlyBetween(SquareFile(s), SquareRank(s), SquareFile(king), SquareRank(king),
                                              SquareFile(bishop), SquareRank(bishop)))
        return;
    // The mask, the square parameter and the run's flag are written only after every test has
    // passed, so an early return leaves all three untouched.
    AddHeuristics(p, SH_DONTLEAVEMAINDIAGONAL);
    p.m_pSearchContext->m_heuristicParams.SetMainDiagonalSquare(static_cast<BYTE>(s));
    if (p.m_pProblem != nullptr)
        p.m_pProblem->Run().m_bPassWithoutHeuristics = 1;
}

void ApplySeaSnakeRule(TChessboard& p)
{
    TSearchContext& X = *p.m_pSearchContext;
    TSeaSnakeRoute route;
    // The callback computes the descriptor while it fills the king table it is given. The route is
    // an output the computation needs; it is not used afterwards.
    const TSeaSnakeDescriptor descriptor = X.m_seaSnakeState.FillSeaSnakeKingTable(
        [&](TSeaSnakeKingTable& table) { return ComputeSeaSnakeDescriptor(p, table, route); });
    // An unset descriptor ends the rule before the bit is added or the descriptor accepted, though
    // the table has been filled by then.
    if (!descriptor.IsSet())
        return;
    AddHeuristics(p, SH_SEASNAKE);
    X.m_seaSnakeState.AcceptSeaSnakeDescriptor(descriptor);
}

void ApplySingleQueenMateRule(TChessboard& p, TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    // The square lists are prepared only when the heuristic was really taken.
    if (TrySetSingleQueenMateHeuristic(p))
        PrepareSingleQueenMateSquareLists(p);
    // Independent of the test above. Black must have pawns but no officers, and White a lone queen
    // or a forced promotion with no officer. A trapped lone queen has already left both sums, so
    // she passes only through the promotion case. When the condition fails, bSingleQueenSquares
    // keeps its value.
    if (v.blackOfficers == 0 && v.bp >= 1 &&
        ((v.officers == 1 && v.queens == 1) || (v.officers == 0 && v.bPromotion)))
        run.bSingleQueenSquares = IsAnySquareFarFromWhiteKing(p, GetSingleQueenMateSquares(p));
}

void RecordMaterial(TChessboard& p, TChoiceRun& run)
{
    TSearchContext& X = *p.m_pSearchContext;
    const TChoiceValues& v = run.values;
    X.m_choiceState.SetRootWhiteMaterial(static_cast<std::int16_t>(v.whiteMaterial));
    X.m_choiceState.SetRootBlackMaterial(static_cast<std::int16_t>(v.blackMaterial));
    X.m_choiceState.SetWhiteSeventhRankPawns(CountWhitePawnsOnSeventhRank(p));
    AddHeuristics(p, SH_3MOVESTOMATE);
    // White pawns are part of the sum, so a king with one bishop qualifies and a king with bishop
    // and pawn does not.
    const bool bLoneBishop = v.wb + v.wp + v.wr + v.wn + v.wq == 1 && v.wb == 1;
    // Assigned rather than combined, which starts the result afresh; the full sequence later adds
    // its bits to it.
    run.result = bLoneBishop ? kStatusShortQuickerMate : 0;
}

// ---- The full rule sequence ----

void ApplyEarlyClassification(TChessboard& p, TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    // Both flags are reset before the early return, so that no value from before survives when the
    // classification does not apply.
    run.bEarlyClassification = false;
    run.bLowMaterial = false;
    // Any one of the four limits is enough: 12 for men plus pawns qualifies at once, while 13
    // needs one of the others.
    if (!(v.men + v.pawns < 13 || v.whitePawns + v.whiteMen < 7 || v.blackMen < 3 || v.whiteMen < 3))
        return;
    run.bEarlyClassification = true;
    ChooseHeuristicsByMaterial(p, 0, run.bRegisterAtStart, &run.cache);
    run.bLowMaterial = IsLowMaterialWithBlackKingUnblocked(p) != 0;
    // The result bit asks for more than the flag: one officer and one flight square leave
    // bLowMaterial true without setting the bit. The rule against a receding black king reads the
    // flag.
    if (run.bLowMaterial && (v.officers == 0 || v.flights >= 2))
        run.result |= kStatusLowMaterial;
}

void AddMaterialResultBits(const TChessboard& p, TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    if (v.men >= 12)
        run.result |= kStatusEarlyMultithreading;
    if (ClassifyWhiteMaterialForHeuristics(p))
        run.result |= kStatusWhiteMaterialClass;
    if (v.bp + v.bn + v.bb + v.br + v.bq == 0)
        run.result |= kStatusBareBlackKing;
}

void TakeOverUnblockList(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    const TSearchContext& X = *p.m_pSearchContext;
    // Nothing is left to do when the bit is already in the mask, so this must run after the rules
    // that may have set it.
    if ((p.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) || p.m_shPliesLeft < 7)
        return;
    // Whole-number division: white material 20 gives 40 / 3 = 13, so black material of 14 passes
    // and 13 does not.
    if (!(v.wr + v.queens <= 2 || 2 * v.whiteMaterial / 3 < v.blackMaterial))
        return;
    // Read as signed, so a stored 255 is -1 and counts as no listed figure; an immobile figure can
    // still bring the heuristic in.
    if (static_cast<signed char>(X.m_unblockState.BlockingFigureCount()) > 0 || X.m_immobilityState.ImmobileFigureCount() != 0)
        ApplyDontLetFigureUnblock(p);
}

// How many black men the extended edge lets the dynamic relaxation count on:
// a queen against a rook, alone or with minor pieces.
void ChooseExtEdgeParameter(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    TSearchContext& X = *p.m_pSearchContext;
    // The two cases use different counts: this one the officer sums without a trapped queen, the
    // next the raw wq. When neither fits, the parameters stay as they were.
    if (v.officers == 1 && v.queens == 1 && v.blackOfficers == 1 && v.br == 1) {
        X.m_heuristicParams.SetBandCaptureCount(1);
        X.m_heuristicParams.SetBandDeferMoves(0);
    } else if (v.wq == 1 && v.wr + v.wn + v.wb == 0 && v.br == 1 && v.bn + v.bb >= 1 && v.bq == 0) {
        // The rook counts along with the minor pieces: a knight and a bishop give 3.
        X.m_heuristicParams.SetBandCaptureCount(static_cast<BYTE>(v.bn + v.bb + 1));
        X.m_heuristicParams.SetBandDeferMoves(0);
    }
}

// The FindForcedMate passes at a level of mate in one with their raise
// allowance, for an attack the material says is worth forcing.
void ChooseForcingFindForcedMate(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    TSearchContext& X = *p.m_pSearchContext;
    const int wmat = v.whiteMaterial, bmat = v.blackMaterial;
    const int rawOfficers = v.wq + v.wr + v.wb + v.wn;
    // A source of 1 also keeps the preliminary flag off later, since that flag asks for -1.
    X.m_forcedMateState.SetVerifyHeuristicsSource(1);
    X.m_forcedMateState.SetForcedMateRelaxations(0);
    // Once White has more than half of Black's material the other branches are not tried, even if
    // the inner test fails. White 10 against black 15 passes both: 10 > 7 and 10 + 5 <= 15.
    if (wmat > bmat / 2) {
        if (wmat + wmat / 2 <= bmat && rawOfficers <= 2 && v.kingDistance == 2)
            X.m_forcedMateState.SetForcedMateRelaxations(2);
    } else if (v.wq + v.wr == 0 && v.kingDistance == 2 && wmat / 2 + 2 * wmat < bmat && v.flights == 0) {
        // Black needs more than about two and a half times White's material: white 5 gives 2 + 10
        // = 12, so black 13 is enough.
        X.m_forcedMateState.SetForcedMateRelaxations(3);
    } else if (rawOfficers == 1 && CountBlackPiecesAdjacentToBlackKing(p) >= 2 && CountBlackPiecesNearBlackKing(p) >= 4) {
        X.m_forcedMateState.SetForcedMateRelaxations(1);
    }
    X.m_forcedMateState.SetForcedMateLevel(3);
    X.m_forcedMateState.SetForcedMateFirstLevel(3);
}

// The default settings from the rules of the FindForcedMate choice; false
// when they want no pass, or a nearly trapped black figure falls to a short
// forced mate anyway.
bool ChooseDefaultFindForcedMate(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    const WORD code = ChooseFindForcedMateSettings(p, static_cast<std::int16_t>(v.whiteMaterial),
                                                     static_cast<std::int16_t>(v.blackMaterial),
                                                     static_cast<BYTE>(v.flights));
    if (code == 0)
        return false;
    // The probe stands last because it searches; it runs only when the three tests before it hold.
    if (p.m_shPliesLeft >= 24 && p.m_pSearchContext->m_unblockState.UnblockAppliedDynamically() &&
        HasNearlyTrappedBlackQueenOrRook(p) && ProbeShortForcedMate(p, 5, 1))
        return false;
    // Both refusals return before this write, so they do not install default settings.
    SetDefaultFindForcedMateSettings(p, code);
    return true;
}

void ChooseFindForcedMate(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    TSearchContext& X = *p.m_pSearchContext;
    // Done before the early return, so custom mode is left even when no pass is chosen.
    X.m_forcedMateState.LeaveForcedMateCustomMode();
    // The mobile count comes from the context, where ApplyOpeningRules stores it, so those rules
    // must have run first. The mate-in-four test is last and is skipped when the plies or the
    // count already decide.
    if (p.m_shPliesLeft < 11 || X.m_choiceState.MobileBlackMen() == 0 || HasBlackOfficerMoveAvoidingMateInFour(p) == 0)
        return;
    if (IsWhiteAttackWorthForcing(p, static_cast<std::int16_t>(v.whiteMaterial), static_cast<std::int16_t>(v.blackMaterial),
                                    static_cast<BYTE>(v.flights)))
        ChooseForcingFindForcedMate(p, run);
    else if (!ChooseDefaultFindForcedMate(p, run))
        return;
    // Reached only after one of the two choosers has written its settings, so the bit is not added
    // by this rule without them.
    AddHeuristics(p, SH_FINDFORCEDMATE);
}

void SetPreliminaryFindForcedMateFlag(TChessboard& p, const TChoiceRun& run)
{
    TSearchContext& X = *p.m_pSearchContext;
    // Written in either case, so an old true is cleared. With 61 plies left the flag is possible,
    // with 60 it is not.
    X.m_forcedMateState.SetPreliminaryForcedMate((p.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) &&
                                                 X.m_forcedMateState.VerifyHeuristicsSource() == -1 &&
                                                 p.m_shPliesLeft >= 61 && run.values.edgeDistance < 2);
}

} // namespace

// The order carries data: the counts come first because the later rules read the sums corrected
// for a trapped queen, and the material step comes last and starts the result.
void ApplyOpeningRules(TChessboard& position, TChoiceRun& run)
{
    TChoiceValues& v = run.values;
    TSearchContext& X = *position.m_pSearchContext;
    RecordCounts(position, run);
    // A plain assignment that discards the old mask, so it must stand before every rule that adds
    // a bit.
    position.m_dwSpecialHeuristics = IsQueenVersusRookReductionCandidate(position) ? DWORD{SH_REDUCTIONTOGLOBREGPOS} : DWORD{0};
    X.m_choiceState.SetMobileBlackMen(CountMobileBlackMen(position, 1));
    // Has to be set before the main-diagonal rule, which tests it.
    v.mobileBlackMen = X.m_choiceState.MobileBlackMen();
    UpdateWrongBishopMarker(position, v.officers);
    ApplyMainDiagonalRule(position, run);
    ApplySeaSnakeRule(position);
    ApplySingleQueenMateRule(position, run);
    RecordMaterial(position, run);
}

// Needs ApplyOpeningRules to have run on the same position and run, because it adds to their mask,
// result and recorded counts. The preliminary flag is last since it reads the mask bit and the
// verification source left by the FindForcedMate choice.
void ApplyFullSequenceOpeningRules(TChessboard& position, TChoiceRun& run)
{
    ApplyEarlyClassification(position, run);
    AddMaterialResultBits(position, run);
    TakeOverUnblockList(position, run);
    ChooseExtEdgeParameter(position, run);
    ChooseFindForcedMate(position, run);
    SetPreliminaryFindForcedMateFlag(position, run);
}
