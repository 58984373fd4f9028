// Reach tests of White's pieces against a black pawn's path.
#include <cstdlib>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/line_predicates.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/black_pawn_stoppers.h"

namespace {

bool CanOpenLine(const TChessboard& b, int from, int to)
{
    return CanLineBetweenSquaresBeOpened(b, SquareFile(from), SquareRank(from), SquareFile(to), SquareRank(to));
}

// The rook's way over the corner: both legs empty and the corner not attacked
// by Black; what stands on the corner is not looked at.
bool CanRookTurnAt(const TChessboard& b, int from, int corner, int to)
{
    // Both legs are tested towards the corner, so the target itself may hold a man. The attack
    // test matters because the rook has to stand on the corner for one reply before it can go on.
    return IsPathClear(b.m_aBoard, from, corner) && IsPathClear(b.m_aBoard, to, corner) && !IsAttackedByBlack(b, corner);
}

// Walks from the pawn's square down to the first rank and skips squares Black attacks. A protected
// pawn therefore can't simply be taken, but a square further down may still count.
bool CanQueenStop(const TChessboard& b, int queen, int pawnFile, int pawnRank)
{
    for (int r = pawnRank; r >= 0; --r) {
        const int square = MakeSquare(pawnFile, r);
        if (IsAttackedByBlack(b, square))
            continue;
        // On the pawn's own square the queen needs a line in this one move.
        if (queen == square || (AreAligned(queen, square) && CanOpenLine(b, queen, square)))
            return true;
        // Below the pawn one unattacked square is enough, wherever the queen stands. With a pawn
        // on e3 that Black guards, an unattacked e2 already gives true.
        if (r < pawnRank)
            return true;
    }
    return false;
}

bool CanKnightStop(const TChessboard& b, int knight, int pawnFile, int pawnRank)
{
    for (int r = pawnRank; r >= 0; --r) {
        const int square = MakeSquare(pawnFile, r);
        if (knight == square || IsKnightJump(knight, square))
            return true;
        // The pawn's own square counts for a direct jump only; two jumps are tried just for the
        // squares below it.
        if (r == pawnRank)
            continue;
        for (const auto& jump : kKnightJumpSteps) {
            const int f = SquareFile(knight) + jump[0], rr = SquareRank(knight) + jump[1];
            if (!OnBoard(f, rr))
                continue;
            const int landing = MakeSquare(f, rr);
            // The knight has to survive on the square between, which may hold a black man it
            // takes. Knight e1 against a pawn on a3 goes over c2, from where it covers a1.
            if (IsKnightJump(landing, square) && !IsWhitePiece(b.m_aBoard[landing]) && !IsAttackedByBlack(b, landing))
                return true;
        }
    }
    return false;
}

// Rook or bishop: the pawn's own square in one move, a path square in two.
template <class Reach>
bool CanLinePieceStop(const TChessboard& b, int piece, int pawnFile, int pawnRank, Reach&& reach)
{
    // The last argument becomes bOneMoveOnly, true only for the pawn's own square: after a slower
    // approach the pawn may have moved on.
    for (int r = pawnRank; r >= 0; --r)
        if (reach(b, piece, pawnFile, r, r == pawnRank))
            return true;
    return false;
}

// White stops the black pawn on the square: a man stands on its way, a white
// piece reaches the pawn or its way (the pre-evaluation's stopper test), a
// white pawn takes it, or the white king comes in time.
bool CanWhiteStopBlackPawn(const TChessboard& board, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    // A man of either colour blocks the way, a black one included.
    for (int s = square - 8; s >= 0; s -= 8)
        if (board.m_aBoard[s] != PIECE_EMPTY)
            return true;
    // Needs r of at least 1, or the index would fall below the board; the caller's scan starts at
    // square 8 and so keeps to this.
    for (const int side : {f - 1, f + 1})
        if (side >= 0 && side < 8 && board.m_aBoard[MakeSquare(side, r - 1)] == WHITE_PAWN)
            return true;
    if (CanWhitePieceStopBlackPawn(board, square))
        return true;
    // The pawn needs r moves; the king stops it when it stands next to the
    // promotion square by then (it takes the new queen), and with Black to
    // move the pawn makes the first move.
    const int king = board.WhiteKingSquare();
    // For a pawn on the fourth rank r is 3: with White to move the king may be up to 4 steps from
    // the promotion square, with Black to move up to 3.
    const int moves = board.IsWhiteToMove() ? r : r - 1;
    return king >= 0 && KingDistance(king, MakeSquare(f, 0)) <= moves + 1;
}

} // namespace

