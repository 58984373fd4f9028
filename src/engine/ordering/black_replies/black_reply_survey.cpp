// The survey of the position that every call of Black's reply ordering makes
// once, before its first cycle: how far the horizon is, the figure counts, a
// black pawn about to promote, the danger to Black's lone figure and the
// racing pawns. The sections read these values instead of recomputing them.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/ordering/black_replies/black_reply_ordering_state.h"
#include "engine/ordering/shared/ordering_captures.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/square_attack_moves.h"
#include "engine/search/probes/key_white_figure.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/ordering/reply_predicates/black_king_paths.h"
#include "engine/ordering/shared/ordering_survey_services.h"
#include "engine/ordering/pretests/black_pawn_lists.h"
#include "engine/ordering/reply_predicates/unstoppable_black_pawn.h"
#include "engine/ordering/white_moves/white_checking_move_test.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/ordering/pretests/men_en_prise.h"

namespace ordering {
namespace {

// These limits are compared with m_shPliesLeft. The en-prise list needs 34 plies or more, while
// the two horizon limits are upper bounds: at 7 plies both horizon flags are set, at 8 to 13 only
// the middle one, and from 14 on neither, unless the call is nested.
constexpr WORD kEnPriseListPlies = 34;
constexpr WORD kShortHorizonPlies = 8;
constexpr WORD kMidHorizonPlies = 14;

// A move of the rank-2 pawn on s to t that White cannot answer by taking.
bool IsSafePromotionMove(TChessboard& b, int s, int t)
{
    {
        // The pawn is lifted during the capture test, so that it does not block a white line
        // running through s. The inner block ends the lift before the pin rule is asked, because
        // that test is about the pawn moving from s.
        predicatesteps::TLiftedMan lifted(b, s);
        if (CanWhiteTakeAtOnce(b, t))
            return false;
    }
    return PassesBlackPinRule(b, s, t);
}

// Squares count file plus eight times rank, so a black pawn steps forward by 8 and takes by 9 or
// 7. A pawn on 12 tries 4, then 3, then 5. The file tests stop wrapping: from 8, s - 9 would be
// -1, and from 15, s - 7 would be 8, a square on the pawn's own rank.
bool QualifiesOnRankTwo(TChessboard& b, int s)
{
    const int f = SquareFile(s);
    const int c = b.m_chBlackKingChecker;
    if (c == NO_CHECKER) {
        if (b.m_aBoard[s - 8] == PIECE_EMPTY && IsSafePromotionMove(b, s, s - 8))
            return true;
        if (f > 0 && IsWhitePiece(b.m_aBoard[s - 9]) && IsSafePromotionMove(b, s, s - 9))
            return true;
        return f < 7 && IsWhitePiece(b.m_aBoard[s - 7]) && IsSafePromotionMove(b, s, s - 7);
    }
    // In check, the move tried here is taking a single checker on the first rank of a neighbouring
    // file: for a pawn on 12, a checker on 3 or 5. DOUBLE_CHECK is ruled out first because it is a
    // marker and not a square to compute a file from.
    if (c == DOUBLE_CHECK || SquareRank(c) != 0 || std::abs(SquareFile(c) - f) != 1)
        return false;
    return IsSafePromotionMove(b, s, c);
}

// The white king beside the pawn's file on the first rank cannot stop a pawn
// whose two squares ahead Black guards and no other white man watches.
bool QualifiesBesideWhiteKing(TChessboard& b, int s)
{
    const int f = SquareFile(s);
    predicatesteps::TLiftedMan lifted(b, s);
    BYTE attacker[kMaxAttackListEntries];
    return b.IsSquareAttackedByBlack(f, 1) && b.IsSquareAttackedByBlack(f, 0) && PassesBlackPinRule(b, s, s - 8) &&
           !b.FindWhiteAttackerExceptKingMarkPinned(f, 1, attacker) && !b.FindWhiteAttackerExceptKingMarkPinned(f, 0, attacker);
}

// The rank-3 pawn's move to rank 2 is played on the next ply: afterwards White
// neither guards nor reaches the promotion square and has no check.
bool QualifiesAfterAdvance(TChessboard& b, int s, int g)
{
    // This needs no move made, so it comes before the advance is tried on the child board. The
    // tests after the move read the child, where the pawn already stands on rank 2.
    if (b.IsSquareAttackedByWhite(g, 1))
        return false;
    TChessboard* child = PrepareChildSlot(b);
    TMove move{static_cast<BYTE>(s), static_cast<BYTE>(MakeSquare(g, 1)), 0, 0};
    if (SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move, false)) == BLACK_MOVE_REFUSED)
        return false;
    return !child->IsSquareAttackedByWhite(g, 0) && !CanWhiteReachSquareInTwoMoves(*child, g, 0) && !HasWhiteForcingMove(*child);
}

