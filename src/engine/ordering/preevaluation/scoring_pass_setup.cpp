// The scoring pass's set-up B and C: the promotion, pawn-structure and
// pawn-race findings, then the check, material, king and pawn findings of the
// node, worked out once per call before the first move. The node is left as
// it was found (men lifted for a question are put back); searches work in the
// ply slots above it.
#include "engine/ordering/preevaluation/scoring_pass.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/black_king_region.h"
#include "board/capture_values.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/ordering/shared/ordering_survey_services.h"
#include "engine/ordering/preevaluation/black_pawn_census.h"
#include "engine/ordering/preevaluation/black_pawn_sets.h"
#include "engine/ordering/preevaluation/king_checkers.h"
#include "engine/ordering/preevaluation/king_distance_maps.h"
#include "engine/ordering/preevaluation/pattern_checks.h"
#include "engine/ordering/preevaluation/pawn_catching_search.h"
#include "engine/ordering/preevaluation/promotion_pattern_predicates.h"
#include "engine/ordering/preevaluation/safe_promotion_scan.h"
#include "engine/ordering/preevaluation/setup_piece_checks.h"
#include "engine/ordering/pretests/black_king_field_predicates.h"
#include "engine/ordering/pretests/black_pawn_lists.h"
#include "engine/ordering/pretests/forced_material_gain.h"
#include "engine/ordering/pretests/king_near_pair.h"
#include "engine/ordering/pretests/promotion_forcing_search.h"
#include "engine/ordering/pretests/scoring_pass_services.h"
#include "engine/ordering/pretests/white_king_route_steps.h"
#include "engine/ordering/pretests/white_promotion_predicates.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace {

// Fills the second and third groups of findings that the scoring rules read, through two entry
// points that run small steps in a fixed order on one shared record. The steps build on values
// already in that record, such as the racing pawn, the running and flagged pawn lists, the
// frozen-defence flag and the minor-piece target, so those must be worked out first. Later steps
// also read earlier results: the promotion flags and the joined pawn list from the first entry
// point feed the second. Many steps return early and leave a field at its placeholder, so a flag
// has to be read together with the values it covers.
constexpr int kLongLinePlies = 17;

// True only if all bits of sh are set, so a mask joining two flags demands both.
bool HasHeuristics(const TChessboard& node, DWORD sh) { return (node.m_dwSpecialHeuristics & sh) == sh; }

// ---- Set-up B ----

void FindPromotionFlags(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    // The flags are nested: a forced promotion implies one in time, and that implies a chance.
    // Each stronger answer therefore skips the weaker and further searches.
    if (f.bPromotionAvailable) {
        f.bPromotionInTime = f.bPromotionChance = true;
        return;
    }
    f.bPromotionInTime = HasWhitePawnPromotingInTime(node);
    if (f.bPromotionInTime) {
        f.bPromotionChance = true;
        return;
    }
    const int target = f.minorPieceTarget;
    // The last resort asks whether a pawn would get through if Black's target minor piece were
    // gone. That matters only with a lone-queen class, and target is -1 when there is no such
    // piece, so it is tested before being used as a square.
    f.bPromotionChance = pass.call.setUp.loneQueenClass != 0 && target >= 0 &&
                         (CanWhiteForcePawnPromotionWithout(node, target) ||
                          HasWhitePawnPromotingInTimeWithoutMan(node, target));
}

void FindPawnEndingValues(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    f.bPawnEnding = pass.call.setUp.nWhitePieces == 0 && pass.call.setUp.nBlackPieces == 0;
    f.bPawnEndingPromotion = f.bPromotionAvailable && f.bPawnEnding && HasWhitePawnSafeToPromote(node);
    // The lists are emptied before the early return, so outside a pawn ending they read as empty.
    // The distance codes are not written in that case.
    f.looseBlackPawns.Clear();
    f.looseWhitePawns.Clear();
    if (!f.bPawnEnding)
        return;
    f.nearestLooseBlackPawnCode = CollectLooseBlackPawns(node, f.looseBlackPawns, &f.blackKingCodeToLoosePawn);
    f.farthestLooseWhitePawnCode = CollectUnprotectedWhitePawns(node, f.looseWhitePawns);
}

