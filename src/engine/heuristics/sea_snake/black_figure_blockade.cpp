// The blockade analysis of the black men behind the Sea snake: which black
// figure swings as the pendulum, and what holds every other black man.
#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"

// STAND-IN: no pendulum until the analysis is built.
TSeaSnakeDescriptor TChessboard::AnalyseBlackFigureBlockade(TSeaSnakeLists&, bool) { return TSeaSnakeDescriptor{}; }

// STAND-IN: no pawn is held until the analysis is built.
bool TChessboard::IsBlackPawnHeldByBlockade(int, int, const TSquareList24&, TSquareList24&, BYTE& outSquare, BYTE, bool)
{
    outSquare = NO_SQUARE;
    return false;
}

// STAND-IN: nothing collected until the analysis is built.
BYTE TChessboard::CollectWhiteGuardsOfBlackKingZone(TSquareList24&, const TMove&) { return 0; }

// STAND-IN: every black figure counts as free until the analysis is built.
bool TChessboard::HasBlackFigureFreeNeighbour(int) const { return true; }
