// The rook's pawn target up its file and the pawn tests it shares with the
// sweeping rook's target.
#include "engine/ordering/pretests/rook_target_pawn.h"

#include "board/attacks.h"
#include "board/capture_safety.h"
#include "board/square_geometry.h"

namespace {

// Walks up a file from a square to the first man and returns that man's square only if it is a
// black pawn that passes three tests. Black must not attack the pawn's square, no side pawn may be
// free to run, and the king-file side must not be guarded. The tests run in that order and the
// first failure ends the search, since men further up stand behind this one.
constexpr int kFirstSquareOfFourthRank = 24;

} // namespace

bool IsBlackSidePawnFreeToRun(const TChessboard& position, int pawn)
{
    const int other = FindNextBlackPawn(position, -1, pawn);
    const int f = SquareFile(pawn);
    for (const int side : {f - 1, f + 1}) {
        // A pawn on an edge file has one neighbour file: file 0 gives -1 and 1, and -1 is skipped.
        if (side < 0 || side > 7)
            continue;
        const int third = MakeSquare(side, 2);
        if (!IsBlackPawnByte(position.m_aBoard[third]) || IsWhitePiece(position.m_aBoard[MakeSquare(side, 1)]))
            continue;
        if (IsAttackedByBlack(position, third))
            return true;
        const int next = FindNextBlackPawn(position, other, -1);
        if (next >= 0 && next < kFirstSquareOfFourthRank)
            return true;
    }
    return false;
}

bool IsBlackKingFileSideGuarded(const TChessboard& position, int pawn)
{
    const int kf = position.m_byBlackKingFile;
    const int f = SquareFile(pawn), r = SquareRank(pawn);
    // A king file above 7 is no file, and the walk below would leave the board.
    if (kf > 7 || kf == f)
        return false;
    int occupied = 0, man = -1;
    for (int x = f + Sign(kf - f); x != kf; x += Sign(kf - f))
        if (position.m_aBoard[MakeSquare(x, r)] != PIECE_EMPTY) {
            ++occupied;
            man = MakeSquare(x, r);
        }
    // With the pawn on file 2 and the king on file 6, files 3 to 5 are counted. One undefended
    // black man there does not guard, but two men of either colour do.
    if (occupied == 0 || (occupied == 1 && IsBlackPiece(position.m_aBoard[man]) && !IsAttackedByBlack(position, man)))
        return false;
    return CanBlackCaptureOnFirstRankBesidePawn(position, f);
}

BYTE FindRookTargetPawnAbove(const TChessboard& position, int square)
{
    if (square < 0 || square >= 64)
        return 0;
    const int file = SquareFile(square);
    for (int rank = SquareRank(square) + 1; rank < 8; ++rank) {
        const int s = MakeSquare(file, rank);
        const BYTE man = position.m_aBoard[s];
        if (man == PIECE_EMPTY)
            continue;
        if (!IsBlackPawnByte(man) || IsAttackedByBlack(position, s) || IsBlackSidePawnFreeToRun(position, s) ||
            IsBlackKingFileSideGuarded(position, s))
            return 0;
        // The walk starts one rank above the square, so s is at least 8 and 0 stays free to mean
        // no target.
        return static_cast<BYTE>(s);
    }
    return 0;
}
