// What a black man attacks, pins and still controls, for the classification
// steps of Black's reply ordering.
#include "engine/ordering/reply_predicates/black_figure_attacks.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/capture_safety.h"
#include "board/man_kinds.h"
#include "board/square_geometry.h"

namespace {

// Judges how active a black man is by walking lines and jumps from his square. One walker,
// DoesBlackManAttackTarget, serves both attack queries, each giving it a test for what counts as a
// target. The pin query starts from the last move and walks towards the white king. The
// restriction query is a chain of early exits: free runs, then cheap loss, then a search along the
// lines. The line loops rely on this table listing the four straight directions first and the
// diagonals after them.
constexpr int kAllDirections[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// Whether the man on the square attacks a square holding a target. Pawns
// take towards rank 1; a line look passes over every square that is not a
// target and ends at the board's edge or at the first black man.
template <class IsTarget>
bool DoesBlackManAttackTarget(const TChessboard& board, int square, IsTarget&& isTarget)
{
    if (square < 0 || square > 63)
        return false;
    const BYTE man = board.m_aBoard[square];
    if (!IsBlackPiece(man))
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    auto hits = [&](int tf, int tr) { return OnBoard(tf, tr) && isTarget(MakeSquare(tf, tr)); };
    if (IsBlackPawnByte(man)) // wide pawn test: a marked pawn still takes diagonally
        return hits(f - 1, r - 1) || hits(f + 1, r - 1);
    if (PieceType(man) == TYPE_KNIGHT) {
        for (const auto& jump : kKnightJumpSteps)
            if (hits(f + jump[0], r + jump[1]))
                return true;
        return false;
    }
    const bool bStraight = (man & BLACK_ROOK) == BLACK_ROOK;
    const bool bDiagonal = (man & BLACK_BISHOP) == BLACK_BISHOP;
    for (int d = 0; d < 8; ++d) {
        if (!(d < 4 ? bStraight : bDiagonal))
            continue;
        for (int tf = f + kAllDirections[d][0], tr = r + kAllDirections[d][1]; OnBoard(tf, tr);
             tf += kAllDirections[d][0], tr += kAllDirections[d][1]) {
            const int target = MakeSquare(tf, tr);
            // A black man ends the line before the target test is asked. With a rook on a8, a
            // white pawn on a5 and a knight on a2, the figure query finds the pawn no target,
            // walks on and counts the knight.
            if (IsBlackPiece(board.m_aBoard[target]))
                break;
            if (isTarget(target))
                return true;
        }
    }
    return false;
}

} // namespace

int CountBlackManFreeRuns(const TChessboard& board, int square)
{
    const BYTE man = board.m_aBoard[square];
    if (!IsBlackPiece(man))
        return -1;
    const int f = SquareFile(square), r = SquareRank(square);
    if (PieceType(man) == TYPE_KNIGHT) {
        int count = 0;
        for (const auto& jump : kKnightJumpSteps)
            count += OnBoard(f + jump[0], r + jump[1]) && !IsBlackPiece(board.m_aBoard[MakeSquare(f + jump[0], r + jump[1])]);
        return count;
    }
    const BYTE type = PieceType(man);
    if (type != TYPE_BISHOP && type != TYPE_ROOK && type != TYPE_QUEEN)
        return -1;
    int count = 0;
    for (int d = 0; d < 8; ++d) {
        if (d < 4 ? type == TYPE_BISHOP : type == TYPE_ROOK)
            continue;
        const int df = kAllDirections[d][0], dr = kAllDirections[d][1];
        // If the second square is on the board, so is the first. A bishop on b8 has one run at
        // most, towards d6; the way over a7 ends after one step.
        count += OnBoard(f + 2 * df, r + 2 * dr) && board.m_aBoard[MakeSquare(f + df, r + dr)] == PIECE_EMPTY &&
                 board.m_aBoard[MakeSquare(f + 2 * df, r + 2 * dr)] == PIECE_EMPTY;
    }
    return count;
}

namespace {

// The man that took nothing better than a pawn stands where White wins it:
// a white pawn hits the square, or White attacks it and Black does not cover it.
bool IsCheaplyLost(const TChessboard& board, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    // The rank limit keeps r - 1 on the board, and no white pawn stands on the first rank to
    // attack the second.
    if (r >= 2 && ((f > 0 && board.m_aBoard[MakeSquare(f - 1, r - 1)] == WHITE_PAWN) ||
                   (f < 7 && board.m_aBoard[MakeSquare(f + 1, r - 1)] == WHITE_PAWN)))
        return true;
    return board.IsSquareAttackedByWhite(f, r) && !board.IsSquareAttackedByBlack(f, r);
}

// A square on the piece's line that it could go to without being lost at once.
bool IsUsableSquare(const TChessboard& board, int file, int rank)
{
    if (CanWhitePawnCaptureOnSquare(board, file, rank))
        return false;
    if (!board.IsSquareAttackedByWhite(file, rank))
        return true;
    BYTE attackers[kMaxAttackListEntries];
    // The piece reaches this square itself and is in the list, so a second entry is the man that
    // can retake. Pinned men count too.
    return board.ListBlackAttackersMarkPinnedWithXRays(file, rank, attackers) >= 2;
}

} // namespace

bool DoesBlackPieceAttackWhiteFigure(const TChessboard& board, int square)
{
    return DoesBlackManAttackTarget(board, square, [&](int target) { return IsWhiteOfficer(board.m_aBoard[target]); });
}

bool DoesBlackPieceAttackWhitePieceNearBlackKing(const TChessboard& board, int square)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return false;
    return DoesBlackManAttackTarget(board, square, [&](int target) {
        return IsWhitePiece(board.m_aBoard[target]) && KingDistance(target, king) <= 2;
    });
}

