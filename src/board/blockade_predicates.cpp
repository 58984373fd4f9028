// Predicates of blockades and of the mobility of single men that the locked-
// position tests call.
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/blockade_predicates.h"
#include "board/attack_lists.h"
#include "board/square_lists.h"

// A black pawn on (file, rank) can never leave its file nor reach rank 1:
// walking down its file, every white man other than the king it could take
// stands on a square from which a pawn would itself stay blocked, until a
// black man other than the king, or the white king, stands in its way. White
// men other than the king straight ahead are no obstacle here (they may move
// away), nor is the black king.
bool IsBlackPawnBlockedForever(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank) || rank == 0)
        return false;
    for (int r = rank - 1; r >= 0; --r) {
        for (const int side : {file - 1, file + 1}) {
            if (side < 0 || side > 7)
                continue;
            const BYTE piece = board.m_aBoard[MakeSquare(side, r)];
            if (IsWhitePiece(piece) && piece != WHITE_KING && !IsBlackPawnBlockedForever(board, side, r))
                return false;
        }
        const BYTE ahead = board.m_aBoard[MakeSquare(file, r)];
        if ((IsBlackPiece(ahead) && ahead != BLACK_KING) || ahead == WHITE_KING)
            return true;
    }
    return false;
}

// A black bishop, rook or queen sees the square along a line whose squares in
// between are all empty: no white man stands in its way.
bool CanBlackPieceReachSquareUnblocked(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    const int file = SquareFile(square), rank = SquareRank(square);
    auto reaches = [&](const int (&steps)[4][2], BYTE lineBit) {
        for (const auto& step : steps) {
            for (int f = file + step[0], r = rank + step[1]; OnBoard(f, r); f += step[0], r += step[1]) {
                const BYTE man = board.m_aBoard[MakeSquare(f, r)];
                if (man == PIECE_EMPTY)
                    continue;
                if (IsBlackPiece(man) && (man & lineBit) == lineBit)
                    return true;
                break;
            }
        }
        return false;
    };
    return reaches(kDiagonalNeighbourSteps, TYPE_BISHOP) || reaches(kStraightNeighbourSteps, TYPE_ROOK);
}

bool IsWhiteBlockerUnsupported(const TChessboard& board, int file, int rank, const TSquareList24& excluded,
                               TSquareList24& recorded, const TSquareList24& protectedSquares)
{
    if (!OnBoard(file, rank))
        return false;
    BYTE attackers[kMaxAttackListEntries];
    const int n = board.ListBlackAttackersMarkPinnedWithXRays(file, rank, attackers);
    int bearing = 0;
    for (int i = 0; i < n; ++i)
        if (attackers[i] < 128 && !excluded.Contains(attackers[i] & 63) && !recorded.Contains(attackers[i] & 63))
            ++bearing;
    if (bearing == 0)
        return false;
    if (bearing > 1)
        return true;
    BYTE defenders[kMaxAttackListEntries];
    const int d = board.ListWhiteAttackersMarkPinnedWithXRays(file, rank, defenders);
    for (int i = 0; i < d; ++i) {
        if (defenders[i] >= 64 || protectedSquares.Contains(defenders[i]))
            continue;
        recorded.AddUnique(defenders[i]);
        return false;
    }
    return true;
}
