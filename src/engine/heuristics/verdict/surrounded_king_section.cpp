// The SH_ASSERTBLACKKINGSURROUNDED section: a black reply after which the
// black king has more free squares than the heuristic allows is doubtful,
// unless White keeps concrete chances (it wins the man that moved, a pawn
// promotes next to the king, a discovered or double check, a safe queen
// capture next to the king, a quick mate by checks, ...). The strict form
// counts flight squares only; the reduced form, for positions whose
// heuristics were chosen by material, asks little more.
#include <algorithm>
#include <cstdlib>

#include "board/legality.h"
#include "board/man_kinds.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/ordering/shared/ordering_captures.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/search/search_context.h"
#include "board/black_king_box.h"
#include "board/capture_safety.h"
#include "engine/heuristics/king_zone/king_zone_predicates.h"
#include "engine/heuristics/predicates/check_probes.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/queen_rook_mobility.h"
#include "engine/heuristics/selection/double_check_confinement.h"
#include "engine/heuristics/verdict/checker_capture_promotion.h"
#include "engine/heuristics/verdict/immediate_promotion.h"
#include "engine/heuristics/verdict/surrounded_king_count.h"
#include "engine/heuristics/verdict/surrounded_king_exceptions.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/register_probing_mates.h"

namespace verdict {
namespace {

// The mode of IsDoubtfulAssertBlackKingSurroundedA that asks the full form's conditions.
constexpr BYTE kFullFormMode = 255;

bool IsQueen(BYTE man) { return PieceType(man) == TYPE_QUEEN; }

// The man the position's last move took (empty for none, a pass or no parent).
BYTE CapturedByLastMove(const TChessboard* p)
{
    if (p == nullptr || p->m_pParent == nullptr || p->m_LastMove.IsNull())
        return PIECE_EMPTY;
    return p->m_pParent->m_aBoard[p->m_LastMove.to];
}

// White's previous move and the one before it, by what they took.
struct TWhiteCaptures {
    BYTE previous = PIECE_EMPTY;
    BYTE beforePrevious = PIECE_EMPTY;
};

TWhiteCaptures FindWhiteCaptures(const TChessboard& p)
{
    TWhiteCaptures c;
    const TChessboard* parent = p.m_pParent;
    if (parent == nullptr)
        return c;
    c.previous = CapturedByLastMove(parent);
    const TChessboard* grand = parent->m_pParent;
    if (grand != nullptr)
        c.beforePrevious = CapturedByLastMove(grand->m_pParent);
    return c;
}

// A new queen on the square would bear on the black king (the pawn lifted).
bool IsNearBlackKing(const TChessboard& p, int square)
{
    return IsLineClear(p, square, p.BlackKingSquare()) || IsSquareWithinQueenReachOfBlackKing(p, square);
}

// The squares the pawn on the 7th rank may promote on, in order; 0 when it may not.
int ListPromotionTargets(const TChessboard& p, int pawn, int (&targets)[3])
{
    const int f = SquareFile(pawn);
    const signed char checker = p.m_chWhiteKingChecker;
    if (checker != NO_CHECKER) {
        // Only a capture of a single checker beside the promotion square meets the check.
        if (checker == DOUBLE_CHECK || SquareRank(checker) != 7 || std::abs(SquareFile(checker) - f) != 1)
            return 0;
        targets[0] = checker;
        return 1;
    }
    int n = 0;
    if (p.m_aBoard[pawn + 8] == PIECE_EMPTY)
        targets[n++] = pawn + 8;
    if (f > 0 && IsBlackPiece(p.m_aBoard[pawn + 7]))
        targets[n++] = pawn + 7;
    if (f < 7 && IsBlackPiece(p.m_aBoard[pawn + 9]))
        targets[n++] = pawn + 9;
    return n;
}

// A white pawn on the 7th rank promotes near the black king where Black
// cannot take the new queen at once.
bool HasPromotionNearKing(TChessboard& p)
{
    for (int pawn = 48; pawn < 56; ++pawn) {
        if (p.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        int targets[3];
        const int n = ListPromotionTargets(p, pawn, targets);
        for (int i = 0; i < n; ++i) {
            p.m_aBoard[pawn] = PIECE_EMPTY;
            const bool bCandidate = IsNearBlackKing(p, targets[i]) && !ordering::CanBlackTakeAtOnce(p, targets[i]);
            p.m_aBoard[pawn] = WHITE_PAWN;
            if (bCandidate && !IsWhiteMoveBlockedByPin(p, pawn, targets[i]))
                return true;
        }
    }
    return false;
}

// A white king step uncovers a check and lands two from the black king.
bool HasDiscoveringKingStepNearKing(const TChessboard& p)
{
    if (KingsDistance(p) > 3)
        return false;
    BYTE steps[8];
    const BYTE n = ListDiscoveredCheckKingSteps(p, steps);
    return std::any_of(steps, steps + n, [&](BYTE s) { return KingDistance(s, p.BlackKingSquare()) == 2; });
}

// Black's only figure checks, White takes it and a pawn then promotes by force.
bool CanTakeLoneCheckerAndPromote(TChessboard& p)
{
    if (p.m_chWhiteKingChecker == NO_CHECKER || BlackOfficers(p) > 1)
        return false;
    int figure = -1;
    for (int s = 0; s < 64 && figure < 0; ++s)
        if (IsBlackPiece(p.m_aBoard[s]) && IsOfficer(p.m_aBoard[s]))
            figure = s;
    if (figure < 0 || figure != p.m_chWhiteKingChecker)
        return false;
    const int f = SquareFile(figure), r = SquareRank(figure);
    const int king = p.WhiteKingSquare();
    BYTE attacker = 0;
    const bool bTakes = (KingDistance(king, figure) == 1 && !p.IsSquareAttackedByBlackWithSquareEmptied(f, r, king)) ||
                        p.FindUnpinnedWhiteAttackerExceptKing(f, r, &attacker);
    return bTakes && CanWhiteTakeCheckerAndForcePromotion(p, figure);
}

// The white queen wins something next to the black king.
bool HasQueenCaptureNearKing(TChessboard& p)
{
    if (p.m_nWhiteQueens == 0)
        return false;
    if (p.m_bPieceSquaresValid) {
        if (p.m_byWhiteQueenSquare < 64 && AnalyseCaptureOnSquare(p, p.m_byWhiteQueenSquare))
            return true;
    } else {
        for (int s = 0; s < 64; ++s)
            if (p.m_aBoard[s] == WHITE_QUEEN && AnalyseCaptureOnSquare(p, s))
                return true;
    }
    if (CountBlackPieceGuardsOfKingZone(p) != 0)
        return false;
    const BYTE square = p.m_bPieceSquaresValid ? FindSafeQueenCaptureOnKingLine(p) : FindSafeQueenCaptureOnKingLineByScan(p);
    return square != NO_SQUARE;
}

// Black just took a checking white knight whose previous square, next to the
// black king, White did not cover before the knight's move.
bool LostCheckingKnightNextToKing(const TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    if (parent == nullptr || parent->m_pParent == nullptr || CapturedByLastMove(&p) != WHITE_KNIGHT)
        return false;
    const int capture = p.m_LastMove.to;
    if (parent->m_chBlackKingChecker != capture && parent->m_chBlackKingChecker != DOUBLE_CHECK)
        return false;
    const int s = parent->m_LastMove.from;
    return KingDistance(s, p.BlackKingSquare()) <= 1 &&
           !parent->m_pParent->IsSquareAttackedByWhite(SquareFile(s), SquareRank(s));
}

TStepOutcome Fire() { return TStepOutcome::Fires(kDoubtful, 0); }

TStepOutcome JudgeSurroundedKingStrictForm(TChessboard& p)
{
    BYTE flights = 0;
    {
        TBlackKingLift lift(p);
        flights = CountBlackKingFlightSquares(p);
    }
    if (flights <= 2 || IsMateInOne(p))
        return TStepOutcome::Pass();
    return Fire();
}

TStepOutcome JudgeReducedForm(TChessboard& p)
{
    if (HasStatus(p, kStatusBareBlackKing))
        return TStepOutcome::Pass();
    const BYTE mode = (p.m_nWhiteQueens + p.m_nWhiteRooks != 0 && WhiteOfficers(p) >= 3) ? 1 : 0;
    if (IsDoubtfulAssertBlackKingSurroundedA(p, 3, mode) <= 3 || IsRookOrQueen(FindWhiteCaptures(p).previous) ||
        IsDoubtfulAssertBlackKingSurroundedB(p, 0))
        return TStepOutcome::Pass();
    return Fire();
}

// The threshold of the full form, and the count compared with it.
bool HasRoomAboveThreshold(const TChessboard& p, const TWhiteCaptures& captures)
{
    const int w = WhiteOfficers(p);
    int threshold = 3;
    if (BlackOfficers(p) == 0 && w >= 3) {
        threshold = captures.previous != PIECE_EMPTY ? 5 : 4;
        if (KingsDistance(p) <= 3)
            ++threshold;
    }
    if (p.m_nWhiteQueens <= 2)
        return IsDoubtfulAssertBlackKingSurroundedA(p, static_cast<BYTE>(threshold), kFullFormMode) > threshold;
    if (w < 5)
        ++threshold;
    return IsDoubtfulAssertBlackKingSurroundedC(p, static_cast<BYTE>(threshold), kFullFormMode) > threshold;
}

// White's captures of the last two moves, or a queen White holds at once.
bool KeepsChancesByCaptures(TChessboard& p, const TWhiteCaptures& captures)
{
    const int b = BlackOfficers(p);
    const bool bLoneQueen = p.m_nWhiteQueens == 1 && p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights == 0;
    if (HasStatus(p, kStatusEarlyMultithreading) || b > 3 || bLoneQueen)
        return false;
    return IsRookOrQueen(captures.previous) || (IsOfficer(captures.previous) && IsOfficer(captures.beforePrevious)) ||
           IsWhiteQueenAssuredByLastMove(p);
}

// With few heavy pieces: only a queen won back in the last moves keeps the reply.
TStepOutcome JudgeFinalRules(const TChessboard& p, const TWhiteCaptures& captures)
{
    if (p.m_nWhiteQueens == 0 || p.m_nBlackQueens != 0)
        return Fire();
    if (IsQueen(captures.previous))
        return TStepOutcome::Pass();
    const TChessboard* grand = p.m_pParent != nullptr ? p.m_pParent->m_pParent : nullptr;
    if (grand == nullptr || grand->m_chWhiteKingChecker == NO_CHECKER || grand->m_pParent == nullptr ||
        grand->m_pParent->m_pParent == nullptr)
        return Fire();
    return IsQueen(captures.beforePrevious) ? TStepOutcome::Pass() : Fire();
}

TStepOutcome JudgeFullForm(TChessboard& p)
{
    const TWhiteCaptures captures = FindWhiteCaptures(p);
    const int w = WhiteOfficers(p);
    const int b = BlackOfficers(p);
    const bool bOnePly = p.m_shPliesLeft <= 1;
    const auto pass = TStepOutcome::Pass();
    if (!HasRoomAboveThreshold(p, captures) || IsLastMovedPieceCapturable(p) || KeepsChancesByCaptures(p, captures))
        return pass;
    if (CapturedByLastMove(&p) != PIECE_EMPTY && (bOnePly || CanWhiteReplaceCapturedMan(p)))
        return pass;
    if (b == 0 && p.m_nBlackPawns == 0 && CountFreeSquaresInBlackKingOuterRing(p) <= 3)
        return pass;
    if (IsDoubtfulAssertBlackKingSurroundedB(p, 0) || HasPromotionNearKing(p) || HasDiscoveringKingStepNearKing(p) ||
        CanTakeLoneCheckerAndPromote(p))
        return pass;
    if ((p.m_dwSpecialHeuristics & SH_SEASNAKE) == 0 && KingsDistance(p) == 3 && IsDoubtfulAssertBlackKingSurroundedD(p))
        return pass;
    if (!bOnePly && w >= 2 && HasQueenCaptureNearKing(p))
        return pass;
    if (p.m_nWhiteQueens != 0 && w >= 4 && (bOnePly || HasMovableWhiteQueen(p)))
        return pass;
    if (LostCheckingKnightNextToKing(p) || (w >= 3 && bOnePly))
        return pass;
    if (p.m_nWhiteQueens + p.m_nWhiteRooks >= 3)
        return HasQuickMateByChecks(p) ? TStepOutcome::Good() : Fire();
    return JudgeFinalRules(p, captures);
}

} // namespace

TStepOutcome JudgeSurroundedKing(TChessboard& position)
{
    if (position.BlackKingSquare() < 0 || position.WhiteKingSquare() < 0)
        return TStepOutcome::Pass();
    if (position.m_pSearchContext->m_heuristicParams.SurroundedStrict() != 0)
        return JudgeSurroundedKingStrictForm(position);
    if (HasStatus(position, kStatusChosenByMaterial))
        return JudgeReducedForm(position);
    return JudgeFullForm(position);
}

} // namespace verdict
