/*
 * Judges from the squares around a man whether black men are stuck and whether white bishops,
 * rooks, queens and knights are shut in, without searching moves. Two square tests carry most of
 * it: IsBlockedWhitePawn finds a white pawn that cannot move, and IsSquareBlockedForWhite adds
 * squares covered by an unpinned black pawn. The ByBlockedPawns tests take mainly the first as
 * their wall, while the LockedIn tests take the second and also look past a blocked empty square
 * along the ray. Bishop trials run on copies of the position, but IsQueenOnlyBlockadePosition
 * edits the caller's board and must put it back.
 */
#include "board/locked_positions.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/black_mobility.h"
#include "board/man_kinds.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/blockade_predicates.h"
#include "board/boxed_white_pieces.h"
#include "board/capture_safety.h"
#include "board/blocking_figures.h"
#include "board/immobile_black_figures.h"
#include "board/white_king_room.h"
#include "board/white_safe_moves.h"

namespace {

constexpr int kKnightJumps[8][2] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
constexpr int kDiagonalSteps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr int kStraightSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int kKingSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
// A relocated bishop is followed at most this far; the walk never needs more.
constexpr int kMaxBishopRelocations = 8;

inline bool IsEdgeFile(int file) { return file == 0 || file == 7; }
inline bool IsEdgeRank(int rank) { return rank == 0 || rank == 7; }
// The shut-in tests for bishops and queens stop at the first inner square that is not blocked and
// call the figure free there; only edge squares are followed further.
inline bool IsInner(int file, int rank) { return !IsEdgeFile(file) && !IsEdgeRank(rank); }

// Every neighbour in the given steps that lies on the board holds a black man
// other than the king.
template <int N>
bool AreNeighboursBlackMen(const TChessboard& position, int file, int rank, const int (&steps)[N][2])
{
    for (const auto& s : steps) {
        const int f = file + s[0];
        const int r = rank + s[1];
        // Squares off the board count as closed, so a rook in a corner needs just two black
        // neighbours. The king does not count as a wall because he can step away and open the
        // square.
        if (OnBoard(f, r) && !IsBlackManNotKing(position.m_aBoard[MakeSquare(f, r)]))
            return false;
    }
    return true;
}

// The shared neighbour rules of bishops, rooks and knights (and of the queen
// for good).
bool IsBlackOfficerFrozen(const TChessboard& position, int file, int rank, BYTE piece)
{
    switch (piece) {
    case BLACK_BISHOP: return AreNeighboursBlackMen(position, file, rank, kDiagonalSteps);
    case BLACK_ROOK: return AreNeighboursBlackMen(position, file, rank, kStraightSteps);
    case BLACK_QUEEN: return AreNeighboursBlackMen(position, file, rank, kKingSteps);
    case BLACK_KNIGHT: return AreNeighboursBlackMen(position, file, rank, kKnightJumps);
    default: return true;
    }
}

bool IsBlackPawnFrozenForGood(const TChessboard& position, int file, int rank)
{
    return IsBlackPawnBlockedForever(position, file, rank);
}

bool IsBlackPawnFrozenNow(const TChessboard& position, int file, int rank)
{
    if (rank == 0)
        return false;
    const BYTE below = position.m_aBoard[MakeSquare(file, rank - 1)];
    // The man below must be one that stays: an empty square lets the pawn advance, and the black
    // king can move off and let it advance later.
    if (below == PIECE_EMPTY || below == BLACK_KING)
        return false;
    // With the push closed, a capture is the pawn's other way to move, so a white man on either
    // square diagonally below unfreezes it. The file tests keep the lookup from leaving the board
    // at files 0 and 7.
    return !((file > 0 && IsWhitePiece(position.m_aBoard[MakeSquare(file - 1, rank - 1)])) ||
             (file < 7 && IsWhitePiece(position.m_aBoard[MakeSquare(file + 1, rank - 1)])));
}

// A black pawn on (x-1, y+1), else on (x+1, y+1), that may take on (x, y).
int FindFreeGuardingBlackPawn(const TChessboard& position, int x, int y)
{
    // A guard stands one rank higher, and from y = 6 that would be the last rank, where no black
    // pawn can be. The early return also keeps y + 1 on the board for the lookups below.
    if (y >= 6 || position.m_nBlackPawns == 0)
        return -1;
    // The lower file is tried first, and a pawn pinned against this capture is passed over in
    // favour of the other one. For (3, 4) the candidates are (2, 5) and then (4, 5).
    for (const int side : {x - 1, x + 1}) {
        if (side < 0 || side > 7)
            continue;
        const int square = MakeSquare(side, y + 1);
        if (IsBlackPawnByte(position.m_aBoard[square]) && IsBlackMoveFreeOfPin(position, side, y + 1, x, y))
            return square;
    }
    return -1;
}

// Counters of a man taken off the board for a trial on a copy.
void RemoveManFromCounts(TChessboard& position, int square)
{
    const BYTE piece = position.m_aBoard[square];
    position.m_aBoard[square] = PIECE_EMPTY;
    auto dropFromList = [&](BYTE (&list)[2], BYTE remaining) {
        if (!position.m_bPieceSquaresValid)
            return;
        // Entry 0 must stay a live square while one man remains, so the second entry moves down
        // when the first is removed. If the second is the one removed, its old value stays behind
        // and the lowered count tells readers to ignore it.
        if (list[0] == square)
            list[0] = list[1];
        (void)remaining;
    };
    // The flag bit is masked out so that a black pawn carrying it still reaches the BLACK_PAWN
    // case. Kings have no counter and fall through to the default.
    switch (piece & ~BLACK_PAWN_NO_PUSH) {
    case WHITE_QUEEN: --position.m_nWhiteQueens; break;
    case WHITE_ROOK: --position.m_nWhiteRooks; dropFromList(position.m_aWhiteRookSquares, position.m_nWhiteRooks); break;
    case WHITE_BISHOP:
        --position.m_nWhiteBishops;
        dropFromList(position.m_aWhiteBishopSquares, position.m_nWhiteBishops);
        break;
    case WHITE_KNIGHT:
        --position.m_nWhiteKnights;
        dropFromList(position.m_aWhiteKnightSquares, position.m_nWhiteKnights);
        break;
    case WHITE_PAWN: --position.m_nWhitePawns; break;
    case BLACK_QUEEN: --position.m_nBlackQueens; break;
    case BLACK_ROOK: --position.m_nBlackRooks; break;
    case BLACK_BISHOP: --position.m_nBlackBishops; break;
    case BLACK_KNIGHT: --position.m_nBlackKnights; break;
    case BLACK_PAWN: --position.m_nBlackPawns; break;
    default: break;
    }
}

// Tries the four diagonals and answers false at the first way out. Only stuck white pawns, corners
// and the board's edge close a diagonal; any other man on it, white or black, is treated as if it
// could go away or be taken.
bool IsBishopLocked(TChessboard& position, int square, int depth)
{
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    for (const int df : {-1, 1})
        for (const int dr : {-1, 1}) {
            const int nf = file + df;
            const int nr = rank + dr;
            if (!OnBoard(nf, nr))
                continue;
            const int n = MakeSquare(nf, nr);
            // A corner lies on a single diagonal, so a bishop going there could only come back the
            // way it went.
            if (IsBlockedWhitePawn(position, n) || IsCornerSquare(MakeSquare(nf, nr)))
                continue;
            if (IsInner(nf, nr))
                return false;
            // On one edge: the bishop can only go on by bouncing off it.
            const int mf = IsEdgeFile(nf) ? nf - df : nf + df;
            // The step across the edge is reversed and the other one kept. From (1, 3) with step
            // (-1, 1), n is (0, 4) and m is (1, 5); from (3, 1) with step (1, -1), n is (4, 0) and
            // m is (5, 1).
            const int mr = IsEdgeFile(nf) ? nr + dr : nr - dr;
            if (!OnBoard(mf, mr))
                continue;
            const int m = MakeSquare(mf, mr);
            if (IsBlockedWhitePawn(position, m))
                continue;
            // Near a corner m can be an edge square too: from (1, 5) by way of (0, 6) it is (1,
            // 7). The question is then asked again from n. Visited squares are not remembered, so
            // the depth bound is what ends the recursion, and reaching it counts as not locked.
            if (IsInner(mf, mr) || depth >= kMaxBishopRelocations)
                return false;
            // The trial works on a copy, so the caller's board and counters stay as they were. A
            // man on n and the bishop itself are both taken out of the counts before the bishop is
            // set down on n.
            TChessboard trial = position;
            if (trial.m_aBoard[n] != PIECE_EMPTY)
                RemoveManFromCounts(trial, n);
            RemoveManFromCounts(trial, square);
            trial.PutPiece(n, WHITE_BISHOP);
            if (!IsBishopLocked(trial, n, depth + 1))
                return false;
        }
    return true;
}

// Closed ends the ray with no way out, Open means the rook gets out, and GoOn means the rook gains
// nothing by stopping here but the next square must still be judged.
enum class TRookStep { Closed, GoOn, Open };

// One square of a rook's ray. The locked-in test (bFullLock) judges squares by
// IsSquareBlockedForWhite, walks on beyond a blocked empty square and asks
// IsSquareHeldByBlackAgainstWhite for each guarding pawn; the blocked-pawn
// test sees only stuck white pawns and asks it for one guard.
template <bool bFullLock>
TRookStep ClassifyRookSquare(const TChessboard& position, int x, int y, int dx, int dy)
{
    if (!OnBoard(x, y))
        return TRookStep::Closed;
    const int q = MakeSquare(x, y);
    if constexpr (bFullLock) {
        if (IsSquareBlockedForWhite(position, x, y)) {
            // A covered empty square does not stop a rook from passing over it, so the rest of the
            // ray decides. If a man stands on the blocked square, the ray ends here.
            if (position.m_aBoard[q] == PIECE_EMPTY && DoesRayEscapeBeyondBlockedSquare(position, x, y, dx, dy))
                return TRookStep::Open;
            return TRookStep::Closed;
        }
    } else {
        if (IsBlockedWhitePawn(position, q))
            return TRookStep::Closed;
    }
    // In the full test, squares covered by a free pawn have already returned above unless a black
    // officer stands there. A guard found at this point therefore means a guarded officer; in the
    // other test it may cover any square.
    const int guard = FindFreeGuardingBlackPawn(position, x, y);
    const BYTE piece = position.m_aBoard[q];
    if (IsBlackPawnByte(piece)) {
        if (guard >= 0)
            return TRookStep::Closed;
        // An unguarded pawn still closes the ray when Black can win back the man that takes it and
        // White has at most one unpinned attacker besides the king, which leaves no second man to
        // take again.
        if (DoesBlackRecaptureOn(position, x, y)) {
            BYTE attackers[kMaxAttackListEntries];
            if (position.ListUnpinnedWhiteAttackersExceptKing(x, y, attackers) <= 1)
                return TRookStep::Closed;
        }
    } else if (piece == BLACK_BISHOP || piece == BLACK_KNIGHT) {
        if (guard >= 0)
            return TRookStep::Closed;
    }
    if (guard >= 0) {
        // The file tests come first so that neither neighbour lookup leaves the board on files 0
        // and 7. The rank y + 1 is valid because a guard was found.
        const bool bBothPawns = x > 0 && x < 7 && IsBlackPawnByte(position.m_aBoard[MakeSquare(x - 1, y + 1)]) &&
                                IsBlackPawnByte(position.m_aBoard[MakeSquare(x + 1, y + 1)]);
        if (bBothPawns)
            return TRookStep::GoOn;
        if constexpr (bFullLock) {
            for (const int side : {x - 1, x + 1})
                if (side >= 0 && side <= 7 && IsBlackPawnByte(position.m_aBoard[MakeSquare(side, y + 1)]) &&
                    IsSquareHeldByBlackAgainstWhite(position, side, y + 1))
                    return TRookStep::GoOn;
            return TRookStep::Open;
        } else {
            const int left = x > 0 ? MakeSquare(x - 1, y + 1) : -1;
            // Exactly one neighbouring pawn exists here, since a guard was found and the case of
            // two has returned. If it is not on the left it must be on the right, so x + 1 is on
            // the board whenever it is used.
            const int pawn = (left >= 0 && IsBlackPawnByte(position.m_aBoard[left])) ? left : MakeSquare(x + 1, y + 1);
            if (IsSquareHeldByBlackAgainstWhite(position, SquareFile(pawn), SquareRank(pawn)))
                return TRookStep::GoOn;
        }
    }
    // A white king on the first rank, right below a black pawn, closes the ray when Black covers
    // that pawn with a man other than the king and White has no unpinned attacker of it besides
    // the king. With y = 0, q + 8 is on the board.
    if (piece == WHITE_KING && y == 0 && IsBlackPawnByte(position.m_aBoard[q + 8])) {
        BYTE attacker = 0;
        if (position.IsSquareAttackedByBlackExceptKing(x, y + 1) &&
            !position.FindUnpinnedWhiteAttackerExceptKing(x, y + 1, &attacker))
            return TRookStep::Closed;
    }
    return TRookStep::Open;
}

// Every ray of the rook on the square is closed, square by square.
template <bool bFullLock>
bool AreRookRaysClosed(const TChessboard& position, int square)
{
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    for (const auto& s : kStraightSteps) {
        // The loop has no bound of its own: it ends because ClassifyRookSquare answers Closed for
        // the first square off the board.
        for (int x = file + s[0], y = rank + s[1];; x += s[0], y += s[1]) {
            const TRookStep step = ClassifyRookSquare<bFullLock>(position, x, y, s[0], s[1]);
            if (step == TRookStep::Open)
                return false;
            if (step == TRookStep::Closed)
                break;
        }
    }
    return true;
}

} // namespace

