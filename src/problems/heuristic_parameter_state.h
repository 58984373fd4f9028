// The parameters of the special heuristics as one plain value: the edge and
// surrounded strictness values, the band relaxation, the key field and key
// figure, the lost-figures mode, the main diagonal and the promoted-figure
// strictness. A search context holds the value its heuristics read; the
// problem's heuristics snapshot, the parameter texts and the progress snapshot
// hold copies of it, each taken whole.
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

    // The parameters of a position that has no search context (the texts of a
    // bare position, an empty snapshot): nothing strict, nothing switched on,
    // no square.
    static constexpr THeuristicParameterState None()
    {
        THeuristicParameterState none;
        none.m_bEdgeStrict = 0;
        none.m_bExtEdgeOnly = 0;
        none.m_bExtEdgeSkipDeferCheck = 0;
        none.m_bDynamicRelaxation = 0;
        none.m_bSaveQueenRookGeneral = 0;
        return none;
    }

    bool operator==(const THeuristicParameterState&) const = default;
};
static_assert(std::is_trivially_copyable_v<THeuristicParameterState>, "the parameters are copied whole, as bytes");
