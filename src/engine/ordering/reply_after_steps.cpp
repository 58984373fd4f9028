// What a reply leaves behind: White's leading pawn, White's ready promotion,
// the black king at the edge, the lone figure and men en prise.
#include "engine/ordering/reply_sections.h"

namespace ordering {

// STAND-IN: no step of this section yet; the reply's scores stay as they are.
template <class Member>
TSectionFlow RunAfterReplySteps(TChessboard&, TOrderingCall&, TMove*, int&)
{
    return TSectionFlow::Next;
}

ORDERING_INSTANTIATE_SECTION(RunAfterReplySteps)

} // namespace ordering