bool IsBlockedWhitePawn(const TChessboard& position, int square)
{
    if (position.m_aBoard[square] != WHITE_PAWN || square >= 56)
        return false;
    if (!IsBlackPiece(position.m_aBoard[square + 8]))
        return false;
    // Without the file tests the offsets would wrap to the other side of the board: from square 8
    // on file 0, +7 gives 15, which is on file 7 of the same rank.
    const int file = SquareFile(square);
    return !((file > 0 && IsBlackPiece(position.m_aBoard[square + 7])) ||
             (file < 7 && IsBlackPiece(position.m_aBoard[square + 9])));
}

// In the rook walk: Black wins back a white man that takes the pawn on q.
bool DoesBlackRecaptureOn(const TChessboard& position, int x, int y)
{
    const int q = MakeSquare(x, y);
    const bool bKingNext = position.m_byBlackKingFile != NO_SQUARE &&
                           KingDistance(q, position.BlackKingSquare()) == 1;
    const signed char checker = position.m_chBlackKingChecker;
    // If the checker stands on q, taking it also ends the check, so this case is handled like a
    // position without check. A double check or a checker elsewhere goes on to the king-only
    // answer below.
    if (checker == NO_CHECKER || checker == q) {
        if (bKingNext && !position.IsSquareAttackedByWhite(x, y))
            return true;
        BYTE attacker = 0;
        return position.FindUnpinnedBlackAttackerExceptKing(x, y, &attacker);
    }
    if (!bKingNext)
        return false;
    // The king's own square is left out because a checking slider reaches through it once he steps
    // away. With the king on (4, 7) and a white rook on (0, 7), the square (5, 7) looks covered by
    // the king but is attacked after he moves there.
    return !position.IsSquareAttackedByWhiteIgnoringSquare(x, y, position.BlackKingSquare());
}

