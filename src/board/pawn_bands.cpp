// Pawn band tests of the pawn endings and the line tests of the black-bishop
// blockade analysis (members of TChessboard, declared in chessboard.h).
#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/pawn_bands.h"

namespace {

// A marked pawn is not pushable.
bool IsPushableBlackPawnAt(const BYTE* board, int file, int rank)
{
    return OnBoard(file, rank) && board[MakeSquare(file, rank)] == BLACK_PAWN;
}

bool IsWhiteAt(const BYTE* board, int file, int rank)
{
    return OnBoard(file, rank) && IsWhitePiece(board[MakeSquare(file, rank)]);
}

// The first occupied square from a walking away by (df, dr); -1 at the edge.
int FirstOccupiedFrom(const BYTE* board, int square, int df, int dr)
{
    int f = SquareFile(square) + df, r = SquareRank(square) + dr;
    for (; OnBoard(f, r); f += df, r += dr)
        if (board[MakeSquare(f, r)] != PIECE_EMPTY)
            return MakeSquare(f, r);
    return -1;
}

// A black pawn on a can still leave its square: a push or a capture downward.
bool CanBlackPawnLeave(const BYTE* board, int a)
{
    const int f = SquareFile(a), r = SquareRank(a);
    if (r == 0)
        return false;
    // A marked pawn has no straight advance among its legal moves, only its captures.
    const bool pushes = board[a - 8] == PIECE_EMPTY && (board[a] & BLACK_PAWN_NO_PUSH) == 0;
    return pushes || IsWhiteAt(board, f - 1, r - 1) || IsWhiteAt(board, f + 1, r - 1);
}

} // namespace

BYTE CountBlackPawnsInPawnPath(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return 0;
    BYTE n = 0;
    for (int r = rank + 1; r <= 6; ++r)
        n += IsPushableBlackPawnAt(board.m_aBoard, file, r);
    for (int side : {-1, 1})
        for (int r = rank + 2; r <= 6; ++r)
            n += IsPushableBlackPawnAt(board.m_aBoard, file + side, r);
    return n;
}

bool HasBlackPawnInFrontBand(const TChessboard& board, int file, int rank)
{
    if (rank >= 6 || rank < 0)
        return false;
    // Any black pawn, marked or not: a marked one still takes the passing pawn.
    for (int f = file - 1; f <= file + 1; ++f)
        for (int r = rank + 1; r <= 6; ++r)
            if (OnBoard(f, r) && IsBlackPawnByte(board.m_aBoard[MakeSquare(f, r)]))
                return true;
    return false;
}

bool HasFreePawnPairBesideBlackKing(const TChessboard& board)
{
    if (board.m_nWhiteQueens + board.m_nWhiteRooks + board.m_nWhiteBishops + board.m_nWhiteKnights != 0)
        return false;
    const int k = board.m_byBlackKingFile;
    if (board.m_byBlackKingRank != 7 || k < 1 || k > 6)
        return false;
    for (int f : {k - 1, k + 1}) {
        if (board.m_aBoard[MakeSquare(f, 5)] != WHITE_PAWN)
            return false;
        for (int r : {6, 7})
            if (board.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY || board.IsSquareAttackedByBlackExceptKing(f, r))
                return false;
    }
    return true;
}

BYTE FindWhitePawnPromotingBeside(const TChessboard& board, int square)
{
    if (square < 0 || square >= 64 || SquareRank(square) < 6)
        return 0;
    int first = -1;
    for (int s = 48; s < 64 && first < 0; ++s)
        if (board.m_aBoard[s] == WHITE_PAWN)
            first = s;
    if (first < 0)
        return 0;
    const int colour = (SquareFile(square) + SquareRank(square)) & 1;
    for (int s = first; s < 56; ++s) {
        if (board.m_aBoard[s] != WHITE_PAWN)
            continue;
        const int f = SquareFile(s);
        if (((f + SquareRank(s)) & 1) == colour || KingDistance(s, square) > 1)
            continue;
        if (board.m_aBoard[s + 8] != PIECE_EMPTY && s + 8 != square)
            continue;
        if ((f > 0 && IsBlackPiece(board.m_aBoard[s + 7])) || (f < 7 && IsBlackPiece(board.m_aBoard[s + 9])))
            continue;
        return static_cast<BYTE>(s);
    }
    return 0;
}

bool IsShieldingBlackKingFromLinePiece(const TChessboard& board, int fileA, int rankA, int fileW, int rankW)
{
    if (!OnBoard(fileA, rankA) || !OnBoard(fileW, rankW))
        return false;
    const int a = MakeSquare(fileA, rankA), w = MakeSquare(fileW, rankW);
    const BYTE onA = board.m_aBoard[a], onW = board.m_aBoard[w];
    const int df = fileA - fileW, dr = rankA - rankW;
    auto kingBeyond = [&]() {
        const int beyond = FirstOccupiedFrom(board.m_aBoard, a, Sign(df), Sign(dr));
        return beyond >= 0 && board.m_aBoard[beyond] == BLACK_KING;
    };
    if ((onW & WHITE_BISHOP) == WHITE_BISHOP && (onA & BLACK_BISHOP) != BLACK_BISHOP && df != 0 &&
        (df == dr || df == -dr)) {
        // Wide pawn test: a marked pawn still takes the piece one rank below it diagonally.
        if (IsBlackPawnByte(onA) && (rankW == rankA - 1 || !CanBlackPawnLeave(board.m_aBoard, a)))
            return false;
        return IsPathClear(board.m_aBoard, w, a) && kingBeyond();
    }
    if ((onW & WHITE_ROOK) == WHITE_ROOK && (onA & BLACK_ROOK) != BLACK_ROOK && a != w && (df == 0 || dr == 0)) {
        if (!IsPathClear(board.m_aBoard, w, a))
            return false;
        // Wide pawn test: whether the pawn has a legal move off the line, a marked one by a capture only.
        if (IsBlackPawnByte(onA) && !CanBlackPawnLeave(board.m_aBoard, a))
            return false;
        return kingBeyond();
    }
    return false;
}

