// Small position predicates asked by the search core, the heuristic verdict,
// the black-reply orderings and the FindForcedMate generators.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/probes/small_position_predicates.h"
#include "engine/search/search_context.h"

namespace {

// An entry of 64 or more has a bit set above the square numbers 0 .. 63, so it cannot index the
// board as it stands.
constexpr BYTE kMarkedEntry = 64;

// The first man met from the square by the step, the square itself left out;
// -1 at the edge of the board.
int FirstHeldSquareByStep(const TChessboard& b, int square, int fileStep, int rankStep)
{
    for (int f = SquareFile(square) + fileStep, r = SquareRank(square) + rankStep; OnBoard(f, r); f += fileStep, r += rankStep)
        if (b.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return MakeSquare(f, r);
    return -1;
}

// The piece square may come straight from a square list, so 64 and above is refused before the
// geometry is asked. What stands on the target does not matter here.
bool BearsAlongLine(const TChessboard& b, int piece, int target, bool bDiagonal)
{
    if (piece >= 64 || piece == target)
        return false;
    const bool bAligned = bDiagonal ? AreOnDiagonal(piece, target) : AreOnFileOrRank(piece, target);
    return bAligned && IsPathClear(b.m_aBoard, piece, target);
}

bool IsKnightJumpAway(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b), dr = SquareRank(a) - SquareRank(b);
    // Only 1 + 4 gives 5 as a sum of two squares, so the test holds exactly for steps of one and
    // two, in either order and direction.
    return df * df + dr * dr == 5;
}

bool Found(int square, BYTE (&out)[2])
{
    out[0] = static_cast<BYTE>(SquareFile(square));
    out[1] = static_cast<BYTE>(SquareRank(square));
    return true;
}

// Works from the square lists in the order knight, queen, rook, bishop and stops at the first man
// that bears on q. The count is capped at 2, so no more than the first two entries of a list are
// read. Pins are not considered.
bool FindListedAttacker(const TChessboard& b, int q, BYTE (&out)[2])
{
    for (int i = 0; i < std::min<int>(b.m_nWhiteKnights, 2); ++i)
        if (b.m_aWhiteKnightSquares[i] < 64 && IsKnightJumpAway(b.m_aWhiteKnightSquares[i], q))
            return Found(b.m_aWhiteKnightSquares[i], out);
    if (b.m_nWhiteQueens > 0 &&
        (BearsAlongLine(b, b.m_byWhiteQueenSquare, q, false) || BearsAlongLine(b, b.m_byWhiteQueenSquare, q, true)))
        return Found(b.m_byWhiteQueenSquare, out);
    for (int i = 0; i < std::min<int>(b.m_nWhiteRooks, 2); ++i)
        if (BearsAlongLine(b, b.m_aWhiteRookSquares[i], q, false))
            return Found(b.m_aWhiteRookSquares[i], out);
    for (int i = 0; i < std::min<int>(b.m_nWhiteBishops, 2); ++i)
        if (BearsAlongLine(b, b.m_aWhiteBishopSquares[i], q, true))
            return Found(b.m_aWhiteBishopSquares[i], out);
    return false;
}

// Works from the board itself, looking outward from q; the piece counts only save scans that could
// find nothing. The order differs from the listed search: with a rook and a bishop both bearing on
// q, this one reports the bishop and the other the rook. Callers may rely on whether there is an
// attacker, not on which one is named.
bool FindScannedAttacker(const TChessboard& b, int q, BYTE (&out)[2])
{
    if (b.m_nWhiteKnights > 0)
        for (const auto& jump : kKnightJumpSteps) {
            const int f = SquareFile(q) + jump[0], r = SquareRank(q) + jump[1];
            if (OnBoard(f, r) && b.m_aBoard[MakeSquare(f, r)] == WHITE_KNIGHT)
                return Found(MakeSquare(f, r), out);
        }
    static constexpr int kDiagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    static constexpr int kLines[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    if (b.m_nWhiteBishops + b.m_nWhiteQueens > 0)
        for (const auto& d : kDiagonals) {
            const int s = FirstHeldSquareByStep(b, q, d[0], d[1]);
            if (s >= 0 && (b.m_aBoard[s] == WHITE_BISHOP || b.m_aBoard[s] == WHITE_QUEEN))
                return Found(s, out);
        }
    if (b.m_nWhiteRooks + b.m_nWhiteQueens > 0)
        for (const auto& d : kLines) {
            const int s = FirstHeldSquareByStep(b, q, d[0], d[1]);
            if (s >= 0 && (b.m_aBoard[s] == WHITE_ROOK || b.m_aBoard[s] == WHITE_QUEEN))
                return Found(s, out);
        }
    return false;
}

// In check, a capture helps only if it takes the checker, so a target other than the checker's
// square is ruled out, interposing moves included.
bool IsInCheckFromElsewhere(const TChessboard& b, int square)
{
    return b.m_chWhiteKingChecker != NO_CHECKER && b.m_chWhiteKingChecker != square;
}

} // namespace

// The comparison is strict: a man of exactly the given value does not count, and an empty list
// gives false.
bool HasPieceCheaperThan(const TChessboard& board, BYTE count, const BYTE* squares, BYTE value)
{
    for (BYTE i = 0; i < count; ++i)
        if (squares[i] < kMarkedEntry && PieceValue(board.m_aBoard[squares[i]]) < value)
            return true;
    return false;
}

// Counts the queen's moves by geometry alone, ignoring pins and attacked squares. With the queen
// on a8, black men on b8 and b7, a7 empty and a white man on a6, the count is 2 and the answer
// true; with a6 empty and the white man on a5 it is 3 and the answer false.
bool IsBlackQueenNearlyTrapped(const TChessboard& board, int square)
{
    if (square < 0 || square >= 64 || board.m_aBoard[square] != BLACK_QUEEN)
        return false;
    int moves = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            for (int f = SquareFile(square) + df, r = SquareRank(square) + dr; OnBoard(f, r); f += df, r += dr) {
                const BYTE man = board.m_aBoard[MakeSquare(f, r)];
                if (man == PIECE_EMPTY) {
                    ++moves;
                    continue;
                }
                // A white man ends the ray but adds the capture; a black man ends it and adds
                // nothing.
                moves += IsWhitePiece(man) ? 1 : 0;
                break;
            }
        }
    return moves < 3;
}

