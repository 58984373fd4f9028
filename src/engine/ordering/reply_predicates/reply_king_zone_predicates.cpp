// The king-zone, skewer, interposition and knight-check questions of Black's
// reply ordering: board scans that stop at the first occupied square and
// play no move.
#include "engine/ordering/reply_predicates/reply_king_zone_predicates.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_steps.h"

namespace {

// No knight jump from a square at an odd or a long Manhattan distance from
// the white king can land on a checking square.
bool CanKnightJumpToCheck(const TChessboard& b, int file, int rank)
{
    const int d = ManhattanDistance(MakeSquare(file, rank), MakeSquare(b.m_byWhiteKingFile, b.m_byWhiteKingRank));
    return d % 2 == 0 && d <= 6;
}

// White's only piece of its kind: the figure behind the king is then worth
// skewering even when it is worth no more than the checker.
bool IsWhitesOnlyPieceOfItsKind(const TChessboard& b, BYTE man)
{
    switch (PieceType(man)) {
    case TYPE_BISHOP:
    case TYPE_KNIGHT:
        return b.m_nWhiteRooks == 0 && b.m_nWhiteQueens == 0 && b.m_nWhiteBishops + b.m_nWhiteKnights == 1;
    case TYPE_ROOK: return b.m_nWhiteQueens == 0 && b.m_nWhiteRooks == 1;
    case TYPE_QUEEN: return b.m_nWhiteQueens == 1;
    default: return false;
    }
}

} // namespace

bool CanBlackPieceReachWhiteKingZone(const TChessboard& board, int file, int rank)
{
    if (board.WhiteKingSquare() < 0 || !OnBoard(file, rank))
        return false;
    const int kf = board.m_byWhiteKingFile, kr = board.m_byWhiteKingRank;
    const int adf = std::abs(file - kf), adr = std::abs(rank - kr);
    const BYTE man = board.m_aBoard[MakeSquare(file, rank)];
    if (man == BLACK_KNIGHT)
        return std::max(adf, adr) <= 3 && !(adf == 3 && adr == 3);
    const bool bLinePiece = man > BLACK_PAWN;
    if (bLinePiece && (man & TYPE_ROOK) != 0) {
        if (predicatesteps::IsRookNear(board, file, rank, kf, kr))
            return true;
        if ((man & TYPE_BISHOP) == 0)
            return false;
    }
    if (bLinePiece && (man & TYPE_BISHOP) != 0) {
        if (adf == 0)
            return adr <= 2;
        if (adr == 0)
            return adf <= 2;
        return predicatesteps::DoesDiagonalWalkReachKing(board, file, rank, kf, kr);
    }
    if (man == BLACK_KING)
        return std::max(adf, adr) == 2;
    return kr <= rank && rank <= kr + 2 && adf <= 2;
}

BYTE FindWhiteQueenOrRook(const TChessboard& board)
{
    if (board.m_bPieceSquaresValid) {
        if (board.m_nWhiteQueens != 0)
            return board.m_byWhiteQueenSquare;
        if (board.m_nWhiteRooks != 0)
            return board.m_aWhiteRookSquares[0];
        return NO_SQUARE;
    }
    const BYTE wanted = board.m_nWhiteQueens != 0 ? WHITE_QUEEN : board.m_nWhiteRooks != 0 ? WHITE_ROOK : PIECE_EMPTY;
    if (wanted == PIECE_EMPTY)
        return NO_SQUARE;
    const int s = FindFirstSquareOf(board, wanted);
    return s < 0 ? NO_SQUARE : static_cast<BYTE>(s);
}

