#include "engine/ordering/preevaluation/zone_ratings.h"

// STAND-IN: the move ratings of the pre-evaluation are not built yet; until
// they are, every move rates above any zone bound, so no move is admitted by
// its rating alone.
BYTE RateMoveEffect(const TChessboard&, int, int)
{
    return 255;
}

// STAND-IN: the king zone's square list is not built yet; answers 0 lines.
BYTE CountDistinctZoneLines(const TChessboard&)
{
    return 0;
}

// STAND-IN: the pawn-stopping tests of the pre-evaluation are not built yet;
// until they are, no black pawn counts as unstoppable.
BYTE FindUnstoppableBlackPawnInLowerHalf(const TChessboard&)
{
    return NO_SQUARE;
}
