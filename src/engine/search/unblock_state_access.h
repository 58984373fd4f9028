// The operations through which the unblock state of a search context is written:
// each says what it does, and the record's fields change nowhere else.
#pragma once

#include <algorithm>
#include <iterator>

#include "engine/search/unblock_state.h"

// SH_DONTLETFIGUREUNBLOCK applied dynamically.
inline void SetUnblockAppliedDynamically(TUnblockState& unblock, BYTE dynamic) { unblock.m_bApplyUnblockDynamically = dynamic; }
// Empties the blocking-figure list (count 0, every square NO_SQUARE).
inline void ClearBlockingFigureList(TUnblockState& unblock)
{
    unblock.m_nBlockingFigures = 0;
    std::fill(std::begin(unblock.m_aBlockingFigureSquares), std::end(unblock.m_aBlockingFigureSquares), NO_SQUARE);
    std::fill(std::begin(unblock.m_aBlockingFigureRootSquares), std::end(unblock.m_aBlockingFigureRootSquares), NO_SQUARE);
}
// Puts a figure standing where it stood at the root into entry `index` (the count stays).
inline void ListBlockingFigureAtRootSquare(TUnblockState& unblock, int index, BYTE square)
{
    unblock.m_aBlockingFigureSquares[index] = square;
    unblock.m_aBlockingFigureRootSquares[index] = square;
}
inline void SetBlockingFigureCount(TUnblockState& unblock, BYTE count) { unblock.m_nBlockingFigures = count; }
// A listed figure is a black pawn.
inline void SetUnblockPawnsAllowed(TUnblockState& unblock, BYTE allowed) { unblock.m_bUnblockPawnsAllowed = allowed; }
// The list was made at the root.
inline void MarkUnblockListAtRoot(TUnblockState& unblock) { unblock.m_bUnblockListAtRoot = 1; }
// One entry of the list: both squares, the current square, the root square;
// an entry emptied (both NO_SQUARE).
inline void ListBlockingFigure(TUnblockState& unblock, int index, BYTE square, BYTE rootSquare)
{
    unblock.m_aBlockingFigureSquares[index] = square;
    unblock.m_aBlockingFigureRootSquares[index] = rootSquare;
}
inline void SetBlockingFigureSquare(TUnblockState& unblock, int index, BYTE square) { unblock.m_aBlockingFigureSquares[index] = square; }
inline void SetBlockingFigureRootSquare(TUnblockState& unblock, int index, BYTE square) { unblock.m_aBlockingFigureRootSquares[index] = square; }
inline void UnlistBlockingFigureEntry(TUnblockState& unblock, int index)
{
    unblock.m_aBlockingFigureSquares[index] = NO_SQUARE;
    unblock.m_aBlockingFigureRootSquares[index] = NO_SQUARE;
}
// The entries after `index` (of `n`) move one place down in both square lists.
inline void ShiftBlockingFiguresDown(TUnblockState& unblock, int index, int n)
{
    for (int j = index; j + 1 < n; ++j)
        unblock.m_aBlockingFigureSquares[j] = unblock.m_aBlockingFigureSquares[j + 1];
    for (int j = index; j + 1 < n; ++j)
        unblock.m_aBlockingFigureRootSquares[j] = unblock.m_aBlockingFigureRootSquares[j + 1];
}
// The current squares: the first `count` copied in, all eight put back, all zero.
inline void CopyBlockingFigureSquares(TUnblockState& unblock, const BYTE* squares, int count)
{
    std::copy(squares, squares + count, unblock.m_aBlockingFigureSquares);
}
inline void RestoreBlockingFigureSquares(TUnblockState& unblock, const BYTE (&squares)[8])
{
    std::copy(std::begin(squares), std::end(squares), unblock.m_aBlockingFigureSquares);
}
inline void ZeroBlockingFigureSquares(TUnblockState& unblock)
{
    std::fill(std::begin(unblock.m_aBlockingFigureSquares), std::end(unblock.m_aBlockingFigureSquares), BYTE{0});
}
// The count: one more listed, the last one dropped, saved for a relaxation.
inline void CountOneMoreBlockingFigure(TUnblockState& unblock) { ++unblock.m_nBlockingFigures; }
inline void DropLastBlockingFigure(TUnblockState& unblock) { --unblock.m_nBlockingFigures; }
inline void SaveBlockingFigureCount(TUnblockState& unblock) { unblock.m_nBlockingFiguresSaved = unblock.m_nBlockingFigures; }
// A square appended after the listed ones (the count rises).
inline void AppendBlockingFigureSquare(TUnblockState& unblock, BYTE square)
{
    unblock.m_aBlockingFigureSquares[unblock.m_nBlockingFigures] = square;
    ++unblock.m_nBlockingFigures;
}
// A listed black bishop or knight counted.
inline void CountListedMinorFigure(TUnblockState& unblock) { ++unblock.m_ucUnblockMinorCount; }
// The whole list put back as a snapshot held it.
inline void RestoreBlockingFigureList(TUnblockState& unblock, BYTE count, BYTE savedCount, const BYTE (&squares)[8],
                                      const BYTE (&rootSquares)[8], BYTE atRoot, BYTE pawnsAllowed, WORD plies)
{
    unblock.m_nBlockingFigures = count;
    unblock.m_nBlockingFiguresSaved = savedCount;
    std::copy(std::begin(squares), std::end(squares), unblock.m_aBlockingFigureSquares);
    std::copy(std::begin(rootSquares), std::end(rootSquares), unblock.m_aBlockingFigureRootSquares);
    unblock.m_bUnblockListAtRoot = atRoot;
    unblock.m_bUnblockPawnsAllowed = pawnsAllowed;
    unblock.m_usUnblockListPlies = plies;
}

