/*
 * Judges single squares of a line by listing the attackers of both sides and then trying the black
 * man there on the board itself. The line walk asks the hold probe square by square, and the hold
 * and capture probes both end in the same mate test once the exchange looks bearable for Black.
 * The noted list links them: the hold probe adds attackers to it and the capture probe leaves
 * those out, so the order of the calls changes the answers. The obstacle count stands apart and
 * only reads the board.
 */
#include "engine/heuristics/material_gain/line_probes.h"

#include "board/chessboard.h"

#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "board/capture_values.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/short_mates.h"

namespace {

// Marks added to a square number 0 to 63 in an attacker entry: 76 is 64 + 12, a pinned man on
// square 12, and masking with 63 gives 12 back.
constexpr BYTE kPinnedEntry = 64;
constexpr BYTE kXRayEntry = 128;

} // namespace

// With the black man on `from` moved to `to` (a man there taken) and White to
// move: does White mate within two moves, or within three when the moved man
// checks the white king from a square White can take it on? The hypothetical
// position must be valid: the white king is not taken and the black king is
// not left to be taken (the man was pinned, or the king stepped into an
// attack); an invalid one answers false. The position is restored exactly.
bool TestMateAfterBlackManMove(TChessboard& board, int from, int to)
{
    // The zero test also protects the decrement below.
    if (board.m_shPliesLeft == 0 || board.m_pSearchContext == nullptr || board.m_aBoard[to] == WHITE_KING)
        return false;
    // Every return from here on, the early ones included, puts the position back through this
    // object's destructor.
    const TPositionRestore restore(board);
    const BYTE man = board.m_aBoard[from];
    if (board.m_aBoard[to] != PIECE_EMPTY) {
        const BYTE taken = board.m_aBoard[to];
        board.m_aBoard[to] = PIECE_EMPTY;
        LowerCountOfLiftedMan(board, to, taken);
    }
    board.m_aBoard[from] = PIECE_EMPTY;
    LowerCountOfLiftedMan(board, from, man);
    board.PutPiece(to, man);
    // Black's move uses up a ply, which hands the turn to White. With one ply left nothing remains
    // for White, so the test below answers false.
    if (!board.IsWhiteToMove())
        --board.m_shPliesLeft;
    if (board.m_shPliesLeft == 0 || !board.SetCheckersAndEdgeDistance() || board.m_chBlackKingChecker != NO_CHECKER)
        return false;
    const bool bCapturableCheck =
        board.m_chWhiteKingChecker == to && board.IsSquareAttackedByWhite(SquareFile(to), SquareRank(to));
    // The longer search runs only when the two-move one fails and the check can be met by taking
    // the checker.
    return DoesWhiteMateWithinMoves(board, 2) || (bCapturableCheck && DoesWhiteMateWithinMoves(board, 3));
}

namespace {

void Note(TSquareList24& noted, int square) { noted.AddUnique(static_cast<BYTE>(square)); }

// Black's attackers of the square: none, or only the man on `man`.
bool IsOnlyBlackCoverTheMan(const TChessboard& board, int file, int rank, int man, bool& bNone)
{
    BYTE black[kMaxMarkedAttackEntries];
    const BYTE m = board.ListBlackAttackersMarkPinnedWithXRays(file, rank, black);
    // A false result covers both no attacker and other attackers, so callers need this flag to
    // tell them apart.
    bNone = m == 0;
    return m == 1 && (black[0] & 63) == man;
}

} // namespace

bool CanBlackManHoldLineSquare(TChessboard& board, int file, int rank, int manFile, int manRank, BYTE& out,
                               TSquareList24& noted)
{
    if (!OnBoard(file, rank) || !OnBoard(manFile, manRank))
        return false;
    const int man = MakeSquare(manFile, manRank), square = MakeSquare(file, rank);
    BYTE white[kMaxMarkedAttackEntries];
    const BYTE n = board.ListWhiteAttackersExceptKingMarkPinnedWithXRays(file, rank, white);
    // With no usable attacker the exchange tests are skipped, `out` keeps its old value and the
    // mate test alone decides.
    const BYTE entry = n > 0 ? PickCheapestUsableAttacker(board, n, white, man) : NO_SQUARE;
    const BYTE a = entry == NO_SQUARE ? NO_SQUARE : static_cast<BYTE>(entry & 63);
    if (a != NO_SQUARE) {
        if (board.m_aBoard[a] == WHITE_PAWN) {
            Note(noted, a);
            out = 0;
            return false;
        }
        // Pinned and x-ray entries count in n as well, so 1 means that the list holds this one
        // attacker and nothing behind it.
        out = n == 1 ? 1 : 0;
        bool bNone = false;
        const bool bOnlyTheMan = IsOnlyBlackCoverTheMan(board, file, rank, man, bNone);
        if (bNone) {
            Note(noted, a);
            return false;
        }
        // The man's own cover goes with it when it moves to the square, so nothing would retake
        // there. Unlike the uncovered case, the attacker is not noted.
        if (bOnlyTheMan)
            return false;
    }
    return !TestMateAfterBlackManMove(board, man, square);
}