bool DoesRayEscapeBeyondBlockedSquare(const TChessboard& position, int file, int rank, int df, int dr)
{
    // The walk starts one square past the given one. From (3, 2) along (1, 1), suppose (4, 3) is
    // empty and covered by a pawn on (5, 4): it is passed over. If nothing guards that pawn, the
    // ray escapes by taking it; if a free pawn on (6, 5) guards it, its square is blocked and
    // occupied, and the answer is false.
    for (int f = file + df, r = rank + dr; OnBoard(f, r); f += df, r += dr) {
        const int q = MakeSquare(f, r);
        const BYTE piece = position.m_aBoard[q];
        if (!IsSquareBlockedForWhite(position, f, r)) {
            if (!IsWhitePiece(piece))
                return true;
            // A man held by a black pawn that may come down onto its front square is not asked.
            const bool bHeld = r <= 5 && IsBlackPawnByte(position.m_aBoard[q + 8]) &&
                               CanBlackPieceReachSquareUnblocked(position, q + 8);
            // A white man on the ray opens it only if he can leave; the king has his own move
            // test, as the test for losing a man does not suit him.
            if (!bHeld && (piece == WHITE_KING ? CanWhiteKingMove(position) : CanWhiteManMoveWithoutLoss(position, q)))
                return true;
        }
        if (piece != PIECE_EMPTY)
            return false;
    }
    return false;
}

