// The heuristic steps of a reply: figure unblocking, the king route, the key
// field, the surrounded king, Sea snake, the king centre and the sweeping rook.
#include "engine/ordering/reply_sections.h"

namespace ordering {

// STAND-IN: no step of this section yet; the reply's scores stay as they are.
template <class Member>
TSectionFlow RunHeuristicSteps(TChessboard&, TOrderingCall&, TMove*, int&)
{
    return TSectionFlow::Next;
}

ORDERING_INSTANTIATE_SECTION(RunHeuristicSteps)

} // namespace ordering