BYTE FindSkeweredPieceBehindWhiteKing(const TChessboard& board)
{
    int c = board.m_chWhiteKingChecker;
    if (c == DOUBLE_CHECK)
        c = board.m_LastMove.to;
    if (c < 0 || c > 63 || (board.m_aBoard[c] & (TYPE_BISHOP | TYPE_ROOK)) == 0)
        return NO_SQUARE;
    const int kf = board.m_byWhiteKingFile, kr = board.m_byWhiteKingRank;
    const int df = Sign(kf - SquareFile(c)), dr = Sign(kr - SquareRank(c));
    int x = -1;
    for (int f = kf + df, r = kr + dr; OnBoard(f, r); f += df, r += dr) {
        if (board.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY) {
            x = MakeSquare(f, r);
            break;
        }
    }
    if (x < 0)
        return NO_SQUARE;
    const BYTE man = board.m_aBoard[x];
    if ((man & (COLOR_WHITE | TYPE_BISHOP | TYPE_ROOK | TYPE_KNIGHT)) <= COLOR_WHITE)
        return NO_SQUARE;
    const int worth = PieceValue(man), checkerWorth = PieceValue(board.m_aBoard[c]);
    if (worth > checkerWorth || (worth == checkerWorth && IsWhitesOnlyPieceOfItsKind(board, man)))
        return static_cast<BYTE>(x);
    return board.IsSquareAttackedByWhite(SquareFile(x), SquareRank(x)) ? NO_SQUARE : static_cast<BYTE>(x);
}

bool CanWhiteInterposeAgainstCheck(const TChessboard& board)
{
    const int c = board.m_chWhiteKingChecker;
    const int k = board.WhiteKingSquare();
    if (c < 0 || c == DOUBLE_CHECK || k < 0 || KingDistance(k, c) <= 1)
        return false;
    const int df = Sign(SquareFile(c) - SquareFile(k)), dr = Sign(SquareRank(c) - SquareRank(k));
    BYTE scratch[32];
    std::fill(std::begin(scratch), std::end(scratch), NO_SQUARE);
    for (int f = SquareFile(k) + df, r = SquareRank(k) + dr; OnBoard(f, r) && MakeSquare(f, r) != c; f += df, r += dr)
        if (board.FindUnpinnedWhiteMoverToSquare(f, r, scratch))
            return true;
    return false;
}

BYTE GenerateBlackKnightChecks(const TChessboard& board, int file, int rank, TMove* out)
{
    if (!CanKnightJumpToCheck(board, file, rank))
        return 0;
    const int kf = board.m_byWhiteKingFile, kr = board.m_byWhiteKingRank;
    BYTE count = 0;
    for (const auto& jump : kKnightJumpSteps) {
        const int f = file + jump[0], r = rank + jump[1];
        if (!OnBoard(f, r) || IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]) || !IsKnightJump(MakeSquare(f, r), MakeSquare(kf, kr)))
            continue;
        out[count].from = static_cast<BYTE>(MakeSquare(file, rank));
        out[count].to = static_cast<BYTE>(MakeSquare(f, r));
        out[count].flags = 0;
        ++count;
    }
    return count;
}

// A knight with a checking jump stands at an even Manhattan distance of at
// most 6 from the white king, so the squares it attacks lie at an odd one of
// at most 9: no other square needs the scan over the knights. The test is on
// the target square, so its parity is odd and its bound 9; the same test on
// the knight's own distance (even, at most 6) would never let a target pass.
bool IsSquareHitBySafeBlackKnight(const TChessboard& board, int square)
{
    const int d = ManhattanDistance(square, MakeSquare(board.m_byWhiteKingFile, board.m_byWhiteKingRank));
    if (d % 2 == 0 || d > 9 || (board.m_aBoard[square] & TYPE_KNIGHT) != 0)
        return false;
    TMove checks[8];
    for (int s = 0; s < 64; ++s) {
        if (board.m_aBoard[s] != BLACK_KNIGHT)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (IsKnightJump(s, square) && !board.IsSquareAttackedByWhite(f, r) &&
            GenerateBlackKnightChecks(board, f, r, checks) != 0)
            return true;
    }
    return false;
}
