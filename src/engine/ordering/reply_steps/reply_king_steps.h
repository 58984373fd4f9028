// The steps of a black king reply, shared by the files of the king group:
// the edge and flight-square terms (reply_king_steps.cpp), the neighbourhood
// scan (reply_king_neighbourhood.cpp) and the pawn escort, safe checks and
// sound checks (reply_king_checks.cpp). Each changes the reply's coarse and
// fine scores only; the position has Black to move, the reply position
// (call.replyPosition) White.
#pragma once

#include "engine/ordering/black_replies/black_reply_ordering_state.h"

namespace ordering {

// White's marked rook pawn under the wrong-bishop marker: the king's walk to it.
void RateMarkedRookPawn(const TChessboard& position, TOrderingCall& call);
// SH_KEEPKINGONTHEEDGE and SH_KEEPKINGWITHINEXTEDGE: a step off the edge, or
// further from it, is tried early.
void RateEdgeHeuristics(const TChessboard& position, TOrderingCall& call);
// SH_ASSERTBLACKKINGSURROUNDED: a step that gains flight squares is tried
// early, a quiet one that loses them late.
void RateFlightSquares(const TChessboard& position, TOrderingCall& call);
// A lone white pawn against minor pieces at most (status bit 0x400): the
// king takes it or walks towards the square in front of it. False when the
// step does not apply; true when it rated the reply (the scan is skipped).
bool RateLoneWhitePawn(const TChessboard& position, TOrderingCall& call);
// The edge step: the change of the king's edge score, kept in call.addedEdgeStep.
// bFlightTest false: the racing-pawns rule runs without its flight-square count.
void RateEdgeStep(const TChessboard& position, TOrderingCall& call, bool bFlightTest);

// The scan of the squares around the king's new and old squares; false when
// it does not apply to the reply (nothing was changed then).
bool ScanKingNeighbourhood(const TChessboard& position, TOrderingCall& call);

// The king's escort of the racing pawns, when White has few figures.
void RatePawnEscort(const TChessboard& position, TOrderingCall& call);
// SH_SAVEQUEEN/ROOK: a step after which White has no safe check is tried early.
void RateSafeChecks(const TChessboard& position, TOrderingCall& call);
// SH_FINDFORCEDMATE: White's sound checks after the step and what they win.
void RateSoundChecks(const TChessboard& position, TOrderingCall& call);

// Small terms the king steps share.
// HasFewWhiteFigures (pawn_race_predicates.h), or White has no figure.
bool HasAtMostFewWhiteFigures(const TChessboard& b);

} // namespace ordering