bool AreBlackPiecesBlockedPermanently(TChessboard& board)
{
    // Each man is judged as if his black neighbours stay where they are, so the result means
    // something only when all of them pass. One man that can move makes the answer false; a black
    // king alone gives true.
    for (int square = 0; square < 64; ++square) {
        const BYTE piece = board.m_aBoard[square];
        if (!IsBlackManNotKing(piece))
            continue;
        const int file = SquareFile(square);
        const int rank = SquareRank(square);
        const bool bFrozen = IsBlackPawnByte(piece) ? IsBlackPawnFrozenForGood(board, file, rank)
                                                    : IsBlackOfficerFrozen(board, file, rank, piece);
        if (!bFrozen)
            return false;
    }
    return true;
}

bool AreBlackPiecesBlockedNow(TChessboard& board, TSquareList24& workList)
{
    for (int square = 0; square < 64; ++square) {
        const BYTE piece = board.m_aBoard[square];
        if (!IsBlackManNotKing(piece))
            continue;
        const int file = SquareFile(square);
        const int rank = SquareRank(square);
        bool bFrozen = false;
        if (IsBlackPawnByte(piece)) {
            bFrozen = IsBlackPawnFrozenNow(board, file, rank);
        } else if (piece == BLACK_QUEEN) {
            // A queen is not judged by black neighbours alone here, unlike in the permanent test.
            // The caller's work list is handed on for each queen, so entries left by one call are
            // there for the next.
            TSquareList24 unused;
            bFrozen = AreAllNeighboursBlocked(board, file, rank, workList, unused, 0, 0);
        } else {
            bFrozen = IsBlackOfficerFrozen(board, file, rank, piece);
        }
        if (!bFrozen)
            return false;
    }
    return true;
}

