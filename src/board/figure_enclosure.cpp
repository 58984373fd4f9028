// Local enclosure tests of black figures by their own move pattern (members
// of TChessboard, declared in chessboard.h). Pins, checks and captures of the
// figure itself are not looked at.
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/figure_enclosure.h"

namespace {

constexpr int kKnightSteps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
constexpr int kStraight[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int kDiagonal[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// Some on-board step of the list from (f, r) reaches a square the test accepts.
template <int N, class Accept>
bool AnyStep(int f, int r, const int (&steps)[N][2], Accept accept)
{
    for (const auto& s : steps)
        if (OnBoard(f + s[0], r + s[1]) && accept(MakeSquare(f + s[0], r + s[1])))
            return true;
    return false;
}

} // namespace

bool IsBlackPieceImmobile(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return true;
    const BYTE man = board.m_aBoard[MakeSquare(file, rank)];
    auto notBlack = [&](int q) { return !IsBlackPiece(board.m_aBoard[q]); };
    if (man == BLACK_KNIGHT)
        return !AnyStep(file, rank, kKnightSteps, notBlack);
    // Wide pawn test: a marked pawn is a pawn; its moves are looked at below.
    if (IsBlackPawnByte(man)) {
        if (rank == 0)
            return true;
        // A marked pawn leaves only by a capture.
        if (board.m_aBoard[MakeSquare(file, rank - 1)] == PIECE_EMPTY && (man & BLACK_PAWN_NO_PUSH) == 0)
            return false;
        if (file > 0 && IsWhitePiece(board.m_aBoard[MakeSquare(file - 1, rank - 1)]))
            return false;
        if (file == 7)
            return true;
        return !IsWhitePiece(board.m_aBoard[MakeSquare(file + 1, rank - 1)]);
    }
    if (!IsBlackPiece(man))
        return true;
    if ((man & TYPE_ROOK) && AnyStep(file, rank, kStraight, notBlack))
        return false;
    if ((man & TYPE_BISHOP) && AnyStep(file, rank, kDiagonal, notBlack))
        return false;
    return true;
}

bool CanBlackFigureStepOut(const TChessboard& board, int square)
{
    if (square < 0 || square >= 64)
        return false;
    const BYTE man = board.m_aBoard[square];
    const int f = SquareFile(square), r = SquareRank(square);
    auto open = [&](int q) { return !IsBlackPiece(board.m_aBoard[q]); };
    if (man == BLACK_KNIGHT)
        return AnyStep(f, r, kKnightSteps, open);
    if (!IsBlackPiece(man))
        return false;
    if ((man & TYPE_BISHOP) && AnyStep(f, r, kDiagonal, open))
        return true;
    return (man & TYPE_ROOK) && AnyStep(f, r, kStraight, open);
}