// Tries the queen on the square by changing the board in place and undoing it before returning.
// The refusals come before the first change, so they leave nothing to restore.
bool HasBlackKingFlightWithQueenOn(TChessboard& board, int square)
{
    const int king = board.BlackKingSquare();
    if (square < 0 || square >= 64 || king < 0 || PieceType(board.m_aBoard[square]) == TYPE_KING)
        return false;
    const BYTE listed = board.m_byWhiteQueenSquare;
    const BYTE held = board.m_aBoard[square];
    // Only a queen that stands on its listed square is taken off it.
    const bool bLift = listed < 64 && board.m_aBoard[listed] == WHITE_QUEEN;
    board.m_byWhiteQueenSquare = static_cast<BYTE>(square);
    // The old square is cleared before the queen is set: if both are the same square, the other
    // order would wipe her off the board.
    if (bLift)
        board.m_aBoard[listed] = PIECE_EMPTY;
    board.m_aBoard[square] = WHITE_QUEEN;
    // A neighbour counts as a flight when no black man holds it and White does not attack it. This
    // includes the tried queen's own square, so an unprotected queen beside the king leaves him a
    // capture.
    const bool bFlight = AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        return !IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]) && !board.IsSquareAttackedByWhite(f, r);
    });
    board.m_aBoard[square] = held;
    if (bLift)
        board.m_aBoard[listed] = WHITE_QUEEN;
    board.m_byWhiteQueenSquare = listed;
    return bFlight;
}

