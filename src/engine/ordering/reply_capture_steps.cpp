// The capture section of a reply: the diagonal key piece, the captured class,
// the saved piece, the lost heavy piece, pawn captures, the black king's room,
// men coming next to the black king and promotions.
#include "engine/ordering/reply_sections.h"

namespace ordering {

// STAND-IN: no step of this section yet; the reply's scores stay as they are.
template <class Member>
TSectionFlow RunCaptureSteps(TChessboard&, TOrderingCall&, TMove*, int&)
{
    return TSectionFlow::Next;
}

ORDERING_INSTANTIATE_SECTION(RunCaptureSteps)

} // namespace ordering
