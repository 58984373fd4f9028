// How free the black king is: flight squares, the static box of the
// mate-in-one shortcut, and White's pressure around the king (declared in board/black_king_box.h).
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/move_list.h"
#include "board/movegen_partial.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/black_king_box.h"
#include "board/capture_safety.h"

namespace {

// The neighbour of the black king at box index i, -1 when off the board.
// Box index (file offset + 1) * 3 + (rank offset + 1); 4 is the king's square.
int BoxSquare(int kingFile, int kingRank, int index)
{
    const int f = kingFile + index / 3 - 1;
    const int r = kingRank + index % 3 - 1;
    return OnBoard(f, r) ? MakeSquare(f, r) : -1;
}

// Box index of a square next to the king (or the king's own), -1 otherwise.
int BoxIndex(int kingFile, int kingRank, int square)
{
    const int df = SquareFile(square) - kingFile;
    const int dr = SquareRank(square) - kingRank;
    if (df < -1 || df > 1 || dr < -1 || dr > 1)
        return -1;
    return (df + 1) * 3 + (dr + 1);
}

// Closes every box square a slider on `from` reaches along its rays, up to
// and including the first occupied square.
void CloseSliderBox(const TChessboard& board, int from, const int (&steps)[4][2], int kingFile, int kingRank,
                    BYTE (&box)[9])
{
    for (const auto& step : steps) {
        int f = SquareFile(from) + step[0];
        int r = SquareRank(from) + step[1];
        for (; OnBoard(f, r); f += step[0], r += step[1]) {
            const int square = MakeSquare(f, r);
            const int index = BoxIndex(kingFile, kingRank, square);
            if (index >= 0)
                box[index] = 0;
            if (board.m_aBoard[square] != PIECE_EMPTY)
                break;
        }
    }
}

constexpr int kRookSteps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
constexpr int kBishopSteps[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

} // namespace

BYTE CountBlackKingFlightSquares(const TChessboard& board)
{
    BYTE squares[8];
    return ListBlackKingFlightSquares(board, squares);
}

BYTE ListBlackKingFlightSquares(const TChessboard& board, BYTE (&squares)[8])
{
    if (board.m_byBlackKingFile == NO_SQUARE)
        return 0;
    BYTE count = 0;
    AnyNeighbour(board.m_byBlackKingFile, board.m_byBlackKingRank, [&](int f, int r) {
        const int square = MakeSquare(f, r);
        if (!IsBlackPiece(board.m_aBoard[square]) && !board.IsSquareAttackedByWhite(f, r))
            squares[count++] = static_cast<BYTE>(square);
        return false;
    });
    return count;
}

BYTE AnalyseBlackKingBox(const TChessboard& board, BYTE& pairShape, BYTE& rowShape)
{
    const int kf = board.m_byBlackKingFile;
    const int kr = board.m_byBlackKingRank;
    if (kf == NO_SQUARE)
        return 0;
    BYTE box[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 9; ++i) {
        const int square = BoxSquare(kf, kr, i);
        if (i == 4 || square < 0)
            continue;
        if (IsBlackPiece(board.m_aBoard[square]))
            box[i] = 0;
        // White pawns below the square, diagonally.
        const int f = SquareFile(square);
        const int r = SquareRank(square);
        if (r > 0 && ((f > 0 && board.m_aBoard[square - 9] == WHITE_PAWN) || (f < 7 && board.m_aBoard[square - 7] == WHITE_PAWN)))
            box[i] = 0;
    }
    const int whiteKing = board.WhiteKingSquare();
    if (whiteKing >= 0)
        for (int i = 0; i < 9; ++i) {
            const int square = BoxSquare(kf, kr, i);
            if (i != 4 && square >= 0 && KingDistance(square, whiteKing) == 1)
                box[i] = 0;
        }
    if (board.m_nWhiteKnights == 1 && board.m_aWhiteKnightSquares[0] < 64)
        for (int i = 0; i < 9; ++i) {
            const int square = BoxSquare(kf, kr, i);
            if (i == 4 || square < 0)
                continue;
            const int df = std::abs(SquareFile(square) - SquareFile(board.m_aWhiteKnightSquares[0]));
            const int dr = std::abs(SquareRank(square) - SquareRank(board.m_aWhiteKnightSquares[0]));
            if (df * dr == 2)
                box[i] = 0;
        }
    if (board.m_nWhiteBishops == 1 && board.m_aWhiteBishopSquares[0] < 64)
        CloseSliderBox(board, board.m_aWhiteBishopSquares[0], kBishopSteps, kf, kr, box);
    if (board.m_nWhiteRooks == 1 && board.m_aWhiteRookSquares[0] < 64)
        CloseSliderBox(board, board.m_aWhiteRookSquares[0], kRookSteps, kf, kr, box);
    box[4] = 1;
    for (int i = 0; i < 9; ++i)
        if (i != 4 && BoxSquare(kf, kr, i) < 0)
            box[i] = 0;

    int open = -1;
    for (BYTE b : box)
        open += b;
    if (open == 2) {
        int first = -1;
        int second = -1;
        for (int i = 0; i < 9; ++i)
            if (i != 4 && box[i] != 0)
                (first < 0 ? first : second) = i;
        const int d = second - first;
        pairShape = (d == 4 || d == 8 || (d == 2 && first / 3 != second / 3)) ? 1 : 0;
    } else if (open == 3) {
        int residue = -1;
        bool bOneRank = true;
        for (int i = 0; i < 9; ++i)
            if (i != 4 && box[i] != 0) {
                bOneRank &= residue < 0 || residue == i % 3;
                residue = i % 3;
            }
        rowShape = bOneRank ? 1 : 0;
    }
    return static_cast<BYTE>(open);
}

WORD ScoreWhitePressureAroundBlackKing(TChessboard& board)
{
    if (board.m_byBlackKingFile == NO_SQUARE)
        return 0;
    int score = CountSafeWhiteChecks(board, 255, 0);
    const int kf = board.m_byBlackKingFile;
    const int kr = board.m_byBlackKingRank;
    BYTE white[kMaxAttackListEntries];
    BYTE black[kMaxAttackListEntries];
    for (int df = -2; df <= 2; ++df)
        for (int dr = -2; dr <= 2; ++dr) {
            const int f = kf + df;
            const int r = kr + dr;
            if ((df == 0 && dr == 0) || !OnBoard(f, r))
                continue;
            if (std::abs(df) == 2 || std::abs(dr) == 2) {
                score += board.ListUnpinnedWhiteAttackers(f, r, white);
                score -= board.ListUnpinnedBlackAttackersExceptKing(f, r, black);
                continue;
            }
            const BYTE w = board.ListWhiteAttackersMarkPinnedWithXRays(f, r, white);
            const BYTE b = board.ListBlackAttackersExceptKingMarkPinnedWithXRays(f, r, black);
            for (BYTE i = 0; i < w; ++i)
                score += white[i] >= 64 ? 1 : board.m_aBoard[white[i]] == WHITE_QUEEN ? 3 : 2;
            if (IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]) && w > 1 && b == 0)
                ++score;
            for (BYTE i = 0; i < b; ++i)
                score -= black[i] >= 64 ? 1 : 2;
        }
    return static_cast<WORD>(score);
}

