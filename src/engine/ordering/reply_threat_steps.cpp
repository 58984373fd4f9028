// The first classification steps of a reply: the cornered white king, the
// promoting black pawn, men left en prise, checks, skewers, attacks, pins and
// first-rank tricks.
#include "engine/ordering/reply_sections.h"

namespace ordering {

// STAND-IN: no step of this section yet; the reply's scores stay as they are.
template <class Member>
TSectionFlow RunThreatSteps(TChessboard&, TOrderingCall&, TMove*, int&)
{
    return TSectionFlow::Next;
}

ORDERING_INSTANTIATE_SECTION(RunThreatSteps)

} // namespace ordering
