// What the automatic choice of the special heuristics, the first-move
// preparation and the relaxation record in a search context for the rules,
// sections and steps after them. A plain value, copied whole with its
// context. Its fields are private: they are read through the const members
// and written only through the named operations below, so the compiler
// refuses any other write.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/chessboard.h"
#include "board/square_lists.h"

class TAutomaticChoiceState {
public:
    // Reads, one for each field below (the square lists whole).
    BYTE BlackHeavyAtStart() const { return m_byBlackHeavyAtStart; }
    BYTE WhiteHeavyAtStart() const { return m_byWhiteHeavyAtStart; }
    BYTE WhiteMinorsAtStart() const { return m_byWhiteMinorsAtStart; }
    BYTE MaterialHeuristicsSet() const { return m_bMaterialHeuristicsSet; }
    BYTE AutomaticChoiceRunning() const { return m_bAutomaticChoiceFlag; }
    BYTE PromotedQueenWhiteStrong() const { return m_bPromotedQueenWhiteStrong; }
    BYTE EdgeRelaxedByMaterial() const { return m_bEdgeRelaxedByMaterial; }
    std::int16_t RootBlackMaterial() const { return m_sBlackMaterial; }
    BYTE RootPromotionForced() const { return m_bRootPromotionForced; }
    const TSquareList24& SeparatedBishopWall() const { return m_aSeparatedBishopWall; }
    const TSquareList65& SeparatedBishopCage() const { return m_aSeparatedBishopCage; }
    const TSquareList65& SetAsideBlackMen() const { return m_aSetAsideBlackMen; }
    BYTE RelaxationStep() const { return m_nRelaxationStep; }
    BYTE QueenCheckTwiceUndecided() const { return m_bQueenCheckTwiceUndecided; }
    BYTE EdgeStrictWithFlights() const { return m_bEdgeStrictWithFlights; }
    signed char RootFreeBlackFigures() const { return m_cRootFreeBlackFigures; }
    BYTE MobileBlackMen() const { return m_ucMobileBlackMen; }
    BYTE KeyFigureSwapPending() const { return m_bKeyFigureSwapPending; }
    BYTE SwapFigureHeuristics() const { return m_bSwapFigureHeuristics; }
    BYTE BlackPawnsHeldByBishop() const { return m_bBlackPawnsHeldByBishop; }
    BYTE CaptureKnightMode() const { return m_bCaptureKnightMode; }
    BYTE FirstMovePreparationDepth() const { return m_ucFirstMovePreparationDepth; }
    BYTE HeuristicsProbe() const { return m_bHeuristicsProbe; }
    BYTE WhiteCanForcePromotion() const { return m_bWhiteCanForcePromotion; }
    BYTE RootBlackHeavyCount() const { return m_ucBlackHeavyCount; }
    BYTE RootWhiteHeavyCount() const { return m_ucWhiteHeavyCount; }
    BYTE RootWhiteMinorCount() const { return m_ucWhiteMinorCount; }
    BYTE ImmobileWhitePieceCount() const { return m_ucImmobileWhitePieceCount; }
    BYTE WhiteQueenTrapped() const { return m_ucWhiteQueenTrapped; }
    std::int16_t RootWhiteMaterial() const { return m_sWhiteMaterial; }
    WORD WhiteSeventhRankPawns() const { return m_usWhiteSeventhRankPawns; }
    BYTE WhiteQueenTrappedAtChoice() const { return m_bWhiteQueenTrappedAtChoice; }
    BYTE BlackPawnPairFile() const { return m_ucBlackPawnPairFile; }
    BYTE EdgeKingFewPieces() const { return m_bEdgeKingFewPieces; }