// L on the seventh rank, lifted: the first black guard of its promotion
// square, and whether White covers that square.
void FindPromotionSquareGuard(TChessboard& node, TScoringPassFindings& f, int lead)
{
    const int file = SquareFile(lead);
    // The pawn is lifted because it blocks its own file: a black rook on e1 behind a pawn on e7
    // reaches e8 only once the pawn is gone. The guard puts the pawn back when the function
    // returns.
    const TPieceLiftGuard lift(node, lead);
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = node.ListUnpinnedBlackAttackers(file, 7, attackers);
    f.bPromotionSquareAttacked = n >= 1;
    // Without a black guard White's cover is not examined, so bPromotionSquareDefended means
    // something only while bPromotionSquareAttacked is true.
    if (!f.bPromotionSquareAttacked)
        return;
    f.sqPromotionSquareAttacker = static_cast<BYTE>(attackers[0] & 63);
    f.bPromotionSquareDefended = node.IsSquareAttackedByWhite(file, 7);
}

void FindLeadingPawnValues(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    const BYTE lead = f.mostAdvancedWhitePawn;
    // Any value from 64 up means there is no white pawn. The return keeps it from being split into
    // file and rank or used as a board index.
    if (lead >= 64) {
        f.leadPawnRank = f.leadPawnFile = 255;
        f.bOtherPawnCanMove = false;
        return;
    }
    const int file = SquareFile(lead), rank = SquareRank(lead);
    f.leadPawnRank = static_cast<BYTE>(rank);
    f.leadPawnFile = static_cast<BYTE>(file);
    f.bOtherPawnCanMove = HasOtherWhitePawnSafeMove(node, lead);
    // Rank index 6 is the seventh rank. The lift made inside this call has ended by the time the
    // attack queries below run, so they see the pawn in place.
    if (rank == 6)
        FindPromotionSquareGuard(node, f, lead);
    f.bLeadPawnDefended = node.IsSquareAttackedByWhite(file, rank);
    f.bLeadPawnAttacked = node.IsSquareAttackedByBlack(file, rank);
    // The square ahead is lead + 8, and the rank test keeps that index on the board. Only a white
    // man there sets this flag.
    f.bLeadPawnBlocked = rank < 7 && IsWhitePiece(node.m_aBoard[lead + 8]);
}

void FindMinorPieceAndRookPatterns(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    const int bk = node.BlackKingSquare();
    // The king's square is checked before it is split into file and rank, and the cheap material
    // counts come before the count of men around it.
    f.bOpenKingVsMinors = node.m_nWhiteQueens == 0 && node.m_nWhiteRooks == 0 &&
                          node.m_nWhiteBishops + node.m_nWhiteKnights <= 2 && pass.call.setUp.nBlackPieces > 0 &&
                          bk >= 0 && CountBlackMenAroundSquare(node, SquareFile(bk), SquareRank(bk)) <= 1;
    // One rook and one officer in total mean the rook is White's only officer. The pattern test,
    // which receives the two files to fill in, is reached only when the material fits.
    f.bRookPawnPattern = node.m_nWhiteRooks == 1 && WhiteOfficers(node) == 1 && BlackOfficers(node) == 0 &&
                         node.m_nBlackPawns > 0 && IsRookAgainstPawnsPattern(node, f.rookPatternFiles);
}

