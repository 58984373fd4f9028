// Static tests around the black king. None searches or plays a move; the
// region test with a man lifted puts it back before it answers.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/pretests/black_king_field_predicates.h"

namespace {

constexpr int kSeventhRank = 6;
constexpr int kEighthRank = 7;

// The attack-list marks: pinned off the line to the target, and x-ray.
constexpr BYTE kPinnedMark = 64;
constexpr BYTE kXRayMark = 128;

// Calls visit(file, rank) for the squares next to the black king, ranks from
// the top down and files from the left, until it answers true.
template <class Visit>
bool AnySquareNextToBlackKingTopDown(const TChessboard& b, Visit&& visit)
{
    const int kf = b.m_byBlackKingFile, kr = b.m_byBlackKingRank;
    if (kf > 7)
        return false;
    for (int r = kr + 1; r >= kr - 1; --r)
        for (int f = kf - 1; f <= kf + 1; ++f)
            if ((f != kf || r != kr) && OnBoard(f, r) && visit(f, r))
                return true;
    return false;
}

// A rook's walk from (file, rank) by one step along a file or rank: true at the
// first square whose coordinate across the walk is within one of the king's;
// only the squares passed before it must be empty.
bool CanSlideNextTo(const TChessboard& b, int file, int rank, int fileStep, int rankStep, int kingFile, int kingRank)
{
    for (int f = file + fileStep, r = rank + rankStep; OnBoard(f, r); f += fileStep, r += rankStep) {
        if (std::abs(f - kingFile) <= 1 && std::abs(r - kingRank) <= 1)
            return true;
        if (b.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return false;
    }
    return false;
}

bool CanRookComeNextTo(const TChessboard& b, int file, int rank, int kingFile, int kingRank)
{
    const int df = std::abs(file - kingFile), dr = std::abs(rank - kingRank);
    if (df <= 1) {
        if (dr <= 1)
            return true;
        return CanSlideNextTo(b, file, rank, 0, Sign(kingRank - rank), kingFile, kingRank);
    }
    if (dr <= 1)
        return CanSlideNextTo(b, file, rank, Sign(kingFile - file), 0, kingFile, kingRank);
    return false;
}

bool CanBishopComeNextTo(const TChessboard& b, int file, int rank, int kingFile, int kingRank)
{
    const int df = std::abs(file - kingFile), dr = std::abs(rank - kingRank);
    if (file == kingFile)
        return dr <= 2;
    if (rank == kingRank)
        return df <= 2;
    if (std::abs(df - dr) >= 3)
        return false;
    if (df <= 2 && dr <= 2)
        return true;
    const int fs = Sign(kingFile - file), rs = Sign(kingRank - rank);
    for (int f = file + fs, r = rank + rs; OnBoard(f, r); f += fs, r += rs) {
        if (std::abs(f - kingFile) <= 1 && std::abs(r - kingRank) <= 1)
            return true;
        if (b.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return false;
    }
    return false;
}

// White holds the square near the black king: two attackers, one of them
// attacking directly without a pin.
bool IsHeldAgainstBlackKing(const TChessboard& b, int f, int r)
{
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = b.ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers);
    if (n < 2)
        return false;
    for (BYTE i = 0; i < n; ++i)
        if ((attackers[i] & (kPinnedMark | kXRayMark)) == 0)
            return true;
    return false;
}

} // namespace

bool HasWhitePawnOnSeventhNearBlackKing(const TChessboard& board)
{
    const int kf = board.m_byBlackKingFile;
    if (kf > 7)
        return false;
    for (int f = std::max(0, kf - 1); f <= std::min(7, kf + 1); ++f)
        if (board.m_aBoard[MakeSquare(f, kSeventhRank)] == WHITE_PAWN && board.m_aBoard[MakeSquare(f, kEighthRank)] == PIECE_EMPTY)
            return true;
    return false;
}

BYTE CountBlackPiecesNextToBlackKing(const TChessboard& board)
{
    BYTE count = 0;
    if (board.m_byBlackKingFile <= 7)
        AnyNeighbour(board.m_byBlackKingFile, board.m_byBlackKingRank, [&](int f, int r) {
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            count += IsBlackPiece(man) && PieceType(man) != TYPE_PAWN ? 1 : 0;
            return false;
        });
    return count;
}

bool HasBlackManNextToBlackKing(const TChessboard& board)
{
    return AnySquareNextToBlackKingTopDown(board, [&](int f, int r) { return IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]); });
}

bool CanWhitePieceComeNextToBlackKing(const TChessboard& board, int file, int rank)
{
    const int kf = board.m_byBlackKingFile, kr = board.m_byBlackKingRank;
    if (!OnBoard(file, rank) || kf > 7)
        return false;
    const BYTE man = board.m_aBoard[MakeSquare(file, rank)];
    if (!IsWhitePiece(man))
        return false;
    const int df = std::abs(file - kf), dr = std::abs(rank - kr);
    if (man == WHITE_KNIGHT)
        return std::max(df, dr) <= 3 && df + dr <= 5;
    if (PieceType(man) == TYPE_KING || PieceType(man) == TYPE_PAWN)
        return false;
    if ((man & TYPE_ROOK) != 0 && CanRookComeNextTo(board, file, rank, kf, kr))
        return true;
    return (man & TYPE_BISHOP) != 0 && CanBishopComeNextTo(board, file, rank, kf, kr);
}

bool HasWhiteControlledSquareInRegion(const TChessboard& board, int firstFile, int lastFile, int lastRank)
{
    const int bk = board.BlackKingSquare(), wk = board.WhiteKingSquare();
    for (int f = std::max(firstFile, 0); f <= lastFile && f < 8; ++f)
        for (int r = 0; r <= lastRank && r < 8; ++r) {
            if (board.IsSquareAttackedByBlackExceptKing(f, r))
                continue;
            const int s = MakeSquare(f, r);
            const bool nearBlack = bk >= 0 && KingDistance(s, bk) <= 1;
            const bool nearWhite = wk >= 0 && KingDistance(s, wk) <= 1;
            if (nearWhite && !nearBlack)
                return true;
            if (nearBlack && !nearWhite) {
                if (IsHeldAgainstBlackKing(board, f, r))
                    return true;
                continue;
            }
            if (board.IsSquareAttackedByWhiteExceptKing(f, r))
                return true;
        }
    return false;
}

bool HasWhiteControlledSquareInRegionWithoutMan(TChessboard& board, int firstFile, int lastFile, int lastRank, int square)
{
    if (square < 0 || square >= 64)
        return HasWhiteControlledSquareInRegion(board, firstFile, lastFile, lastRank);
    const TPieceLiftGuard lift(board, square);
    return HasWhiteControlledSquareInRegion(board, firstFile, lastFile, lastRank);
}