namespace {

// A white king move that uncovers a line from a white slider to the black king.
bool IsDiscoveringKingMove(const TChessboard& board, const TMove& move)
{
    const int from = move.from;
    const int king = board.BlackKingSquare();
    const int df = SquareFile(from) - SquareFile(king);
    const int dr = SquareRank(from) - SquareRank(king);
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return false;
    const int sf = Sign(df);
    const int sr = Sign(dr);
    for (int f = SquareFile(king) + sf, r = SquareRank(king) + sr; f != SquareFile(from) || r != SquareRank(from);
         f += sf, r += sr)
        if (board.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return false;
    if (IsMoveAlongDirection(move, sf, sr))
        return false;
    const BYTE slider = (sf == 0 || sr == 0) ? WHITE_ROOK : WHITE_BISHOP;
    for (int f = SquareFile(from) + sf, r = SquareRank(from) + sr; OnBoard(f, r); f += sf, r += sr) {
        const BYTE piece = board.m_aBoard[MakeSquare(f, r)];
        if (piece != PIECE_EMPTY)
            return piece == slider || piece == WHITE_QUEEN;
    }
    return false;
}

} // namespace

BYTE CountSafeWhiteChecks(TChessboard& board, BYTE, BYTE)
{
    if (board.m_byBlackKingFile == NO_SQUARE || board.m_byWhiteKingFile == NO_SQUARE)
        return 0;
    if (!board.IsWhiteToMove()) {
        // Black in check cannot pass: no count is defined, none is claimed.
        if (board.m_chBlackKingChecker != NO_CHECKER || board.m_shPliesLeft == 0)
            return 0;
        // Black passes on a copy; the checks are counted there.
        TChessboard passed = board;
        passed.m_pParent = &board;
        passed.m_shPliesLeft = static_cast<WORD>(board.m_shPliesLeft - 1);
        passed.m_LastMove = TMove{static_cast<BYTE>(board.BlackKingSquare()), static_cast<BYTE>(board.BlackKingSquare()), 0, 0};
        passed.m_chWhiteKingChecker = NO_CHECKER;
        return CountSafeWhiteChecks(passed, 255, 0);
    }
    TMove moves[kMaxMoves];
    const BYTE count = board.FilterLegalWhiteMoves(moves, board.GenerateWhiteCheckingMoves(moves));
    BYTE safe = 0;
    for (BYTE i = 0; i < count; ++i) {
        const TMove& move = moves[i];
        if (move.from == board.WhiteKingSquare() && !IsDiscoveringKingMove(board, move))
            continue;
        // Lifted men are back before the answer; nobody else sees this position.
        TPieceLiftGuard lifted(board, move.from);
        if (!board.IsSquareAttackedByBlack(SquareFile(move.to), SquareRank(move.to)))
            ++safe;
    }
    return safe;
}

bool TestWhiteQueenSquareAgainstBlackKingZone(const TChessboard& board, int square)
{
    const int king = board.BlackKingSquare();
    if (king < 0 || square < 0 || square > 63 || board.m_aBoard[square] != WHITE_QUEEN)
        return false;
    return AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        const int target = MakeSquare(f, r);
        return target != square && DoesPieceAttackSquare(board, target, square);
    });
}