void FindPawnsToStop(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    const TPreEvaluationSetUp& setUp = pass.call.setUp;
    f.runningPawns = f.runningBlackPawns;
    // A pawn may stand in both lists; AddUnique keeps it from being entered twice.
    for (const BYTE s : f.flaggedBlackPawns)
        f.runningPawns.AddUnique(s);
    f.pawnsToStop.Clear();
    CollectPawnsToStop(node, f.runningPawns, f.pawnsToStop);
    if (setUp.raceClass == 1 && setUp.nWhitePieces == 1 && node.m_nBlackPawns >= 2 &&
        CanStopTwoBlackPawns(node, f.pawnsToStop))
        f.bTwoPawnsStoppable = true;
    // The racing pawn is cleared first, and the loop may then overwrite the same entry if that
    // pawn is also one to stop. Swapping the two steps would erase the loop's answer.
    if (f.racingPawn >= 0)
        f.figureCatchesPawn[f.racingPawn] = 0;
    // The first white figure is the right one to ask about only because White has exactly one
    // piece here. With any other number the entry becomes 0.
    for (const BYTE s : f.pawnsToStop)
        f.figureCatchesPawn[s] =
            setUp.nWhitePieces == 1 && CanWhiteManCatchBlackPawn(node, s, FindFirstWhiteFigure(node), 3) ? 1 : 0;
    const bool bAnyRunner =
        f.racingPawn >= 0 || f.runningBlackPawns.Count() > 0 || f.flaggedBlackPawns.Count() > 0;
    f.bPawnsFarFromBlackKing =
        f.blockedDefence == 0 && bAnyRunner && IsBlackKingFarFromListedPawns(node, f.runningPawns, nullptr) != 0;
    f.rookPawnsMiddleFile = setUp.raceClass == 1 ? FindFileBetweenRookPawns(node, f.runningPawns) : 0;
}

void FindLooseBlackFigure(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    const int white = pass.call.setUp.nWhitePieces;
    const int bk = node.BlackKingSquare();
    // One piece of any kind qualifies, or two that are both minor. A rook and a knight do not:
    // white is 2, but bishops plus knights give 1.
    const bool bFewWhitePieces =
        white == 1 || (white == 2 && node.m_nWhiteBishops + node.m_nWhiteKnights == 2);
    f.bLooseBlackFigure = false;
    if (node.m_nWhitePawns != 0 || !bFewWhitePieces || pass.call.setUp.nBlackPieces == 0 || bk < 0 ||
        (IsCornerSquare(bk) && HasBlackManNextToBlackKing(node)))
        return;
    const BYTE sq = FindFirstBlackFigure(node);
    if (sq >= 64)
        return;
    const int file = SquareFile(sq), rank = SquareRank(sq);
    // The square, file, rank and king distance are stored before the last two tests. They can
    // therefore be filled in while bLooseBlackFigure is false, and readers must check that flag
    // first.
    f.sqLooseBlackFigure = sq;
    f.looseFigureFile = static_cast<BYTE>(file);
    f.looseFigureRank = static_cast<BYTE>(rank);
    f.looseFigureKingDistance = KingDistance(sq, bk);
    // A figure next to its king is guarded by it, so it cannot be loose.
    if (f.looseFigureKingDistance < 2)
        return;
    f.bLooseFigureDefended = node.IsSquareAttackedByBlack(file, rank);
    if (f.bLooseFigureDefended)
        return;
    f.bLooseBlackFigure = true;
    f.bLooseFigureAttacked = node.IsSquareAttackedByWhite(file, rank);
    f.looseFigurePiece = node.m_aBoard[sq];
}

// The white king's first step on a safe route to the pawn, and on a detour
// round a black man standing on that step.
void FindKingRouteToPawn(TChessboard& node, TScoringPassFindings& f, BYTE pawn)
{
    const int wk = node.WhiteKingSquare();
    BYTE route[64] = {};
    if (!FindWhiteKingPathAvoidingSquares(node, wk, pawn, route, nullptr))
        return;
    // The first step is read from index 1 of the route. Without a route the function has already
    // returned, so the pawn keeps NO_SQUARE in both maps and is not entered in guardedChainPawns.
    const BYTE first = route[1];
    f.kingRouteFirstStep[pawn] = first;
    if (IsPawnChainBehindGuarded(node, pawn))
        f.guardedChainPawns.AddUnique(pawn);
    // A detour makes sense only if a black man stands on the first step and that man is not the
    // target pawn itself.
    if (first >= 64 || first == pawn || !IsBlackPiece(node.m_aBoard[first]))
        return;
    // The second search bars just that one square. If it fails, the detour entry stays at
    // NO_SQUARE while the direct first step remains valid.
    TSquareList65 barred;
    barred.AddUnique(first);
    BYTE detour[64] = {};
    if (FindWhiteKingPathAvoidingSquares(node, wk, pawn, detour, &barred))
        f.kingDetourFirstStep[pawn] = detour[1];
}

