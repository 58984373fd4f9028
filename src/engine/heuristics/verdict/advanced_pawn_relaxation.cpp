// The relaxation "on advanced pawn" of the edge heuristics: White has a pawn
// far enough on that the black king's place no longer matters for the reply.
#include <cstdlib>

#include "board/material_counts.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "board/pawn_races.h"
#include "engine/heuristics/verdict/advanced_pawn_relaxation.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace {

// A black man on a higher rank than the pawn, on its file or a neighbour.
bool IsBlackManAheadOfPawn(const TChessboard& p, int pawn)
{
    const int f = SquareFile(pawn);
    for (int r = SquareRank(pawn) + 1; r < 8; ++r)
        for (int df = -1; df <= 1; ++df)
            if (OnBoard(f + df, r) && IsBlackPiece(p.m_aBoard[MakeSquare(f + df, r)]))
                return true;
    return false;
}

// Against pawns alone: a pawn outside the black king's square (or already
// past the king's rank) with nothing of Black's ahead of it.
bool HasRunawayPawn(const TChessboard& p, int lowestPawn)
{
    const int king = p.BlackKingSquare();
    for (int s = lowestPawn; s < 64; ++s) {
        if (p.m_aBoard[s] != WHITE_PAWN)
            continue;
        const bool bOutsideSquare = SquareRank(king) < SquareRank(s) ||
                                    std::abs(SquareFile(king) - SquareFile(s)) > 7 - SquareRank(s);
        if (bOutsideSquare && !IsBlackManAheadOfPawn(p, s))
            return true;
    }
    return false;
}

} // namespace

namespace verdict {

bool CanWhitePawnGetThroughNow(TChessboard& p)
{
    if (CanWhitePawnPromoteSafelyAtOnce(p))
        return true;
    if (p.m_chWhiteKingChecker != NO_CHECKER)
        return HasUnstoppableWhitePawnPromotion(p);
    if (p.m_shPliesLeft <= 1)
        return false;
    for (int s = MakeSquare(0, 5); s < MakeSquare(0, 6); ++s)
        if (p.m_aBoard[s] == WHITE_PAWN && CanWhiteSixthRankPawnGetThrough(p, s))
            return true;
    return false;
}

} // namespace verdict

bool HasPawnForEdgeRelaxation(TChessboard& board)
{
    int lowestPawn = 0;
    while (lowestPawn < 64 && board.m_aBoard[lowestPawn] != WHITE_PAWN)
        ++lowestPawn;
    if (lowestPawn == 64 || board.BlackKingSquare() < 0)
        return false;
    if (board.IsWhiteToMove() ? verdict::CanWhitePawnGetThroughNow(board) : CanWhiteForcePawnPromotion(board) != 0)
        return true;
    return BlackOfficers(board) == 0 && HasRunawayPawn(board, lowestPawn);
}