    // The operations that write the state, each named for what it does.
    // The relaxation step: back to the first, put back to one saved, one step on.
    void ResetRelaxationStep() { m_nRelaxationStep = 0; }
    void RestoreRelaxationStep(BYTE step) { m_nRelaxationStep = step; }
    void AdvanceRelaxationStep() { m_nRelaxationStep = static_cast<BYTE>(m_nRelaxationStep + 1); }
    // No swap between SH_DONTLETFIGUREUNBLOCK and SH_KEYWHITEFIGURE is pending.
    void CancelFigureHeuristicsSwap() { m_bSwapFigureHeuristics = 0; }
    // A first-move preparation begins and ends (nested runs count).
    void EnterFirstMovePreparation() { ++m_ucFirstMovePreparationDepth; }
    void LeaveFirstMovePreparation() { --m_ucFirstMovePreparationDepth; }
    // The separated black bishop's wall and cage.
    void StoreSeparatedBishop(const TSquareList24& wall, const TSquareList65& cage)
    {
        m_aSeparatedBishopWall = wall;
        m_aSeparatedBishopCage = cage;
    }
    // A black man the pawn races pass over (listed once, while the list has room).
    void SetAsideBlackMan(BYTE square) { m_aSetAsideBlackMen.AddUnique(square); }
    // A context reset keeps what only the construction sets: the set-aside
    // black men and the separated bishop's wall and cage of `saved`.
    void KeepConstructionListsOf(const TAutomaticChoiceState& saved)
    {
        m_aSetAsideBlackMen = saved.m_aSetAsideBlackMen;
        m_aSeparatedBishopWall = saved.m_aSeparatedBishopWall;
        m_aSeparatedBishopCage = saved.m_aSeparatedBishopCage;
    }
    // A search started from a later position keeps whether the choice runs.
    void KeepAutomaticChoiceRunningOf(const TAutomaticChoiceState& saved) { m_bAutomaticChoiceFlag = saved.m_bAutomaticChoiceFlag; }