void FindKingRoutesToUndefendedPawns(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    f.stoppedBlackPawns.Clear();
    f.freeBlackPawns.Clear();
    f.guardedChainPawns.Clear();
    // Both maps and the three lists are reset before the frozen-defence test, so a node whose
    // defence is not frozen reports no routes at all.
    std::fill(std::begin(f.kingRouteFirstStep), std::end(f.kingRouteFirstStep), NO_SQUARE);
    std::fill(std::begin(f.kingDetourFirstStep), std::end(f.kingDetourFirstStep), NO_SQUARE);
    if (f.blockedDefence != 1 || node.WhiteKingSquare() < 0)
        return;
    ClassifyUndefendedBlackPawns(node, f.stoppedBlackPawns, f.freeBlackPawns);
    for (const BYTE s : f.stoppedBlackPawns)
        FindKingRouteToPawn(node, f, s);
    for (const BYTE s : f.freeBlackPawns)
        FindKingRouteToPawn(node, f, s);
}

// The first white rook: the piece-square entry when the lists hold, else the
// first square holding one.
int FindFirstWhiteRook(const TChessboard& node)
{
    // The list entry is used only if it is on the board and the board really shows a rook there;
    // otherwise the scan decides.
    if (node.m_bPieceSquaresValid && node.m_aWhiteRookSquares[0] < 64 &&
        node.m_aBoard[node.m_aWhiteRookSquares[0]] == WHITE_ROOK)
        return node.m_aWhiteRookSquares[0];
    for (int s = 0; s < 64; ++s)
        if (node.m_aBoard[s] == WHITE_ROOK)
            return s;
    return -1;
}

// The square from which the white rook attacks the knight, on the side away
// from the black king.
BYTE FindRookAttackSquare(const TChessboard& node, int knight)
{
    const int rook = FindFirstWhiteRook(node);
    const int bk = node.BlackKingSquare();
    if (rook < 0 || bk < 0)
        return NO_SQUARE;
    const int nf = SquareFile(knight), nr = SquareRank(knight);
    const int rf = SquareFile(rook), rr = SquareRank(rook);
    // fx and ry lie two files and two ranks from the knight, on the side away from the king. For a
    // knight on e5 and a king on g7, fx is 2 and ry is 2. A knight on a2 with the king on c4 gives
    // -2 and -1, both off the board, so the result is NO_SQUARE.
    const int fx = nf + 2 * Sign(nf - SquareFile(bk));
    const int ry = nr + 2 * Sign(nr - SquareRank(bk));
    const bool bFx = fx >= 0 && fx <= 7, bRy = ry >= 0 && ry <= 7;
    // Every result keeps the rook's file or its rank, so it lies on a line the rook already stands
    // on. A rook already on file fx or rank ry is served first. With the e5 and g7 example and a
    // rook on a1, the first three cases fail and the fourth gives file 2 on rank 0, which is c1.
    if (rf == fx && bRy)
        return static_cast<BYTE>(MakeSquare(rf, ry));
    if (rr == ry && bFx)
        return static_cast<BYTE>(MakeSquare(fx, rr));
    if (std::abs(rf - nf) == 2 && bRy)
        return static_cast<BYTE>(MakeSquare(rf, ry));
    if (bFx)
        return static_cast<BYTE>(MakeSquare(fx, rr));
    if (bRy)
        return static_cast<BYTE>(MakeSquare(rf, ry));
    return NO_SQUARE;
}

void FindKnightTarget(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    // Cleared before the early return, so a result from an earlier call cannot be read when the
    // mate tries below are skipped.
    pass.call.bShortMateFound = false;
    if ((node.m_dwSpecialHeuristics & SH_CAPTUREKNIGHT) == 0 || node.m_nBlackKnights == 0)
        return;
    for (int s = 0; s < 64; ++s)
        if (node.m_aBoard[s] == BLACK_KNIGHT) {
            f.sqTargetKnight = static_cast<BYTE>(s);
            break;
        }
    if (f.sqTargetKnight < 64) {
        f.targetKnightFile = static_cast<BYTE>(SquareFile(f.sqTargetKnight));
        f.targetKnightRank = static_cast<BYTE>(SquareRank(f.sqTargetKnight));
        f.bTargetKnightDefended = node.IsSquareAttackedByBlack(f.targetKnightFile, f.targetKnightRank);
        // Without a rook there is nothing to place, so the search for a square is skipped.
        f.sqRookAttackSquare = node.m_nWhiteRooks == 0 ? NO_SQUARE : FindRookAttackSquare(node, f.sqTargetKnight);
    }
    RunShortMateTries(pass.call);
}