bool DoesLastMovePinWhitePiece(const TChessboard& board)
{
    const int king = board.WhiteKingSquare();
    const int s = board.m_LastMove.to;
    if (king < 0 || s > 63 || s == king)
        return false;
    const BYTE man = board.m_aBoard[s];
    const bool bStraight = AreOnFileOrRank(s, king);
    // The man's type has to fit the line. Past this test both squares share a line, which LineStep
    // needs and which makes the walk below end at the king at the latest.
    if (bStraight ? (man & BLACK_ROOK) != BLACK_ROOK
                  : !AreOnDiagonal(s, king) || (man & BLACK_BISHOP) != BLACK_BISHOP)
        return false;
    const int step = LineStep(s, king);
    int x = s + step;
    while (x != king && board.m_aBoard[x] == PIECE_EMPTY)
        x += step;
    if (x == king)
        return false;
    const BYTE pinned = board.m_aBoard[x];
    const BYTE sameLine = bStraight ? WHITE_ROOK : WHITE_BISHOP;
    // A man that moves along the same line is not held by the pin. With a rook on e8 and the king
    // on e1, a knight on e4 counts and a white rook there does not.
    if (!IsWhitePiece(pinned) || PieceType(pinned) == TYPE_PAWN || (pinned & sameLine) == sameLine)
        return false;
    return IsPathClear(board.m_aBoard, x, king);
}

bool IsMovedBlackLinePieceRestricted(const TChessboard& board, const TMove& move)
{
    const int t = move.to, from = move.from;
    const BYTE man = board.m_aBoard[t];
    if (CountBlackManFreeRuns(board, t) >= 2)
        return false;
    // The parent still shows what stood on the target, so a capture en passant reads as an empty
    // square. Taking a man worth 3 or more skips the loss test.
    const BYTE taken = board.m_pParent != nullptr ? board.m_pParent->m_aBoard[t] : BYTE{PIECE_EMPTY};
    if (PieceValue(taken) < 3 && IsCheaplyLost(board, t))
        return false;
    const int value = PieceValue(man);
    const int f = SquareFile(t), r = SquareRank(t);
    for (int d = 0; d < 8; ++d) {
        if (!(man & (d < 4 ? TYPE_ROOK : TYPE_BISHOP)))
            continue;
        const int df = kAllDirections[d][0], dr = kAllDirections[d][1];
        // The way back is left out only when the origin is the neighbouring square: a rook going
        // from d8 to e8 skips that direction, one coming from a8 does not.
        if (OnBoard(f + df, r + dr) && MakeSquare(f + df, r + dr) == from)
            continue;
        for (int xf = f + df, xr = r + dr; OnBoard(xf, xr); xf += df, xr += dr) {
            const BYTE there = board.m_aBoard[MakeSquare(xf, xr)];
            if (IsBlackPiece(there))
                break;
            // A white man worth at least as much counts even when guarded, so this comes before
            // the safety test. An empty square that is not usable does not end the walk, as one
            // further on may be.
            if (IsWhitePiece(there) && PieceValue(there) >= value)
                return true;
            if (IsUsableSquare(board, xf, xr))
                return true;
            if (there != PIECE_EMPTY)
                break;
        }
    }
    return false;
}
