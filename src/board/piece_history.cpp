// Small piece and history tests (declared in board/piece_history.h):
// whether the white man that just moved is en prise, knight-check cycles,
// where a man of the root stands now, the cheapest man of a list, and the
// first white diagonal slider on a ray.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/square_geometry.h"
#include "board/piece_history.h"
#include "board/sea_snake_records.h"

namespace {

// A line holds at most this many positions below its root.
constexpr int kMaxLinePlies = 600;

// Looks at the target square in the parent's board, so an en passant capture, whose target was
// empty, does not count. The root and a null move give false.
bool WasReachedByCapture(const TChessboard& position)
{
    const TMove& move = position.m_LastMove;
    return position.m_pParent != nullptr && !move.IsNull() && position.m_pParent->m_aBoard[move.to] != PIECE_EMPTY;
}

} // namespace

bool IsCapture(const TChessboard& before, const TMove& move)
{
    return move.from != move.to && before.m_aBoard[move.to] != PIECE_EMPTY;
}

bool IsLastMovedWhitePieceEnPrise(const TChessboard& board)
{
    const int a = board.m_LastMove.to;
    // Rejects a target off the board before it is used as an index.
    if (a > 63)
        return false;
    const BYTE mover = board.m_aBoard[a];
    if (mover == WHITE_KING || !IsWhitePiece(mover))
        return false;
    // A man that has just taken something dearer than itself is not reported, since White stays
    // ahead even if it is lost. The helper has already checked that the parent exists.
    if (WasReachedByCapture(board) && PieceValue(board.m_pParent->m_aBoard[a]) > PieceValue(mover))
        return false;
    const int f = SquareFile(a);
    const int r = SquareRank(a);
    BYTE attackers[kMaxAttackListEntries];
    const BYTE count = board.ListUnpinnedBlackAttackers(f, r, attackers);
    if (count == 0)
        return false;
    // One attacker cheaper than the man is enough, however well the man is defended. The mask with
    // 63 drops any marks above the square number.
    for (BYTE i = 0; i < count; ++i)
        if (PieceValue(board.m_aBoard[attackers[i] & 63]) < PieceValue(mover))
            return true;
    BYTE defender = 0;
    if (count == 1) {
        // Against a lone attacker the white king on a neighbouring square counts as a defender;
        // with two or more attackers it is not considered.
        const int whiteKing = board.WhiteKingSquare();
        if (whiteKing >= 0 && KingDistance(whiteKing, a) == 1)
            return false;
        // A king may not capture onto a square covered even by a pinned man, so a lone black king
        // gets a different search for defenders from the one below.
        if (board.m_aBoard[attackers[0] & 63] == BLACK_KING)
            return !board.FindWhiteAttackerExceptKingMarkPinned(f, r, &defender);
    }
    return !board.FindUnpinnedWhiteAttackerExceptKing(f, r, &defender);
}

BYTE IsKnightCheckCycle(const TChessboard& board, std::int16_t n)
{
    // The line must hold at least n full moves: for n = 3, six plies between the start count and
    // the plies left.
    if (board.m_pParent == nullptr || board.m_nWhiteKnights == 0 ||
        static_cast<int>(board.m_shPliesAtStart) - static_cast<int>(board.m_shPliesLeft) < 2 * n)
        return 0;
    const TChessboard* q = &board;
    int walked = 0;
    int captures = 0;
    int knightMoves = 0;
    for (int guard = 0; guard < kMaxLinePlies; ++guard) {
        const TChessboard* r = q->m_pParent;
        const TChessboard* a = r != nullptr ? r->m_pParent : nullptr;
        // Each round steps back one full move: q was reached by Black, r by White. A capture by
        // Black, a White move that gave no check or the end of the chain breaks the cycle.
        if (a == nullptr || WasReachedByCapture(*q) || r->m_chBlackKingChecker == NO_CHECKER)
            return 0;
        captures += WasReachedByCapture(*r);
        knightMoves += r->m_aBoard[r->m_LastMove.to] == WHITE_KNIGHT;
        q = a;
        ++walked;
        if (walked >= n && captures != 0 && knightMoves != 0) {
            bool bSame = true;
            // A square that is empty now may have held a black man then; any other difference
            // fails, and the walk goes on to older positions.
            for (int s = 0; s < 64 && bSame; ++s)
                bSame = board.m_aBoard[s] == q->m_aBoard[s] || (board.m_aBoard[s] == PIECE_EMPTY && IsBlackPiece(q->m_aBoard[s]));
            if (bSame)
                return 1;
        }
    }
    return 0;
}

