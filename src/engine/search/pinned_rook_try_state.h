// The record of the diagonally-pinned-rook try in a search context: the
// queen-against-rook pattern (queen squares, rook squares, a state byte and a
// reference board, read as one record), the try's key move and flags, and the
// square of the white queen pinning the black rook. A plain value, copied
// whole with its context. Its fields are private: they are read through the
// const members and written only through the named operations below, so the
// compiler refuses any other write.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>

#include "board/chessboard.h"

class TPinnedRookTryState {
public:
    // Reads, one for each field below (the squares and the board as whole arrays).
    const BYTE (&PinnedRookQueenSquares() const)[4] { return m_aPinnedRookQueenSquares; }
    const BYTE (&PinnedRookRookSquares() const)[3] { return m_aPinnedRookRookSquares; }
    BYTE PinnedRookPatternEntry() const { return m_byPinnedRookState; }
    const BYTE (&PinnedRookReferenceBoard() const)[64] { return m_aPinnedRookReferenceBoard; }
    BYTE PinnedRookQuickerMate() const { return m_byPinnedRookQuickerMate; }
    BYTE PinnedRookTryFlag() const { return m_bPinnedRookTryFlag; }
    const TMove& PinnedRookKey() const { return m_movePinnedRookKey; }
    BYTE PinnedRookTryRunning() const { return m_bPinnedRookTryRunning; }
    BYTE PinningQueen() const { return m_sqPinningQueen; }
    WORD PinningQueenPlies() const { return m_shPinningQueenPlies; }

    // The queen-against-rook pattern of the zugzwang triangles as
    // MatchesQueenVsRookPattern reads it: the queen squares, the rook squares
    // four bytes on and the reference board eight bytes on.
    const BYTE* QueenVsRookPattern() const
    {
        static_assert(offsetof(TPinnedRookTryState, m_aPinnedRookRookSquares) ==
                                  offsetof(TPinnedRookTryState, m_aPinnedRookQueenSquares) + 4 &&
                          offsetof(TPinnedRookTryState, m_aPinnedRookReferenceBoard) ==
                                  offsetof(TPinnedRookTryState, m_aPinnedRookQueenSquares) + 8,
                      "the queen-against-rook pattern is read as one record");
        return m_aPinnedRookQueenSquares;
    }

    // The operations that write the record, each named for what it does.
    // A try's search begins: the pattern (four queen squares, three rook
    // squares) of entry `state` - 1 and the board it refers to are recorded,
    // and the try runs with its flag set.
    void BeginPinnedRookTry(const BYTE (&pattern)[7], BYTE state, const BYTE (&board)[64])
    {
        std::copy(pattern, pattern + 4, m_aPinnedRookQueenSquares);
        std::copy(pattern + 4, pattern + 7, m_aPinnedRookRookSquares);
        m_byPinnedRookState = state;
        SetPinnedRookReferenceBoard(board);
        MarkPinnedRookTryRunning();
        m_bPinnedRookTryFlag = 1;
    }
    // Parts of the pattern each alone: the queen squares of the zugzwang
    // triangles, the rook squares, the board the pattern refers to.
    void SetPinnedRookQueenSquares(const BYTE (&squares)[4]) { std::copy(std::begin(squares), std::end(squares), m_aPinnedRookQueenSquares); }
    void SetPinnedRookRookSquares(const BYTE (&squares)[3]) { std::copy(std::begin(squares), std::end(squares), m_aPinnedRookRookSquares); }
    void SetPinnedRookReferenceBoard(const BYTE (&board)[64]) { std::copy(std::begin(board), std::end(board), m_aPinnedRookReferenceBoard); }
    // A try's root-filter search runs (tries do not nest); it has ended; a
    // try that did not mate drops its flag.
    void MarkPinnedRookTryRunning() { m_bPinnedRookTryRunning = 1; }
    void EndPinnedRookTrySearch() { m_bPinnedRookTryRunning = 0; }
    void DropPinnedRookTryFlag() { m_bPinnedRookTryFlag = 0; }
    // The computed quicker-mate search is off for this context.
    void DisablePinnedRookQuickerMate() { m_byPinnedRookQuickerMate = 1; }
    // The white queen on `square` pins the black rook.
    void NotePinningQueen(BYTE square) { m_sqPinningQueen = square; }
    // The same, noted by the try at a position with `plies` left.
    void NotePinningQueen(BYTE square, WORD plies)
    {
        m_sqPinningQueen = square;
        m_shPinningQueenPlies = plies;
    }
    // The try's key move: the mating move found under the zugzwang triangles, or none yet.
    void RecordPinnedRookKey(const TMove& move) { m_movePinnedRookKey = move; }
    void ClearPinnedRookKeySquares() { m_movePinnedRookKey.from = m_movePinnedRookKey.to = 0; }
    // What a search reset keeps of the record as `saved` holds it: the last
    // queen square, the pattern's entry and the try flag; the rest as this
    // record has it.
    void KeepAcrossResetOf(const TPinnedRookTryState& saved)
    {
        m_aPinnedRookQueenSquares[3] = saved.m_aPinnedRookQueenSquares[3];
        m_byPinnedRookState = saved.m_byPinnedRookState;
        m_bPinnedRookTryFlag = saved.m_bPinnedRookTryFlag;
    }

private:
    BYTE m_aPinnedRookQueenSquares[4] = {0, 0, 0, 0xFF};
    BYTE m_aPinnedRookRookSquares[3] = {};
    BYTE m_byPinnedRookState = 0;
    BYTE m_aPinnedRookReferenceBoard[64] = {};
    BYTE m_byPinnedRookQuickerMate = 0;
    BYTE m_bPinnedRookTryFlag = 0;
    TMove m_movePinnedRookKey{};
    // A try's root-filter search runs in this context (tries do not nest).
    BYTE m_bPinnedRookTryRunning = 0;
    // The square of the white queen that pins the black rook (the black node writes it).
    BYTE m_sqPinningQueen = 0xFF;
    // The plies left where the try noted that queen (0 while none was noted).
    WORD m_shPinningQueenPlies = 0;
};
static_assert(std::is_standard_layout_v<TPinnedRookTryState>, "the queen-against-rook pattern is read by its offsets");
static_assert(std::is_trivially_copyable_v<TPinnedRookTryState>, "a context clone copies the pinned-rook record as bytes");
