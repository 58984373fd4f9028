// Counters and collectors of the men around the two kings: the boxes, ring
// and outer ring of the black king, the attackers and defenders of its ring,
// and the room left to both kings. Members declared in board/chessboard.h.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/position_restore.h"
#include "engine/search/search_context.h"

namespace {

// Squares of the box of files f0..f1 and ranks r0..r1 (each clipped to the
// board) whose man passes the test.
template <class Test>
BYTE CountInBox(const TChessboard& b, int f0, int r0, int f1, int r1, Test&& test)
{
    BYTE count = 0;
    for (int r = std::max(r0, 0); r <= std::min(r1, 7); ++r)
        for (int f = std::max(f0, 0); f <= std::min(f1, 7); ++f)
            if (test(b.m_aBoard[MakeSquare(f, r)]))
                ++count;
    return count;
}

// The same over the black king's r-box; 0 without a black king.
template <class Test>
BYTE CountInBlackKingBox(const TChessboard& b, int radius, Test&& test)
{
    if (b.BlackKingSquare() < 0)
        return 0;
    const int kf = b.m_byBlackKingFile, kr = b.m_byBlackKingRank;
    return CountInBox(b, kf - radius, kr - radius, kf + radius, kr + radius, test);
}

bool IsBlackMan(BYTE man) { return IsBlackPiece(man); }
bool IsBlackOfficerOrKing(BYTE man) { return IsBlackPiece(man) && PieceType(man) != TYPE_PAWN; }
bool IsWhiteOfficerOrKing(BYTE man) { return IsWhitePiece(man) && PieceType(man) != TYPE_PAWN; }

// The count of a box that includes the black king, less the king.
BYTE LessKing(BYTE count) { return count > 0 ? static_cast<BYTE>(count - 1) : 0; }

enum class TAttackerSide { kWhite, kBlack };

// Distinct squares of the unpinned attackers (no king, no x-ray) of the
// squares of the black king's ring, visited file by file from the lower one;
// pawns kept only when asked for. Appended to the list without repetition.
void GatherRingAttackers(const TChessboard& b, TAttackerSide side, bool bWithPawns, TSquareList24& list)
{
    if (b.BlackKingSquare() < 0)
        return;
    AnyNeighbour(b.m_byBlackKingFile, b.m_byBlackKingRank, [&](int f, int r) {
        BYTE attackers[kMaxAttackListEntries];
        const BYTE n = side == TAttackerSide::kWhite ? b.ListUnpinnedWhiteAttackersExceptKing(f, r, attackers)
                                                     : b.ListUnpinnedBlackAttackersExceptKing(f, r, attackers);
        for (BYTE i = 0; i < n; ++i) {
            const BYTE square = attackers[i] & 63;
            if (bWithPawns || PieceType(b.m_aBoard[square]) != TYPE_PAWN)
                list.AddUnique(square);
        }
        return false;
    });
}

// 1 when the white king stands within two king steps of the black king.
BYTE WhiteKingTerm(const TChessboard& b) { return KingsDistance(b) <= 2 ? 1 : 0; }

} // namespace

BYTE TChessboard::CountBlackPiecesAdjacentToBlackKing() const { return LessKing(CountInBlackKingBox(*this, 1, IsBlackMan)); }
BYTE TChessboard::CountBlackPiecesNearBlackKing() const { return LessKing(CountInBlackKingBox(*this, 2, IsBlackMan)); }
BYTE TChessboard::CountBlackPiecesNearBlackKingExclPawns() const
{
    return LessKing(CountInBlackKingBox(*this, 2, IsBlackOfficerOrKing));
}
BYTE TChessboard::CountBlackPawnsNearBlackKing() const
{
    return CountInBlackKingBox(*this, 2, [](BYTE man) { return IsBlackPiece(man) && PieceType(man) == TYPE_PAWN; });
}
BYTE TChessboard::CountMenInBlackKingBox(int radius) const
{
    return LessKing(CountInBlackKingBox(*this, std::max(radius, 0), [](BYTE man) { return man != PIECE_EMPTY; }));
}

bool TChessboard::IsBlackKingRingHeldByBlackMen() const
{
    if (BlackKingSquare() < 0)
        return false;
    return !AnyNeighbour(m_byBlackKingFile, m_byBlackKingRank,
                         [&](int f, int r) { return !IsBlackPiece(m_aBoard[MakeSquare(f, r)]); });
}

BYTE TChessboard::CountWhitePiecesAdjacentToBlackKing() const { return CountInBlackKingBox(*this, 1, IsWhiteOfficerOrKing); }
BYTE TChessboard::CountWhitePiecesNearBlackKing() const { return CountInBlackKingBox(*this, 2, IsWhiteOfficerOrKing); }
BYTE TChessboard::CountWhitePiecesNearBlackKingWide() const { return CountInBlackKingBox(*this, 3, IsWhiteOfficerOrKing); }

