// The steps of a black king reply: edge and flight squares, the neighbourhood
// scan, the pawn escort, safe checks and sound checks.
#include "engine/ordering/reply_sections.h"

namespace ordering {

// STAND-IN: no step of this section yet; the reply's scores stay as they are.
template <class Member>
TSectionFlow RunKingReplySteps(TChessboard&, TOrderingCall&, TMove*, int&)
{
    return TSectionFlow::Next;
}

ORDERING_INSTANTIATE_SECTION(RunKingReplySteps)

} // namespace ordering
