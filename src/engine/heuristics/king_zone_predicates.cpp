// Predicates on the squares around the black king: which of them White
// covers (batteries counted), whether a white rook or queen closes a line
// next to the king, the corner shape of a set of free squares and the free
// squares in rings around the king. The free-square counts of the
// surrounded-king verdict and of the black-reply ordering are built from
// them (declared in engine/heuristics/king_zone_predicates.h).
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/material_counts.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/king_surroundings.h"
#include "engine/heuristics/king_zone_predicates.h"
#include "engine/heuristics/predicates/black_confinement.h"

namespace {

bool IsWhiteHeavyPiece(BYTE piece) { return piece == WHITE_ROOK || piece == WHITE_QUEEN; }

// First man met from (file, rank) stepping by (df, dr), not counting the start.
BYTE FirstManMetFrom(const TChessboard& position, int file, int rank, int df, int dr)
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

// A line piece of White's bears on the square from its walk along (df, dr)
// outward: white men other than pawns between do not stop it (a battery).
bool IsSeenThroughWhiteMen(const TChessboard& position, int file, int rank, int df, int dr)
{
    const bool bStraight = df == 0 || dr == 0;
    for (int f = file + df, r = rank + dr; OnBoard(f, r); f += df, r += dr) {
        const BYTE man = position.m_aBoard[MakeSquare(f, r)];
        if (man == PIECE_EMPTY)
            continue;
        if (man == WHITE_QUEEN || man == (bStraight ? WHITE_ROOK : WHITE_BISHOP))
            return true;
        if (IsBlackPiece(man) || man == WHITE_PAWN)
            return false;
    }
    return false;
}

// The listed line piece on `from` bears on `to` along its own lines with at
// most one white man other than a pawn between.
bool IsListedPieceBearing(const TChessboard& position, int from, int to, bool bStraight, bool bDiagonal)
{
    if (from > 63 || from == to || !((bStraight && AreOnFileOrRank(from, to)) || (bDiagonal && AreOnDiagonal(from, to))))
        return false;
    const int step = LineStep(from, to);
    int between = 0;
    for (int sq = from + step; sq != to; sq += step) {
        const BYTE man = position.m_aBoard[sq];
        if (man == PIECE_EMPTY)
            continue;
        if (IsBlackPiece(man) || man == WHITE_PAWN || ++between > 1)
            return false;
    }
    return true;
}

bool IsLinePieceBearingByLists(const TChessboard& position, int file, int rank)
{
    const int target = MakeSquare(file, rank);
    if (position.m_nWhiteQueens != 0 && IsListedPieceBearing(position, position.m_byWhiteQueenSquare, target, true, true))
        return true;
    for (int i = 0; i < std::min<int>(position.m_nWhiteRooks, 2); ++i)
        if (IsListedPieceBearing(position, position.m_aWhiteRookSquares[i], target, true, false))
            return true;
    for (int i = 0; i < std::min<int>(position.m_nWhiteBishops, 2); ++i)
        if (IsListedPieceBearing(position, position.m_aWhiteBishopSquares[i], target, false, true))
            return true;
    return false;
}

// From (pf, pr) the piece reaches the square two files (or ranks) beside the
// black king along its own file (or rank).
bool ControlsSquareBesideKing(const TChessboard& position, int piece)
{
    const int pf = SquareFile(piece), pr = SquareRank(piece);
    const int kf = position.m_byBlackKingFile, kr = position.m_byBlackKingRank;
    if (std::abs(pf - kf) == 2)
        return pr == kr || IsPathClear(position.m_aBoard, piece, MakeSquare(pf, kr));
    if (std::abs(pr - kr) == 2)
        return pf == kf || IsPathClear(position.m_aBoard, piece, MakeSquare(kf, pr));
    return false;
}

// The queen may leave `from` for `to` and no unpinned black man other than
// the king can take it there; with bKingCounts not the king either.
bool IsSafeQueenArrival(const TChessboard& position, int from, int to, bool bKingCounts)
{
    if (IsWhitePiece(position.m_aBoard[to]) || IsWhiteMoveBlockedByPin(position, from, to))
        return false;
    BYTE attacker = 0;
    if (position.FindUnpinnedBlackAttackerExceptKing(SquareFile(to), SquareRank(to), &attacker))
        return false;
    const int king = position.BlackKingSquare();
    return !bKingCounts || king < 0 || KingDistance(king, to) != 1 ||
           position.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(to), SquareRank(to), from);
}

