// Mobility of single black men as far as pins and the board go (declared in
// board/black_mobility.h). HasMoreBlackKingFreeSquaresThan and
// TChessboard::CanBlackKingMove read the black king's square as empty; nothing
// writes to the position.
#include "board/black_mobility.h"

#include <cstdlib>

#include "board/legality.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"

namespace {

constexpr int kKnightJumps[8][2] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};

// The square on the board and free of black men.
inline bool IsOpenForBlack(const TChessboard& position, int file, int rank)
{
    return OnBoard(file, rank) && !IsBlackPiece(position.m_aBoard[MakeSquare(file, rank)]);
}

} // namespace

bool IsBlackMoveFreeOfPin(const TChessboard& position, int file, int rank, int tf, int tr)
{
    const int kf = position.m_byBlackKingFile;
    const int kr = position.m_byBlackKingRank;
    if (kf == NO_SQUARE)
        return true;
    const int df = file - kf;
    const int dr = rank - kr;
    const bool bAligned = df == 0 || dr == 0 || std::abs(df) == std::abs(dr);
    if (!bAligned)
        return true;
    // Staying on the line through the king keeps any pin harmless.
    if (df * (tr - kr) == dr * (tf - kf))
        return true;
    const bool bOnEdge = file == 0 || file == 7 || rank == 0 || rank == 7;
    if (bOnEdge) {
        const bool bKingOffEdge = BlackKingEdgeDistance(position) != 0;
        const bool bAlongEdge = ((file == 0 || file == 7) && kf == file) || ((rank == 0 || rank == 7) && kr == rank);
        if (bKingOffEdge || !bAlongEdge)
            return true;
    }
    return !position.IsPinnedToBlackKing(file, rank);
}

namespace {

template <int N>
bool CanStepTo(const TChessboard& position, int file, int rank, const int (&steps)[N][2])
{
    for (const auto& s : steps) {
        const int tf = file + s[0];
        const int tr = rank + s[1];
        if (IsOpenForBlack(position, tf, tr) && IsBlackMoveFreeOfPin(position, file, rank, tf, tr))
            return true;
    }
    return false;
}

} // namespace

bool CanBlackPieceMove(TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    const BYTE piece = board.m_aBoard[MakeSquare(file, rank)];
    // Wide pawn test: a marked pawn still takes diagonally and en passant; only its straight advance is barred.
    switch (piece & ~BLACK_PAWN_NO_PUSH) {
    case BLACK_KING:
        return board.CanBlackKingMove(board.m_byBlackKingFile, board.m_byBlackKingRank) != 0;
    case BLACK_PAWN: {
        if (rank == 0)
            return false;
        if (board.m_aBoard[MakeSquare(file, rank - 1)] == PIECE_EMPTY && (piece & BLACK_PAWN_NO_PUSH) == 0)
            return true;
        if ((file > 0 && IsWhitePiece(board.m_aBoard[MakeSquare(file - 1, rank - 1)])) ||
            (file < 7 && IsWhitePiece(board.m_aBoard[MakeSquare(file + 1, rank - 1)])))
            return true;
        if (rank == 3) {
            for (const int side : {file - 1, file + 1}) {
                if (side < 0 || side > 7 || board.m_aBoard[MakeSquare(side, 3)] != WHITE_PAWN)
                    continue;
                if (board.m_LastMove.from == MakeSquare(side, 1) && board.m_LastMove.to == MakeSquare(side, 3))
                    return true;
            }
        }
        return false;
    }
    case BLACK_BISHOP:
        for (const int df : {-1, 1})
            for (const int dr : {-1, 1})
                if (IsOpenForBlack(board, file + df, rank + dr))
                    return true;
        return false;
    case BLACK_ROOK:
        return IsOpenForBlack(board, file - 1, rank) || IsOpenForBlack(board, file + 1, rank) ||
               IsOpenForBlack(board, file, rank - 1) || IsOpenForBlack(board, file, rank + 1);
    case BLACK_QUEEN:
        return CanBlackQueenStep(board, file, rank);
    case BLACK_KNIGHT:
        for (const auto& j : kKnightJumps)
            if (IsOpenForBlack(board, file + j[0], rank + j[1]))
                return true;
        return false;
    default:
        return false;
    }
}

bool CanBlackQueenStep(const TChessboard& board, int file, int rank)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df != 0 || dr != 0) && IsOpenForBlack(board, file + df, rank + dr))
                return true;
    return false;
}

bool HasMoreBlackKingFreeSquaresThan(const TChessboard& board, int n)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return false;
    // The king's square reads as empty so that it shadows none of the squares behind it.
    int count = 0;
    bool bMore = false;
    for (int df = -1; df <= 1 && !bMore; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = board.m_byBlackKingFile + df;
            const int r = board.m_byBlackKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOpenForBlack(board, f, r) ||
                board.IsSquareAttackedByWhiteWithSquareEmptied(f, r, king))
                continue;
            if (++count > n) {
                bMore = true;
                break;
            }
        }
    return bMore;
}

bool CanBlackPieceStepOrthogonally(const TChessboard& board, int file, int rank)
{
    static constexpr int kStraight[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    return CanStepTo(board, file, rank, kStraight);
}

bool CanBlackPieceStepDiagonally(const TChessboard& board, int file, int rank)
{
    static constexpr int kDiagonal[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    return CanStepTo(board, file, rank, kDiagonal);
}
// A knight that can move at all can leave any line through it, so the pin
// alone decides once one jump square is free of black men.
bool CanBlackKnightMove(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank) || board.m_aBoard[MakeSquare(file, rank)] != BLACK_KNIGHT)
        return false;
    for (const auto& j : kKnightJumps) {
        const int f = file + j[0], r = rank + j[1];
        if (OnBoard(f, r) && !IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]))
            return !IsBlackMoveBlockedByPin(board, MakeSquare(file, rank), MakeSquare(f, r));
    }
    return false;
}

BYTE TChessboard::CanBlackKingMove(int file, int rank) const
{
    if (!OnBoard(file, rank))
        return 0;
    const int k = MakeSquare(file, rank);
    // The king's square reads as empty so that it casts no shadow on the squares behind it.
    BYTE result = 0;
    for (int df = -1; df <= 1 && result == 0; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df;
            const int r = rank + dr;
            if ((df == 0 && dr == 0) || !OnBoard(f, r) || (m_aBoard[MakeSquare(f, r)] & COLOR_BLACK))
                continue;
            if (!IsSquareAttackedByWhiteWithSquareEmptied(f, r, k)) {
                result = 1;
                break;
            }
        }
    return result;
}