bool AreLinePieceFlanksClosed(const TChessboard& board, int file, int rank, int targetFile, int targetRank)
{
    if (!OnBoard(file, rank) || !OnBoard(targetFile, targetRank))
        return false;
    const BYTE man = board.m_aBoard[MakeSquare(file, rank)];
    int flanks[2][2];
    if (man == WHITE_ROOK) {
        if (rank == targetRank) {
            flanks[0][0] = flanks[1][0] = file;
            flanks[0][1] = rank - 1;
            flanks[1][1] = rank + 1;
        } else if (file == targetFile) {
            flanks[0][1] = flanks[1][1] = rank;
            flanks[0][0] = file - 1;
            flanks[1][0] = file + 1;
        } else {
            return false;
        }
    } else if (man == WHITE_BISHOP) {
        // The two diagonal neighbours off the diagonal towards the target.
        const int sf = Sign(targetFile - file), sr = Sign(targetRank - rank);
        if (sf == 0 || sr == 0)
            return false;
        flanks[0][0] = file + sf;
        flanks[0][1] = rank - sr;
        flanks[1][0] = file - sf;
        flanks[1][1] = rank + sr;
    } else {
        return false;
    }
    for (const auto& fl : flanks) {
        if (!OnBoard(fl[0], fl[1]))
            continue;
        const BYTE there = board.m_aBoard[MakeSquare(fl[0], fl[1])];
        if (IsWhitePiece(there))
            continue;
        if (!IsBlackPiece(there) || !board.IsSquareAttackedByBlack(fl[0], fl[1]) ||
            IsShieldingBlackKingFromLinePiece(board, fl[0], fl[1], file, rank))
            return false;
    }
    return true;
}

bool IsSquareSafeForBlackBishop(const TChessboard& board, int file, int rank, const TSquareList24& excluded, TSquareList24& attackers,
                                const TSquareList65& excluded2)
{
    if (!OnBoard(file, rank))
        return false;
    BYTE list[kMaxAttackListEntries];
    const BYTE nb = board.ListBlackAttackersMarkPinnedWithXRays(file, rank, list);
    if (nb > 1) {
        int free = 0;
        for (BYTE i = 0; i < nb; ++i)
            if (!excluded.Contains(list[i]) && !excluded2.Contains(list[i]))
                ++free;
        if (free > 1)
            return true;
    }
    const BYTE nw = board.ListWhiteAttackersMarkPinnedWithXRays(file, rank, list);
    for (BYTE i = 0; i < nw; ++i) {
        const int s = list[i] & 63;
        if (board.m_aBoard[s] == WHITE_KING)
            continue;
        if (excluded.Contains(static_cast<BYTE>(s)) && !AreLinePieceFlanksClosed(board, SquareFile(s), SquareRank(s), file, rank))
            continue;
        attackers.AddUnique(static_cast<BYTE>(s));
        return false;
    }
    return true;
}

bool CanBlackPawnReachSquare(const TChessboard& board, int targetFile, int targetRank, int pawnSquare)
{
    if (!OnBoard(targetFile, targetRank) || pawnSquare < 0 || pawnSquare >= 64)
        return false;
    const int f = SquareFile(pawnSquare), g = SquareRank(pawnSquare);
    if (f == targetFile && g == targetRank)
        return true;
    if (g <= targetRank)
        return false;
    if (g == targetRank + 1 && std::abs(targetFile - f) == 1)
        return true;
    // Each step goes one rank down, so the walk ends within eight steps.
    // A pawn below that is free to advance may make way; a marked one does not step on.
    const BYTE below = board.m_aBoard[pawnSquare - 8];
    if ((below == PIECE_EMPTY || below == BLACK_PAWN) && CanBlackPawnReachSquare(board, targetFile, targetRank, pawnSquare - 8))
        return true;
    for (int side : {-1, 1})
        if (OnBoard(f + side, g - 1) && IsWhitePiece(board.m_aBoard[MakeSquare(f + side, g - 1)]) &&
            CanBlackPawnReachSquare(board, targetFile, targetRank, MakeSquare(f + side, g - 1)))
            return true;
    return false;
}

// A black pawn on the files from the first to the last, from the first rank
// given up to the seventh.
bool HasBlackPawnInRect(const TChessboard& board, int firstFile, int firstRank, int lastFile)
{
    for (int file = std::max(firstFile, 0); file <= lastFile && file < 8; ++file)
        for (int rank = std::max(firstRank, 0); rank <= 6; ++rank)
            if (IsBlackPawnByte(board.m_aBoard[MakeSquare(file, rank)]))
                return true;
    return false;
}

bool HasWhitePawnOnSeventhRank(const TChessboard& board)
{
    for (int s = 48; s < 56; ++s)
        if (board.m_aBoard[s] == WHITE_PAWN)
            return true;
    return false;
}