// Single settings and facts of the record, each set as its name says.
inline void SelectUnblockFigure(TUnblockState& r, BYTE value) { r.m_byUnblockFigureIndex = value; }
inline void SetUnblockDynamicActive(TUnblockState& r, BYTE value) { r.m_bUnblockDynamicActive = value; }
inline void SetUnblockRelaxedAway(TUnblockState& r, BYTE value) { r.m_bUnblockRelaxedAway = value; }
inline void SetUnblockRestorePending(TUnblockState& r, BYTE value) { r.m_bUnblockRestorePending = value; }
inline void SetUnblockEffParameter(TUnblockState& r, BYTE value) { r.m_nEffParam = value; }
inline void SetUnblockDropCount(TUnblockState& r, BYTE value) { r.m_ucUnblockDropCount = value; }
// An enclosed black rook the unblock list may shed first: listed once, while
// the list has room.
inline void AddUnblockDropSquare(TUnblockState& r, BYTE square)
{
    const int count = r.m_ucUnblockDropCount < sizeof r.m_aUnblockDropSquares ? r.m_ucUnblockDropCount
                                                                                : static_cast<int>(sizeof r.m_aUnblockDropSquares);
    for (int i = 0; i < count; ++i)
        if (r.m_aUnblockDropSquares[i] == square)
            return;
    if (count < static_cast<int>(sizeof r.m_aUnblockDropSquares))
        r.m_aUnblockDropSquares[r.m_ucUnblockDropCount++] = square;
}
inline void SetUnblockMinorCount(TUnblockState& r, BYTE value) { r.m_ucUnblockMinorCount = value; }
inline void SetSavedBlockingFigureCount(TUnblockState& r, BYTE value) { r.m_nBlockingFiguresSaved = value; }
inline void SetUnblockListAtRoot(TUnblockState& r, BYTE value) { r.m_bUnblockListAtRoot = value; }
inline void SetUnblockListPlies(TUnblockState& r, WORD value) { r.m_usUnblockListPlies = value; }
inline void SetLastTrialDepth(TUnblockState& r, BYTE value) { r.m_ucLastTrialDepth = value; }
inline void SetUnblockOmittedHeavyCount(TUnblockState& r, BYTE value) { r.m_ucUnblockOmittedHeavyCount = value; }
inline void SetUnblockPartialDrop(TUnblockState& r, BYTE value) { r.m_bUnblockPartialDrop = value; }
