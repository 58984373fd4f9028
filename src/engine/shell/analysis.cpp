#include "engine/shell/analysis.h"

#include "engine/search/reply_verdict_hook.h"
#include "engine/search/nodes/white_move_filters.h"

bool IsPositionDoubtful(TChessboard& position)
{
    return position.IsWhiteToMove() ? verdict::RaisesDoubt(IsMateDoubtful(position, nullptr)) : IsBlackToMoveDoubtful(position);
}
