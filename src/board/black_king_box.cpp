// How free the black king is: flight squares, the static box of the
// mate-in-one shortcut, and White's pressure around the king (declared in board/black_king_box.h).
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/move_list.h"
#include "board/movegen_partial.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/square_sets.h"
#include "board/black_king_box.h"
#include "board/capture_safety.h"
#include "board/reach_sets.h"

namespace {

// The reach of a line piece on `from` along its diagonals (or its rank and
// file) into `within`, each line up to and including the first occupied square.
std::uint64_t SliderReachIntoBox(std::uint64_t occupied, int from, bool bDiagonal, std::uint64_t within)
{
    std::uint64_t reached = 0;
    for (int d = 0; d < kLineRayCount; ++d) {
        const std::uint64_t ray = kLineRays.ray[d][from];
        if (IsDiagonalRay(d) != bDiagonal || (ray & within) == 0)
            continue;
        const int first = NearestOnRay(d, from, occupied);
        reached |= first < 0 ? ray : ray & ~kLineRays.ray[d][first];
    }
    return reached & within;
}

// The open squares' count and shapes by their nine-bit pattern: bit
// 3 * (rank offset + 1) + file offset + 1 for a square next to the king.
struct TBoxShape {
    BYTE count = 0;
    BYTE pairShape = 0;
    BYTE rowShape = 0;
};

constexpr auto kBoxShapes = [] {
    std::array<TBoxShape, 512> shapes{};
    for (int bits = 0; bits < 512; ++bits) {
        // Box indices (file offset + 1) x 3 + rank offset + 1, in index order.
        int indices[9];
        int count = 0;
        for (int index = 0; index < 9; ++index)
            if (index != 4 && (bits >> (index % 3 * 3 + index / 3) & 1) != 0)
                indices[count++] = index;
        TBoxShape& shape = shapes[bits];
        shape.count = static_cast<BYTE>(count);
        if (count == 2) {
            const int d = indices[1] - indices[0];
            shape.pairShape = (d == 4 || d == 8 || (d == 2 && indices[0] / 3 != indices[1] / 3)) ? 1 : 0;
        } else if (count == 3) {
            shape.rowShape = (indices[0] % 3 == indices[1] % 3 && indices[1] % 3 == indices[2] % 3) ? 1 : 0;
        }
    }
    return shapes;
}();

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
    const BYTE* squares = board.m_aBoard;
    const std::uint64_t occupied = OccupiedSquares(squares);
    return AnalyseBlackKingBoxFromSets(board, occupied & ~BlackMenSquares(squares), SquaresHolding(squares, WHITE_PAWN),
                                       occupied, pairShape, rowShape);
}

BYTE AnalyseBlackKingBoxFromSets(const TChessboard& board, std::uint64_t whiteMen, std::uint64_t whitePawns,
                                 std::uint64_t occupied, BYTE& pairShape, BYTE& rowShape)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return 0;
    // The neighbours not held by Black nor taken by a white pawn.
    constexpr std::uint64_t kFileA = 0x0101010101010101ULL;
    const std::uint64_t pawnAttacks = (whitePawns & ~kFileA) << 7 | (whitePawns & ~(kFileA << 7)) << 9;
    std::uint64_t open = kReachSets.kingSteps[king] & ~(occupied & ~whiteMen) & ~pawnAttacks;
    if (const int whiteKing = board.WhiteKingSquare(); whiteKing >= 0)
        open &= ~kReachSets.kingSteps[whiteKing];
    if (board.m_nWhiteKnights == 1 && board.m_aWhiteKnightSquares[0] < 64)
        open &= ~kReachSets.knightJumps[board.m_aWhiteKnightSquares[0]];
    if (board.m_nWhiteBishops == 1 && board.m_aWhiteBishopSquares[0] < 64)
        open &= ~SliderReachIntoBox(occupied, board.m_aWhiteBishopSquares[0], true, open);
    if (board.m_nWhiteRooks == 1 && board.m_aWhiteRookSquares[0] < 64)
        open &= ~SliderReachIntoBox(occupied, board.m_aWhiteRookSquares[0], false, open);
    // The three ranks of the box packed into nine bits, the square below
    // left of the king in bit 0.
    const std::uint64_t x = king >= 9 ? open >> (king - 9) : open << (9 - king);
    const TBoxShape& shape = kBoxShapes[(x & 0x7) | (x >> 5 & 0x38) | (x >> 10 & 0x1C0)];
    if (shape.count == 2)
        pairShape = shape.pairShape;
    else if (shape.count == 3)
        rowShape = shape.rowShape;
    return shape.count;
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
        if (board.m_chBlackKingChecker != NO_CHECKER)
            return 0;
        // Black passes on a local copy, not in the search's child slot with the
        // ply's result word cleared: the count reads neither, and the slot may
        // hold a line a caller is still walking. The copy's ply count is read
        // only for the side to move, so with no plies left the pass may wrap it.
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
