#include "engine/shell/analysis.h"

#include "engine/search/reply_verdict_hook.h"
#include "engine/search/white_move_filters.h"

bool IsPositionDoubtful(TChessboard& position)
{
    return position.IsWhiteToMove() ? IsMateDoubtful(position, nullptr) != 0 : IsBlackToMoveDoubtful(position);
}