bool IsQueenOnlyBlockadePosition(TChessboard& board, bool bPermanent)
{
    if (board.m_shPliesLeft < 8 || board.m_nWhiteQueens != 1 || BlackOfficers(board) < 2)
        return false;
    int queen = -1;
    for (int square = 0; square < 64 && queen < 0; ++square)
        if (board.m_aBoard[square] == WHITE_QUEEN)
            queen = square;
    // The counter and the board are separate data, so the square found is checked before it is
    // used as an index.
    if (queen < 0)
        return false;
    // The queen is lifted so that the tests judge the position without her. A black pawn held up
    // only by her then counts as mobile, and one that could move only by taking her counts as
    // frozen. Her counter goes down too, to keep board and counts in step.
    board.m_aBoard[queen] = PIECE_EMPTY;
    --board.m_nWhiteQueens;
    bool bBlocked = false;
    if (bPermanent) {
        bBlocked = AreBlackPiecesBlockedPermanently(board);
    } else {
        TSquareList24 workList;
        bBlocked = AreBlackPiecesBlockedNow(board, workList);
    }
    if (bBlocked)
        bBlocked = AreWhiteMenExceptQueenBlocked(board);
    // There must be no return between lifting the queen and this point, or the caller would keep a
    // board without her.
    board.m_aBoard[queen] = WHITE_QUEEN;
    ++board.m_nWhiteQueens;
    return bBlocked;
}

bool IsSquareBlockedForWhite(const TChessboard& board, int file, int rank)
{
    // Off the board means not blocked, which the shut-in tests would read as a way out, so callers
    // have to rule such squares out beforehand.
    if (!OnBoard(file, rank))
        return false;
    const int square = MakeSquare(file, rank);
    if (IsBlockedWhitePawn(board, square))
        return true;
    const BYTE piece = board.m_aBoard[square];
    // A black officer's square is not blocked even if a pawn guards it, so capturing him counts as
    // a way out. The rook test narrows this with its own rules for guarded officers.
    if (piece == BLACK_BISHOP || piece == BLACK_ROOK || piece == BLACK_QUEEN || piece == BLACK_KNIGHT)
        return false;
    return FindFreeGuardingBlackPawn(board, file, rank) >= 0;
}

