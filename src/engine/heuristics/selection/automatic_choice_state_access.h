// The operations through which the automatic choice state of a search context is written:
// each says what it does, and the record's fields change nowhere else.
#pragma once

#include <cstdint>

#include "engine/heuristics/selection/automatic_choice_state.h"

// The relaxation step: back to the first, or put back to one saved (the
// record's own operation, which the settings apply below the choice calls).
inline void ResetRelaxationStep(TAutomaticChoiceState& choice) { choice.m_nRelaxationStep = 0; }
inline void RestoreRelaxationStep(TAutomaticChoiceState& choice, BYTE step) { choice.RestoreRelaxationStep(step); }
// No swap between SH_DONTLETFIGUREUNBLOCK and SH_KEYWHITEFIGURE is pending.
inline void CancelFigureHeuristicsSwap(TAutomaticChoiceState& choice) { choice.m_bSwapFigureHeuristics = 0; }
// The relaxation goes one step on.
inline void AdvanceRelaxationStep(TAutomaticChoiceState& choice) { choice.m_nRelaxationStep = static_cast<BYTE>(choice.m_nRelaxationStep + 1); }
// A first-move preparation begins and ends (nested runs count).
inline void EnterFirstMovePreparation(TAutomaticChoiceState& choice) { ++choice.m_ucFirstMovePreparationDepth; }
inline void LeaveFirstMovePreparation(TAutomaticChoiceState& choice) { --choice.m_ucFirstMovePreparationDepth; }
// The separated black bishop's wall and cage.
inline void StoreSeparatedBishop(TAutomaticChoiceState& choice, const TSquareList24& wall, const TSquareList65& cage)
{
    choice.m_aSeparatedBishopWall = wall;
    choice.m_aSeparatedBishopCage = cage;
}

// Single settings and facts of the record, each set as its name says.
inline void SetHeuristicsProbe(TAutomaticChoiceState& r, BYTE value) { r.m_bHeuristicsProbe = value; }
inline void SetKeyFigureSwapPending(TAutomaticChoiceState& r, BYTE value) { r.m_bKeyFigureSwapPending = value; }
inline void SetQueenCheckTwiceUndecided(TAutomaticChoiceState& r, BYTE value) { r.m_bQueenCheckTwiceUndecided = value; }
inline void SetEdgeStrictWithFlights(TAutomaticChoiceState& r, BYTE value) { r.m_bEdgeStrictWithFlights = value; }
inline void SetCaptureKnightMode(TAutomaticChoiceState& r, BYTE value) { r.m_bCaptureKnightMode = value; }
inline void SetWhiteQueenTrappedAtChoice(TAutomaticChoiceState& r, BYTE value) { r.m_bWhiteQueenTrappedAtChoice = value; }
inline void SetBlackPawnPairFile(TAutomaticChoiceState& r, BYTE value) { r.m_ucBlackPawnPairFile = value; }
inline void SetEdgeKingFewPieces(TAutomaticChoiceState& r, BYTE value) { r.m_bEdgeKingFewPieces = value; }
inline void SetEdgeRelaxedByMaterial(TAutomaticChoiceState& r, BYTE value) { r.m_bEdgeRelaxedByMaterial = value; }
inline void SetPromotedQueenWhiteStrong(TAutomaticChoiceState& r, BYTE value) { r.m_bPromotedQueenWhiteStrong = value; }
inline void SetBlackPawnsHeldByBishop(TAutomaticChoiceState& r, BYTE value) { r.m_bBlackPawnsHeldByBishop = value; }
inline void SetRootPromotionForced(TAutomaticChoiceState& r, BYTE value) { r.m_bRootPromotionForced = value; }
inline void SetWhiteCanForcePromotion(TAutomaticChoiceState& r, BYTE value) { r.m_bWhiteCanForcePromotion = value; }
inline void SetRootBlackHeavyCount(TAutomaticChoiceState& r, BYTE value) { r.m_ucBlackHeavyCount = value; }
inline void SetRootWhiteHeavyCount(TAutomaticChoiceState& r, BYTE value) { r.m_ucWhiteHeavyCount = value; }
inline void SetRootWhiteMinorCount(TAutomaticChoiceState& r, BYTE value) { r.m_ucWhiteMinorCount = value; }
inline void SetImmobileWhitePieceCount(TAutomaticChoiceState& r, BYTE value) { r.m_ucImmobileWhitePieceCount = value; }
inline void SetWhiteQueenTrapped(TAutomaticChoiceState& r, BYTE value) { r.m_ucWhiteQueenTrapped = value; }
inline void SetRootWhiteMaterial(TAutomaticChoiceState& r, std::int16_t value) { r.m_sWhiteMaterial = value; }
inline void SetRootBlackMaterial(TAutomaticChoiceState& r, std::int16_t value) { r.m_sBlackMaterial = value; }
inline void SetWhiteSeventhRankPawns(TAutomaticChoiceState& r, WORD value) { r.m_usWhiteSeventhRankPawns = value; }
inline void SetMobileBlackMen(TAutomaticChoiceState& r, BYTE value) { r.m_ucMobileBlackMen = value; }
inline void SetMaterialHeuristicsSet(TAutomaticChoiceState& r, BYTE value) { r.m_bMaterialHeuristicsSet = value; }
inline void SetSwapFigureHeuristics(TAutomaticChoiceState& r, BYTE value) { r.m_bSwapFigureHeuristics = value; }
