#include "engine/search/quick_white_move.h"

#include <atomic>

#include "engine/search/make_move.h"

namespace {

inline int SquareColour(int sq) { return (SquareFile(sq) + SquareRank(sq)) & 1; }

// The square of the first white bishop: the piece list when valid, else a scan.
int FirstWhiteBishopSquare(const TChessboard& pos)
{
    if (pos.m_bPieceSquaresValid && pos.m_aWhiteBishopSquares[0] < 64)
        return pos.m_aWhiteBishopSquares[0];
    for (int sq = 0; sq < 64; ++sq)
        if (pos.m_aBoard[sq] == WHITE_BISHOP)
            return sq;
    return -1;
}

// White keeps mating material against a bare king only with two bishops on
// squares of different colours (when no rook, queen, pawn or knight is left).
bool HasBishopsOfBothColours(const TChessboard& pos)
{
    if (pos.m_nWhiteBishops < 2)
        return false;
    if (pos.m_bPieceSquaresValid && pos.m_aWhiteBishopSquares[0] < 64 && pos.m_aWhiteBishopSquares[1] < 64)
        return SquareColour(pos.m_aWhiteBishopSquares[0]) != SquareColour(pos.m_aWhiteBishopSquares[1]);
    int first = -1;
    for (int sq = 0; sq < 64; ++sq) {
        if (pos.m_aBoard[sq] != WHITE_BISHOP)
            continue;
        if (first < 0)
            first = sq;
        else if (SquareColour(sq) != SquareColour(first))
            return true;
    }
    return false;
}

void UpdateWrongRookPawnMarker(TChessboard& pos, BYTE mover, int t)
{
    const bool onlyBishop = pos.m_nWhiteBishops == 1 && pos.m_nWhiteKnights == 0 && pos.m_nWhiteRooks == 0 &&
                            pos.m_nWhiteQueens == 0;
    if (mover == WHITE_PAWN) {
        if (pos.m_wPositionBits & 0x800) {
            if (SquareFile(t) != 0 && SquareFile(t) != 7)
                pos.m_wPositionBits &= static_cast<WORD>(~0x800);
            return;
        }
        if (!onlyBishop || (SquareFile(t) != 0 && SquareFile(t) != 7))
            return;
        const int bishop = FirstWhiteBishopSquare(pos);
        if (bishop >= 0 && SquareColour(bishop) != SquareColour(MakeSquare(SquareFile(t), 7)) &&
            pos.AreWhitePawnsAllOnOneRookFile())
            pos.m_wPositionBits |= 0x800;
        return;
    }
    if (!onlyBishop || pos.m_nWhitePawns == 0)
        return;
    int pawn = -1;
    for (int sq = 0; sq < 64 && pawn < 0; ++sq)
        if (pos.m_aBoard[sq] == WHITE_PAWN)
            pawn = sq;
    const int bishop = FirstWhiteBishopSquare(pos);
    if (pawn >= 0 && bishop >= 0 && SquareColour(bishop) != SquareColour(MakeSquare(SquareFile(pawn), 7)) &&
        pos.AreWhitePawnsAllOnOneRookFile())
        pos.m_wPositionBits |= 0x800;
}

} // namespace

BYTE TChessboard::MakeWhiteMoveQuick(TMove& m)
{
    makemove::TWhitePlacement placed;
    if (!makemove::PlayWhiteMoveOnBoard<true>(*this, m, placed))
        return 0;

    // A bare black king: only mating material may remain.
    if (m_nBlackPawns == 0 && m_nBlackKnights == 0 && m_nBlackBishops == 0 && m_nBlackRooks == 0 &&
        m_nBlackQueens == 0) {
        if (m_nWhiteRooks == 0 && m_nWhiteQueens == 0 && m_nWhitePawns == 0 && m_nWhiteKnights == 0 &&
            !HasBishopsOfBothColours(*this))
            return 0;
        m_wStatus |= 0x400;
    }

    UpdateWrongRookPawnMarker(*this, placed.mover, m.to);

    m_LastMove = m;
    if (m_shPliesLeft != 0)
        m_chBlackKingChecker = makemove::ComputeCheckerAfterMove(*this, m, true, placed.bEnPassant ? placed.capturedSquare : -1,
                                                                 placed.rookSquare);
    --m_shPliesLeft;
    m_chWhiteKingChecker = NO_CHECKER;
    return 1;
}

bool IsMoveInCountedMoveList(const BYTE* list, const TMove& move)
{
    if (list == nullptr)
        return false;
    // Another thread appends entries before it raises the count.
    const BYTE count = std::atomic_ref<BYTE>(const_cast<BYTE&>(list[kCountedListCountByte])).load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = list + kCountedListFirstMove + 4 * i;
        if (entry[0] == move.from && entry[1] == move.to && (entry[2] & TYPE_MASK) == move.Promotion())
            return true;
    }
    return false;
}