// Looks at all eight directions and answers false at the first way out. Unlike the bishop tests it
// makes no trial move: an unblocked second square is enough, even when it lies on the edge.
bool IsSquareEnclosedForWhite(const TChessboard& board, int square)
{
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            const int nf = file + df;
            const int nr = rank + dr;
            if (!OnBoard(nf, nr))
                continue;
            if (IsSquareBlockedForWhite(board, nf, nr)) {
                if (board.m_aBoard[MakeSquare(nf, nr)] == PIECE_EMPTY && DoesRayEscapeBeyondBlockedSquare(board, nf, nr, df, dr))
                    return false;
                continue;
            }
            if (IsCornerSquare(MakeSquare(nf, nr)))
                continue;
            if (IsInner(nf, nr))
                return false;
            // Corners are gone by now, so the coordinate that goes on lies between 1 and 6 and m
            // stays on the board. A diagonal step bounces: from (1, 2) by (-1, 1), n is (0, 3) and
            // m is (1, 4). A step along the edge simply goes on: from (0, 3) by (0, 1), m is (0,
            // 5).
            const int mf = IsEdgeFile(nf) ? nf - df : nf + df;
            const int mr = IsEdgeFile(nf) ? nr + dr : nr - dr;
            if (!IsSquareBlockedForWhite(board, mf, mr))
                return false;
        }
    return true;
}

bool IsWhiteBishopLockedByBlockedPawns(TChessboard& board, int square)
{
    // A square of -1, meaning no such man, gives false. What stands on a valid square is not
    // checked, so the caller must pass one that holds a bishop.
    if (square < 0 || square > 63)
        return false;
    return IsBishopLocked(board, square, 0);
}

bool IsWhiteRookLockedByBlockedPawns(TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    return AreRookRaysClosed<false>(board, square);
}

namespace {

// One diagonal of a bishop on (file, rank) that may be locked in: true when the
// bishop gets out that way. From a square on one edge the bishop goes on by
// bouncing off the edge; when that square is on an edge too, the test is run
// once more with the bishop standing on the edge square.
bool DoesBishopEscapeAlongDiagonal(const TChessboard& position, int file, int rank, int df, int dr, bool bMayRelocate)
{
    const int nf = file + df;
    const int nr = rank + dr;
    if (!OnBoard(nf, nr))
        return false;
    const int n = MakeSquare(nf, nr);
    // A covered empty square can still be crossed, so the ray beyond it decides; a man on a
    // blocked square closes the diagonal.
    if (IsSquareBlockedForWhite(position, nf, nr))
        return position.m_aBoard[n] == PIECE_EMPTY && DoesRayEscapeBeyondBlockedSquare(position, nf, nr, df, dr);
    if (IsInner(nf, nr))
        return true;
    if (IsCornerSquare(MakeSquare(nf, nr)))
        return false;
    // This is the same bounce as in IsBishopLocked, written with the start square: nf - df is file
    // and nr - dr is rank.
    const int mf = IsEdgeRank(nr) ? nf + df : file;
    const int mr = IsEdgeRank(nr) ? rank : nr + dr;
    if (IsSquareBlockedForWhite(position, mf, mr))
        return false;
    if (IsInner(mf, mr))
        return true;
    // The inner calls pass false here, so the bishop is relocated at most once and the recursion
    // ends after one level.
    if (!bMayRelocate)
        return false;
    TChessboard trial = position;
    RemoveManFromCounts(trial, MakeSquare(file, rank));
    if (trial.m_aBoard[n] != PIECE_EMPTY)
        RemoveManFromCounts(trial, n);
    trial.PutPiece(n, WHITE_BISHOP);
    // The bishop now stands on the edge square and its old square is empty, so going back is tried
    // as well; that counts as an escape if the old square is an inner one and not blocked.
    for (const auto& s : kDiagonalSteps)
        if (DoesBishopEscapeAlongDiagonal(trial, nf, nr, s[0], s[1], false))
            return true;
    return false;
}

} // namespace

bool IsWhiteBishopLockedIn(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    for (const auto& s : kDiagonalSteps)
        if (DoesBishopEscapeAlongDiagonal(board, SquareFile(square), SquareRank(square), s[0], s[1], true))
            return false;
    return true;
}

bool IsWhiteKnightLockedIn(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    for (const auto& s : kKnightJumps) {
        const int f = SquareFile(square) + s[0], r = SquareRank(square) + s[1];
        // A jump passes over other men, so only the landing square counts. A white man there does
        // not hold the knight in unless his square is itself blocked, since he is taken to be able
        // to make room.
        if (OnBoard(f, r) && !IsSquareBlockedForWhite(board, f, r))
            return false;
    }
    return true;
}

bool IsWhiteRookLockedIn(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    return AreRookRaysClosed<true>(board, square);
}

