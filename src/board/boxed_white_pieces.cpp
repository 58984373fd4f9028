// White men boxed in by black pawns, and which white men can take on a square
// (declared in board/boxed_white_pieces.h).
#include "board/attacks.h"
#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/boxed_white_pieces.h"
#include "board/capture_safety.h"
#include "board/immobile_black_figures.h"
#include "board/small_patterns.h"
#include "board/white_king_room.h"

// Scans the whole board and fails at the first man that is not held. With nothing to examine the
// answer is true. The white king is examined like the others, so it too must stand below a
// protected pawn.
bool AreWhiteMenExceptQueenBlocked(const TChessboard& board)
{
    for (int square = 0; square < 64; ++square) {
        const BYTE piece = board.m_aBoard[square];
        if (!IsWhitePiece(piece) || piece == WHITE_QUEEN || (piece == WHITE_PAWN && board.m_nWhiteQueens == 0))
            continue;
        // The bound also keeps square + 8 on the board: from 56 upwards it would read past square
        // 63.
        if (square >= 48 || board.m_aBoard[square + 8] != BLACK_PAWN)
            return false;
        const int above = square + 8;
        BYTE attackers[kMaxAttackListEntries];
        const BYTE count = board.ListUnpinnedBlackAttackers(SquareFile(above), SquareRank(above), attackers);
        bool bProtected = false;
        for (BYTE i = 0; i < count && !bProtected; ++i) {
            // Entries can carry mark bits above the square number, so they are masked off before
            // the board is indexed.
            const int from = attackers[i] & 63;
            const BYTE guard = board.m_aBoard[from];
            // A piece guarding the pawn settles it at once, while a guarding pawn counts only if
            // its own chain ends in a piece.
            bProtected = guard != BLACK_KING &&
                         (PieceType(guard) != TYPE_PAWN || IsBlackManChainProtected(board, SquareFile(from), SquareRank(from)));
        }
        if (!bProtected)
            return false;
    }
    return true;
}

// An unpinned black guard other than the king that is no pawn, or a pawn so
// guarded in turn.
bool IsBlackManChainProtected(const TChessboard& position, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    BYTE attackers[kMaxAttackListEntries];
    // For a pawn on e5 guarded by a pawn on d6, which a bishop on c7 guards, the first call finds
    // the d6 pawn, recurses to d6, meets the bishop there and returns true. Without the bishop the
    // chain has no anchor and the result is false.
    const BYTE count = position.ListUnpinnedBlackAttackers(file, rank, attackers);
    for (BYTE i = 0; i < count; ++i) {
        const int from = attackers[i] & 63;
        const BYTE guard = position.m_aBoard[from];
        if (guard == BLACK_KING)
            continue;
        // A guarding pawn stands a rank higher, so the walk ends at the board's top.
        if (PieceType(guard) != TYPE_PAWN || (SquareRank(from) > rank && IsBlackManChainProtected(position, SquareFile(from), SquareRank(from))))
            return true;
    }
    return false;
}

// Looks at geometry alone, so a pinned pawn is found too. The lower file is tried first: for e5
// (36) that is d4 (27), then f4 (29). Passing an updated list on a later call yields the other
// pawn.
BYTE FindWhitePawnAttackerNotListed(const TChessboard& board, int file, int rank, const TSquareList24& listed)
{
    if (!OnBoard(file, rank) || rank == 0)
        return NO_SQUARE;
    for (const int f : {file - 1, file + 1}) {
        if (f < 0 || f > 7)
            continue;
        const int square = MakeSquare(f, rank - 1);
        if (board.m_aBoard[square] == WHITE_PAWN && !listed.Contains(static_cast<BYTE>(square)))
            return static_cast<BYTE>(square);
    }
    return NO_SQUARE;
}