// The queen on `queen` takes up the rank (file) line through `middle`, the
// square next to the black king, in one move.
bool CanQueenTakeUpLineSafely(const TChessboard& position, int queen, int middle, bool bRankLine)
{
    const bool bOnLine = bRankLine ? SquareRank(queen) == SquareRank(middle) : SquareFile(queen) == SquareFile(middle);
    if (bOnLine) {
        if (queen == middle)
            return false;
        const int between = FindOnlyManBetween(position.m_aBoard, queen, middle);
        if (between < 0)
            return false;
        return IsWhitePiece(position.m_aBoard[between]) || IsSafeQueenArrival(position, queen, between, false);
    }
    // Along its own file (rank) or a diagonal onto the line.
    const int lineCoord = bRankLine ? SquareRank(middle) : SquareFile(middle);
    const int qOwn = bRankLine ? SquareRank(queen) : SquareFile(queen);
    const int qCross = bRankLine ? SquareFile(queen) : SquareRank(queen);
    const int distance = std::abs(lineCoord - qOwn);
    for (const int cross : {qCross, qCross - distance, qCross + distance}) {
        if (cross < 0 || cross > 7)
            continue;
        const int to = bRankLine ? MakeSquare(cross, lineCoord) : MakeSquare(lineCoord, cross);
        if (to == middle || !IsPathClear(position.m_aBoard, queen, to) || !IsPathClear(position.m_aBoard, to, middle))
            continue;
        if (IsSafeQueenArrival(position, queen, to, true))
            return true;
    }
    return false;
}

} // namespace

bool IsSquareAttackedByWhiteWithXray(const TChessboard& board, int file, int rank)
{
    const int target = MakeSquare(file, rank);
    if (board.m_byWhiteKingFile != NO_SQUARE && KingDistance(board.WhiteKingSquare(), target) <= 1)
        return true;
    if (rank >= 2)
        for (const int f : {file - 1, file + 1})
            if (f >= 0 && f < 8 && board.m_aBoard[MakeSquare(f, rank - 1)] == WHITE_PAWN)
                return true;
    if (board.m_nWhiteKnights != 0)
        for (const auto& jump : kKnightJumpSteps)
            if (OnBoard(file + jump[0], rank + jump[1]) && board.m_aBoard[MakeSquare(file + jump[0], rank + jump[1])] == WHITE_KNIGHT)
                return true;
    if (board.m_bPieceSquaresValid)
        return IsLinePieceBearingByLists(board, file, rank);
    if (board.m_nWhiteQueens + board.m_nWhiteBishops != 0)
        for (const auto& d : kDiagonalNeighbourSteps)
            if (IsSeenThroughWhiteMen(board, file, rank, d[0], d[1]))
                return true;
    if (board.m_nWhiteQueens + board.m_nWhiteRooks != 0)
        for (const auto& d : kStraightNeighbourSteps)
            if (IsSeenThroughWhiteMen(board, file, rank, d[0], d[1]))
                return true;
    return false;
}

bool HasSupportedQueenSquareNextTo(const TChessboard& board, int file, int rank)
{
    static constexpr int kOrder[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
    for (const auto& d : kOrder) {
        const int f = file + d[0], r = rank + d[1];
        if (!OnBoard(f, r))
            continue;
        BYTE defender = 0;
        if (board.FindBlackAttackerExceptKingMarkPinned(f, r, &defender))
            continue;
        BYTE attackers[kMaxAttackListEntries];
        const BYTE count = board.ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers);
        // A marked entry (pinned or x-ray) is no queen square.
        const bool bQueen = std::any_of(attackers, attackers + count, [&](BYTE a) {
            return a < 64 && board.m_aBoard[a] == WHITE_QUEEN && (!board.m_bPieceSquaresValid || a == board.m_byWhiteQueenSquare);
        });
        if (count >= 2 && bQueen)
            return true;
    }
    return false;
}

bool IsWhiteQueenAlignedWithBlackKing(const TChessboard& board)
{
    if (board.BlackKingSquare() < 0)
        return false;
    return AnyWhiteQueenOrRook(board, true, [&](int piece) { return ControlsSquareBesideKing(board, piece); });
}