bool IsLastMoveToBlockingFigureSquare(const TChessboard& board)
{
    if ((board.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || board.m_pSearchContext == nullptr)
        return false;
    // The cap keeps the loop within the first 8 entries whatever the context reports.
    const int listed = std::min<int>(board.m_pSearchContext->m_unblockState.BlockingFigureCount(), 8);
    for (int i = 0; i < listed; ++i) {
        const BYTE entry = board.m_aBlockingFigureSquares[i];
        if (entry < 128 && entry == board.m_LastMove.to)
            return true;
    }
    return false;
}

// Compacts the array in place, keeping the order; entries from the returned count on are
// leftovers. The single-queen heuristic gets the full legality filter, otherwise the pin is the
// only test.
BYTE DropWhiteMovesBreakingPins(const TChessboard& board, TMove* moves, BYTE count)
{
    if ((board.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) != 0)
        return board.FilterLegalWhiteMoves(moves, count);
    BYTE kept = 0;
    for (BYTE i = 0; i < count; ++i)
        if (!IsWhiteMoveBlockedByPin(board, moves[i].from, moves[i].to))
            moves[kept++] = moves[i];
    return kept;
}

// Safe means that Black cannot take the new piece; interpositions are not examined. The caller
// must pass a move the pawn really has, as neither its reach nor the target's occupant is tested.
bool CanWhitePromoteWithSafeCheck(TChessboard& board, int pawnFile, int pawnRank, int targetFile, int targetRank)
{
    const int king = board.BlackKingSquare();
    if (!OnBoard(pawnFile, pawnRank) || !OnBoard(targetFile, targetRank) || king < 0)
        return false;
    const int pawn = MakeSquare(pawnFile, pawnRank), target = MakeSquare(targetFile, targetRank);
    if (IsInCheckFromElsewhere(board, target) || IsWhiteMoveBlockedByPin(board, pawn, target) || !AreAligned(target, king))
        return false;
    // The pawn is lifted only after the pin test, which is asked about its move from that square.
    // From here on its square reads empty, so it blocks neither the line to the king nor an attack
    // on the target.
    const TPieceLiftGuard lift(board, pawn);
    if (!IsPathClear(board.m_aBoard, target, king))
        return false;
    BYTE attacker = 0;
    if (board.FindUnpinnedBlackAttackerExceptKing(targetFile, targetRank, &attacker))
        return false;
    // The king was left out of the attacker search, so his own capture is settled here. With the
    // king on h8 a piece on f8 is two files away and out of reach; with him on g8 it needs white
    // cover.
    return KingDistance(target, king) >= 2 || board.IsSquareAttackedByWhite(targetFile, targetRank);
}

bool CanWhitePieceTakeOnSquare(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    const int square = MakeSquare(file, rank);
    const BYTE man = board.m_aBoard[square];
    // On an empty square plain geometry decides, without regard to pins or to a check against
    // White; the stricter tests below apply to a black man standing there.
    if (man == PIECE_EMPTY) {
        BYTE out[2];
        return FindWhitePieceAttackingSquare(board, file, rank, out);
    }
    if (IsWhitePiece(man) || IsInCheckFromElsewhere(board, square))
        return false;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = board.ListUnpinnedWhiteAttackersExceptKing(file, rank, attackers);
    for (BYTE i = 0; i < n; ++i) {
        // The mask drops any bits above the square number before the board is read.
        const BYTE type = PieceType(board.m_aBoard[attackers[i] & 63]);
        if (type != TYPE_PAWN && type != TYPE_KING && type != PIECE_EMPTY)
            return true;
    }
    return false;
}

// The square lists are used only while flagged valid, otherwise the board is scanned. On success
// out holds file and rank; on false it is left unwritten. Pawns and kings are never reported.
bool FindWhitePieceAttackingSquare(const TChessboard& board, int file, int rank, BYTE (&out)[2])
{
    if (!OnBoard(file, rank))
        return false;
    const int q = MakeSquare(file, rank);
    return board.m_bPieceSquaresValid ? FindListedAttacker(board, q, out) : FindScannedAttacker(board, q, out);
}
