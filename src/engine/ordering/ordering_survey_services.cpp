// Position facts the ordering's surveys read that belong with the per-move
// evaluators and the pawn races: White's leading pawn and first figure, and,
// until their owners are built, Black's men en prise and the racing pawns.
#include "board/square_lists.h"
#include "engine/ordering/ordering_survey_services.h"

BYTE FindMostAdvancedWhitePawn(const TChessboard& board)
{
    int best = -1;
    int bestBlocking = 0;
    for (int s = 0; s < 64; ++s) {
        if (board.m_aBoard[s] != WHITE_PAWN)
            continue;
        // Men in front of the pawn, black ones counting double.
        int blocking = 0;
        for (int q = s + 8; q < 64; q += 8)
            blocking += IsBlackPiece(board.m_aBoard[q]) ? 2 : board.m_aBoard[q] != PIECE_EMPTY ? 1 : 0;
        if (best < 0 || SquareRank(s) > SquareRank(best) || (SquareRank(s) == SquareRank(best) && blocking < bestBlocking)) {
            best = s;
            bestBlocking = blocking;
        }
    }
    return best < 0 ? NO_SQUARE : static_cast<BYTE>(best);
}

BYTE FindFirstWhiteFigure(const TChessboard& board)
{
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (IsWhitePiece(man) && PieceType(man) != TYPE_KING && PieceType(man) != TYPE_PAWN)
            return static_cast<BYTE>(s);
    }
    return NO_SQUARE;
}

// STAND-IN: the pawn-race search's lists of running black pawns; both stay
// empty until the race search is built.
void CollectRunningBlackPawns(const TChessboard& board, TSquareList24& winning, BYTE* /*captureMarks*/, TSquareList24& flagged)
{
    winning.Clear();
    flagged.Clear();
}

// STAND-IN: as above, without capture marks.
void ClassifyBlackPawnsByRace(const TChessboard& board, TSquareList24& winning, BYTE* /*captureMarks*/, TSquareList24& flagged)
{
    winning.Clear();
    flagged.Clear();
}
