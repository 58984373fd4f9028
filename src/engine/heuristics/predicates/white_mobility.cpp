#include "engine/heuristics/predicates/white_mobility.h"

#include <cstdint>

#include "board/attacks.h"
#include "board/check_info.h"
#include "board/move_list.h"
#include "board/piece_mobility.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"

namespace {

// The white man on the square has a legal move.
bool HasLegalWhiteManMove(const TChessboard& b, int square)
{
    TMove moves[kMaxMovesPerMan];
    return b.FilterLegalWhiteMoves(moves, b.GenerateWhitePieceMoves(square, moves)) != 0;
}

// The white man is left out of the count: it stands in front of a black pawn
// next to a listed figure, or its only move goes onto a listed figure that
// cannot move and that Black defends.
bool IsWhiteManLeftOut(const TChessboard& b, int s)
{
    // Any black pawn in front, marked or not: the rule asks for a pawn, not its mark.
    if (SquareRank(s) < 6 && IsBlackPawnByte(b.m_aBoard[s + 8]) &&
        b.m_pSearchContext->m_unblockState.BlockingFigureCount() != 0 && IsSquareNearListedPiece(b, s + 8))
        return true;
    TMove moves[kMaxMovesPerMan];
    if (b.GenerateWhitePieceMoves(s, moves) != 1 || (b.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) == 0)
        return false;
    const int to = moves[0].to;
    return IsListedBlockingFigureSquare(b, to) && !CanBlackPieceMoveLegally(b, SquareFile(to), SquareRank(to)) &&
           b.IsSquareAttackedByBlackExceptKing(SquareFile(to), SquareRank(to));
}

BYTE CountMobileWhiteMenToMove(const TChessboard& b)
{
    // After a pass Black made in check the checkers count without a test, both of a double check.
    const std::uint64_t checkers = CheckersBeforePass(b, false);
    BYTE count = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(b.m_aBoard[s]))
            continue;
        if (HoldsSquare(checkers, s) || (!IsWhiteManLeftOut(b, s) && HasLegalWhiteManMove(b, s)))
            ++count;
    }
    return count;
}

} // namespace

BYTE CountMobileWhiteMen(TChessboard& board)
{
    if (board.IsWhiteToMove())
        return CountMobileWhiteMenToMove(board);
    // Black cannot pass while in check, and White's men are then not counted.
    if (board.m_chBlackKingChecker != NO_CHECKER)
        return 0;
    const TChessboard* pass = MakeBlackPassOnChildCopy(board);
    return pass != nullptr ? CountMobileWhiteMenToMove(*pass) : 0;
}

