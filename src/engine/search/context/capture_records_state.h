// The captures made along the line searched on a context, indexed by the
// capture counts of the play byte: for each side's n-th capture the square
// and the man taken. A plain value, copied whole with its context. Its fields
// are private: they are read through the const members and written only
// through the named operations below.
#pragma once

#include <type_traits>

#include "board/chessboard.h"
#include "platform/invariant_check.h"

class TCaptureRecordsState {
public:
    static constexpr int kRecords = 4;

    BYTE WhiteCaptureSquare(int index) const { return m_aWhiteCaptureSquares[Checked(index)]; }
    BYTE BlackManCapturedByWhite(int index) const { return m_aBlackMenCapturedByWhite[Checked(index)]; }
    BYTE BlackCaptureSquare(int index) const { return m_aBlackCaptureSquares[Checked(index)]; }
    BYTE WhiteManCapturedByBlack(int index) const { return m_aWhiteMenCapturedByBlack[Checked(index)]; }
    // The squares of the recorded captures, first to last (kRecords of them).
    const BYTE* WhiteCaptureSquares() const { return m_aWhiteCaptureSquares; }
    const BYTE* BlackCaptureSquares() const { return m_aBlackCaptureSquares; }

    // White's capture number `index` of the line took `captured` on `square`.
    void RecordWhiteCapture(int index, BYTE captured, BYTE square)
    {
        m_aBlackMenCapturedByWhite[Checked(index)] = captured;
        m_aWhiteCaptureSquares[index] = square;
    }
    // Black's capture number `index` of the line took `captured` on `square`.
    void RecordBlackCapture(int index, BYTE captured, BYTE square)
    {
        m_aWhiteMenCapturedByBlack[Checked(index)] = captured;
        m_aBlackCaptureSquares[index] = square;
    }

private:
    static int Checked(int index)
    {
        TQ_CHECK(index >= 0 && index < kRecords);
        return index;
    }

    BYTE m_aBlackCaptureSquares[kRecords] = {};
    BYTE m_aWhiteCaptureSquares[kRecords] = {};
    BYTE m_aWhiteMenCapturedByBlack[kRecords] = {};
    BYTE m_aBlackMenCapturedByWhite[kRecords] = {};
};
static_assert(std::is_trivially_copyable_v<TCaptureRecordsState>, "a context clone copies the capture records as bytes");
