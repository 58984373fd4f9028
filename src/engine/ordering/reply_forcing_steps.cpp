// The last steps of a reply: White's forcing play after it (checks, mates,
// threats, forcing candidates), the king shelter and safe checks.
#include "engine/ordering/reply_sections.h"

namespace ordering {

// STAND-IN: no step of this section yet; the reply's scores stay as they are.
template <class Member>
TSectionFlow RunForcingLineSteps(TChessboard&, TOrderingCall&, TMove*, int&)
{
    return TSectionFlow::Next;
}

ORDERING_INSTANTIATE_SECTION(RunForcingLineSteps)

} // namespace ordering
