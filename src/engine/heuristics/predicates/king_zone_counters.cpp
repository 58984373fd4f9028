// King-zone counters and collectors the FindForcedMate rules ask (members
// declared in board/chessboard.h). Each body is a STAND-IN until the king-zone
// counters are built: it counts as their table states, without their care
// for the details.
#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"

namespace {

template <class Match>
BYTE CountInBox(const TChessboard& b, int square, int radius, Match&& match)
{
    if (square < 0)
        return 0;
    BYTE count = 0;
    for (int r = SquareRank(square) - radius; r <= SquareRank(square) + radius; ++r)
        for (int f = SquareFile(square) - radius; f <= SquareFile(square) + radius; ++f)
            if (OnBoard(f, r) && match(b.m_aBoard[MakeSquare(f, r)]))
                ++count;
    return count;
}

bool IsWhiteNonPawn(BYTE man) { return IsWhitePiece(man) && PieceType(man) != TYPE_PAWN; }

// The distinct men of the lists on the ring of the black king.
template <class Keep>
BYTE CollectRingAttackers(const TChessboard& b, bool bWhite, TSquareList24& found, Keep&& keep)
{
    const int bk = b.BlackKingSquare();
    if (bk < 0)
        return 0;
    AnyNeighbour(SquareFile(bk), SquareRank(bk), [&](int f, int r) {
        BYTE list[kMaxAttackListEntries];
        const BYTE n = bWhite ? b.ListUnpinnedWhiteAttackersExceptKing(f, r, list)
                              : b.ListUnpinnedBlackAttackersExceptKing(f, r, list);
        for (BYTE i = 0; i < n; ++i)
            if (keep(b.m_aBoard[list[i] & 63]))
                found.AddUnique(static_cast<BYTE>(list[i] & 63));
        return false;
    });
    return static_cast<BYTE>(found.Count());
}

} // namespace

// STAND-IN: men of either colour in the r-box of the black king, the king not counted.
BYTE TChessboard::CountMenInBlackKingBox(int radius) const
{
    const BYTE n = CountInBox(*this, BlackKingSquare(), radius, [](BYTE m) { return m != PIECE_EMPTY; });
    return n == 0 ? 0 : static_cast<BYTE>(n - 1);
}

// STAND-IN: white men other than pawns (the king included) in the 1-, 2- and 3-box of the black king.
BYTE TChessboard::CountWhitePiecesAdjacentToBlackKing() const { return CountInBox(*this, BlackKingSquare(), 1, IsWhiteNonPawn); }
BYTE TChessboard::CountWhitePiecesNearBlackKing() const { return CountInBox(*this, BlackKingSquare(), 2, IsWhiteNonPawn); }
BYTE TChessboard::CountWhitePiecesNearBlackKingWide() const { return CountInBox(*this, BlackKingSquare(), 3, IsWhiteNonPawn); }

// STAND-IN: black men other than pawns in the 2-box, the king not counted.
BYTE TChessboard::CountBlackPiecesNearBlackKingExclPawns() const
{
    const BYTE n = CountInBox(*this, BlackKingSquare(), 2,
                              [](BYTE m) { return IsBlackPiece(m) && PieceType(m) != TYPE_PAWN; });
    return n == 0 ? 0 : static_cast<BYTE>(n - 1);
}

// STAND-IN: white pawns on files kf - 2 to kf + 2 and ranks max(kr - 2, 1) to min(kr + 1, 6).
BYTE TChessboard::CountWhitePawnsNearBlackKing() const
{
    const int bk = BlackKingSquare();
    if (bk < 0)
        return 0;
    BYTE count = 0;
    const int kf = SquareFile(bk), kr = SquareRank(bk);
    for (int r = kr - 2 < 1 ? 1 : kr - 2; r <= (kr + 1 > 6 ? 6 : kr + 1); ++r)
        for (int f = kf - 2; f <= kf + 2; ++f)
            if (OnBoard(f, r) && m_aBoard[MakeSquare(f, r)] == WHITE_PAWN)
                ++count;
    return count;
}

// STAND-IN: distinct unpinned white men attacking the ring, plus the king within two steps.
BYTE TChessboard::CountWhiteAttackersOfBlackKingZoneInclPawns() const
{
    TSquareList24 found;
    const BYTE n = CollectRingAttackers(*this, true, found, [](BYTE) { return true; });
    return static_cast<BYTE>(n + (KingsDistance(*this) <= 2 ? 1 : 0));
}

BYTE TChessboard::CountWhiteAttackersOfBlackKingZoneExclPawns() const
{
    TSquareList24 found;
    const BYTE n = CollectRingAttackers(*this, true, found, [](BYTE m) { return PieceType(m) != TYPE_PAWN; });
    return static_cast<BYTE>(n + (KingsDistance(*this) <= 2 ? 1 : 0));
}

// STAND-IN: distinct unpinned black men (pawns included) attacking the ring, appended to the list.
BYTE TChessboard::CollectBlackDefendersOfBlackKingZoneInclPawns(TSquareList24& list) const
{
    TSquareList24 found;
    CollectRingAttackers(*this, false, found, [](BYTE) { return true; });
    for (const BYTE square : found)
        list.AddUnique(square);
    return static_cast<BYTE>(list.Count());
}

// STAND-IN: squares next to the white king not held by a white man and not attacked by Black.
BYTE TChessboard::CountWhiteKingUnattackedNeighbours() const
{
    const int wk = WhiteKingSquare();
    if (wk < 0)
        return 0;
    BYTE count = 0;
    AnyNeighbour(SquareFile(wk), SquareRank(wk), [&](int f, int r) {
        if (!IsWhitePiece(m_aBoard[MakeSquare(f, r)]) && !IsSquareAttackedByBlack(f, r))
            ++count;
        return false;
    });
    return count;
}

// STAND-IN: 0 (no listed blocking figure is counted) until the king-zone counters are built.
BYTE TChessboard::SumValueOfListedFiguresNextToSquare(int) const { return 0; }
