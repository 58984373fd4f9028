// Predicates on the squares around the black king, for the heuristic verdict
// and the other position predicates (members declared in board/chessboard.h).
// Each body is a STAND-IN: it answers the plain question its callers ask,
// without the refinements of its owner, until the owner is built.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/king_surroundings.h"

namespace {

inline bool IsNextToCorner(int square)
{
    switch (square) {
    case 1: case 6: case 8: case 15: case 48: case 55: case 57: case 62: return true;
    default: return false;
    }
}

bool IsWhiteHeavyPiece(BYTE piece) { return piece == WHITE_ROOK || piece == WHITE_QUEEN; }

// First man met from (file, rank) stepping by (df, dr), not counting the start.
BYTE FirstManFrom(const TChessboard& position, int file, int rank, int df, int dr)
{
    for (int f = file + df, r = rank + dr; OnBoard(f, r); f += df, r += dr)
        if (position.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return position.m_aBoard[MakeSquare(f, r)];
    return PIECE_EMPTY;
}

// Free squares around (file, rank) for the black king, lifted meanwhile:
// count of all, and of those on the edge.
void CountFreeAround(const TChessboard& position, int file, int rank, int& all, int& edge)
{
    all = edge = 0;
    TBlackKingLift lift(position);
    AnyNeighbour(file, rank, [&](int f, int r) {
        if (IsBlackPiece(position.m_aBoard[MakeSquare(f, r)]) || position.IsSquareAttackedByWhite(f, r))
            return false;
        ++all;
        if (IsEdgeSquare(MakeSquare(f, r)))
            ++edge;
        return false;
    });
}

} // namespace

// STAND-IN: the plain attack test; the queen's battery through one white man is not seen.
bool TChessboard::IsSquareAttackedByWhiteWithXray(int file, int rank) const { return IsSquareAttackedByWhite(file, rank); }

// STAND-IN: a neighbour not guarded by Black that two unpinned white men, the queen among them, attack.
bool TChessboard::HasSupportedQueenSquareNextTo(int file, int rank) const
{
    if (m_nWhiteQueens == 0)
        return false;
    return AnyNeighbour(file, rank, [&](int f, int r) {
        if (IsSquareAttackedByBlack(f, r))
            return false;
        BYTE attackers[kMaxAttackListEntries];
        const BYTE count = ListUnpinnedWhiteAttackers(f, r, attackers);
        return count >= 2 && std::any_of(attackers, attackers + count, [&](BYTE a) { return m_aBoard[a & 63] == WHITE_QUEEN; });
    });
}

// STAND-IN: the corner shape of a set of free squares as its callers read it.
bool TChessboard::IsFreeFieldSetInCorner(const BYTE* freeSquares, int count) const
{
    bool bCorner = false;
    int nearCorner = 0;
    int lastNear = -1;
    for (int i = 0; i < count; ++i) {
        bCorner = bCorner || IsCornerSquare(freeSquares[i]);
        if (IsNextToCorner(freeSquares[i])) {
            ++nearCorner;
            lastNear = freeSquares[i];
        }
    }
    if (!bCorner || nearCorner == 0)
        return false;
    if (nearCorner >= 2)
        return true;
    for (int i = 0; i < count; ++i) {
        const int s = freeSquares[i];
        if (s != lastNear && IsEdgeSquare(s) && !IsCornerSquare(s) && KingDistance(s, lastNear) == 1)
            return true;
    }
    return false;
}

// STAND-IN: a white rook or queen on the file at the king's rank, or the first
// man up the file from there, else the first man down.
bool TChessboard::IsFileSweptByWhiteHeavyPiece(int file) const
{
    if (file < 0 || file > 7 || m_byBlackKingFile == NO_SQUARE)
        return false;
    const int rank = m_byBlackKingRank;
    if (IsWhiteHeavyPiece(m_aBoard[MakeSquare(file, rank)]))
        return true;
    return IsWhiteHeavyPiece(FirstManFrom(*this, file, rank, 0, 1)) || IsWhiteHeavyPiece(FirstManFrom(*this, file, rank, 0, -1));
}

// STAND-IN: the same along a rank, right from the king's file, then left.
bool TChessboard::IsRankSweptByWhiteHeavyPiece(int rank) const
{
    if (rank < 0 || rank > 7 || m_byBlackKingFile == NO_SQUARE)
        return false;
    const int file = m_byBlackKingFile;
    if (IsWhiteHeavyPiece(m_aBoard[MakeSquare(file, rank)]))
        return true;
    return IsWhiteHeavyPiece(FirstManFrom(*this, file, rank, 1, 0)) || IsWhiteHeavyPiece(FirstManFrom(*this, file, rank, -1, 0));
}

// STAND-IN: a square next to the black king, not held by Black, that an
// unpinned black man other than king and pawn attacks.
bool TChessboard::IsBlackKingZoneReachedByBlackPiece() const
{
    const int king = BlackKingSquare();
    if (king < 0)
        return false;
    return AnyNeighbour(m_byBlackKingFile, m_byBlackKingRank, [&](int f, int r) {
        if (IsBlackPiece(m_aBoard[MakeSquare(f, r)]))
            return false;
        BYTE attackers[kMaxAttackListEntries];
        const BYTE count = ListUnpinnedBlackAttackersExceptKing(f, r, attackers);
        return std::any_of(attackers, attackers + count, [&](BYTE a) { return PieceType(m_aBoard[a & 63]) != TYPE_PAWN; });
    });
}

// STAND-IN: squares at king distance 2 from the black king, not Black's and not attacked by White, up to 3.
BYTE TChessboard::CountFreeFieldsAtDistanceTwo() const
{
    const int king = BlackKingSquare();
    if (king < 0)
        return 0;
    BYTE count = 0;
    for (int df = -2; df <= 2 && count < 3; ++df)
        for (int dr = -2; dr <= 2 && count < 3; ++dr) {
            const int f = m_byBlackKingFile + df;
            const int r = m_byBlackKingRank + dr;
            if ((std::abs(df) != 2 && std::abs(dr) != 2) || !OnBoard(f, r) || IsBlackPiece(m_aBoard[MakeSquare(f, r)]) ||
                IsSquareAttackedByWhite(f, r))
                continue;
            ++count;
        }
    return count;
}

// STAND-IN: free squares around the square for the lifted black king, less half of those on the edge.
BYTE TChessboard::CountFreeFieldsAroundSquareByList(int file, int rank) const
{
    int all = 0;
    int edge = 0;
    CountFreeAround(*this, file, rank, all, edge);
    return static_cast<BYTE>(all - edge / 2);
}

// The same count with one man lifted off the board.
BYTE TChessboard::CountSafeSquaresForBlackKingAroundWithoutPiece(int file, int rank, int square)
{
    if (!OnBoard(file, rank) || square < 0 || square > 63)
        return 0;
    // The whole record comes back: a lifted white piece put back could change
    // places in its piece-square list.
    TRecordRestoreGuard restore(*this);
    PutPiece(square, PIECE_EMPTY);
    return CountSafeSquaresForBlackKingAround(file, rank);
}
