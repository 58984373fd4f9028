// The steps of Black's reply ordering for replies of black men other than
// the king, shared by the files of the group: the racing pawns rejudged after
// every reply (reply_man_steps.cpp), pawn replies (reply_pawn_steps.cpp),
// bishop and knight replies (reply_minor_steps.cpp), rook and queen replies
// (reply_heavy_steps.cpp). Each changes the reply's coarse and fine scores
// only; the position has Black to move, the reply position
// (call.replyPosition) White. bReduced: the lighter steps of the reduced
// members.
#pragma once

#include "board/position_flags.h"
#include "engine/ordering/black_replies/black_reply_ordering_state.h"

namespace ordering {

// Small terms the steps of the group share.
inline void AddFineScore(TOrderingCall& call, int delta)
{
    call.fineScore = static_cast<std::int16_t>(call.fineScore + delta);
}
inline void AddCoarseScore(TOrderingCall& call, int delta)
{
    call.coarseScore = static_cast<std::int16_t>(call.coarseScore + delta);
}

// The race-winning pawns judged again in the reply position: a reply that
// makes one safe from capture is tried early, one that exposes it late, and a
// man that blocks or clears the square in front of it moves the fine score.
void RateRaceCaptureMarks(TChessboard& position, TOrderingCall& call);
// A man other than a pawn that stops on the square in front of a racing pawn.
void RateManInFrontOfRacingPawn(TOrderingCall& call);

template <bool bReduced>
void RatePawnReply(TChessboard& position, TOrderingCall& call);
template <bool bReduced>
void RateBishopReply(const TChessboard& position, TOrderingCall& call);
template <bool bReduced>
void RateKnightReply(const TChessboard& position, TOrderingCall& call);
template <bool bReduced>
void RateRookReply(const TChessboard& position, TOrderingCall& call);
template <bool bReduced>
void RateQueenReply(const TChessboard& position, TOrderingCall& call);

// The capture mark of the black pawn on the square in the reply position
// (White to move): 0 White cannot take it, 1 attacked without a capture that
// holds, 2 White can take it; 0 whenever bFewWhiteFigures.
BYTE RacingPawnCaptureMark(TChessboard& reply, int square, bool bFewWhiteFigures);

} // namespace ordering