namespace {

// Follows the man on the square through the moves of the line, line[n - 1]
// first: where it stands after them, 255 when a move took it.
BYTE FollowManThroughLine(const TChessboard* const* line, int n, int square)
{
    int s = square;
    // Counts down because the oldest move is stored last. A man on 12 with the moves 12-28, 52-36
    // and 28-36 ends on 36; a later move of another man to 36 gives 255.
    for (int i = n - 1; i >= 0 && s != NO_SQUARE; --i) {
        const TMove& move = line[i]->m_LastMove;
        if (move.IsNull())
            continue;
        if (move.from == s)
            s = move.to;
        else if (move.to == s)
            return NO_SQUARE;
    }
    return static_cast<BYTE>(s);
}

} // namespace

BYTE TracePieceFromRoot(const TChessboard& board, int square)
{
    // The line from the root's child down to this position, in playing order.
    const TChessboard* line[kMaxLinePlies];
    // Filled from this position upwards, so line[0] holds the latest move and line[n - 1] the
    // first one after the root.
    int n = 0;
    for (const TChessboard* p = &board; p->m_pParent != nullptr && n < kMaxLinePlies; p = p->m_pParent)
        line[n++] = p;
    return FollowManThroughLine(line, n, square);
}

BYTE PickCheapestPieceSquare(const TChessboard& board, int count, const BYTE* squares)
{
    BYTE best = NO_SQUARE;
    // Only a value below 1000 can be chosen, and the strict comparison keeps the earlier of two
    // equal men.
    int bestValue = 1000;
    for (int i = 0; i < count && squares != nullptr; ++i) {
        if (squares[i] >= 64)
            continue;
        const int value = PieceValue(board.m_aBoard[squares[i]]);
        if (value < bestValue) {
            bestValue = value;
            best = squares[i];
        }
    }
    return best;
}

BYTE FindWhiteBishopOrQueenOnRay(const TChessboard& board, int file, int rank, int fileStep, int rankStep)
{
    // A zero step would stay on the start square and the loop would not end.
    if (fileStep == 0 && rankStep == 0)
        return NO_SQUARE;
    for (int f = file + fileStep, r = rank + rankStep; OnBoard(f, r); f += fileStep, r += rankStep) {
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        if (man != PIECE_EMPTY)
            return (man & WHITE_BISHOP) == WHITE_BISHOP ? static_cast<BYTE>(MakeSquare(f, r)) : NO_SQUARE;
    }
    return NO_SQUARE;
}

const TChessboard* FindBlackPawnMoveOntoInLine(const TChessboard& position, int square)
{
    // The pawn is looked up in the parent's board, because after the move its old square is
    // vacated and a promotion has changed the man. The latest matching move is found first.
    const TChessboard* x = WalkBlackMovesOfLine(position, [&](const TChessboard& y) {
        // Marked or not: a marked pawn promotes by a capture all the same.
        return y.m_LastMove.to == square && IsBlackPawnOn(*y.m_pParent, y.m_LastMove.from);
    });
    return x == nullptr ? nullptr : x->m_pParent;
}

BYTE FindPendulumManSquare(const TChessboard& board, const TSeaSnakeDescriptor& d)
{
    const BYTE piece = d.m_ucPendulumPiece;
    // The second square is tried before the first, and the locator search runs only when neither
    // holds the piece.
    if (d.m_ucPendulumSquare2 < 64 && board.m_aBoard[d.m_ucPendulumSquare2] == piece)
        return d.m_ucPendulumSquare2;
    if (d.m_ucPendulumSquare1 < 64 && board.m_aBoard[d.m_ucPendulumSquare1] == piece)
        return d.m_ucPendulumSquare1;
    if (d.m_ucPendulumSquare2 >= 64 || piece == NO_SQUARE)
        return NO_SQUARE;
    TPieceLocator locator;
    locator.squareA = d.m_ucPendulumSquare2;
    locator.squareB = d.m_ucPendulumSquare1;
    locator.piece = piece;
    return board.FindPieceSquareByDescriptor(locator);
}

BYTE TracePieceFromFirstMove(const TChessboard& board, int square)
{
    const TChessboard* line[kMaxPlies];
    int n = 0;
    // The ply counters end this walk, not only the chain of parents: with 10 plies at the start, a
    // position with 8 left is taken and one with 9 left stops it.
    for (const TChessboard* p = &board; p != nullptr && p->m_shPliesLeft + 1 < p->m_shPliesAtStart && n < kMaxPlies;
         p = p->m_pParent)
        line[n++] = p;
    return FollowManThroughLine(line, n, square);
}
