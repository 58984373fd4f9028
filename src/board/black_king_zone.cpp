// The squares around the black king as White's men bear on them: batteries,
// the lines next to the king a white rook or queen holds or two white sliders
// share, the black officers guarding the zone, the free squares around and in
// the ring two steps out, the queen's ways onto a line next to the king, the
// white men reaching the zone, and the kings' opposition (declared in
// board/black_king_zone.h).
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "board/black_king_zone.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/material_counts.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"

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
    const TChessboard lifted = CopyWithBlackKingLifted(position);
    AnyNeighbour(file, rank, [&](int f, int r) {
        if (IsBlackPiece(lifted.m_aBoard[MakeSquare(f, r)]) || lifted.IsSquareAttackedByWhite(f, r))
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
        // A marked entry (pinned or x-ray) is no queen square; without valid lists
        // there is no listed square to trust, so any white queen stands for it.
        const bool bQueen = std::any_of(attackers, attackers + count, [&](BYTE a) {
            return a < 64 && board.m_aBoard[a] == WHITE_QUEEN && (!board.m_bPieceSquaresValid || a == board.m_byWhiteQueenSquare);
        });
        if (count >= 2 && bQueen)
            return true;
    }
    return false;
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

BYTE CountSafeSquaresForBlackKingAround(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return 0;
    const TChessboard lifted = CopyWithBlackKingLifted(board);
    BYTE count = 0;
    AnyNeighbour(file, rank, [&](int f, int r) {
        if (!IsBlackPiece(lifted.m_aBoard[MakeSquare(f, r)]) && !lifted.IsSquareAttackedByWhite(f, r))
            ++count;
        return false;
    });
    return count;
}

bool HasTwoWhiteSlidersOnKingLine(const TChessboard& position, int fileStep, int rankStep)
{
    const int king = position.BlackKingSquare();
    if (king < 0 || (fileStep == 0 && rankStep == 0))
        return false;
    const BYTE slider = fileStep != 0 && rankStep != 0 ? WHITE_BISHOP : WHITE_ROOK;
    int found = 0;
    for (int f = SquareFile(king) + fileStep, r = SquareRank(king) + rankStep; OnBoard(f, r); f += fileStep, r += rankStep) {
        const BYTE man = position.m_aBoard[MakeSquare(f, r)];
        if ((man == slider || man == WHITE_QUEEN) && ++found == 2)
            return true;
    }
    return false;
}

int GetSquareBetweenOpposedKings(const TChessboard& position)
{
    const int wk = position.WhiteKingSquare(), bk = position.BlackKingSquare();
    if (wk < 0 || bk < 0 || !AreInDirectOpposition(wk, bk))
        return 0;
    return (wk + bk) / 2;
}

namespace {

// From (f, r) diagonally toward the king, each coordinate by the sign of its
// distance: the first square within one step of the king is reached over empty squares.
bool StepsTowardKingIntoKingZone(const TChessboard& b, int f, int r, int kf, int kr)
{
    const int df = std::abs(f - kf), dr = std::abs(r - kr);
    if (std::abs(df - dr) > 2)
        return false;
    const int sf = Sign(kf - f), sr = Sign(kr - r);
    for (int x = f + sf, y = r + sr; OnBoard(x, y); x += sf, y += sr) {
        if (std::max(std::abs(x - kf), std::abs(y - kr)) < 2)
            return true;
        if (b.m_aBoard[MakeSquare(x, y)] != PIECE_EMPTY)
            return false;
        if (sf == 0 && sr == 0)
            return false;
    }
    return false;
}

// Along the line of s (its file, or its rank) toward the king's rank (file):
// rook form, true at the first square within one line of the king.
bool RookWalksIntoKingZone(const TChessboard& b, int f, int r, int kf, int kr, bool alongFile)
{
    const int step = alongFile ? Sign(kr - r) : Sign(kf - f);
    for (int i = 1; i < 8; ++i) {
        const int x = alongFile ? f : f + i * step, y = alongFile ? r + i * step : r;
        if (!OnBoard(x, y))
            return false;
        if ((alongFile ? std::abs(y - kr) : std::abs(x - kf)) <= 1)
            return true;
        if (b.m_aBoard[MakeSquare(x, y)] != PIECE_EMPTY)
            return false;
    }
    return false;
}

// Queen form: every square strictly between s and the square next to the
// king's line on s's side is empty.
bool QueenLineClear(const TChessboard& b, int f, int r, int kf, int kr, bool alongFile)
{
    const int stop = alongFile ? kr + Sign(r - kr) : kf + Sign(f - kf);
    const int from = alongFile ? r : f;
    const int step = Sign(stop - from);
    for (int v = from + step; step != 0 && v != stop; v += step)
        if (b.m_aBoard[alongFile ? MakeSquare(f, v) : MakeSquare(v, r)] != PIECE_EMPTY)
            return false;
    return true;
}

} // namespace

BYTE AddWhiteKingMovesToDistanceTwo(const TChessboard& board, TMove* list, BYTE count)
{
    const int wk = board.WhiteKingSquare(), bk = board.BlackKingSquare();
    if (list == nullptr || wk < 0 || bk < 0)
        return count;
    TMove moves[kMaxMovesPerMan];
    const BYTE n = board.GenerateWhiteKingMoves(board.m_byWhiteKingFile, board.m_byWhiteKingRank, moves);
    const BYTE given = count;
    for (BYTE i = 0; i < n && count < kMaxCountedMoves; ++i) {
        if (KingDistance(moves[i].to, bk) != 2)
            continue;
        bool present = false;
        for (BYTE j = 0; j < given && !present; ++j)
            present = IsSameMove(list[j], moves[i]);
        if (!present)
            list[count++] = moves[i];
    }
    return count;
}

BYTE KeepMovesReachingBlackKingZone(const TChessboard& board, TMove* list, BYTE count)
{
    if (list == nullptr || board.BlackKingSquare() < 0)
        return count;
    for (int i = count - 1; i >= 0; --i) {
        const int to = list[i].to;
        const bool keep = to < 64 && PieceType(board.m_aBoard[to]) >= TYPE_BISHOP && DoesPieceReachBlackKingZone(board, to);
        if (keep)
            continue;
        for (int j = i; j + 1 < count; ++j)
            list[j] = list[j + 1];
        --count;
    }
    return count;
}

bool DoesPieceReachBlackKingZone(const TChessboard& board, int square)
{
    const int k = board.BlackKingSquare();
    if (square < 0 || square >= 64 || k < 0)
        return false;
    const int f = SquareFile(square), r = SquareRank(square), kf = SquareFile(k), kr = SquareRank(k);
    const int df = std::abs(f - kf), dr = std::abs(r - kr);
    const int d = std::max(df, dr);
    switch (PieceType(board.m_aBoard[square])) {
    case TYPE_BISHOP: return d <= 2 || StepsTowardKingIntoKingZone(board, f, r, kf, kr);
    case TYPE_ROOK:
        if (d <= 1)
            return true;
        if (df <= 1)
            return RookWalksIntoKingZone(board, f, r, kf, kr, true);
        if (dr <= 1)
            return RookWalksIntoKingZone(board, f, r, kf, kr, false);
        return false;
    case TYPE_QUEEN:
        if (d <= 2)
            return true;
        if (df <= 1 && QueenLineClear(board, f, r, kf, kr, true))
            return true;
        if (dr <= 1 && QueenLineClear(board, f, r, kf, kr, false))
            return true;
        return StepsTowardKingIntoKingZone(board, f, r, kf, kr);
    case TYPE_KNIGHT: return d <= 3 && df + dr < 6;
    default: return false;
    }
}

bool AreAllKnightJumpsOnBlackPieces(const TChessboard& board, int file, int rank)
{
    for (const auto& jump : kKnightJumpSteps) {
        const int f = file + jump[0], r = rank + jump[1];
        if (!OnBoard(f, r))
            continue;
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        if (!IsBlackPiece(man) || man == BLACK_KING)
            return false;
    }
    return true;
}