bool CanWhiteLineReachSquare(TChessboard& board, int file, int rank, int guardFile, int guardRank, BYTE& out,
                             TSquareList24& noted)
{
    static constexpr int kDirections[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    if (!OnBoard(file, rank) || !OnBoard(guardFile, guardRank))
        return false;
    const int guard = MakeSquare(guardFile, guardRank);
    for (const auto& d : kDirections)
        for (int f = file + d[0], r = rank + d[1]; OnBoard(f, r); f += d[0], r += d[1]) {
            const int s = MakeSquare(f, r);
            const BYTE man = board.m_aBoard[s];
            if (IsBlackPiece(man))
                break;
            // With the guard on file 4, rank 4 and a walk along rank 3 from file 0, files 1 and 2
            // are probed, 3 to 5 passed if empty, and 6 and 7 probed. An occupied square beside
            // the guard is still examined.
            if (man == PIECE_EMPTY && KingDistance(s, guard) <= 1)
                continue;
            if (man == WHITE_ROOK || man == WHITE_QUEEN)
                return true;
            if (CanBlackManHoldLineSquare(board, f, r, guardFile, guardRank, out, noted))
                return true;
            if (man != PIECE_EMPTY)
                break;
        }
    return false;
}

bool CanBlackManCaptureOnSquareSafely(TChessboard& board, int file, int rank, int manFile, int manRank,
                                      TSquareList24& noted)
{
    if (!OnBoard(file, rank) || !OnBoard(manFile, manRank))
        return false;
    const int man = MakeSquare(manFile, manRank), square = MakeSquare(file, rank);
    BYTE white[kMaxMarkedAttackEntries];
    const BYTE n = board.ListWhiteAttackersExceptKingMarkPinnedWithXRays(file, rank, white);
    int cheapest = -1;
    for (BYTE i = 0; i < n; ++i) {
        const int a = white[i] & 63;
        // The list is only read here. Attackers noted by earlier hold probes are treated as
        // already spent, and among equal values the first listed stays.
        if ((white[i] & (kPinnedEntry | kXRayEntry)) != 0 || noted.Contains(static_cast<BYTE>(a)))
            continue;
        if (cheapest < 0 || PieceValue(board.m_aBoard[a]) < PieceValue(board.m_aBoard[cheapest]))
            cheapest = a;
    }
    if (cheapest >= 0) {
        if (board.m_aBoard[cheapest] == WHITE_PAWN) {
            const int king = board.BlackKingSquare();
            // A pawn refutes the capture unless it is the sole entry and the black king stands
            // next to the square. Entries skipped above still count in n.
            if (n > 1 || king < 0 || KingDistance(king, square) != 1)
                return false;
        }
        bool bNone = false;
        // The call must come first, since it sets bNone. Black needs a second man covering the
        // square, as the capturing one cannot protect itself.
        if (IsOnlyBlackCoverTheMan(board, file, rank, man, bNone) || bNone)
            return false;
    }
    return !TestMateAfterBlackManMove(board, man, square);
}

BYTE CountLineObstacles(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    // The two squares should share a rank, file or diagonal; otherwise the walk misses the target
    // and runs to the edge of the board. Equal squares give 0.
    const int sf = Sign(toFile - fromFile), sr = Sign(toRank - fromRank);
    int sum = 0;
    for (int f = fromFile + sf, r = fromRank + sr; OnBoard(f, r) && (f != toFile || r != toRank); f += sf, r += sr) {
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        if (man == PIECE_EMPTY)
            continue;
        if (IsBlackPiece(man)) {
            sum += board.IsSquareAttackedByBlack(f, r) ? 8 : 1;
            continue;
        }
        // A black man diagonally in front would let the pawn leave the line by capturing, so it
        // then weighs 1.
        const bool bBlocked = man == WHITE_PAWN && r < 7 && IsBlackPiece(board.m_aBoard[MakeSquare(f, r + 1)]) &&
                              !(f > 0 && IsBlackPiece(board.m_aBoard[MakeSquare(f - 1, r + 1)])) &&
                              !(f < 7 && IsBlackPiece(board.m_aBoard[MakeSquare(f + 1, r + 1)]));
        sum += bBlocked ? 8 : 1;
    }
    // At most six squares lie between two squares of a line, so light obstacles alone sum to 6 at
    // most and a result of 8 or more shows a heavy one. Six heavy ones give 48, which fits a BYTE.
    return static_cast<BYTE>(sum);
}
