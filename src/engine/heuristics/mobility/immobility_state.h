// What the immobility search leaves in a search context: the immobile black
// figures and counts it found at the root, the figures it met mobile, and the
// watch list the root analysis builds beside the blocking list. A plain value,
// copied whole with its context. Its fields are private: they are read through
// the const members and written only through the named operations below, so
// the compiler refuses any other write.
#pragma once

#include <type_traits>

#include "board/chessboard.h"
#include "board/square_lists.h"

class TImmobilityState {
public:
    // Reads, one for each field below (the counts and squares as whole arrays).
    const BYTE (&StillBlockedCounts() const)[4] { return m_aStillBlockedCounts; }
    signed char MobileBlackFigureSquare() const { return m_chMobileBlackFigureSquare; }
    BYTE ImmobilitySearchAtRoot() const { return m_bImmobilitySearchAtRoot; }
    BYTE ImmobileFigureCount() const { return m_nImmobileFigures; }
    BYTE ImmobileBlackPieces() const { return m_nImmobileBlackPieces; }
    const BYTE (&ImmobileFigureSquares() const)[16] { return m_aImmobileFigureSquares; }
    BYTE FiguresNotImmobileCount() const { return m_nFiguresNotImmobile; }
    BYTE ImmobileWhiteFigureCount() const { return m_nImmobileWhiteFigures; }
    BYTE SecondPassFlag() const { return m_bSecondPass; }
    const TSquareList24& WatchedBlackFigures() const { return m_aWatchedBlackFigures; }
    BYTE WatchedFiguresPawnFlag() const { return m_bWatchedFiguresPawnFlag; }

    // The operations that write the state, each named for what it does.
    // The immobility search: it ran at the root; it met the figure on `square`
    // as immobile as its `index`-th (kept up to sixteen).
    void MarkImmobilitySearchAtRoot() { m_bImmobilitySearchAtRoot = 1; }
    void RecordImmobileFigure(int index, BYTE square) { m_aImmobileFigureSquares[index] = square; }
    // The root summary of the search: the figures met immobile, the
    // still-blocked queens, rooks, bishops and knights, the figures not met
    // so, and White's bishops, rooks, queens and knights that cannot move usefully.
    void RecordImmobilityRootSummary(BYTE immobile, BYTE queens, BYTE rooks, BYTE bishops, BYTE knights, BYTE notImmobile,
                                     BYTE immobileWhite)
    {
        m_nImmobileFigures = immobile;
        m_nImmobileBlackPieces = immobile;
        SetStillBlockedCounts(queens, rooks, bishops, knights);
        m_nFiguresNotImmobile = notImmobile;
        m_nImmobileWhiteFigures = immobileWhite;
    }
    // The count of immobile black pieces the root's search found, kept across
    // a reset of the search fields with the heuristics' settings.
    void KeepImmobileBlackPiecesOf(const TImmobilityState& saved) { m_nImmobileBlackPieces = saved.m_nImmobileBlackPieces; }
    // The search's looser second pass ran and listed figures.
    void MarkSecondPassListed() { m_bSecondPass = 1; }
    // The figures met immobile (their squares as recorded), and the
    // still-blocked queens, rooks, bishops and knights, each alone.
    void SetImmobileFigureCount(BYTE immobile) { m_nImmobileFigures = immobile; }
    // The number of immobile black pieces the root's search found, alone.
    void RecordImmobileBlackPieces(BYTE immobile) { m_nImmobileBlackPieces = immobile; }
    void SetStillBlockedCounts(BYTE queens, BYTE rooks, BYTE bishops, BYTE knights)
    {
        m_aStillBlockedCounts[0] = queens;
        m_aStillBlockedCounts[1] = rooks;
        m_aStillBlockedCounts[2] = bishops;
        m_aStillBlockedCounts[3] = knights;
    }
    // No figure is listed immobile any more.
    void ForgetImmobileFigures() { m_nImmobileFigures = 0; }
    // The black figure on `square` was last found mobile.
    void NoteMobileBlackFigure(signed char square) { m_chMobileBlackFigureSquare = square; }
    // The watch list: emptied (and its pawn flag cleared), a figure added, a black pawn can still move.
    void ClearWatchedBlackFigures()
    {
        m_aWatchedBlackFigures.Clear();
        m_bWatchedFiguresPawnFlag = 0;
    }
    void WatchBlackFigure(BYTE square) { m_aWatchedBlackFigures.AddUnique(square); }
    void MarkWatchedFiguresPawnMobile() { m_bWatchedFiguresPawnFlag = 1; }

private:
    // Still-blocked figures the immobility search counted at the root, by kind:
    // queens, rooks, bishops, knights.
    BYTE m_aStillBlockedCounts[4] = {};
    // The black figure last found mobile by the mobility counts (-1 before any).
    signed char m_chMobileBlackFigureSquare = -1;
    // Whether the search ran at the root, the figures it met as immobile (count
    // may pass 16, squares kept up to 16) and the black figures it did not meet so.
    BYTE m_bImmobilitySearchAtRoot = 0;
    BYTE m_nImmobileFigures = 0;
    BYTE m_aImmobileFigureSquares[16] = {};
    BYTE m_nFiguresNotImmobile = 0;
    // The number of immobile black pieces the root's search found, for
    // make-move's relaxation of the king-edge heuristics: 0xFF until a search
    // at the root counts them (a solve under chosen heuristics runs none).
    BYTE m_nImmobileBlackPieces = 0xFF;
    // White's bishops, rooks, queens and knights that cannot move usefully, counted at the root.
    BYTE m_nImmobileWhiteFigures = 0;
    // Set once the second pass of the search has listed figures.
    BYTE m_bSecondPass = 0;
    // The watch list the root analysis builds beside the blocking list: black
    // figures whose moves the verdict looks at (the exemption list of the king
    // route tests); the flag says a black pawn can still move.
    TSquareList24 m_aWatchedBlackFigures;
    BYTE m_bWatchedFiguresPawnFlag = 0;
};
static_assert(std::is_trivially_copyable_v<TImmobilityState>, "a context clone copies the immobility state as bytes");

// The square is one of the listed immobile black figures (at most sixteen are kept).
inline bool IsListedImmobile(const TImmobilityState& immobility, int square)
{
    const int n = immobility.ImmobileFigureCount() < 16 ? immobility.ImmobileFigureCount() : 16;
    for (int i = 0; i < n; ++i)
        if (immobility.ImmobileFigureSquares()[i] == square)
            return true;
    return false;
}
