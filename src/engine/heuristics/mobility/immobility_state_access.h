// The operations through which the immobility state of a search context is written:
// each says what it does, and the record's fields change nowhere else.
#pragma once

#include "engine/heuristics/mobility/immobility_state.h"

// The immobility search: it ran at the root; it met the figure on `square` as
// immobile as its `index`-th (kept up to sixteen).
inline void MarkImmobilitySearchAtRoot(TImmobilityState& immobility) { immobility.m_bImmobilitySearchAtRoot = 1; }
inline void RecordImmobileFigure(TImmobilityState& immobility, int index, BYTE square) { immobility.m_aImmobileFigureSquares[index] = square; }
// The root summary of the search: the figures met immobile, the still-blocked
// queens, rooks, bishops and knights, and the figures not met so.
inline void RecordImmobilityRootSummary(TImmobilityState& immobility, BYTE immobile, BYTE queens, BYTE rooks, BYTE bishops,
                                        BYTE knights, BYTE notImmobile)
{
    immobility.m_nImmobileFigures = immobile;
    immobility.m_aStillBlockedCounts[0] = queens;
    immobility.m_aStillBlockedCounts[1] = rooks;
    immobility.m_aStillBlockedCounts[2] = bishops;
    immobility.m_aStillBlockedCounts[3] = knights;
    immobility.m_nFiguresNotImmobile = notImmobile;
}
// No figure is listed immobile any more.
inline void ForgetImmobileFigures(TImmobilityState& immobility) { immobility.m_nImmobileFigures = 0; }
// The black figure on `square` was last found mobile.
inline void NoteMobileBlackFigure(TImmobilityState& immobility, signed char square) { immobility.m_chMobileBlackFigureSquare = square; }
// The watch list: emptied (and its pawn flag cleared), a figure added, a black pawn can still move.
inline void ClearWatchedBlackFigures(TImmobilityState& immobility)
{
    immobility.m_aWatchedBlackFigures.Clear();
    immobility.m_bWatchedFiguresPawnFlag = 0;
}
inline void WatchBlackFigure(TImmobilityState& immobility, BYTE square) { immobility.m_aWatchedBlackFigures.AddUnique(square); }
inline void MarkWatchedFiguresPawnMobile(TImmobilityState& immobility) { immobility.m_bWatchedFiguresPawnFlag = 1; }
