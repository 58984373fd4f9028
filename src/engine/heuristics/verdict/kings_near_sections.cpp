// The sections of SH_AREKINGSNEAR (the white king must be near enough to
// take part in the mate) and SH_KEEPKINGNEARCORNER (the black king must stay
// near a corner). The near-corner section never prunes a reply after which
// White mates in one; the kings-near section does when the black king is
// free off the corner: its verdict is a heuristic one, which the closing
// pass without heuristics checks.
#include <algorithm>

#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "board/small_patterns.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/verdict/small_verdict_predicates.h"
#include "engine/heuristics/verdict/immediate_promotion.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace verdict {
namespace {

int BlackMenBesidesKing(const TChessboard& p)
{
    return p.m_nBlackQueens + p.m_nBlackRooks + p.m_nBlackBishops + p.m_nBlackKnights + p.m_nBlackPawns;
}

bool WasLastWhiteMovePromotion(const TChessboard& p)
{
    return p.m_pParent != nullptr && p.m_pParent->m_LastMove.Promotion() != 0;
}

// A pawn storm next to the black king on the edge, well supported.
bool IsPawnStormNearKing(const TChessboard& p)
{
    const int f = p.m_byBlackKingFile, r = p.m_byBlackKingRank;
    if (KingEdgeDistance(f, r) != 0 || r < 2)
        return false;
    const int rankFrom = r >= 6 ? r - 3 : 1;
    return HasWhitePawnInBox(p, std::max(f - 1, 0), rankFrom, std::min(f + 1, 7), r - 1) &&
           CountWhiteAttackersOfBlackKingZoneInclPawns(p) >= 3;
}

// The reply stands only when White mates at once.
TStepOutcome GoodOnlyAfterMateInOne(TChessboard& p)
{
    return IsMateInOne(p) ? TStepOutcome::Good() : TStepOutcome::Fires(kDoubtful, 0);
}

} // namespace

bool IsDoubtfulAreKingsNear(TChessboard& p)
{
    if (p.m_nWhitePawns == 0 || WhiteOfficers(p) <= 1)
        return false;
    const int blackMen = BlackMenBesidesKing(p);
    if (blackMen == 0) {
        const int movesLeft = (p.m_shPliesLeft + 1) / 2;
        for (int s = 0; s < 64; ++s)
            if (p.m_aBoard[s] == WHITE_PAWN && movesLeft >= 7 - SquareRank(s))
                return true;
        return false;
    }
    if (blackMen != 1)
        return false;
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(p.m_aBoard[s]))
            continue;
        TMove captures[kMaxMoves];
        const BYTE count = p.GenerateWhitePieceCaptures(s, captures);
        for (BYTE i = 0; i < count; ++i) {
            TChessboard* after = PrepareChildSlot(p);
            TMove capture = captures[i];
            if (MakeWhiteMove(*after, capture) && CanWhitePawnPromoteAgainstBareKing(*after))
                return true;
        }
    }
    return false;
}

TStepOutcome JudgeKingsNear(TChessboard& p)
{
    if (WasLastWhiteMovePromotion(p))
        return TStepOutcome::Pass();
    if (p.m_nWhiteQueens != 0) {
        const bool bLoneQueen = p.m_nWhiteQueens == 1 && WhiteOfficers(p) == 1;
        if (!bLoneQueen || HasWhiteImmediatePromotion(p))
            return TStepOutcome::Pass();
    }
    const TSearchContext& context = *p.m_pSearchContext;
    const int additional = context.m_quickerMateState.QuickerMateExtraGain();
    if (KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) <= (p.m_shPliesLeft + 1) / 2 + additional + 1)
        return TStepOutcome::Pass();
    if (IsDoubtfulAreKingsNear(p) || IsPawnStormNearKing(p))
        return TStepOutcome::Pass();

    const bool bOnEdge = KingEdgeDistance(p.m_byBlackKingFile, p.m_byBlackKingRank) == 0;
    const bool bCorner = IsBlackKingInCorner(p);
    const bool bLoneBlackRook = p.m_nBlackRooks == 1 && p.m_nBlackQueens + p.m_nBlackBishops + p.m_nBlackKnights == 0;
    if (p.m_nWhiteQueens != 0 && bLoneBlackRook && bOnEdge) {
        // In the corner the rook's place alone decides, without a mate test.
        const bool bMate = !bCorner && IsMateInOne(p);
        if (!bCorner && !bMate)
            return TStepOutcome::Fires(kDoubtful, 0);
        int rook = 0;
        while (rook < 64 && p.m_aBoard[rook] != BLACK_ROOK)
            ++rook;
        if (rook < 64 && KingDistance(rook, p.BlackKingSquare()) <= 1)
            return bMate ? TStepOutcome::Good() : TStepOutcome::Pass();
    }
    // A black king that is free to move off the corner stays out of reach of
    // the far white king, whether or not White has a mate at once.
    if (!bCorner && p.CanBlackKingMove(p.m_byBlackKingFile, p.m_byBlackKingRank))
        return TStepOutcome::Fires(kDoubtful, 0);
    return GoodOnlyAfterMateInOne(p);
}

TStepOutcome JudgeKingNearCorner(TChessboard& p)
{
    const int limit = p.m_pSearchContext->m_heuristicParams.NearCornerLimit();
    const int byFile = kEdgeDistanceOfLine[p.m_byBlackKingFile & 7];
    const int byRank = kEdgeDistanceOfLine[p.m_byBlackKingRank & 7];
    const bool bTooFar = limit > 0 ? byFile + byRank > limit : std::max(byFile, byRank) > -limit;
    if (bTooFar && !IsMateInOne(p))
        return TStepOutcome::Fires(kDoubtful, 0);
    return TStepOutcome::Pass();
}

} // namespace verdict
