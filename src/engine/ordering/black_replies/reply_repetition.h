// The repetition test of Black's reply ordering: does the reply position
// repeat an earlier position of the line, and what does that decide?
#pragma once

#include "engine/ordering/black_replies/black_reply_ordering_state.h"

namespace ordering {

enum class TRepetition {
    None,    // nothing repeats: the reply is judged on
    EndCall, // quick mode: the node ends with -3 (the ply's result word raised)
    Far,     // the reply is tried first (key -128)
    Near,    // the cycle is marked; the node ends with -3 after the loop
};

TRepetition TestReplyRepetition(TChessboard& position, const TChessboard& reply, TOrderingCall& call);
// The key of a reply that repeats a position more than four plies back.
signed char FarRepetitionKey();

} // namespace ordering
