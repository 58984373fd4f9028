// What the automatic choice of the special heuristics, the first-move
// preparation and the relaxation record in a search context for the rules,
// sections and steps after them. A plain record, copied whole with its context.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/chessboard.h"
#include "board/square_lists.h"

struct TAutomaticChoiceState {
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

    // The relaxation step put back to one saved with the heuristics settings:
    // the settings apply of the search core writes it, so the operation lives
    // with the record rather than with the choice's access header.
    void RestoreRelaxationStep(BYTE step) { m_nRelaxationStep = step; }
};
static_assert(std::is_trivially_copyable_v<TAutomaticChoiceState>, "a context clone copies the choice state as bytes");
