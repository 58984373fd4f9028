// Where the problem's marked pieces stand now (a member of TChessboard
// declared in board/chessboard.h).
#include "board/chessboard.h"
#include "board/square_lists.h"
#include "problems/chess_problem.h"

void TChessboard::AddCurrentSquaresOfProblemPieces(TSquareList24& list) const
{
    if (m_pProblem == nullptr)
        return;
    const bool fromFirstMove = !m_pProblem->m_secondMarkedPieces.empty();
    for (const BYTE square : m_pProblem->m_markedPieces) {
        if (square >= 64)
            continue;
        const BYTE now = fromFirstMove ? TracePieceFromFirstMove(square) : TracePieceFromRoot(square);
        if (now != NO_SQUARE)
            list.AddUnique(now);
    }
}
