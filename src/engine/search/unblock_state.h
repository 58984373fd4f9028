// The state of the don't-let-figure-unblock heuristic in a search context:
// the blocking-figure list, the working values of its dynamic application and
// relaxation, and the trial searches over it. A plain value, copied whole with
// its context. Its fields are private: they are read through the const
// members and written only through the named operations below, so the compiler
// refuses any other write.
#pragma once

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

#include "board/chessboard.h"

class TUnblockState {
public:
    // Reads, one for each field below (the square lists as whole arrays).
    BYTE EffParameter() const { return m_nEffParam; }
    BYTE BlockingFigureCount() const { return m_nBlockingFigures; }
    BYTE SavedBlockingFigureCount() const { return m_nBlockingFiguresSaved; }
    const BYTE (&BlockingFigureSquares() const)[8] { return m_aBlockingFigureSquares; }
    const BYTE (&BlockingFigureRootSquares() const)[8] { return m_aBlockingFigureRootSquares; }
    BYTE SelectedUnblockFigure() const { return m_byUnblockFigureIndex; }
    BYTE UnblockAppliedDynamically() const { return m_bApplyUnblockDynamically; }
    BYTE UnblockDynamicActive() const { return m_bUnblockDynamicActive; }
    BYTE TryUnblockFirst() const { return m_bTryUnblockFirst; }
    BYTE UnblockPartialDrop() const { return m_bUnblockPartialDrop; }
    BYTE UnblockPawnsAllowed() const { return m_bUnblockPawnsAllowed; }
    BYTE UnblockListAtRoot() const { return m_bUnblockListAtRoot; }
    WORD UnblockListPlies() const { return m_usUnblockListPlies; }
    BYTE UnblockRelaxedAway() const { return m_bUnblockRelaxedAway; }
    BYTE LastTrialDepth() const { return m_ucLastTrialDepth; }
    BYTE UnblockMinorCount() const { return m_ucUnblockMinorCount; }
    BYTE UnblockOmittedHeavyCount() const { return m_ucUnblockOmittedHeavyCount; }
    BYTE UnblockRestorePending() const { return m_bUnblockRestorePending; }
    const BYTE (&UnblockDropSquares() const)[8] { return m_aUnblockDropSquares; }
    BYTE UnblockDropCount() const { return m_ucUnblockDropCount; }