bool QualifiesOnRankThree(TChessboard& b, int s)
{
    const int f = SquareFile(s);
    // With the white king there, the result of this test is final: neither the captures nor the
    // plain advance below are tried.
    if (b.m_byWhiteKingRank == 0 && std::abs(b.m_byWhiteKingFile - f) == 1)
        return QualifiesBesideWhiteKing(b, s);
    // A capture onto file g changes the promotion square too, so the first-rank square of g must
    // be empty, not that of f. A pawn on 20 may take on 11 and aim for 3, or take on 13 and aim
    // for 5. The range test stands first so that no square is formed from file -1 or 8.
    for (const int g : {f - 1, f + 1}) {
        if (g < 0 || g > 7 || !IsWhitePiece(b.m_aBoard[MakeSquare(g, 1)]) || b.m_aBoard[MakeSquare(g, 0)] != PIECE_EMPTY)
            continue;
        if (QualifiesAfterAdvance(b, s, g))
            return true;
    }
    return b.m_aBoard[MakeSquare(f, 1)] == PIECE_EMPTY && b.m_aBoard[MakeSquare(f, 0)] == PIECE_EMPTY && QualifiesAfterAdvance(b, s, f);
}

// Returns the square of the first pawn that qualifies, rank 2 before rank 3 and low files first,
// or NO_SQUARE. In check the rank-3 scan is replaced by FindUnstoppableBlackPawn, since Black's
// next ply has to answer the check and is not free for an advance.
BYTE FindPromotingPawn(TChessboard& b)
{
    for (int s = 8; s < 16; ++s)
        if (IsBlackPawnByte(b.m_aBoard[s]) && QualifiesOnRankTwo(b, s))
            return static_cast<BYTE>(s);
    if (b.m_chBlackKingChecker != NO_CHECKER)
        return FindUnstoppableBlackPawn(b);
    for (int s = 16; s < 24; ++s)
        if (IsBlackPawnByte(b.m_aBoard[s]) && QualifiesOnRankThree(b, s))
            return static_cast<BYTE>(s);
    return NO_SQUARE;
}

// The caller asks this when Black has exactly one figure, so the order of the piece types does not
// affect the result there.
BYTE FindLoneBlackFigure(const TChessboard& b)
{
    for (const BYTE figure : {BLACK_ROOK, BLACK_BISHOP, BLACK_KNIGHT, BLACK_QUEEN})
        for (int s = 0; s < 64; ++s)
            if (b.m_aBoard[s] == figure)
                return static_cast<BYTE>(s);
    return NO_SQUARE;
}

// Rates the danger as 0 for none, 1 for attacked but held, and 2 for likely lost. Kings are left
// out of both attacker lookups and are weighed separately by their distance from s.
BYTE RateLoneFigureDanger(const TChessboard& b, int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    BYTE list[kMaxAttackListEntries];
    const bool bAttacked = b.FindUnpinnedWhiteAttackerExceptKing(f, r, list);
    const bool bDefended = b.FindUnpinnedBlackAttackerExceptKing(f, r, list);
    const bool bBlackKingNear = KingDistance(b.BlackKingSquare(), s) == 1;
    const bool bWhiteKingNear = KingDistance(b.WhiteKingSquare(), s) == 1;
    // With no other white attacker, the white king is the one man that could take, and he can do
    // so only next to a figure that nothing guards.
    if (!bAttacked)
        return bWhiteKingNear && !bDefended && !bBlackKingNear ? 2 : 0;
    if (bDefended)
        return 1;
    if (!bBlackKingNear)
        return 2;
    // Here the black king is the sole guard. One attacker leaves the rating at 1, but a second
    // one, even lined up behind the first, means the king could not take back: a rook backed by a
    // queen on the same file gives 2.
    return b.ListUnpinnedWhiteAttackersWithXRays(f, r, list) > 1 ? 2 : 1;
}

void SurveyHorizon(const TChessboard& b, TOrderingCall& call)
{
    const TSearchContext* X = b.m_pSearchContext;
    call.nestingDepth = X->m_nesting.DeepeningNesting();
    // A nested call counts as both short and middle horizon however many plies are left, which
    // switches off the costly surveys that depend on these flags.
    const bool bNested = call.nestingDepth != 0 || X->m_preEvaluationState.InnerSolve() != 0;
    call.bShortHorizon = b.m_shPliesLeft < kShortHorizonPlies || bNested;
    call.bMidHorizon = b.m_shPliesLeft < kMidHorizonPlies || bNested;
}