bool IsFileHeldByWhiteRookOrQueen(const TChessboard& board, int file)
{
    if (file < 0 || file > 7 || board.m_byBlackKingFile == NO_SQUARE)
        return false;
    const int rank = board.m_byBlackKingRank;
    if (IsWhiteHeavyPiece(board.m_aBoard[MakeSquare(file, rank)]))
        return true;
    return IsWhiteHeavyPiece(FirstManMetFrom(board, file, rank, 0, 1)) || IsWhiteHeavyPiece(FirstManMetFrom(board, file, rank, 0, -1));
}

bool IsRankHeldByWhiteRookOrQueen(const TChessboard& board, int rank)
{
    if (rank < 0 || rank > 7 || board.m_byBlackKingFile == NO_SQUARE)
        return false;
    const int file = board.m_byBlackKingFile;
    if (IsWhiteHeavyPiece(board.m_aBoard[MakeSquare(file, rank)]))
        return true;
    return IsWhiteHeavyPiece(FirstManMetFrom(board, file, rank, 1, 0)) || IsWhiteHeavyPiece(FirstManMetFrom(board, file, rank, -1, 0));
}

bool IsBlackKingZoneGuardedByPiece(const TChessboard& board)
{
    if (board.BlackKingSquare() < 0)
        return false;
    return AnyNeighbour(board.m_byBlackKingFile, board.m_byBlackKingRank, [&](int f, int r) {
        if (IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]))
            return false;
        BYTE attackers[kMaxAttackListEntries];
        const BYTE count = board.ListUnpinnedBlackAttackersExceptKing(f, r, attackers);
        return std::any_of(attackers, attackers + count, [&](BYTE a) { return PieceType(board.m_aBoard[a & 63]) != TYPE_PAWN; });
    });
}

BYTE CountFreeRingSquaresUpToThree(const TChessboard& board)
{
    if (board.BlackKingSquare() < 0)
        return 0;
    BYTE count = 0;
    for (int df = -2; df <= 2 && count < 3; ++df)
        for (int dr = -2; dr <= 2 && count < 3; ++dr) {
            const int f = board.m_byBlackKingFile + df;
            const int r = board.m_byBlackKingRank + dr;
            if ((std::abs(df) != 2 && std::abs(dr) != 2) || !OnBoard(f, r) || IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]) ||
                board.IsSquareAttackedByWhite(f, r))
                continue;
            ++count;
        }
    return count;
}

BYTE CountWeightedFreeSquaresAround(const TChessboard& board, int file, int rank)
{
    int all = 0;
    int edge = 0;
    CountFreeAround(board, file, rank, all, edge);
    return static_cast<BYTE>(all - edge / 2);
}

// The same count with one man lifted off the board.
BYTE CountSafeSquaresForBlackKingAroundWithoutPiece(TChessboard& board, int file, int rank, int square)
{
    if (!OnBoard(file, rank) || square < 0 || square > 63)
        return 0;
    // The whole record comes back: a lifted white piece put back could change
    // places in its piece-square list.
    TRecordRestoreGuard restore(board);
    board.PutPiece(square, PIECE_EMPTY);
    return CountSafeSquaresForBlackKingAround(board, file, rank);
}

BYTE CountBlackPieceGuardsOfKingZone(const TChessboard& board)
{
    BYTE guards = 0;
    if (board.BlackKingSquare() < 0)
        return 0;
    AnyNeighbour(board.m_byBlackKingFile, board.m_byBlackKingRank, [&](int f, int r) {
        BYTE attackers[kMaxAttackListEntries];
        const BYTE count = board.ListUnpinnedBlackAttackersExceptKing(f, r, attackers);
        guards = static_cast<BYTE>(guards + std::count_if(attackers, attackers + count, [&](BYTE a) {
                                       return PieceType(board.m_aBoard[a & 63]) != TYPE_PAWN;
                                   }));
        return false;
    });
    return guards;
}

bool CanWhiteQueenReachRankNextToKing(const TChessboard& board, int kingFile, int rank, int queen)
{
    if (!OnBoard(kingFile, rank) || queen < 0 || queen > 63)
        return false;
    return CanQueenTakeUpLineSafely(board, queen, MakeSquare(kingFile, rank), true);
}

bool CanWhiteQueenReachFileNextToKing(const TChessboard& board, int file, int kingRank, int queen)
{
    if (!OnBoard(file, kingRank) || queen < 0 || queen > 63)
        return false;
    return CanQueenTakeUpLineSafely(board, queen, MakeSquare(file, kingRank), false);
}