    // The operations that write the state, each named for what it does.
    // SH_DONTLETFIGUREUNBLOCK applied dynamically.
    void SetUnblockAppliedDynamically(BYTE dynamic) { m_bApplyUnblockDynamically = dynamic; }
    // Empties the blocking-figure list (count 0, every square NO_SQUARE).
    void ClearBlockingFigureList()
    {
        m_nBlockingFigures = 0;
        std::fill(std::begin(m_aBlockingFigureSquares), std::end(m_aBlockingFigureSquares), NO_SQUARE);
        std::fill(std::begin(m_aBlockingFigureRootSquares), std::end(m_aBlockingFigureRootSquares), NO_SQUARE);
    }
    // Puts a figure standing where it stood at the root into entry `index` (the count stays).
    void ListBlockingFigureAtRootSquare(int index, BYTE square)
    {
        m_aBlockingFigureSquares[index] = square;
        m_aBlockingFigureRootSquares[index] = square;
    }
    void SetBlockingFigureCount(BYTE count) { m_nBlockingFigures = count; }
    // A listed figure is a black pawn.
    void SetUnblockPawnsAllowed(BYTE allowed) { m_bUnblockPawnsAllowed = allowed; }
    // The list was made at the root.
    void MarkUnblockListAtRoot() { m_bUnblockListAtRoot = 1; }
    // One entry of the list: both squares, the current square, the root square;
    // an entry emptied (both NO_SQUARE).
    void ListBlockingFigure(int index, BYTE square, BYTE rootSquare)
    {
        m_aBlockingFigureSquares[index] = square;
        m_aBlockingFigureRootSquares[index] = rootSquare;
    }
    void SetBlockingFigureSquare(int index, BYTE square) { m_aBlockingFigureSquares[index] = square; }
    void SetBlockingFigureRootSquare(int index, BYTE square) { m_aBlockingFigureRootSquares[index] = square; }
    void UnlistBlockingFigureEntry(int index)
    {
        m_aBlockingFigureSquares[index] = NO_SQUARE;
        m_aBlockingFigureRootSquares[index] = NO_SQUARE;
    }
    // The entries after `index` (of `n`) move one place down in both square lists.
    void ShiftBlockingFiguresDown(int index, int n)
    {
        for (int j = index; j + 1 < n; ++j)
            m_aBlockingFigureSquares[j] = m_aBlockingFigureSquares[j + 1];
        // The root squares move down too, so that each entry keeps its own figure's root square.
        for (int j = index; j + 1 < n; ++j)
            m_aBlockingFigureRootSquares[j] = m_aBlockingFigureRootSquares[j + 1];
    }
    // The current squares: the first `count` copied in, all eight put back, all zero.
    void CopyBlockingFigureSquares(const BYTE* squares, int count)
    {
        std::copy(squares, squares + count, m_aBlockingFigureSquares);
    }
    void RestoreBlockingFigureSquares(const BYTE (&squares)[8])
    {
        std::copy(std::begin(squares), std::end(squares), m_aBlockingFigureSquares);
    }
    void ZeroBlockingFigureSquares()
    {
        std::fill(std::begin(m_aBlockingFigureSquares), std::end(m_aBlockingFigureSquares), BYTE{0});
    }
    // The count: one more listed, the last one dropped, saved for a relaxation.
    void CountOneMoreBlockingFigure() { ++m_nBlockingFigures; }
    void DropLastBlockingFigure() { --m_nBlockingFigures; }
    void SaveBlockingFigureCount() { m_nBlockingFiguresSaved = m_nBlockingFigures; }
    // A square appended after the listed ones (the count rises).
    void AppendBlockingFigureSquare(BYTE square)
    {
        m_aBlockingFigureSquares[m_nBlockingFigures] = square;
        ++m_nBlockingFigures;
    }
    // The first of the first `count` current squares that is `square` trades
    // places with the last of them, so that dropping the last entry drops it;
    // false (nothing changes) when none of them is `square`.
    bool SwapBlockingFigureSquareToLast(BYTE square, int count)
    {
        BYTE* const found = std::find(m_aBlockingFigureSquares, m_aBlockingFigureSquares + count, square);
        if (found == m_aBlockingFigureSquares + count)
            return false;
        std::swap(*found, m_aBlockingFigureSquares[count - 1]);
        return true;
    }
    // The current squares handed to `fill`, which writes its findings into them
    // in place (a search that lists the figures it finds); answers what `fill`
    // answers.
    template <class TFill>
    auto FillBlockingFigureSquares(TFill&& fill)
    {
        return fill(m_aBlockingFigureSquares);
    }
    // A listed black bishop or knight counted.
    void CountListedMinorFigure() { ++m_ucUnblockMinorCount; }
    // The whole list put back as a snapshot held it.
    void RestoreBlockingFigureList(BYTE count, BYTE savedCount, const BYTE (&squares)[8], const BYTE (&rootSquares)[8],
                                   BYTE atRoot, BYTE pawnsAllowed, WORD plies)
    {
        m_nBlockingFigures = count;
        m_nBlockingFiguresSaved = savedCount;
        std::copy(std::begin(squares), std::end(squares), m_aBlockingFigureSquares);
        std::copy(std::begin(rootSquares), std::end(rootSquares), m_aBlockingFigureRootSquares);
        m_bUnblockListAtRoot = atRoot;
        m_bUnblockPawnsAllowed = pawnsAllowed;
        m_usUnblockListPlies = plies;
    }

