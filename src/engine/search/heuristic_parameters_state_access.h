// The operations through which the heuristic parameters of a search context is written:
// each says what it does, and the record's fields change nowhere else.
#pragma once

#include "engine/search/heuristic_parameters_state.h"

// The settings of the heuristics dialog and the automatic choice.
// "incl.corner" of the edge heuristics.
inline void SetEdgeCornerIncluded(THeuristicParameterState& params, BYTE included) { params.m_bEdgeInclCorner = included; }
// The SH_KEEPKINGNEARCORNER limit: squares when positive, moves when negative.
inline void SetNearCornerLimit(THeuristicParameterState& params, signed char limit) { params.m_cNearCornerLimit = limit; }
// SH_KEEPKINGONTHEEDGE strict (the king may not move) and almost strict (with exceptions).
inline void SetEdgeStrictness(THeuristicParameterState& params, bool strict, bool almostStrict)
{
    params.m_bEdgeStrict = strict ? 1 : 0;
    params.m_bEdgeAlmostStrict = almostStrict ? 1 : 0;
}
// SH_KEEPKINGWITHINEXTEDGE strict: the king moves only while on the band.
inline void SetExtendedEdgeStrict(THeuristicParameterState& params, BYTE strict) { params.m_bExtEdgeStrict = strict; }
// SH_ASSERTBLACKKINGSURROUNDED strict.
inline void SetSurroundedStrict(THeuristicParameterState& params, BYTE strict) { params.m_bSurroundedStrict = strict; }
// The band relaxation's switches: extended edge only, no deferred check, the
// dynamic relaxation and the advanced-pawn trigger ("A").
inline void SetBandRelaxationSwitches(THeuristicParameterState& params, bool extEdgeOnly, bool skipDeferCheck, bool dynamic,
                                      bool advancedPawn)
{
    params.m_bExtEdgeOnly = extEdgeOnly ? 1 : 0;
    params.m_bExtEdgeSkipDeferCheck = skipDeferCheck ? 1 : 0;
    params.m_bDynamicRelaxation = dynamic ? 1 : 0;
    params.m_bExtEdgeA = advancedPawn ? 1 : 0;
}
// The band relaxation's capture count ("C") and deferred moves ("D").
inline void SetBandCaptureCount(THeuristicParameterState& params, BYTE captures) { params.m_ucExtEdgeC = captures; }
inline void SetBandDeferMoves(THeuristicParameterState& params, WORD moves) { params.m_usExtEdgeD = moves; }
// SH_DONTLOSEANYFIGURES' mode (0, 1 "incl.pawns", 2 "incl.pawnsBeforePromo").
inline void SetLostFiguresMode(THeuristicParameterState& params, BYTE mode) { params.m_ucDontLoseAnyFiguresMode = mode; }
// The promoted-figure heuristics hold strictly.
inline void SetPromotedStrict(THeuristicParameterState& params, BYTE strict) { params.m_bStrictPromoted = strict; }
// The SH_DONTLEAVEMAINDIAGONAL square.
inline void SetMainDiagonalSquare(THeuristicParameterState& params, BYTE square) { params.m_sqMainDiagonal = square; }
// The SH_KEYWHITEFIGURE figure: none, or its square, the square of the man it
// pins and whether it is a rook.
inline void ClearKeyFigure(THeuristicParameterState& params) { params.m_sqKeyFigure = NO_SQUARE; }
inline void SetKeyFigure(THeuristicParameterState& params, BYTE square, BYTE pinnedSquare, bool isRook)
{
    params.m_sqKeyFigure = square;
    params.m_sqKeyFigurePinnedSquare = pinnedSquare;
    params.m_bKeyFigureIsRook = isRook ? 1 : 0;
}
// SH_KEEPKINGONTHEEDGE in its loosest form: corner included, neither strict
// nor almost strict, no band relaxation by captures or an advanced pawn.
inline void KeepEdgeLoosely(THeuristicParameterState& params)
{
    params.m_bEdgeInclCorner = 1;
    params.m_bEdgeStrict = params.m_bEdgeAlmostStrict = params.m_ucExtEdgeC = params.m_bExtEdgeA = 0;
}

// A saved snapshot's parameters put back whole, but for what the snapshot does
// not carry over: the extended edge's strictness, the key field, and the key
// figure's current square and rook flag, which the position keeps as they are.
inline void RestoreSavedParameters(THeuristicParameterState& params, const THeuristicParameterState& saved)
{
    const THeuristicParameterState own = params;
    params = saved;
    params.m_bExtEdgeStrict = own.m_bExtEdgeStrict;
    params.m_sqKeyFieldParam = own.m_sqKeyFieldParam;
    params.m_sqKeyFigureCurrent = own.m_sqKeyFigureCurrent;
    params.m_bKeyFigureIsRook = own.m_bKeyFigureIsRook;
}

// Single settings and facts of the record, each set as its name says.
inline void SetEdgeStrict(THeuristicParameterState& r, BYTE value) { r.m_bEdgeStrict = value; }
inline void SetEdgeAlmostStrict(THeuristicParameterState& r, BYTE value) { r.m_bEdgeAlmostStrict = value; }
inline void SetBandDeferCompanion(THeuristicParameterState& r, WORD value) { r.m_usExtEdgeM = value; }
inline void SetBandAdvancedPawnTrigger(THeuristicParameterState& r, BYTE value) { r.m_bExtEdgeA = value; }
inline void SetBandExtendedEdgeOnly(THeuristicParameterState& r, BYTE value) { r.m_bExtEdgeOnly = value; }
inline void SetBandSkipDeferCheck(THeuristicParameterState& r, BYTE value) { r.m_bExtEdgeSkipDeferCheck = value; }
inline void SetDynamicRelaxation(THeuristicParameterState& r, BYTE value) { r.m_bDynamicRelaxation = value; }
inline void SetLostFiguresAllowance(THeuristicParameterState& r, BYTE value) { r.m_byDontLoseAllowance = value; }
inline void SetKeyFigureSquare(THeuristicParameterState& r, BYTE value) { r.m_sqKeyFigure = value; }
inline void SetKeyFigurePinnedSquare(THeuristicParameterState& r, BYTE value) { r.m_sqKeyFigurePinnedSquare = value; }
inline void SetKeyFigureCurrentSquare(THeuristicParameterState& r, BYTE value) { r.m_sqKeyFigureCurrent = value; }
inline void SetKeyFigureIsRook(THeuristicParameterState& r, BYTE value) { r.m_bKeyFigureIsRook = value; }
inline void SetSaveQueenRookGeneral(THeuristicParameterState& r, BYTE value) { r.m_bSaveQueenRookGeneral = value; }
inline void SetKeyFieldSquare(THeuristicParameterState& r, BYTE value) { r.m_sqKeyFieldParam = value; }
