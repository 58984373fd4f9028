// The parameters of the special heuristics as one plain value: the edge and
// surrounded strictness values, the band relaxation, the key field and key
// figure, the black men's settings. A search context holds the value its
// heuristics read; the problem's heuristics snapshot, the parameter texts and
// the progress snapshot hold copies of it, each taken whole. The fields are
// private: they are read through the const members and written only through
// the named operations below, so the compiler refuses any other write.
#pragma once

#include <type_traits>

#include "board/chessboard.h"

class THeuristicParameterState {
public:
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

    // Reads: the edge heuristics: SH_KEEPKINGONTHEEDGE strict and almost strict, "incl.corner",
    // SH_KEEPKINGWITHINEXTEDGE strict, SH_ASSERTBLACKKINGSURROUNDED strict, the
    // SH_KEEPKINGNEARCORNER limit (squares when positive, moves when negative).
    BYTE EdgeStrict() const { return m_bEdgeStrict; }
    BYTE EdgeAlmostStrict() const { return m_bEdgeAlmostStrict; }
    BYTE EdgeCornerIncluded() const { return m_bEdgeInclCorner; }
    BYTE ExtendedEdgeStrict() const { return m_bExtEdgeStrict; }
    BYTE SurroundedStrict() const { return m_bSurroundedStrict; }
    signed char NearCornerLimit() const { return m_cNearCornerLimit; }

    // Reads: the band relaxation: the capture count ("C"), extended edge only, the advanced-pawn
    // trigger ("A"), no deferred check, the deferred moves ("D") and their companion ("M"), and
    // whether the relaxation runs dynamically.
    BYTE BandCaptureCount() const { return m_ucExtEdgeC; }
    BYTE BandExtendedEdgeOnly() const { return m_bExtEdgeOnly; }
    BYTE BandAdvancedPawnTrigger() const { return m_bExtEdgeA; }
    BYTE BandSkipDeferCheck() const { return m_bExtEdgeSkipDeferCheck; }
    WORD BandDeferMoves() const { return m_usExtEdgeD; }
    WORD BandDeferCompanion() const { return m_usExtEdgeM; }
    BYTE DynamicRelaxation() const { return m_bDynamicRelaxation; }

    // Reads: the SH_KEYFIELD square; the SH_KEYWHITEFIGURE figure, the square of the man it pins,
    // the square it now stands on and whether it is a rook.
    BYTE KeyFieldSquare() const { return m_sqKeyFieldParam; }
    BYTE KeyFigureSquare() const { return m_sqKeyFigure; }
    BYTE KeyFigurePinnedSquare() const { return m_sqKeyFigurePinnedSquare; }
    BYTE KeyFigureCurrentSquare() const { return m_sqKeyFigureCurrent; }
    BYTE KeyFigureIsRook() const { return m_bKeyFigureIsRook; }

    // Reads: the black men: SH_DONTLOSEANYFIGURES' mode (0, 1 "incl.pawns", 2
    // "incl.pawnsBeforePromo") and the lost-figures section's allowance, the
    // SH_DONTLEAVEMAINDIAGONAL square, the promoted-figure heuristics held strictly,
    // SH_SAVEQUEEN/ROOK held in general.
    BYTE LostFiguresMode() const { return m_ucDontLoseAnyFiguresMode; }
    BYTE LostFiguresAllowance() const { return m_byDontLoseAllowance; }
    BYTE MainDiagonalSquare() const { return m_sqMainDiagonal; }
    BYTE PromotedStrict() const { return m_bStrictPromoted; }
    BYTE SaveQueenRookGeneral() const { return m_bSaveQueenRookGeneral; }

    // The settings of the heuristics dialog and the automatic choice.
    // SH_KEEPKINGONTHEEDGE strict (the king may not move) and almost strict (with exceptions).
    void SetEdgeStrictness(bool strict, bool almostStrict)
    {
        m_bEdgeStrict = strict ? 1 : 0;
        m_bEdgeAlmostStrict = almostStrict ? 1 : 0;
    }
    // The band relaxation's switches: extended edge only, no deferred check, the
    // dynamic relaxation and the advanced-pawn trigger ("A").
    void SetBandRelaxationSwitches(bool extEdgeOnly, bool skipDeferCheck, bool dynamic, bool advancedPawn)
    {
        m_bExtEdgeOnly = extEdgeOnly ? 1 : 0;
        m_bExtEdgeSkipDeferCheck = skipDeferCheck ? 1 : 0;
        m_bDynamicRelaxation = dynamic ? 1 : 0;
        m_bExtEdgeA = advancedPawn ? 1 : 0;
    }
    // The SH_KEYWHITEFIGURE figure: none, or its square, the square of the man it
    // pins and whether it is a rook.
    void ClearKeyFigure() { m_sqKeyFigure = NO_SQUARE; }
    void SetKeyFigure(BYTE square, BYTE pinnedSquare, bool isRook)
    {
        m_sqKeyFigure = square;
        m_sqKeyFigurePinnedSquare = pinnedSquare;
        m_bKeyFigureIsRook = isRook ? 1 : 0;
    }
    // SH_KEEPKINGONTHEEDGE in its loosest form: corner included, neither strict
    // nor almost strict, no band relaxation by captures or an advanced pawn.
    void KeepEdgeLoosely()
    {
        m_bEdgeInclCorner = 1;
        m_bEdgeStrict = m_bEdgeAlmostStrict = m_ucExtEdgeC = m_bExtEdgeA = 0;
    }
    // A saved snapshot's parameters put back whole, but for what the snapshot does
    // not carry over: the extended edge's strictness, the key field, and the key
    // figure's current square and rook flag, which the position keeps as they are.
    void RestoreSavedParameters(const THeuristicParameterState& saved)
    {
        const THeuristicParameterState own = *this;
        *this = saved;
        m_bExtEdgeStrict = own.m_bExtEdgeStrict;
        m_sqKeyFieldParam = own.m_sqKeyFieldParam;
        m_sqKeyFigureCurrent = own.m_sqKeyFigureCurrent;
        m_bKeyFigureIsRook = own.m_bKeyFigureIsRook;
    }
    // What a search started from a later position keeps of the parameters the
    // heuristics were given: the edge strictness values and the band relaxation
    // but for its deferred moves; the rest as this value has it.
    void KeepEdgeAndBandSettingsOf(const THeuristicParameterState& given)
    {
        m_bEdgeStrict = given.m_bEdgeStrict;
        m_bEdgeAlmostStrict = given.m_bEdgeAlmostStrict;
        m_bExtEdgeStrict = given.m_bExtEdgeStrict;
        m_bSurroundedStrict = given.m_bSurroundedStrict;
        m_ucExtEdgeC = given.m_ucExtEdgeC;
        m_bExtEdgeOnly = given.m_bExtEdgeOnly;
        m_bExtEdgeA = given.m_bExtEdgeA;
        m_bExtEdgeSkipDeferCheck = given.m_bExtEdgeSkipDeferCheck;
        m_bDynamicRelaxation = given.m_bDynamicRelaxation;
    }

