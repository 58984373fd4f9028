// The single-queen-mate heuristic's pattern test and square lists (members
// declared in board/chessboard.h).
#include "engine/heuristics/single_queen_mate.h"

#include <cstdlib>

#include "board/chessboard.h"
#include "board/legality.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "board/special_heuristics.h"

BYTE DropMovesOfSingleQueenMateStayers(const TChessboard& position, TMove* moves, BYTE count)
{
    const TSearchContext* ctx = position.m_pSearchContext;
    if (!(position.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) || ctx == nullptr ||
        position.m_chWhiteKingChecker != NO_CHECKER)
        return count;
    BYTE kept = 0;
    for (BYTE i = 0; i < count; ++i) {
        const TMove& m = moves[i];
        const bool bKingStep = position.m_aBoard[m.from] == WHITE_KING &&
                               std::abs(SquareFile(m.to) - SquareFile(m.from)) != 2;
        if (bKingStep && ctx->m_aSingleQueenStayList.Contains(m.from))
            continue;
        moves[kept++] = m;
    }
    return kept;
}

BYTE GenerateLegalWhiteMovesUnderSingleQueenMate(const TChessboard& position, TMove* moves)
{
    return DropMovesOfSingleQueenMateStayers(position, moves, GenerateLegalWhiteMoves(position, moves));
}

// STAND-IN: false, the heuristic is never switched on by the make-move hooks.
bool TChessboard::TrySetSingleQueenMateHeuristic() { return false; }

// STAND-IN: leaves the context's lists as they are.
void TChessboard::PrepareSingleQueenMateSquareLists() {}

// STAND-IN: both lists empty (no fixed men) until the heuristic is built.
void TChessboard::PrepareSingleQueenMateSquareLists(TSquareList65& fixedSquares, TSquareList65& capturableSquares) const
{
    fixedSquares.Clear();
    capturableSquares.Clear();
}