    // Single settings and facts of the record, each set as its name says.
    void SelectUnblockFigure(BYTE value) { m_byUnblockFigureIndex = value; }
    void SetUnblockDynamicActive(BYTE value) { m_bUnblockDynamicActive = value; }
    void SetUnblockRelaxedAway(BYTE value) { m_bUnblockRelaxedAway = value; }
    void SetUnblockRestorePending(BYTE value) { m_bUnblockRestorePending = value; }
    void SetUnblockEffParameter(BYTE value) { m_nEffParam = value; }
    void SetUnblockDropCount(BYTE value) { m_ucUnblockDropCount = value; }
    void SetUnblockMinorCount(BYTE value) { m_ucUnblockMinorCount = value; }
    void SetSavedBlockingFigureCount(BYTE value) { m_nBlockingFiguresSaved = value; }
    void SetUnblockListAtRoot(BYTE value) { m_bUnblockListAtRoot = value; }
    void SetUnblockListPlies(WORD value) { m_usUnblockListPlies = value; }
    void SetLastTrialDepth(BYTE value) { m_ucLastTrialDepth = value; }
    void SetUnblockOmittedHeavyCount(BYTE value) { m_ucUnblockOmittedHeavyCount = value; }
    void SetUnblockPartialDrop(BYTE value) { m_bUnblockPartialDrop = value; }
    // A square of the enclosed black figures the list sheds first.
    void SetUnblockDropSquare(int index, BYTE square) { m_aUnblockDropSquares[index] = square; }
    // An enclosed black rook the unblock list may shed first: listed once, while
    // the list has room.
    void AddUnblockDropSquare(BYTE square)
    {
        const int room = static_cast<int>(sizeof m_aUnblockDropSquares);
        const int count = m_ucUnblockDropCount < room ? m_ucUnblockDropCount : room;
        for (int i = 0; i < count; ++i)
            if (m_aUnblockDropSquares[i] == square)
                return;
        if (count < room)
            m_aUnblockDropSquares[m_ucUnblockDropCount++] = square;
    }

private:
    // The "EFF" parameter of SH_DONTLETFIGUREUNBLOCK.
    BYTE m_nEffParam = 1;
    // Figures that must not unblock: count, the count a relaxation saved,
    // current and root squares.
    BYTE m_nBlockingFigures = 0;
    BYTE m_nBlockingFiguresSaved = 0;
    BYTE m_aBlockingFigureSquares[8] = {};
    BYTE m_aBlockingFigureRootSquares[8] = {};
    // The entry the verdict's blocking-figure section examines; the excusing
    // short mates read it.
    BYTE m_byUnblockFigureIndex = 0;
    // The dynamic application of the list, whether the black node first
    // searches with the heuristic added, a partial drop, whether a listed figure
    // is a black pawn or promoted man, whether the list was made at the root
    // and the plies left when it was applied, and whether the relaxation took
    // the heuristic away.
    BYTE m_bApplyUnblockDynamically = 1;
    BYTE m_bUnblockDynamicActive = 0;
    BYTE m_bTryUnblockFirst = 0;
    BYTE m_bUnblockPartialDrop = 0;
    BYTE m_bUnblockPawnsAllowed = 0;
    BYTE m_bUnblockListAtRoot = 0;
    WORD m_usUnblockListPlies = 0;
    BYTE m_bUnblockRelaxedAway = 0;
    // Trial searches over the list: plies of the last trial search that ran,
    // listed black bishops and knights, and the listed black rooks and queens
    // a single-figure trial left out.
    BYTE m_ucLastTrialDepth = 0;
    BYTE m_ucUnblockMinorCount = 0;
    BYTE m_ucUnblockOmittedHeavyCount = 0;
    // One pass runs without the unblock list, which then comes back first.
    BYTE m_bUnblockRestorePending = 0;
    // Enclosed black figures that the unblock list sheds first, and their count.
    BYTE m_aUnblockDropSquares[8] = {};
    BYTE m_ucUnblockDropCount = 0;
};
static_assert(std::is_trivially_copyable_v<TUnblockState>, "a context clone copies the unblock state as bytes");

// The entries the blocking-figure list holds: its count, kept to the list's eight places.
inline int ListedBlockingFigureCount(const TUnblockState& unblock) { return std::min<int>(unblock.BlockingFigureCount(), 8); }
