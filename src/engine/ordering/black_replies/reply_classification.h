// The classification of one reply of Black's ordering: the sections in their
// order, then the key written from the reply's two scores.
#pragma once

#include "engine/ordering/black_replies/reply_sections.h"

namespace ordering {

template <class Member>
TReplyStep ClassifyReply(TChessboard& position, TOrderingCall& call, TMove* moves, int& result);

} // namespace ordering
