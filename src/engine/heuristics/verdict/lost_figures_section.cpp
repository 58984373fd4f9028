// The SH_DONTLOSEANYFIGURES section: a black reply that wins a white piece
// (or, in the pawn modes, a pawn) is taken for a refutation unless White
// mates quickly or keeps enough material to go on without it.
#include "board/man_kinds.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "board/black_king_box.h"
#include "engine/search/heur_params.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/quicker_mate.h"

namespace verdict {
namespace {

bool CanBlackKingMoveNow(TChessboard& p) { return p.CanBlackKingMove(p.m_byBlackKingFile, p.m_byBlackKingRank) != 0; }

// The loss counts under the section's mode: pieces beyond the allowance, every
// man, or pawns only from the sixth rank on.
bool DoesLossCount(const TChessboard& p, BYTE captured, int t)
{
    const TSearchContext& context = *p.m_pSearchContext;
    const bool bPawn = PieceType(captured) == TYPE_PAWN;
    switch (context.m_heuristicParams.LostFiguresMode()) {
    case 0: {
        const TChessboard* root = context.m_placement.Root();
        const int menAtStart = (root != nullptr ? WhiteOfficers(*root) : WhiteOfficers(p)) + 1;
        const int allowance = context.m_heuristicParams.LostFiguresAllowance();
        return !bPawn && WhiteOfficers(p) < menAtStart - allowance - 1;
    }
    case 1: return true;
    default: return !bPawn || SquareRank(t) >= 5;
    }
}

// White had just taken a black officer on the square and Black took back.
bool IsRecaptureOfOfficer(const TChessboard& p, int t)
{
    const TChessboard* before = p.m_pParent->m_pParent;
    return before != nullptr && IsBlackOfficer(before->m_aBoard[t]);
}

// White takes the black piece on the square: an unpinned man other than the
// king, or the king onto a square Black does not guard; in check from
// elsewhere only the king's capture counts.
bool CanWhiteTakeBlackPiece(const TChessboard& p, int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    const int wk = p.WhiteKingSquare();
    const bool bKingTakes = KingDistance(wk, s) == 1 && !p.IsSquareAttackedByBlackWithSquareEmptied(f, r, wk);
    if (p.m_chWhiteKingChecker != NO_CHECKER && p.m_chWhiteKingChecker != s)
        return bKingTakes;
    BYTE attacker = 0;
    return p.FindUnpinnedWhiteAttackerExceptKing(f, r, &attacker) || bKingTakes;
}

enum class TQuickMate : BYTE { Found, None, Skipped };

TQuickMate FromSearch(BYTE r)
{
    if (r >= 128)
        return TQuickMate::Skipped;
    return r != 0 ? TQuickMate::Found : TQuickMate::None;
}

// The quicker-mate try of the section, or None when it does not apply.
TQuickMate TryQuickerMate(TChessboard& p, BYTE captured)
{
    if (PieceType(captured) == TYPE_PAWN) {
        if (p.m_nWhiteRooks + p.m_nWhiteQueens == 0)
            return TQuickMate::None;
        if (BlackOfficers(p) == 0)
            return TQuickMate::Skipped;
        return FromSearch(IsDoubtfulDontLoseAnyFiguresA(p));
    }
    const int blackPieces = BlackOfficers(p);
    if (blackPieces >= 2)
        return TQuickMate::None;
    if (blackPieces == 1) {
        int s = 0;
        while (s < 64 && !IsBlackOfficer(p.m_aBoard[s]))
            ++s;
        if (s == 64 || !CanWhiteTakeBlackPiece(p, s))
            return TQuickMate::None;
    }
    return FromSearch(IsDoubtfulDontLoseAnyFiguresB(p));
}

TStepOutcome MarkAndPass(TMove* reply)
{
    if (reply != nullptr)
        reply->flags = static_cast<BYTE>(reply->flags | kReplyExamineMark);
    return TStepOutcome::Pass();
}

// Whether White still has enough to mate with the black king held.
TStepOutcome JudgeMaterialLeft(TChessboard& p, TMove* reply)
{
    const int whitePieces = WhiteOfficers(p);
    const bool bEnough = p.m_nWhiteQueens + p.m_nWhiteRooks != 0 || p.m_nWhiteKnights + p.m_nWhiteBishops > 1 ||
                         p.m_nWhitePawns > 1;
    if (!CanBlackKingMoveNow(p) && whitePieces >= 1 && bEnough)
        return MarkAndPass(reply);
    if (CountBlackKingFlightSquaresLiftedInPlace(p) > 1 || whitePieces <= 1 || !HasNonRepeatingWhiteSafeCheck(p))
        return TStepOutcome::Fires(kDoubtful, 0);
    return MarkAndPass(reply);
}

// The mask, packed parameters and flag word of the position and the five edge
// bytes of the context, put back when the scope ends.
class TEdgeTrialGuard {
public:
    explicit TEdgeTrialGuard(TChessboard& p)
        : m_p(p), m_x(*p.m_pSearchContext), m_mask(p.m_dwSpecialHeuristics), m_params(p.m_dwHeurParams),
          m_bits(p.m_wPositionBits), m_inclCorner(m_x.m_heuristicParams.EdgeCornerIncluded()), m_strict(m_x.m_heuristicParams.EdgeStrict()),
          m_almostStrict(m_x.m_heuristicParams.EdgeAlmostStrict()), m_relaxCaptures(m_x.m_heuristicParams.BandCaptureCount()), m_relaxPawn(m_x.m_heuristicParams.BandAdvancedPawnTrigger())
    {
    }
    ~TEdgeTrialGuard()
    {
        m_p.m_dwSpecialHeuristics = m_mask;
        m_p.m_dwHeurParams = m_params;
        SetMark(m_p, static_cast<WORD>(m_bits & kMarkEdgeException));
        m_x.m_heuristicParams.SetEdgeCornerIncluded(m_inclCorner);
        m_x.m_heuristicParams.SetEdgeStrict(m_strict);
        m_x.m_heuristicParams.SetEdgeAlmostStrict(m_almostStrict);
        m_x.m_heuristicParams.SetBandCaptureCount(m_relaxCaptures);
        m_x.m_heuristicParams.SetBandAdvancedPawnTrigger(m_relaxPawn);
    }
    TEdgeTrialGuard(const TEdgeTrialGuard&) = delete;
    TEdgeTrialGuard& operator=(const TEdgeTrialGuard&) = delete;

private:
    TChessboard& m_p;
    TSearchContext& m_x;
    DWORD m_mask, m_params;
    WORD m_bits;
    BYTE m_inclCorner, m_strict, m_almostStrict, m_relaxCaptures, m_relaxPawn;
};

// With the black king on the edge (or on a square diagonally next to a corner
// square's neighbours), the search keeps it there in the loosest form.
void KeepKingOnEdgeLoosely(TChessboard& p)
{
    const int f = p.m_byBlackKingFile, r = p.m_byBlackKingRank;
    const bool bEdge = KingEdgeDistance(f, r) == 0;
    const bool bNearCorner = (f == 1 || f == 6) && (r == 1 || r == 6);
    if (!bEdge && !bNearCorner)
        return;
    TSearchContext& x = *p.m_pSearchContext;
    p.m_dwSpecialHeuristics |= SH_KEEPKINGONTHEEDGE;
    x.m_heuristicParams.KeepEdgeLoosely();
    ClearMark(p, kMarkEdgeException);
    p.m_dwHeurParams = ComputeHeurParams(p);
}

template <bool (*Search)(TChessboard&)>
BYTE RunEdgeTrial(TChessboard& p)
{
    const TEdgeTrialGuard guard(p);
    KeepKingOnEdgeLoosely(p);
    return Search(p) ? 1 : 0;
}

} // namespace

BYTE IsDoubtfulDontLoseAnyFiguresA(TChessboard& p) { return RunEdgeTrial<&LookForQuickerMateDepth11>(p); }
BYTE IsDoubtfulDontLoseAnyFiguresB(TChessboard& p) { return RunEdgeTrial<&LookForQuickerMateDepth9>(p); }

TStepOutcome JudgeDontLoseAnyFigures(TChessboard& p, TMove* reply)
{
    if (HasMark(p, kMarkLostFigure))
        return CanBlackKingMoveNow(p) ? TStepOutcome::Fires(kDoubtful, 0) : TStepOutcome::Pass();
    const int t = p.m_LastMove.to;
    if (p.m_pParent == nullptr || t >= 64 || p.m_LastMove.IsNull())
        return TStepOutcome::Pass();
    const BYTE captured = p.m_pParent->m_aBoard[t];
    if (!IsWhitePiece(captured) || !DoesLossCount(p, captured, t) || IsRecaptureOfOfficer(p, t))
        return TStepOutcome::Pass();
    if (IsMateInOne(p))
        return TStepOutcome::Good();
    switch (TryQuickerMate(p, captured)) {
    case TQuickMate::Found: return TStepOutcome::Good();
    case TQuickMate::Skipped: return TStepOutcome::Pass();
    case TQuickMate::None: break;
    }
    return JudgeMaterialLeft(p, reply);
}

} // namespace verdict
