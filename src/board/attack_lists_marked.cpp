/*
 * Lists or finds one side's attackers of a square as marked bytes, and picks the cheapest usable
 * man from such a list. The members differ in colour and scan options and run the shared walk
 * through two templates, one filling a buffer, the other stopping at the first entry. The picker
 * works on a list made beforehand, skips x-ray entries and asks the line-up test about pinned
 * ones.
 */
#include "board/attack_lists_marked.h"

#include "board/attack_scan.h"
#include "board/square_geometry.h"

namespace {

using attackscan::TScanOptions;

// Entries are built with the scan's marks and described to callers by the header's, so the two
// pairs must stay equal.
static_assert(attackscan::kPinnedMark == kAttackEntryPinned && attackscan::kXRayMark == kAttackEntryXRay);

template <bool White, TScanOptions O>
BYTE ListMarked(const TChessboard& pos, int file, int rank, BYTE* out)
{
    // An off-board square gives an empty list before it can index the board or the ray tables; out
    // stays untouched.
    if (!OnBoard(file, rank))
        return 0;
    attackscan::TListSink<kMaxMarkedAttackEntries> sink{out};
    attackscan::ScanAttackers<White, O>(pos, file, rank, sink);
    return static_cast<BYTE>(sink.n);
}

template <bool White, TScanOptions O>
BYTE FindMarked(const TChessboard& pos, int file, int rank, BYTE* out)
{
    if (!OnBoard(file, rank))
        return 0;
    attackscan::TFirstSink sink{out};
    return attackscan::ScanAttackers<White, O>(pos, file, rank, sink) ? 1 : 0;
}

//                                            king   mark   x-rays
constexpr TScanOptions kUnpinnedExceptKingXRays{false, false, true};
constexpr TScanOptions kMarkedExceptKingXRays{false, true, true};
constexpr TScanOptions kMarkedWithKing{true, true, false};
constexpr TScanOptions kMarkedExceptKing{false, true, false};
constexpr TScanOptions kUnpinnedWithKing{true, false, false};

} // namespace

BYTE TChessboard::ListUnpinnedBlackAttackersExceptKingWithXRays(int file, int rank, BYTE* out) const
{
    return ListMarked<false, kUnpinnedExceptKingXRays>(*this, file, rank, out);
}

BYTE TChessboard::ListBlackAttackersExceptKingMarkPinnedWithXRays(int file, int rank, BYTE* out) const
{
    return ListMarked<false, kMarkedExceptKingXRays>(*this, file, rank, out);
}

BYTE TChessboard::ListBlackAttackersOfSquareWithPins(int file, int rank, BYTE* out) const
{
    return ListMarked<false, kMarkedWithKing>(*this, file, rank, out);
}

BYTE TChessboard::ListBlackAttackersExceptKingMarkPinned(int file, int rank, BYTE* out) const
{
    return ListMarked<false, kMarkedExceptKing>(*this, file, rank, out);
}

BYTE TChessboard::FindBlackAttackerMarkPinned(int file, int rank, BYTE* out) const
{
    return FindMarked<false, kMarkedWithKing>(*this, file, rank, out);
}

BYTE TChessboard::ListUnpinnedWhiteAttackersExceptKingWithXRays(int file, int rank, BYTE* out) const
{
    return ListMarked<true, kUnpinnedExceptKingXRays>(*this, file, rank, out);
}

BYTE TChessboard::ListWhiteAttackersExceptKingMarkPinnedWithXRays(int file, int rank, BYTE* out) const
{
    return ListMarked<true, kMarkedExceptKingXRays>(*this, file, rank, out);
}

BYTE TChessboard::FindUnpinnedWhiteAttacker(int file, int rank, BYTE* out) const
{
    return FindMarked<true, kUnpinnedWithKing>(*this, file, rank, out);
}

// Also writes the entry it found, so out must point to a byte even when just the answer is wanted.
BYTE TChessboard::HasWhiteAttackerExceptKingMarkPinned(int file, int rank, BYTE* out) const
{
    return FindMarked<true, kMarkedExceptKing>(*this, file, rank, out);
}

BYTE PickCheapestUsableAttacker(const TChessboard& board, int count, const BYTE* attackers, int target)
{
    BYTE best = NO_SQUARE;
    int bestValue = 0;
    for (int i = 0; i < count; ++i) {
        const BYTE entry = attackers[i];
        // X-ray entries go first, so from here on a value of 64 or more means pinned: 109 is the
        // pinned man on 45.
        if (entry >= 128)
            continue;
        const int square = entry & 63;
        if (entry >= 64 && !IsManLinedUpWithKingAndSquare(board, square, target))
            continue;
        const int value = PieceValue(board.m_aBoard[square]);
        // The NO_SQUARE test admits the first usable man, since bestValue starts at 0. The strict
        // comparison keeps the earlier of two equal men, so list order settles ties.
        if (best == NO_SQUARE || value < bestValue) {
            best = entry;
            bestValue = value;
        }
    }
    return best;
}

bool IsManLinedUpWithKingAndSquare(const TChessboard& board, int square, int target)
{
    if (square < 0 || square >= 64 || target < 0 || target >= 64 || square == target || !AreAligned(square, target))
        return false;
    const BYTE man = board.m_aBoard[square];
    const int king = IsWhitePiece(man) ? board.WhiteKingSquare() : board.BlackKingSquare();
    // A negative king square means the side has no king, and then its men never count as lined up.
    if (king < 0 || king == square || !AreAligned(square, king) || !IsPathClear(board.m_aBoard, square, king))
        return false;
    return IsPathClear(board.m_aBoard, square, target);
}
