// The white men that must keep squares against the black figures the blockade
// analysis left open, and the one white man that may be routed to free a rook.
#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"

// STAND-IN: the step fails until it is built.
bool TChessboard::CollectWhitePieceTargetSets(TSeaSnakeDescriptor&, const TSeaSnakeLists&, TSquareList24&,
                                              TSeaSnakeTargetSets&, TSeaSnakeRoute&)
{
    return false;
}
