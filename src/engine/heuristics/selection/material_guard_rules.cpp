// The material-guard rules of the automatic choice: save a lone white queen
// or rook, watch promoted black men, keep the black king from receding before
// minor pieces, and stop a free black queen from checking twice.
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/selection/automatic_choice.h"
#include "engine/search/search_context.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/selection/queen_check_side_search.h"
#include "engine/heuristics/predicates/sweeping_rook_patterns.h"
#include "engine/heuristics/predicates/white_threat_lists.h"
#include "engine/heuristics/selection/choice_position_checks.h"
#include "engine/heuristics/selection/material_guard_rules.h"
#include "engine/ordering/pretests/black_reply_predicates.h"
#include "engine/ordering/pretests/first_move_pretests.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace {

// A cornered black king lets the lone queen rule go on only against a queen
// alone, or a queen with one bishop that cannot cover the corner's colour (or
// with the king not shut in).
bool DoesCornerAllowLoneQueenRule(const TChessboard& p, const TChoiceValues& v)
{
    if (v.wb == 0 && v.wn == 0)
        return true;
    const int king = p.BlackKingSquare();
    if (SquareRank(king) != 0 || v.wn != 0 || v.wb != 1)
        return false;
    const int bishop = FindFirstWhiteBishop(p);
    const bool bOtherColour = bishop >= 0 && ((SquareFile(bishop) + SquareRank(bishop)) & 1) != ((SquareFile(king) + SquareRank(king)) & 1);
    return bOtherColour || v.flights != 0;
}

// The black king's flight squares with the white queen and the king itself lifted.
int CountFlightsWithoutWhiteQueen(const TChessboard& p)
{
    TChessboard lifted = p;
    RemoveWhiteQueen(lifted);
    lifted.m_byWhiteQueenSquare = NO_SQUARE;
    return CountBlackKingFlightSquaresLifted(lifted);
}

// Whether the queen is worth saving when her helpers keep the king in: enough
// white men against a king with fewer flights than helpers are trusted only
// with a single heavy piece, far from the black king, and Black unable to move
// a piece without allowing a mate in one.
bool IsLoneQueenWorthSaving(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    const int f = CountFlightsWithoutWhiteQueen(p);
    const int n = v.wr + v.wn + v.wb + v.wq;
    if (n < 2 || f >= n)
        return true;
    const bool bAsk = CountWhitePawnsInBlackKingBox(p) >= 3 || (f + 2 < n && CountBlackPiecesAvoidingMateInOne(p) <= n);
    if (!bAsk)
        return true;
    return !(n >= 4 || v.wr + v.wq != 1 || v.kingDistance < 3 || HasBlackPieceMoveAvoidingMateInOne(p));
}

void ApplyLoneQueenRule(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    if (v.wq != 1 || v.wr != 0 || v.whiteMaterial > 21)
        return;
    if (v.officers >= 4 && CountFreeBlackOfficers(p) == 0)
        return;
    if (v.bCorner && !DoesCornerAllowLoneQueenRule(p, v))
        return;
    if (CanWhitePawnPromoteSafelyAtOnce(p))
        return;
    if (IsLoneQueenWorthSaving(p, run))
        AddHeuristics(p, SH_SAVEQUEENROOK);
}

void ApplyLoneRookRule(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    if (v.wq != 0 || v.wr != 1 || v.wn + v.wb - (HasBlockedBlackPawnWithHeavyPieceBehind(p) ? 1 : 0) >= 2)
        return;
    const bool bBlackStuck = !HasBlackNonPawnMove(p) && CountSafeSquaresAtDistanceTwoFromBlackKing(p) >= 6;
    const bool bPawnRace = p.CanBlackKingMove(p.m_byBlackKingFile, p.m_byBlackKingRank) &&
                           CountPromotablePawnsOnSeventhRank(p) < 2 && v.blackMaterial >= 18 &&
                           CountAdvancedBlackPawns(p, false) >= 6;
    if (bBlackStuck || bPawnRace)
        AddHeuristics(p, SH_SAVEQUEENROOK);
}

void ApplyPromotedPieceGuardRule(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    if (v.bp == 0 || !CanBlackPawnPromoteInTime(p))
        return;
    if (v.officers < 2 && (v.queens == 0 || v.whiteMaterial < v.blackMaterial) && (v.officers > 0 || v.br + v.bq > 0))
        AddHeuristics(p, SH_DONTLETPROMOTEDFIGUREMOVE);
    else
        AddHeuristics(p, SH_DONTLETPROMOTEDQUEENMOVE);
}

void ApplyDontRecedeRule(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    if (v.wr + v.queens != 0 || v.br + v.bq != 0 || HasWhitePawnAboutToPromote(p))
        return;
    if (v.kingDistance == 2 && v.edgeDistance != 0 && CountWhitePawnsNearBlackKing(p) < 4 && !run.bLowMaterial)
        AddHeuristics(p, SH_DONTRECEDEBLACKKING);
}

void ApplyQueenCheckTwiceRule(TChessboard& p, const TChoiceRun& run)
{
    const TChoiceValues& v = run.values;
    TSearchContext& X = *p.m_pSearchContext;
    const int immobileQueens = static_cast<signed char>(X.m_immobilityState.StillBlockedCounts()[0]);
    if (v.bq - immobileQueens > 0)
        AddHeuristics(p, SH_DONTLETBLACKQUEENCHECKTWICE);
    if (v.bq == 0)
        return;
    const signed char r = static_cast<signed char>(TestDontLetBlackQueenCheckTwice(p));
    if (r == 0)
        p.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_DONTLETBLACKQUEENCHECKTWICE);
    else if (r < 0)
        X.m_choiceState.SetQueenCheckTwiceUndecided(1);
}

} // namespace

void ApplyMaterialGuardRules(TChessboard& position, TChoiceRun& run)
{
    ApplyLoneQueenRule(position, run);
    ApplyLoneRookRule(position, run);
    ApplyPromotedPieceGuardRule(position, run);
    ApplyDontRecedeRule(position, run);
    ApplyQueenCheckTwiceRule(position, run);
}

bool CanBlackPawnPromoteInTime(const TChessboard& board)
{
    for (int s = 0; s < 64; ++s) {
        // A pawn marked as one that may not advance straight counts as well.
        if (!IsBlackPawnByte(board.m_aBoard[s]))
            continue;
        // A pawn on its start rank needs one move fewer thanks to the double step.
        const int moves = SquareRank(s) == 6 ? 5 : SquareRank(s);
        return board.m_shPliesLeft / 2 >= moves + 1;
    }
    return false;
}