// Reads the figure counts and, in the full members, the horizon flags, so both must be set before
// it runs. Reduced members never set the flags in this survey; testing bReduced first keeps them
// from being read. The lists are cleared up front and stay empty when the scan is skipped.
template <class Member>
void SurveyRacingPawns(const TChessboard& b, TOrderingCall& call)
{
    call.raceWinningPawns.Clear();
    call.raceFlaggedPawns.Clear();
    call.bRaceMarks = false;
    // A lone queen counts as few, and so do two bishops, but a rook with a knight does not. No
    // white figure at all passes only through the heuristic's clause.
    call.bFewWhiteFigures = call.whiteFigures == 1 ||
                            (b.m_nWhiteQueens == 0 && b.m_nWhiteRooks == 0 && call.whiteFigures == 2) ||
                            (HasHeuristic(b, SH_KEEPKINGONTHEEDGE) && call.blackFigures >= 1 && CountAdvancedBlackPawns(b, true) >= 3);
    if (!Member::bReduced && !call.bShortHorizon && !HasHeuristic(b, SH_FINDFORCEDMATE)) {
        if (!call.bMidHorizon && call.whiteFigures <= 2) {
            call.bRaceMarks = true;
            CollectRunningBlackPawns(b, call.raceWinningPawns, call.raceCaptureMarks, call.raceFlaggedPawns);
            // Mark i belongs to entry i of raceWinningPawns. With few white figures a mark of 1 is
            // reset to 0, while other values stay.
            if (call.bFewWhiteFigures)
                for (int i = 0; i < call.raceWinningPawns.Count(); ++i)
                    if (call.raceCaptureMarks[i] == 1)
                        call.raceCaptureMarks[i] = 0;
        } else {
            // This path fills no capture marks, and bRaceMarks stays false to tell readers so.
            ClassifyBlackPawnsByRace(b, call.raceWinningPawns, call.raceFlaggedPawns);
        }
    }
    call.bRacingPawns = (call.raceWinningPawns.Count() != 0 || call.raceFlaggedPawns.Count() != 0) && call.bFewWhiteFigures;
}

} // namespace

template <class Member>
void SurveyCall(TChessboard& position, TOrderingCall& call)
{
    TChessboard& b = position;
    TSearchContext* X = b.m_pSearchContext;
    if (HasHeuristic(b, SH_KEYWHITEFIGURE))
        FindKeyFigurePinOnBlackKing(b, call.keyFigurePin);
    if (X->m_heuristicParams.KeyFigureSquare() < 64)
        X->m_heuristicParams.SetKeyFigurePinnedSquare(call.keyFigurePin[0]);
    call.enPriseCount = b.m_shPliesLeft >= kEnPriseListPlies ? ListBlackPiecesEnPrise(b, call.enPriseSquares, call.enPriseFlags) : 0;
    call.whiteFigures = static_cast<BYTE>(b.m_nWhiteQueens + b.m_nWhiteRooks + b.m_nWhiteBishops + b.m_nWhiteKnights);
    call.blackFigures = static_cast<BYTE>(b.m_nBlackQueens + b.m_nBlackRooks + b.m_nBlackBishops + b.m_nBlackKnights);
    call.bSecondCycle = false;
    // The order matters: the horizon flags decide whether a promoting pawn is looked for, and the
    // lone figure is rated only when none was found. The racing-pawn survey after this block uses
    // the flags and counts as well.
    if constexpr (!Member::bReduced) {
        SurveyHorizon(b, call);
        if (!call.bMidHorizon && HasHeuristic(b, SH_KEEPKINGWITHINEXTEDGE))
            call.centreSteps = CountBlackKingStepsToCentre(b);
        call.promotingPawn = call.bShortHorizon ? NO_SQUARE : FindPromotingPawn(b);
        call.bPromotingPawn = call.promotingPawn != NO_SQUARE;
        if (call.blackFigures == 1 && !call.bMidHorizon && !call.bPromotingPawn) {
            call.loneFigure = FindLoneBlackFigure(b);
            call.loneFigureDanger = call.loneFigure != NO_SQUARE ? RateLoneFigureDanger(b, call.loneFigure) : 0;
        }
    }
    SurveyRacingPawns<Member>(b, call);
    if constexpr (!Member::bReduced)
        call.tailPassLastDepth = 8;
}

// The template bodies live in this source file, so each member type has to be instantiated here
// for other sources to link against it.
#define INSTANTIATE(M) template void SurveyCall<M>(TChessboard&, TOrderingCall&);
ORDERING_FOR_EACH_MEMBER(INSTANTIATE)
#undef INSTANTIATE

} // namespace ordering