// Ranks 1 and 8 never hold a pawn, and a pawn more than one rank above the
// king has passed it.
BYTE TChessboard::CountWhitePawnsNearBlackKing() const
{
    if (BlackKingSquare() < 0)
        return 0;
    const int kf = m_byBlackKingFile, kr = m_byBlackKingRank;
    return CountInBox(*this, kf - 2, std::max(kr - 2, 1), kf + 2, std::min(kr + 1, 6),
                      [](BYTE man) { return man == WHITE_PAWN; });
}
BYTE TChessboard::CountWhitePawnsNearBlackKingWide() const
{
    if (BlackKingSquare() < 0)
        return 0;
    const int kf = m_byBlackKingFile, kr = m_byBlackKingRank;
    return CountInBox(*this, kf - 3, std::max(kr - 3, 1), kf + 3, std::min(kr + 1, 6),
                      [](BYTE man) { return man == WHITE_PAWN; });
}

BYTE TChessboard::CountWhiteAttackedSquaresAround(int file, int rank) const
{
    BYTE count = 0;
    if (!OnBoard(file, rank))
        return 0;
    AnyNeighbour(file, rank, [&](int f, int r) {
        count += IsSquareAttackedByWhite(f, r) ? 1 : 0;
        return false;
    });
    return count;
}

BYTE TChessboard::CountWhiteAttackersOfBlackKingZoneInclPawns() const
{
    TSquareList24 list;
    GatherRingAttackers(*this, TAttackerSide::kWhite, true, list);
    return static_cast<BYTE>(list.Count() + WhiteKingTerm(*this));
}
BYTE TChessboard::CountWhiteAttackersOfBlackKingZoneExclPawns() const
{
    TSquareList24 list;
    GatherRingAttackers(*this, TAttackerSide::kWhite, false, list);
    return static_cast<BYTE>(list.Count() + WhiteKingTerm(*this));
}
BYTE TChessboard::CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing() const
{
    TSquareList24 list;
    GatherRingAttackers(*this, TAttackerSide::kWhite, false, list);
    return static_cast<BYTE>(list.Count());
}
BYTE TChessboard::CollectWhiteAttackersOfBlackKingZoneExclPawnsAndKing(TSquareList24& list) const
{
    GatherRingAttackers(*this, TAttackerSide::kWhite, false, list);
    return static_cast<BYTE>(list.Count());
}
BYTE TChessboard::CollectBlackDefendersOfBlackKingZoneInclPawns(TSquareList24& list) const
{
    GatherRingAttackers(*this, TAttackerSide::kBlack, true, list);
    return static_cast<BYTE>(list.Count());
}
BYTE TChessboard::CollectBlackDefendersOfBlackKingZoneExclPawns(TSquareList24& list) const
{
    GatherRingAttackers(*this, TAttackerSide::kBlack, false, list);
    return static_cast<BYTE>(list.Count());
}

BYTE TChessboard::CountFreeSquaresInBlackKingOuterRing() const
{
    const int king = BlackKingSquare();
    if (king < 0)
        return 0;
    const TSquareLift lift(*this, king);
    const int kf = m_byBlackKingFile, kr = m_byBlackKingRank;
    BYTE count = 0;
    for (int r = kr - 2; r <= kr + 2; ++r)
        for (int f = kf - 2; f <= kf + 2; ++f) {
            const bool bOuter = std::max(std::abs(f - kf), std::abs(r - kr)) == 2;
            if (bOuter && OnBoard(f, r) && !IsBlackPiece(m_aBoard[MakeSquare(f, r)]) && !IsSquareAttackedByWhite(f, r))
                ++count;
        }
    return count;
}

BYTE TChessboard::CountBlackPiecesNotListedImmobile() const
{
    const BYTE figures = static_cast<BYTE>(m_nBlackQueens + m_nBlackRooks + m_nBlackBishops + m_nBlackKnights);
    const BYTE immobile = m_pSearchContext != nullptr ? m_pSearchContext->m_nImmobileFigures : 0;
    return static_cast<BYTE>(figures - immobile);
}

BYTE TChessboard::SumValueOfListedFiguresNextToSquare(int square) const
{
    if ((m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || m_pSearchContext == nullptr || square < 0 || square > 63)
        return 0;
    const int listed = std::min<int>(m_pSearchContext->m_nBlockingFigures, 8);
    int sum = 0;
    for (int i = 0; i < listed; ++i) {
        const int s = m_aBlockingFigureSquares[i];
        if (s > 63 || m_aBoard[s] == PIECE_EMPTY || KingDistance(s, square) > 1)
            continue;
        if (DoesPieceAttackSquare(square, s))
            sum += PieceValue(m_aBoard[s]);
    }
    return static_cast<BYTE>(sum);
}
