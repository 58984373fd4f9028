#include "app/main_window_state.h"

#include <algorithm>

#include "app/displayed_problem.h"
#include "board/chessboard.h"

bool IsMovePlayMode(const TBoardView& board)
{
    if (!board.positionSettingMode)
        return true;
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    // A displayed position without a parent is the current problem's start position: a preview navigates
    // to its problem, and a start position built anew for a solve is shown by that solve.
    return position && position->m_pParent != nullptr;
}

wxPoint SquareOrigin(int square, bool flipped)
{
    int file = SquareFile(square);
    int rank = SquareRank(square);
    if (flipped) {
        file = 7 - file;
        rank = 7 - rank;
    }
    return wxPoint(kBoardLeft + kSquareSize * file, 380 - kSquareSize * rank);
}

int SquareAtPoint(int x, int y, bool flipped)
{
    if (x < 0 || x > 400 || y < 31 || y > 430)
        return -1;
    int file = std::min(x / kSquareSize, 7);
    int rank = std::min((430 - y) / kSquareSize, 7);
    if (flipped) {
        file = 7 - file;
        rank = 7 - rank;
    }
    return MakeSquare(file, rank);
}

int EnlargedPanelExtra(int pliesAtStart)
{
    if (pliesAtStart <= 60)
        return 82;
    if (pliesAtStart <= 128)
        return 152;
    return 402;
}