namespace {

// A white figure standing in the band below a square that is shut in where it stands.
bool IsWhiteFigureStuck(const TChessboard& position, int square)
{
    switch (position.m_aBoard[square]) {
    case WHITE_BISHOP: return IsWhiteBishopLockedIn(position, square);
    case WHITE_ROOK: return IsWhiteRookLockedIn(position, square);
    // The queen needs the test over all eight directions, as her ways out include both the rook's
    // and the bishop's.
    case WHITE_QUEEN: return IsSquareEnclosedForWhite(position, square);
    case WHITE_KNIGHT: return IsWhiteKnightLockedIn(position, square);
    default: return false;
    }
}

// A black man on (file, rank) held by a pin to its king along a rank or diagonal.
bool IsBlackManPinnedAcrossFile(const TChessboard& position, int file, int rank)
{
    const int kf = position.m_byBlackKingFile;
    const int kr = position.m_byBlackKingRank;
    // A pin along the file is left out because the man can still move up and down that file.
    if (kf == NO_SQUARE || kf == file)
        return false;
    if (kr != rank && std::abs(kf - file) != std::abs(kr - rank))
        return false;
    // A man on the edge can be pinned only along that edge, as the other lines have no square
    // behind him for the pinning slider. With the king on (4, 7), a man on (2, 7) can be pinned
    // from (0, 7); a man on (0, 3) cannot be pinned by a king on his rank.
    const bool bSameEdgeRank = BlackKingEdgeDistance(position) == 0 && kr == rank && IsEdgeRank(rank);
    if (!IsInner(file, rank) && !bSameEdgeRank)
        return false;
    return position.IsPinnedToBlackKing(file, rank);
}

} // namespace

bool IsBandBelowSquareClearForWhite(const TChessboard& position, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    if (rank == 0) {
        // With no rank below, only the white king matters: he must be at least two steps away, and
        // a board without him passes.
        const int king = position.WhiteKingSquare();
        return king < 0 || KingDistance(king, MakeSquare(file, 0)) > 1;
    }
    // From rank 3 this covers ranks 2 to 0 on up to three files: nine squares in the middle of the
    // board, six when the file is 0 or 7.
    for (int r = rank - 1; r >= 0; --r)
        for (int f = file - 1; f <= file + 1; ++f) {
            if (f < 0 || f > 7)
                continue;
            const int square = MakeSquare(f, r);
            const BYTE piece = position.m_aBoard[square];
            if (f == file && IsBlackPiece(piece) && piece != BLACK_KING && IsBlackManPinnedAcrossFile(position, f, r))
                return false;
            if (piece == WHITE_KING || piece == WHITE_PAWN)
                return false;
            if (!IsWhitePiece(piece))
                continue;
            bool bBearsOnFile = f == file;
            // A figure on a neighbouring file matters only if it attacks some square of the file
            // below the starting one. The loop stops at the first such square, and the costlier
            // shut-in test runs only for figures that pass.
            for (int below = rank - 1; below >= 0 && !bBearsOnFile; --below)
                bBearsOnFile = DoesPieceAttackSquare(position, MakeSquare(file, below), square);
            if (bBearsOnFile && IsWhiteFigureStuck(position, square))
                return false;
        }
    return true;
}

bool IsProtectedBlackPawnBlockedOnSecondRank(const TChessboard& board)
{
    if (board.m_nBlackPawns == 0)
        return false;
    // Squares 8 to 15 are the rank from which a black pawn promotes, and s - 8 is the square in
    // front of it. A pawn on 11 needs a white officer on 3 and a black pawn on 18 or 20 to protect
    // it.
    for (int s = 8; s < 16; ++s) {
        if (!IsBlackPiece(board.m_aBoard[s]) || PieceType(board.m_aBoard[s]) != TYPE_PAWN || !IsWhiteOfficer(board.m_aBoard[s - 8]))
            continue;
        const int f = SquareFile(s);
        for (const int df : {-1, 1}) {
            const int pf = f + df;
            if (pf < 0 || pf > 7)
                continue;
            const BYTE guard = board.m_aBoard[MakeSquare(pf, 2)];
            // The protecting pawn must be free to take on the blocked pawn's square; a pinned one
            // does not count, and the other side is then tried.
            if (IsBlackPiece(guard) && PieceType(guard) == TYPE_PAWN && IsBlackMoveFreeOfPin(board, pf, 2, f, 1))
                return true;
        }
    }
    return false;
}
