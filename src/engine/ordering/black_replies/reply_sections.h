// The classification sections of Black's reply ordering, in the order they
// run for a reply that passed its preparation, the member kind that switches
// whole steps at compile time, and the class of a man the sections share.
#pragma once

#include "engine/search/reply_ordering_hook.h"
#include "engine/ordering/black_replies/black_reply_ordering_state.h"
#include "engine/ordering/shared/man_class.h"

namespace ordering {

// How a section left the reply.
enum class TSectionFlow {
    Next,     // go on with the next section
    WriteKey, // skip the remaining sections; the key is written from the two scores
    Done,     // the reply's judgement is over (key written or reply dropped)
    End,      // the call ends with the result given
};

// The class of a man (ManClass) in the form with the promoting-pawn flag: a
// bishop or knight counts 3 only when that flag is also clear.
int ReplyManClassWithPromotingFlag(const TChessboard& position, BYTE man, bool bPromotingPawn);

// The sections, each a template over the member kind, instantiated for every
// member of the ordering next to its definition.
#define ORDERING_SECTION(Name)                                                                                       \
    template <class Member>                                                                                          \
    TSectionFlow Name(TChessboard& position, TOrderingCall& call, TMove* moves, int& result)

// Cornered king, promoting pawn, en prise, checks, skewers, attacks, pins, first rank.
ORDERING_SECTION(RunThreatSteps);
// The heuristic steps: figure unblocking, king route, key field, surrounded
// king, Sea snake, king centre, sweeping rook.
ORDERING_SECTION(RunHeuristicSteps);
// Diagonal key piece, captured class, saved piece, lost heavy piece, pawn
// captures, the king's room, men next to the black king, promotions.
ORDERING_SECTION(RunCaptureSteps);
// Replies of the black king: edge, flight squares, neighbourhood, escort, checks.
ORDERING_SECTION(RunKingReplySteps);
// Race-capture marks and the pawn, bishop, knight, rook and queen replies.
ORDERING_SECTION(RunManReplySteps);
// Attacks on the white queen, direct or discovered.
ORDERING_SECTION(RunQueenAttackSteps);
// White's leading pawn, White's promotion after the reply, the king edge,
// the lone figure and men en prise after the reply.
ORDERING_SECTION(RunAfterReplySteps);
// Forcing line, shelter and safe checks (the last section before the key).
ORDERING_SECTION(RunForcingLineSteps);

#undef ORDERING_SECTION

// Instantiates a section for every member of the ordering.
#define ORDERING_INSTANTIATE_SECTION(Name)                                                                           \
    template TSectionFlow Name<TVerifyNoLogFull>(TChessboard&, TOrderingCall&, TMove*, int&);                       \
    template TSectionFlow Name<TVerifyLogFull>(TChessboard&, TOrderingCall&, TMove*, int&);                         \
    template TSectionFlow Name<TNoVerifyNoLogFull>(TChessboard&, TOrderingCall&, TMove*, int&);                     \
    template TSectionFlow Name<TNoVerifyLogFull>(TChessboard&, TOrderingCall&, TMove*, int&);                       \
    template TSectionFlow Name<TVerifyNoLogReduced>(TChessboard&, TOrderingCall&, TMove*, int&);                    \
    template TSectionFlow Name<TNoVerifyNoLogReduced>(TChessboard&, TOrderingCall&, TMove*, int&);                  \
    template TSectionFlow Name<TVerifyLogReduced>(TChessboard&, TOrderingCall&, TMove*, int&);                      \
    template TSectionFlow Name<TVerifyNoLogReporting>(TChessboard&, TOrderingCall&, TMove*, int&);                  \
    template TSectionFlow Name<TVerifyLogReporting>(TChessboard&, TOrderingCall&, TMove*, int&);

} // namespace ordering