    // Single settings and facts of the record, each set as its name says.
    void SetHeuristicsProbe(BYTE value) { m_bHeuristicsProbe = value; }
    void SetKeyFigureSwapPending(BYTE value) { m_bKeyFigureSwapPending = value; }
    void SetQueenCheckTwiceUndecided(BYTE value) { m_bQueenCheckTwiceUndecided = value; }
    void SetEdgeStrictWithFlights(BYTE value) { m_bEdgeStrictWithFlights = value; }
    void SetCaptureKnightMode(BYTE value) { m_bCaptureKnightMode = value; }
    void SetWhiteQueenTrappedAtChoice(BYTE value) { m_bWhiteQueenTrappedAtChoice = value; }
    void SetBlackPawnPairFile(BYTE value) { m_ucBlackPawnPairFile = value; }
    void SetEdgeKingFewPieces(BYTE value) { m_bEdgeKingFewPieces = value; }
    void SetEdgeRelaxedByMaterial(BYTE value) { m_bEdgeRelaxedByMaterial = value; }
    void SetPromotedQueenWhiteStrong(BYTE value) { m_bPromotedQueenWhiteStrong = value; }
    void SetBlackPawnsHeldByBishop(BYTE value) { m_bBlackPawnsHeldByBishop = value; }
    void SetRootPromotionForced(BYTE value) { m_bRootPromotionForced = value; }
    void SetWhiteCanForcePromotion(BYTE value) { m_bWhiteCanForcePromotion = value; }
    void SetRootBlackHeavyCount(BYTE value) { m_ucBlackHeavyCount = value; }
    void SetRootWhiteHeavyCount(BYTE value) { m_ucWhiteHeavyCount = value; }
    void SetRootWhiteMinorCount(BYTE value) { m_ucWhiteMinorCount = value; }
    void SetImmobileWhitePieceCount(BYTE value) { m_ucImmobileWhitePieceCount = value; }
    void SetWhiteQueenTrapped(BYTE value) { m_ucWhiteQueenTrapped = value; }
    void SetRootWhiteMaterial(std::int16_t value) { m_sWhiteMaterial = value; }
    void SetRootBlackMaterial(std::int16_t value) { m_sBlackMaterial = value; }
    void SetWhiteSeventhRankPawns(WORD value) { m_usWhiteSeventhRankPawns = value; }
    void SetMobileBlackMen(BYTE value) { m_ucMobileBlackMen = value; }
    void SetRootFreeBlackFigures(signed char value) { m_cRootFreeBlackFigures = value; }
    void SetMaterialHeuristicsSet(BYTE value) { m_bMaterialHeuristicsSet = value; }
    void SetSwapFigureHeuristics(BYTE value) { m_bSwapFigureHeuristics = value; }

private:
    // Black queens + rooks, white queens + rooks, white bishops + knights of the
    // problem position, as the choice records them for the edge section (0
    // until it does: the lost-heavy-pieces rule then stays out).
    BYTE m_byBlackHeavyAtStart = 0;
    BYTE m_byWhiteHeavyAtStart = 0;
    BYTE m_byWhiteMinorsAtStart = 0;
    // The material classification ran; the choice runs (the promotion hook of
    // make-move skips its queen-check relaxation meanwhile).
    BYTE m_bMaterialHeuristicsSet = 0;
    BYTE m_bAutomaticChoiceFlag = 0;
    BYTE m_bPromotedQueenWhiteStrong = 0;
    BYTE m_bEdgeRelaxedByMaterial = 0;
    // Black's material when the choice ran (pawn 1, knight and bishop 3, rook 5, queen 9).
    std::int16_t m_sBlackMaterial = 0;
    // Every legal black move of the analysed position leaves White a forced pawn promotion.
    BYTE m_bRootPromotionForced = 0;
    // The separated black bishop: its wall and its cage.
    TSquareList24 m_aSeparatedBishopWall;
    TSquareList65 m_aSeparatedBishopCage;
    // Black men set aside by the choice (the pawn races pass over them).
    TSquareList65 m_aSetAsideBlackMen;
    // The step of the relaxation (printed as 'a' + step in the analysis log).
    BYTE m_nRelaxationStep = 0;
    // Early relaxation of the queen-check heuristic and of a strict edge chosen
    // although the black king had a flight square.
    BYTE m_bQueenCheckTwiceUndecided = 0;
    BYTE m_bEdgeStrictWithFlights = 0;
    // Black figures at the root less those listed immobile (may be negative),
    // and the mobile black men.
    signed char m_cRootFreeBlackFigures = 0;
    BYTE m_ucMobileBlackMen = 0;
    // The key white figure was dropped beside the strict edge and the unblock
    // list: the next relaxation steps swap it with the unblock list.
    BYTE m_bKeyFigureSwapPending = 0;
    // A swap between SH_DONTLETFIGUREUNBLOCK and SH_KEYWHITEFIGURE is pending.
    BYTE m_bSwapFigureHeuristics = 0;
    BYTE m_bBlackPawnsHeldByBishop = 0;
    // SH_CAPTUREKNIGHT's form: 0 a black knight far out in the centre, non-zero
    // a knight that crossed to the other half.
    BYTE m_bCaptureKnightMode = 0;
    // Non-zero while the first-move preparation runs (nested runs count); the
    // searches below it skip the zugzwang triangles.
    BYTE m_ucFirstMovePreparationDepth = 0;
    // Set while the collection search runs a problem's first-move preparation
    // only to learn its heuristics: no short-mate tries run then.
    BYTE m_bHeuristicsProbe = 0;
    // Values the choice records at the root: White can force a promotion, the
    // heavy and minor counts, White's immobile men and trapped queen, the
    // material, White's pawns on the seventh rank; what the choice by material
    // found (the queen counted as trapped, the file of a black passed-pawn
    // pair, the edge king against few men).
    BYTE m_bWhiteCanForcePromotion = 0;
    BYTE m_ucBlackHeavyCount = 0;
    BYTE m_ucWhiteHeavyCount = 0;
    BYTE m_ucWhiteMinorCount = 0;
    BYTE m_ucImmobileWhitePieceCount = 0;
    BYTE m_ucWhiteQueenTrapped = 0;
    std::int16_t m_sWhiteMaterial = 0;
    WORD m_usWhiteSeventhRankPawns = 0;
    BYTE m_bWhiteQueenTrappedAtChoice = 0;
    BYTE m_ucBlackPawnPairFile = 0xFF;
    BYTE m_bEdgeKingFewPieces = 0;
};
static_assert(std::is_trivially_copyable_v<TAutomaticChoiceState>, "a context clone copies the choice state as bytes");