// ---- Set-up C ----

void FindCheckAndEnPriseValues(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    f.checkingPiece = PIECE_EMPTY;
    // The checker's file and rank are asked for only when there is a check; without one
    // checkingPiece stays PIECE_EMPTY.
    if (node.m_chWhiteKingChecker != NO_CHECKER)
        f.checkingPiece = GetWhiteKingCheckerPiece(node, f.checkerFile, f.checkerRank);
    std::fill(std::begin(f.mobilityCache), std::end(f.mobilityCache), BYTE{255});
    f.sqWhiteManEnPrise = FindWhitePieceEnPrise(node);
    // The range test keeps a missing square from being used as a board index and gives it the
    // value 0.
    f.valueWhiteManEnPrise = f.sqWhiteManEnPrise < 64 ? PieceValue(node.m_aBoard[f.sqWhiteManEnPrise]) : 0;
    f.bStalemateWarning = false;
}

void FindKingValues(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    const int wk = node.WhiteKingSquare(), bk = node.BlackKingSquare();
    if (wk >= 0)
        f.nBlackMenAroundWhiteKing = CountBlackMenAroundSquare(node, SquareFile(wk), SquareRank(wk));
    if (wk >= 0 && bk >= 0) {
        // The first distance counts king moves, the second adds files and ranks. For kings on e1
        // and g8 they are 7 and 2 + 7 = 9.
        f.kingDistance = KingDistance(wk, bk);
        f.kingManhattanDistance =
            std::abs(SquareFile(wk) - SquareFile(bk)) + std::abs(SquareRank(wk) - SquareRank(bk));
    }
    f.kingRouteLength = 255;
    // Both heuristics must be set for the pair to be evaluated. The step and the length handed
    // back are not kept; only the second part of the result is.
    if (HasHeuristics(node, SH_AREKINGSNEAR | SH_ONECOLORPLAYPOSSIBLE)) {
        BYTE step = NO_SQUARE, length = NO_SQUARE;
        f.kingRouteLength = EvaluateKingNearPair(node, step, length).second;
    }
}

void TakeBlackPawnCensus(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    if (pass.call.setUp.raceClass != 1)
        return;
    // The survey gets the joined pawn list only if some pawn is flagged and White has a queen;
    // otherwise it gets a null list. FindPawnsToStop must have built that list already.
    const bool bListed = f.flaggedBlackPawns.Count() > 0 && node.m_nWhiteQueens > 0;
    f.pawnCensusAttacks = SurveyBlackPawns(node, f.pawnCensus, bListed ? &f.runningPawns : nullptr);
}

void RateKnightsAgainstRunningPawns(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    const bool bAnyRunner =
        f.racingPawn >= 0 || f.runningBlackPawns.Count() > 0 || f.flaggedBlackPawns.Count() > 0;
    if (node.m_nWhiteKnights == 0 || node.m_nWhiteRooks != 0 || node.m_nWhiteQueens != 0 || !bAnyRunner)
        return;
    for (int n = 0; n < 64; ++n) {
        if (node.m_aBoard[n] != WHITE_KNIGHT)
            continue;
        f.knightRating[n] =
            RateKnightAgainstRunningPawns(node, n, f.racingPawn, f.runningBlackPawns, f.flaggedBlackPawns);
        // One knight with a nonzero rating is enough to withdraw the earlier finding that the
        // black pawn is ahead, so readers of that flag must come after this step.
        if (f.knightRating[n] != 0)
            f.bBlackPawnAhead = false;
    }
}