bool CanWhitePieceStopBlackPawn(const TChessboard& board, int blackPawnSquare)
{
    if (blackPawnSquare < 0 || blackPawnSquare >= 64 ||
        board.m_nWhiteQueens + board.m_nWhiteRooks + board.m_nWhiteBishops + board.m_nWhiteKnights == 0)
        return false;
    const int tf = SquareFile(blackPawnSquare), tr = SquareRank(blackPawnSquare);
    for (int s = 0; s < 64; ++s) {
        switch (board.m_aBoard[s]) {
        case WHITE_BISHOP:
            if (CanLinePieceStop(board, s, tf, tr, CanBishopReachSquareInTwoMoves))
                return true;
            break;
        case WHITE_ROOK:
            if (CanLinePieceStop(board, s, tf, tr, CanRookReachSquareInTwoMoves))
                return true;
            break;
        case WHITE_QUEEN:
            if (CanQueenStop(board, s, tf, tr))
                return true;
            break;
        case WHITE_KNIGHT:
            if (CanKnightStop(board, s, tf, tr))
                return true;
            break;
        default: break;
        }
    }
    return false;
}

bool CanRookReachSquareInTwoMoves(const TChessboard& board, int rookSquare, int targetFile, int targetRank, bool bOneMoveOnly)
{
    if (rookSquare < 0 || rookSquare >= 64 || !OnBoard(targetFile, targetRank))
        return false;
    const int target = MakeSquare(targetFile, targetRank);
    if (rookSquare == target)
        return true;
    if (AreOnFileOrRank(rookSquare, target) && CanOpenLine(board, rookSquare, target))
        return true;
    if (bOneMoveOnly)
        return false;
    const int af = SquareFile(rookSquare), ar = SquareRank(rookSquare);
    // The two corners are the other corners of the rectangle between rook and target: from a1 to
    // d4 first a4, then d1. When the ranks are equal this corner would be the rook's own square.
    if (targetRank != ar && CanRookTurnAt(board, rookSquare, MakeSquare(af, targetRank), target))
        return true;
    return targetFile != af && CanRookTurnAt(board, rookSquare, MakeSquare(targetFile, ar), target);
}

bool CanBishopReachSquareInTwoMoves(const TChessboard& board, int bishopSquare, int targetFile, int targetRank,
                                    bool bOneMoveOnly)
{
    if (bishopSquare < 0 || bishopSquare >= 64 || !OnBoard(targetFile, targetRank))
        return false;
    const int target = MakeSquare(targetFile, targetRank);
    if (bishopSquare == target)
        return true;
    if (AreOnDiagonal(bishopSquare, target) && CanOpenLine(board, bishopSquare, target))
        return true;
    if (bOneMoveOnly)
        return false;
    for (const int fs : {-1, 1})
        for (const int rs : {-1, 1})
            for (int f = SquareFile(bishopSquare) + fs, r = SquareRank(bishopSquare) + rs; OnBoard(f, r); f += fs, r += rs) {
                const int s = MakeSquare(f, r);
                const BYTE man = board.m_aBoard[s];
                // A white man ends the walk before its square is tested, whereas a black man ends
                // it only afterwards, since the bishop can take him but not pass.
                if (IsWhitePiece(man))
                    break;
                if ((s == target || AreOnDiagonal(s, target)) && IsPathClear(board.m_aBoard, s, target) &&
                    !IsAttackedByBlack(board, s))
                    return true;
                if (IsBlackPiece(man))
                    break;
            }
    return false;
}

bool DoesKnightSquareCoverBlackPawnPath(int knightSquare, int pawnSquare)
{
    const int d = std::abs(SquareFile(knightSquare) - SquareFile(pawnSquare));
    const int kr = SquareRank(knightSquare), pr = SquareRank(pawnSquare);
    // Knights one or two ranks behind the pawn: for pr 3 these are kr 4 and 5, for pr 1 only kr 3.
    const bool bRear = (kr == pr + 1 && pr >= 2) || (kr == pr + 2 && pr >= 1);
    switch (d) {
    case 0: return kr < pr || bRear;
    // From the next file a knight attacks the pawn's file two ranks up and down, from two files
    // away one rank. Only squares strictly below the pawn count, and kr >= 2 keeps the lower one
    // on the board: knight f3 against a pawn on e4 covers e1.
    case 1: return kr + 2 < pr || (kr >= 2 && kr - 2 < pr);
    case 2: return kr + 1 < pr || (kr >= 1 && kr - 1 < pr) || bRear;
    default: return false;
    }
}

bool CanWhiteManReachPawnPath(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    const int square = MakeSquare(file, rank);
    // No legal move ends on a man of one's own colour, so the move list need not be generated.
    if (IsWhitePiece(board.m_aBoard[square]))
        return false;
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalWhiteMoves(board, moves);
    for (BYTE i = 0; i < n; ++i)
        if (moves[i].to == square)
            return true;
    return false;
}

BYTE FindUnstoppableBlackPawnInLowerHalf(const TChessboard& board)
{
    // Squares 8 to 31 are ranks 2 to 4, scanned upwards, so of several such pawns the one nearest
    // promotion is returned: e2 before b4.
    for (int s = 8; s < 32; ++s)
        if (board.m_aBoard[s] == BLACK_PAWN && !CanWhiteStopBlackPawn(board, s))
            return static_cast<BYTE>(s);
    return NO_SQUARE;
}
