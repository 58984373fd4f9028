// Counters and collectors of the men around the two kings: the boxes, ring
// and outer ring of the black king, the attackers and defenders of its ring,
// and the room left to both kings. Declared in engine/search/probes/king_zone_counters.h.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "board/capture_safety.h"
#include "engine/search/probes/king_zone_counters.h"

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

BYTE CountBlackPiecesAdjacentToBlackKing(const TChessboard& board) { return LessKing(CountInBlackKingBox(board, 1, IsBlackPiece)); }
BYTE CountBlackPiecesNearBlackKing(const TChessboard& board) { return LessKing(CountInBlackKingBox(board, 2, IsBlackPiece)); }
BYTE CountBlackPiecesNearBlackKingExclPawns(const TChessboard& board)
{
    return LessKing(CountInBlackKingBox(board, 2, IsBlackOfficerOrKing));
}
BYTE CountBlackPawnsNearBlackKing(const TChessboard& board)
{
    return CountInBlackKingBox(board, 2, [](BYTE man) { return IsBlackPiece(man) && PieceType(man) == TYPE_PAWN; });
}
BYTE CountMenInBlackKingBox(const TChessboard& board, int radius)
{
    return LessKing(CountInBlackKingBox(board, std::max(radius, 0), [](BYTE man) { return man != PIECE_EMPTY; }));
}

bool IsBlackKingRingHeldByBlackMen(const TChessboard& board)
{
    if (board.BlackKingSquare() < 0)
        return false;
    return !AnyNeighbour(board.m_byBlackKingFile, board.m_byBlackKingRank,
                         [&](int f, int r) { return !IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]); });
}

BYTE CountWhitePiecesAdjacentToBlackKing(const TChessboard& board) { return CountInBlackKingBox(board, 1, IsWhiteOfficerOrKing); }
BYTE CountWhitePiecesNearBlackKing(const TChessboard& board) { return CountInBlackKingBox(board, 2, IsWhiteOfficerOrKing); }
BYTE CountWhitePiecesNearBlackKingWide(const TChessboard& board) { return CountInBlackKingBox(board, 3, IsWhiteOfficerOrKing); }

// Ranks 1 and 8 never hold a pawn, and a pawn more than one rank above the
// king has passed it.
BYTE CountWhitePawnsNearBlackKing(const TChessboard& board)
{
    if (board.BlackKingSquare() < 0)
        return 0;
    const int kf = board.m_byBlackKingFile, kr = board.m_byBlackKingRank;
    return CountInBox(board, kf - 2, std::max(kr - 2, 1), kf + 2, std::min(kr + 1, 6),
                      [](BYTE man) { return man == WHITE_PAWN; });
}
BYTE CountWhitePawnsNearBlackKingWide(const TChessboard& board)
{
    if (board.BlackKingSquare() < 0)
        return 0;
    const int kf = board.m_byBlackKingFile, kr = board.m_byBlackKingRank;
    return CountInBox(board, kf - 3, std::max(kr - 3, 1), kf + 3, std::min(kr + 1, 6),
                      [](BYTE man) { return man == WHITE_PAWN; });
}

BYTE CountWhiteAttackedSquaresAround(const TChessboard& board, int file, int rank)
{
    BYTE count = 0;
    if (!OnBoard(file, rank))
        return 0;
    AnyNeighbour(file, rank, [&](int f, int r) {
        count += board.IsSquareAttackedByWhite(f, r) ? 1 : 0;
        return false;
    });
    return count;
}