void RunForcingSearches(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    // In a one-colour mode none of the three searches runs, and their counts are not written.
    if (OneColourMode(node) == 0) {
        if (node.m_shPliesLeft >= 15)
            f.nPromotionLines = ListWhiteMovesForcingPromotion(node, 9, f.promotionLineMoves, 0);
        const int blackOfficers = BlackOfficers(node);
        const bool bBlackHeavy = node.m_nBlackRooks + node.m_nBlackQueens > 0;
        // This search and the next exclude each other, since the next needs Black to have no
        // officers. Against a single bishop or knight neither runs. With 14 plies left the
        // promotion search is skipped, but one of these two can still run.
        if (node.m_shPliesLeft >= 13 && (blackOfficers >= 2 || bBlackHeavy))
            f.nQueenWinningMoves = ListWhiteMovesForcingMaterialGain(node, 5, 10, 0, f.queenWinningMoves);
        if (node.m_shPliesLeft >= 13 && blackOfficers == 0)
            f.nPawnWinningMoves = ListWhiteMovesForcingMaterialGain(node, 5, 1, 0, f.pawnWinningMoves);
    }
    f.promotionFollowUpDepth = 3;
    const TChessboard* parent = node.m_pParent;
    // White is to move here, so the node's own last move was Black's and White's latest move is
    // the one stored in the parent. The gain search runs only if that move promoted to a queen.
    if (parent != nullptr && (parent->m_LastMove.flags & TYPE_MASK) == TYPE_QUEEN)
        f.promotionFollowUpDepth = CanWhiteForceMaterialGain(node, 3, 2, 0) ? 1 : 3;
}

void FindPawnGuardValues(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    // Reads the count left by RunForcingSearches, so that step must come first. If a forced
    // promotion line exists, no weak guard is looked for.
    f.sqWeakPromotionGuard = f.nPromotionLines == 0 ? FindWeakPromotionGuard(node) : BYTE{255};
    f.pawnsBlockingPassers.Clear();
    CollectPawnsBlockingPassers(node, f.pawnsBlockingPassers);
    f.nLockedInWhiteFigures = ListLockedInWhitePieces(node, nullptr);
}

void FindLoneQueenDistances(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    const bool bLongLine = node.m_shPliesLeft >= kLongLinePlies;
    const int loneQueen = pass.call.setUp.loneQueenClass;
    const int target = f.minorPieceTarget;
    f.bishopShelterSteps = 255;
    // Asked only if the target is a bishop, because the target may just as well be a knight.
    // Otherwise 255 stands for no shelter found.
    if (bLongLine && loneQueen != 0 && target >= 0 && node.m_aBoard[target] == BLACK_BISHOP)
        f.bishopShelterSteps = GetBishopDistanceToKingZone(node, target, FindWhiteQueenSquare(node));
    f.kingApproachSteps = bLongLine ? GetWhiteKingApproachSteps(node) : BYTE{255};
    if (loneQueen != 0 && bLongLine)
        f.blackKingSpan = GetBlackKingRegionSpan(node);
    else
        f.blackKingSpan = static_cast<BYTE>(f.blackKingEdgeDistance + 1);
}

void FindQueenHuntValues(TScoringPass& pass)
{
    const TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    const BYTE mode = OneColourMode(node);
    const bool bModeRestricts = mode == ONE_COLOUR_LIGHT_SQUARES || mode == ONE_COLOUR_DARK_SQUARES;
    const bool bLoneQueenWithoutPromotion =
        pass.call.setUp.loneQueenClass != 0 && !f.bPromotionInTime && !f.bPromotionAvailable && f.bishopShelterSteps == 255;
    // Hunting and restricting split on the number of approach steps: 5 or more hunts, 4 or fewer
    // restricts the moves whatever the colour mode. On a line shorter than 17 plies both step
    // counts are 255, so a lone queen without a promotion hunts.
    f.bQueenHunt = bLoneQueenWithoutPromotion && f.kingApproachSteps >= 5;
    if (bLoneQueenWithoutPromotion && f.kingApproachSteps <= 4)
        f.bRestrictMoves = true;
    else
        f.bRestrictMoves = bModeRestricts;
}

