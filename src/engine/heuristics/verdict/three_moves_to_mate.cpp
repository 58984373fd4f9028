// The SH_3MOVESTOMATE pre-section: with little white material, a black king
// that keeps too much room, or stands too far from the white king, cannot be
// mated in the moves left, and the reply is doubtful.
#include <algorithm>

#include "board/attacks.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "engine/search/probes/king_zone_counters.h"

namespace verdict {
namespace {

struct TTerms {
    int m;
    int edge;
    int kingDistance;
    int heavy;
    int minors;
};

bool HasFarPromotion(const TChessboard& p, int m)
{
    return HasWhitePawnWithinRanksOfPromotion(p, m);
}

// Rule A, five plies left: too many flights here and in the parent.
bool HasTooMuchRoomForFivePlies(const TChessboard& p, const TTerms& t)
{
    if (p.m_shPliesLeft != 5 || !p.m_bPieceSquaresValid || t.heavy > 1 || HasFarPromotion(p, t.m) ||
        p.m_pParent == nullptr)
        return false;
    int need = 0, parentNeed = 0;
    if (t.heavy == 0) {
        if (t.edge >= 2)
            need = 5, parentNeed = 5;
        else if (t.edge == 1)
            need = 6, parentNeed = 5;
    } else if (t.edge >= 2) {
        need = 6, parentNeed = 6;
    } else if (t.edge == 1 && p.m_nWhiteQueens == 0) {
        need = 7, parentNeed = 6;
    }
    // The parent's count only once the position's own has passed.
    return need != 0 && CountBlackKingFlightSquaresLifted(p) >= need &&
           CountBlackKingFlightSquaresLifted(*p.m_pParent) >= parentNeed;
}

int CountBlackMenAround(const TChessboard& p, int half)
{
    const int f = p.m_byBlackKingFile, r = p.m_byBlackKingRank;
    int count = 0;
    for (int file = std::max(f - half, 0); file <= std::min(f + half, 7); ++file)
        for (int rank = std::max(r - half, 0); rank <= std::min(r + half, 7); ++rank) {
            const BYTE man = p.m_aBoard[MakeSquare(file, rank)];
            count += IsBlackPiece(man) && man != BLACK_KING;
        }
    return count;
}

bool HasBlackPawnAheadOfKingOnItsFile(const TChessboard& p)
{
    for (int rank = p.m_byBlackKingRank + 1; rank <= 6; ++rank)
        if (IsBlackPawnByte(p.m_aBoard[MakeSquare(p.m_byBlackKingFile, rank)]))
            return true;
    return false;
}

// The parent of the position where the outermost quicker-mate deepening began.
const TChessboard* QuickerMateAnchor(const TChessboard& p)
{
    const TChessboard* start = p.m_pSearchContext->m_quickerMateState.QuickerMateStartBoard();
    return start != nullptr ? start->m_pParent : nullptr;
}

// Group X: no heavy piece and two minors at most, or no minor at all.
bool IsOutOfReachWithLightMaterial(const TChessboard& p, const TTerms& t)
{
    const TChessboard* anchor = QuickerMateAnchor(p);
    if (anchor != nullptr && anchor->m_shPliesLeft + 5 >= anchor->m_shPliesAtStart && CountMenOnBoard(p) < 8)
        return false;
    if (t.edge == 0) {
        if (t.minors + t.heavy > 1 || t.kingDistance < t.m + 2)
            return false;
        if (anchor != nullptr && anchor->m_shPliesLeft + 7 >= anchor->m_shPliesAtStart)
            return false;
        if (CountBlackPiecesNearBlackKing(p) != 0 || HasBlackPawnAheadOfKingOnItsFile(p) ||
            CountWhitePawnsNearBlackKingWide(p) != 0)
            return false;
        return p.m_nWhitePawns == 0 || CountWhiteMovesToPromotion(p) > t.m + 1;
    }
    // The plain distance test first: the counts around the king cost far more.
    if (t.m > t.kingDistance + t.edge - 2 || CountBlackMenNextToBlackKing(p) > 1 || CountWhitePawnsNearBlackKing(p) > 1 ||
        CountBlackKingFlightSquaresLifted(p) < 5 || !HasFreeSquaresInBlackKingOuterRing(p, 12))
        return false;
    return p.m_nWhitePawns == 0 || t.m < CountWhiteMovesToPromotion(p) + 3;
}

// Group Y: one heavy piece and one minor, a few plies left.
bool IsOutOfReachWithOneMinor(const TChessboard& p, const TTerms& t)
{
    if (t.kingDistance - 2 < t.m || t.edge < t.m || CountBlackMenNextToBlackKing(p) != 0 ||
        CountWhiteMovesToPromotion(p) < t.m)
        return false;
    return CountBlackMenAround(p, 2) <= 1;
}

} // namespace

WORD CountWhiteMovesToPromotion(const TChessboard& p)
{
    int best = 0xFFFF;
    for (int s = 0; s < 64; ++s) {
        if (p.m_aBoard[s] != WHITE_PAWN)
            continue;
        const int file = SquareFile(s), rank = SquareRank(s);
        bool bBlockedAhead = false, bNeighbourAhead = false;
        for (int r = rank + 1; r <= 6; ++r) {
            bBlockedAhead |= IsBlackPawnByte(p.m_aBoard[MakeSquare(file, r)]);
            bNeighbourAhead |= (file > 0 && IsBlackPawnByte(p.m_aBoard[MakeSquare(file - 1, r)])) ||
                               (file < 7 && IsBlackPawnByte(p.m_aBoard[MakeSquare(file + 1, r)]));
        }
        best = std::min(best, 7 - rank + (bBlockedAhead && !bNeighbourAhead ? 2 : 0));
    }
    return static_cast<WORD>(best);
}

TStepOutcome JudgeThreeMovesToMate(TChessboard& p)
{
    if (p.BlackKingSquare() < 0 || p.WhiteKingSquare() < 0)
        return TStepOutcome::Pass();
    TTerms t{};
    t.m = (p.m_shPliesLeft + 1) / 2;
    t.edge = KingEdgeDistance(p.m_byBlackKingFile, p.m_byBlackKingRank);
    t.kingDistance = KingDistance(p.WhiteKingSquare(), p.BlackKingSquare());
    t.heavy = p.m_nWhiteQueens + p.m_nWhiteRooks;
    t.minors = p.m_nWhiteBishops + p.m_nWhiteKnights;
    const TStepOutcome fires = TStepOutcome::Fires(kDoubtful, 0);
    if (HasTooMuchRoomForFivePlies(p, t))
        return fires;
    if (p.m_shPliesLeft >= 15 || t.heavy > 1)
        return TStepOutcome::Pass();
    if ((t.heavy == 0 && t.minors <= 2) || t.minors == 0)
        return IsOutOfReachWithLightMaterial(p, t) ? fires : TStepOutcome::Pass();
    if (p.m_shPliesLeft < 9 && t.minors == 1)
        return IsOutOfReachWithOneMinor(p, t) ? fires : TStepOutcome::Pass();
    return TStepOutcome::Pass();
}

} // namespace verdict