BYTE CountWhiteAttackersOfBlackKingZoneInclPawns(const TChessboard& board)
{
    TSquareList24 list;
    GatherRingAttackers(board, TAttackerSide::kWhite, true, list);
    return static_cast<BYTE>(list.Count() + WhiteKingTerm(board));
}
BYTE CountWhiteAttackersOfBlackKingZoneExclPawns(const TChessboard& board)
{
    TSquareList24 list;
    GatherRingAttackers(board, TAttackerSide::kWhite, false, list);
    return static_cast<BYTE>(list.Count() + WhiteKingTerm(board));
}
BYTE CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing(const TChessboard& board)
{
    TSquareList24 list;
    GatherRingAttackers(board, TAttackerSide::kWhite, false, list);
    return static_cast<BYTE>(list.Count());
}
BYTE CollectWhiteAttackersOfBlackKingZoneExclPawnsAndKing(const TChessboard& board, TSquareList24& list)
{
    GatherRingAttackers(board, TAttackerSide::kWhite, false, list);
    return static_cast<BYTE>(list.Count());
}
BYTE CollectBlackDefendersOfBlackKingZoneInclPawns(const TChessboard& board, TSquareList24& list)
{
    GatherRingAttackers(board, TAttackerSide::kBlack, true, list);
    return static_cast<BYTE>(list.Count());
}
BYTE CollectBlackDefendersOfBlackKingZoneExclPawns(const TChessboard& board, TSquareList24& list)
{
    GatherRingAttackers(board, TAttackerSide::kBlack, false, list);
    return static_cast<BYTE>(list.Count());
}

BYTE CountFreeSquaresInBlackKingOuterRing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return 0;
    // Asked with the king's own square read as empty (the ring never holds it).
    const int kf = board.m_byBlackKingFile, kr = board.m_byBlackKingRank;
    BYTE count = 0;
    for (int r = kr - 2; r <= kr + 2; ++r)
        for (int f = kf - 2; f <= kf + 2; ++f) {
            const bool bOuter = std::max(std::abs(f - kf), std::abs(r - kr)) == 2;
            if (bOuter && OnBoard(f, r) && !IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]) &&
                !board.IsSquareAttackedByWhiteWithSquareEmptied(f, r, king))
                ++count;
        }
    return count;
}

bool HasFreeSquaresInBlackKingOuterRing(const TChessboard& board, int needed)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return needed <= 0;
    const int kf = board.m_byBlackKingFile, kr = board.m_byBlackKingRank;
    // The ring's squares on the board: a king near the edge may have too few at all.
    const int files = std::min(kf + 2, 7) - std::max(kf - 2, 0) + 1;
    const int ranks = std::min(kr + 2, 7) - std::max(kr - 2, 0) + 1;
    const int inner = (std::min(kf + 1, 7) - std::max(kf - 1, 0) + 1) * (std::min(kr + 1, 7) - std::max(kr - 1, 0) + 1);
    int open = files * ranks - inner;
    if (open < needed)
        return false;
    if (needed <= 0)
        return true;
    // Asked with the king's own square read as empty (the ring never holds it).
    int count = 0;
    for (int r = kr - 2; r <= kr + 2; ++r)
        for (int f = kf - 2; f <= kf + 2; ++f) {
            const bool bOuter = std::max(std::abs(f - kf), std::abs(r - kr)) == 2;
            if (!bOuter || !OnBoard(f, r))
                continue;
            if (!IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]) && !board.IsSquareAttackedByWhiteWithSquareEmptied(f, r, king)) {
                if (++count >= needed)
                    return true;
            } else if (--open < needed) {
                return false;
            }
        }
    return false;
}

BYTE CountBlackPiecesNotListedImmobile(const TChessboard& board)
{
    const BYTE figures = static_cast<BYTE>(board.m_nBlackQueens + board.m_nBlackRooks + board.m_nBlackBishops + board.m_nBlackKnights);
    const BYTE immobile = board.m_pSearchContext != nullptr ? board.m_pSearchContext->m_immobilityState.ImmobileFigureCount() : 0;
    return static_cast<BYTE>(figures - immobile);
}

BYTE SumValueOfListedFiguresNextToSquare(const TChessboard& board, int square)
{
    if ((board.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || board.m_pSearchContext == nullptr || square < 0 || square > 63)
        return 0;
    const int listed = std::min<int>(board.m_pSearchContext->m_unblockState.BlockingFigureCount(), 8);
    int sum = 0;
    for (int i = 0; i < listed; ++i) {
        const int s = board.m_aBlockingFigureSquares[i];
        if (s > 63 || board.m_aBoard[s] == PIECE_EMPTY || KingDistance(s, square) > 1)
            continue;
        if (DoesPieceAttackSquare(board, square, s))
            sum += PieceValue(board.m_aBoard[s]);
    }
    return static_cast<BYTE>(sum);
}