// White can take the black pawn on the square at once (the queen hunt's
// blocker test).
bool CanWhiteTakeBlocker(TChessboard& node, int s)
{
    const int wk = node.WhiteKingSquare();
    const int file = SquareFile(s), rank = SquareRank(s);
    // The king's own square is emptied for the query because the king may shield the pawn. With
    // the king on e4, a pawn on e5 and a black rook on e1, the rook guards e5 once the king leaves
    // e4.
    const bool bKingTakes = wk >= 0 && KingDistance(wk, s) == 1 && !node.IsSquareAttackedByBlackWithSquareEmptied(file, rank, wk);
    const signed char checker = node.m_chWhiteKingChecker;
    // Under check from another square, taking the blocker with another man is not counted, so only
    // the king's capture remains. If the blocker itself gives the check, taking it is a fair
    // answer and the tests go on.
    if (checker != NO_CHECKER && checker != s)
        return bKingTakes;
    if (bKingTakes)
        return true;
    BYTE attacker = NO_SQUARE;
    if (node.FindUnpinnedWhiteAttackerExceptKing(file, rank, &attacker))
        return true;
    const TChessboard* parent = node.m_pParent;
    const TMove& last = node.m_LastMove;
    // Recognises a pawn that has just made its double step. For d7-d5, s is 35 and the origin is
    // 51, which is s + 16.
    const bool bDoubleStep = IsBlackPawnByte(node.m_aBoard[s]) && rank == 4 && parent != nullptr && last.to == s &&
                             last.from == s + 16 && (node.m_shPliesLeft & 1) != 0;
    if (!bDoubleStep)
        return false;
    for (const int side : {-1, 1}) {
        const int f = file + side;
        if (f < 0 || f > 7 || node.m_aBoard[MakeSquare(f, rank)] != WHITE_PAWN)
            continue;
        // The capturing pawn lands on the square that was passed over, s + 8: from e5 to d6,
        // square 43, in the same example. Two pawns leave the fifth rank at once, which can open a
        // line to the white king, so that is asked separately.
        TMove ep{static_cast<BYTE>(MakeSquare(f, rank)), static_cast<BYTE>(s + 8), 0, 0};
        if (node.DoesWhiteEnPassantExposeKing(ep) == 0)
            return true;
    }
    return false;
}

void FindBlockerAndWinValues(TScoringPass& pass)
{
    TChessboard& node = pass.call.node;
    TScoringPassFindings& f = pass.found;
    f.bBlockerCapturable = false;
    // The blockers are examined only during a queen hunt, and the first one White can take settles
    // it.
    if (f.bQueenHunt)
        for (const BYTE s : f.pawnsBlockingPassers)
            if (CanWhiteTakeBlocker(node, s)) {
                f.bBlockerCapturable = true;
                break;
            }
    f.bCanWinFigure = OneColourMode(node) == 0 && CanWhiteWinBlackFigureNow(node);
    f.bSafePromotion = FindSafePromotionPawn(node) != NO_SQUARE;
}

} // namespace

void FindPromotionAndPawnStructureFindings(TScoringPass& pass)
{
    // Must run before the second entry point, which reads bPromotionInTime, the joined
    // running-pawn list and bBlackPawnAhead.
    FindPromotionFlags(pass);
    FindPawnEndingValues(pass);
    FindLeadingPawnValues(pass);
    FindMinorPieceAndRookPatterns(pass);
    FindPawnsToStop(pass);
    FindLooseBlackFigure(pass);
    FindKingRoutesToUndefendedPawns(pass);
    FindKnightTarget(pass);
}

void FindCheckMaterialAndKingFindings(TScoringPass& pass)
{
    FindCheckAndEnPriseValues(pass);
    FindKingValues(pass);
    TakeBlackPawnCensus(pass);
    RateKnightsAgainstRunningPawns(pass);
    // From here the order is binding: the promotion line count decides on the weak-guard search,
    // the queen distances decide on the hunt, and the hunt flag together with the collected
    // blockers decides the last step.
    RunForcingSearches(pass);
    FindPawnGuardValues(pass);
    FindLoneQueenDistances(pass);
    FindQueenHuntValues(pass);
    FindBlockerAndWinValues(pass);
}