// Whether a black man stands on the square is not tested outside the en passant part, so an empty
// square can pass too.
bool CanWhitePawnCaptureOn(const TChessboard& board, int square)
{
    // White pawns stand on the second rank or higher, so they capture on the third rank (16) at
    // the lowest. This also keeps square - 9 from going negative.
    if (square <= 15 || square > 63)
        return false;
    // While the white king is in check, a capture anywhere but on the checker's square is refused,
    // even one that would block the line.
    if (board.m_chWhiteKingChecker != NO_CHECKER && board.m_chWhiteKingChecker != square)
        return false;
    const int file = SquareFile(square);
    // The file test prevents wrapping round the edge: from a5 (32), minus 9 would give h3 (23).
    if (file > 0 && board.m_aBoard[square - 9] == WHITE_PAWN && !IsWhiteMoveBlockedByPin(board, square - 9, square))
        return true;
    if (file < 7 && board.m_aBoard[square - 7] == WHITE_PAWN && !IsWhiteMoveBlockedByPin(board, square - 7, square))
        return true;
    // En passant of a black pawn that has just double-stepped onto the square
    // (wide pawn test: a marked one is taken en passant too).
    if (SquareRank(square) != 4 || (board.m_aBoard[square] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN || board.m_pParent == nullptr ||
        board.m_LastMove.to != square || board.m_LastMove.from != square + 16)
        return false;
    // Checking the rank drops neighbours across the edge, such as h5 (39) + 1 = a6 (40). The pin
    // test uses square + 8, because the capturing pawn lands behind the taken one, on e6 for a
    // pawn on e5.
    for (const int beside : {square - 1, square + 1})
        if (SquareRank(beside) == 4 && board.m_aBoard[beside] == WHITE_PAWN &&
            !IsWhiteMoveBlockedByPin(board, beside, square + 8))
            return true;
    return false;
}

// Walks outwards from the target, so the first man met on each diagonal decides that ray. A pinned
// bishop ends its ray as well, since nothing behind it could pass. What stands on the target
// itself does not matter.
bool CanWhiteBishopCaptureOn(const TChessboard& board, int file, int rank)
{
    if (board.m_nWhiteBishops == 0 || !OnBoard(file, rank))
        return false;
    const int target = MakeSquare(file, rank);
    static constexpr int kDiagonals[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& d : kDiagonals)
        for (int f = file + d[0], r = rank + d[1]; OnBoard(f, r); f += d[0], r += d[1]) {
            const int square = MakeSquare(f, r);
            if (board.m_aBoard[square] == PIECE_EMPTY)
                continue;
            if (board.m_aBoard[square] == WHITE_BISHOP && !IsWhiteMoveBlockedByPin(board, square, target))
                return true;
            break;
        }
    return false;
}

// White's queen, rooks and king are left out of the final test, so a square they attack can still
// count as held.
bool IsSquareHeldByBlackAgainstWhite(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    const int target = MakeSquare(file, rank);
    bool bGuarded = false;
    // Guarding pawns stand one rank higher and never on the last rank, so ranks 6 and 7 (counted
    // from 0) have none.
    if (rank < 6 && board.m_nBlackPawns != 0)
        for (const int f : {file - 1, file + 1}) {
            if (f < 0 || f > 7)
                continue;
            const int pawn = MakeSquare(f, rank + 1);
            // Wide pawn test: a marked pawn still takes diagonally.
            if ((board.m_aBoard[pawn] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN && !IsBlackMoveBlockedByPin(board, pawn, target)) {
                bGuarded = true;
                break;
            }
        }
    // Reached only without a pawn guard. The bishop must touch the square from below, and neither
    // its pins nor more distant bishops are considered.
    if (!bGuarded && rank > 0)
        for (const int f : {file - 1, file + 1})
            if (f >= 0 && f < 8 && board.m_aBoard[MakeSquare(f, rank - 1)] == BLACK_BISHOP)
                bGuarded = true;
    if (!bGuarded)
        return false;
    return !CanWhitePawnCaptureOnSquare(board, file, rank) && !CanWhiteBishopCaptureOn(board, file, rank) &&
           !HasUnpinnedWhiteKnightReachingSquare(board, file, rank);
}

bool IsSquareAttackedByBoxedInWhitePiece(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE count = board.ListWhiteAttackersMarkPinnedWithXRays(file, rank, attackers);
    for (BYTE i = 0; i < count; ++i) {
        if (attackers[i] >= 64) // pinned or behind another man
            continue;
        const BYTE man = board.m_aBoard[attackers[i]];
        if (IsWhitePiece(man) && man != WHITE_KING && man != WHITE_PAWN && IsWhitePieceImmobile(board, attackers[i]))
            return true;
    }
    return false;
}

namespace {

constexpr int kKnightJumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};

// A black pawn that may take on (f, r) under the pin rule.
bool IsTakenByFreeBlackPawn(const TChessboard& pos, int f, int r)
{
    // The guarding pawn would have to stand on r + 1, which must be at most 6 for a pawn.
    if (r >= 6 || pos.m_nBlackPawns == 0)
        return false;
    for (const int pf : {f - 1, f + 1}) // wide pawn test: a marked pawn still takes diagonally
        if (OnBoard(pf, r + 1) && (pos.m_aBoard[MakeSquare(pf, r + 1)] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN &&
            !IsBlackMoveBlockedByPin(pos, MakeSquare(pf, r + 1), MakeSquare(f, r)))
            return true;
    return false;
}

// The white pawn on (f, r) can push or take a black man under the pin rule.
bool CanWhitePawnMoveOn(const TChessboard& pos, int f, int r)
{
    const BYTE above = r < 7 ? pos.m_aBoard[MakeSquare(f, r + 1)] : static_cast<BYTE>(BLACK_PAWN);
    // Anything but a pawn in front counts as room, even a piece, and this part has no pin test.
    // Only the captures below respect pins.
    if (PieceType(above) != TYPE_PAWN)
        return true;
    for (const int cf : {f - 1, f + 1})
        if (OnBoard(cf, r + 1) && IsBlackPiece(pos.m_aBoard[MakeSquare(cf, r + 1)]) &&
            !IsWhiteMoveBlockedByPin(pos, MakeSquare(f, r), MakeSquare(cf, r + 1)))
            return true;
    return false;
}

} // namespace

// A knight is boxed in when every jump square is useless to it: taken by a
// black pawn, or held by a white man that cannot make room.
bool IsWhitePieceImmobileExtended(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    if (IsWhitePieceImmobile(board, square))
        return true;
    // The wider test exists for knights alone; other men get just the plain answer above.
    if (board.m_aBoard[square] != WHITE_KNIGHT)
        return false;
    for (const auto& j : kKnightJumps) {
        const int f = SquareFile(square) + j[0], r = SquareRank(square) + j[1];
        if (!OnBoard(f, r))
            continue;
        const int t = MakeSquare(f, r);
        const BYTE v = board.m_aBoard[t];
        // Taking a black piece is always a useful jump, however well it is protected.
        if (IsBlackPiece(v) && v != BLACK_KING && PieceType(v) != TYPE_PAWN)
            return false;
        if (v == PIECE_EMPTY || v == BLACK_KING || (PieceType(v) == TYPE_PAWN && IsBlackPiece(v))) {
            // A jump square Black does not attack is a way out, so one such square ends the
            // search.
            if (!board.IsSquareAttackedByBlack(f, r))
                return false;
            if (IsTakenByFreeBlackPawn(board, f, r))
                continue;
            BYTE covers[kMaxAttackListEntries];
            // The knight normally appears in this list itself, so support needs a second entry.
            // With one or none the jump would just lose the knight, and the square counts as
            // useless.
            if (board.ListUnpinnedWhiteAttackers(f, r, covers) > 1)
                return false;
            continue;
        }
        // An own man on the jump square blocks it only while that man cannot leave. The test
        // depends on its kind: pawn moves, a king's unattacked neighbour, or being hemmed in for
        // the rest.
        if (v == WHITE_PAWN) {
            if (CanWhitePawnMoveOn(board, f, r))
                return false;
        } else if (v == WHITE_KING) {
            if (HasWhiteKingUnattackedNeighbour(board))
                return false;
        } else if (!IsWhitePieceHemmedIn(board, t)) {
            return false;
        }
    }
    return true;
}

BYTE CountImmobileWhitePieces(const TChessboard& board)
{
    BYTE count = 0;
    for (int square = 0; square < 64; ++square) {
        const BYTE man = board.m_aBoard[square];
        // The comparison relies on the numeric order of the piece codes: the pieces to be counted
        // must lie above WHITE_PAWN.
        if (IsWhitePiece(man) && man > WHITE_PAWN && IsWhitePieceImmobileExtended(board, square))
            ++count;
    }
    return count;
}
