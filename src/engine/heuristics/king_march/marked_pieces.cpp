// Where the problem's marked pieces stand now (declared in engine/heuristics/king_march/marked_pieces.h).
#include "board/chessboard.h"
#include "board/square_lists.h"
#include "problems/chess_problem.h"
#include "board/piece_history.h"
#include "engine/heuristics/king_march/marked_pieces.h"

// Follows the problem's marked squares through the game to where their men stand now and adds
// those squares to the caller's list, which keeps its earlier entries.
void AddCurrentSquaresOfProblemPieces(const TChessboard& board, TSquareList24& list)
{
    if (board.m_pProblem == nullptr)
        return;
    // A non-empty second list only changes where the traces start; its own squares are not added.
    const bool fromFirstMove = !board.m_pProblem->SecondMarkedPieces().empty();
    for (const BYTE square : board.m_pProblem->MarkedPieces()) {
        // Board squares run from 0 to 63, so larger entries are never traced.
        if (square >= 64)
            continue;
        const BYTE now = fromFirstMove ? TracePieceFromFirstMove(board, square) : TracePieceFromRoot(board, square);
        if (now != NO_SQUARE)
            list.AddUnique(now);
    }
}