    // Single settings and facts, each set as its name says.
    void SetEdgeStrict(BYTE value) { m_bEdgeStrict = value; }
    void SetEdgeAlmostStrict(BYTE value) { m_bEdgeAlmostStrict = value; }
    void SetExtendedEdgeStrict(BYTE value) { m_bExtEdgeStrict = value; }
    void SetSurroundedStrict(BYTE value) { m_bSurroundedStrict = value; }
    void SetBandCaptureCount(BYTE value) { m_ucExtEdgeC = value; }
    void SetBandExtendedEdgeOnly(BYTE value) { m_bExtEdgeOnly = value; }
    void SetBandAdvancedPawnTrigger(BYTE value) { m_bExtEdgeA = value; }
    void SetBandSkipDeferCheck(BYTE value) { m_bExtEdgeSkipDeferCheck = value; }
    void SetDynamicRelaxation(BYTE value) { m_bDynamicRelaxation = value; }
    void SetKeyFieldSquare(BYTE value) { m_sqKeyFieldParam = value; }
    void SetKeyFigureSquare(BYTE value) { m_sqKeyFigure = value; }
    void SetKeyFigurePinnedSquare(BYTE value) { m_sqKeyFigurePinnedSquare = value; }
    void SetKeyFigureCurrentSquare(BYTE value) { m_sqKeyFigureCurrent = value; }
    void SetKeyFigureIsRook(BYTE value) { m_bKeyFigureIsRook = value; }
    void SetBandDeferMoves(WORD value) { m_usExtEdgeD = value; }
    void SetBandDeferCompanion(WORD value) { m_usExtEdgeM = value; }
    void SetEdgeCornerIncluded(BYTE value) { m_bEdgeInclCorner = value; }
    void SetNearCornerLimit(signed char value) { m_cNearCornerLimit = value; }
    void SetLostFiguresMode(BYTE value) { m_ucDontLoseAnyFiguresMode = value; }
    void SetLostFiguresAllowance(BYTE value) { m_byDontLoseAllowance = value; }
    void SetMainDiagonalSquare(BYTE value) { m_sqMainDiagonal = value; }
    void SetPromotedStrict(BYTE value) { m_bStrictPromoted = value; }
    void SetSaveQueenRookGeneral(BYTE value) { m_bSaveQueenRookGeneral = value; }

private:
    // The fields in the order the record has long kept them (the reads above
    // group them by concern).
    BYTE m_bEdgeStrict = 1;
    BYTE m_bEdgeAlmostStrict = 0;
    BYTE m_bExtEdgeStrict = 0;
    BYTE m_bSurroundedStrict = 0;
    BYTE m_ucExtEdgeC = 0;
    BYTE m_bExtEdgeOnly = 1;
    BYTE m_bExtEdgeA = 0;
    BYTE m_bExtEdgeSkipDeferCheck = 1;
    BYTE m_bDynamicRelaxation = 1;
    BYTE m_sqKeyFieldParam = 0xFF;
    BYTE m_sqKeyFigure = 0xFF;
    BYTE m_sqKeyFigurePinnedSquare = 0xFF;
    BYTE m_sqKeyFigureCurrent = 0xFF;
    BYTE m_bKeyFigureIsRook = 0;
    WORD m_usExtEdgeD = 0;
    WORD m_usExtEdgeM = 0;
    BYTE m_bEdgeInclCorner = 0;
    signed char m_cNearCornerLimit = 0;
    BYTE m_ucDontLoseAnyFiguresMode = 0;
    BYTE m_byDontLoseAllowance = 0;
    BYTE m_sqMainDiagonal = 0xFF;
    BYTE m_bStrictPromoted = 0;
    BYTE m_bSaveQueenRookGeneral = 1;
};
static_assert(std::is_trivially_copyable_v<THeuristicParameterState>, "the parameters are copied whole, as bytes");
