// The parameters of the active special heuristics in a search context, as the
// heuristics dialog and the automatic choice set them: the edge and surrounded
// strictness values, the key field and key figure, the lost-figures mode, the
// main diagonal and the promoted-figure strictness. A plain record, copied
// whole with its context.
#pragma once

#include <type_traits>

#include "board/chessboard.h"

struct THeuristicParameterState {
    // SH_KEEPKINGONTHEEDGE strict and almost strict, SH_KEEPKINGWITHINEXTEDGE
    // strict, SH_ASSERTBLACKKINGSURROUNDED strict, the extended edge's "C",
    // only, "A" and deferred-check values, and whether the relaxation may run.
    BYTE m_bEdgeStrict = 1;
    BYTE m_bEdgeAlmostStrict = 0;
    BYTE m_bExtEdgeStrict = 0;
    BYTE m_bSurroundedStrict = 0;
    BYTE m_ucExtEdgeC = 0;
    BYTE m_bExtEdgeOnly = 1;
    BYTE m_bExtEdgeA = 0;
    BYTE m_bExtEdgeSkipDeferCheck = 1;
    BYTE m_bDynamicRelaxation = 1;
    // The SH_KEYFIELD square; the SH_KEYWHITEFIGURE figure, its pinned square,
    // the square it now stands on and whether it is a rook.
    BYTE m_sqKeyFieldParam = 0xFF;
    BYTE m_sqKeyFigure = 0xFF;
    BYTE m_sqKeyFigurePinnedSquare = 0xFF;
    BYTE m_sqKeyFigureCurrent = 0xFF;
    BYTE m_bKeyFigureIsRook = 0;
    // The "D" and "M" values of the edge heuristics, "incl.corner", the
    // near-corner limit.
    WORD m_usExtEdgeD = 0;
    WORD m_usExtEdgeM = 0;
    BYTE m_bEdgeInclCorner = 0;
    signed char m_cNearCornerLimit = 0;
    // SH_DONTLOSEANYFIGURES: its mode (0, 1 "incl.pawns", 2
    // "incl.pawnsBeforePromo") and the allowance of the lost-figures section.
    BYTE m_ucDontLoseAnyFiguresMode = 0;
    BYTE m_byDontLoseAllowance = 0;
    // The SH_DONTLEAVEMAINDIAGONAL square, the strictness of the promoted-figure
    // heuristics, and whether SH_SAVEQUEEN/ROOK holds in general.
    BYTE m_sqMainDiagonal = 0xFF;
    BYTE m_bStrictPromoted = 0;
    BYTE m_bSaveQueenRookGeneral = 1;
};
static_assert(std::is_trivially_copyable_v<THeuristicParameterState>, "a context clone copies the parameters as bytes");
