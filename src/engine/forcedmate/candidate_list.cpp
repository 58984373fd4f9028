// Trial moves of the FindForcedMate generators.
#include "engine/forcedmate/candidate_list.h"

#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"

TChessboard* TryWhiteMove(const TChessboard& position, const TMove& move)
{
    if (!HasChildSlot(position))
        return nullptr;
    // Trials from one position share its slot, so a returned copy holds only until the next trial
    // from that same position.
    TChessboard* child = PrepareChildSlot(position);
    TMove played = move;
    return MakeWhiteMove(*child, played) ? child : nullptr;
}
