// Passed-pawn and pawn-race tests of the scoring rules.
#include "engine/ordering/preevaluation/passed_pawn_predicates.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/capture_safety.h"
#include "board/pawn_races.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/pretests/black_pawn_lists.h"

namespace {

// Answers yes-or-no questions about passed pawns and pawn races: whether a white pawn gets
// through, whether a black knight catches it, which black runners are furthest on and whether
// blocking a pawn leaves Black stalemated. Squares count as rank times eight plus file; White
// promotes on rank 7 and black pawns move towards rank 0. The race test joins separate checks of
// Black's figures, the black king and the pawn's way, and the knight check calls itself once more
// with the pawn a rank further on. The stalemate test and the test for attacks below a square
// write to the board and undo it before they return.
bool HasBlackFigure(const TChessboard& b)
{
    return b.m_nBlackQueens + b.m_nBlackRooks + b.m_nBlackBishops + b.m_nBlackKnights != 0;
}

// Black's figures let the pawn through: none, a single bishop that cannot
// stop it, or knights none of which catches it.
bool DoBlackFiguresLetPawnThrough(TChessboard& b, int file, int rank)
{
    if (b.m_nBlackQueens + b.m_nBlackRooks + b.m_nBlackBishops != 0) {
        // Past this line exactly one bishop is left, with no queen, rook or knight beside it.
        if (b.m_nBlackQueens + b.m_nBlackRooks + b.m_nBlackKnights != 0 || b.m_nBlackBishops != 1)
            return false;
        const int bishop = FindFirstSquareOf(b, BLACK_BISHOP);
        return bishop < 0 || !CanBlackBishopStopWhitePawn(b, bishop, file, rank);
    }
    if (b.m_nBlackKnights == 0)
        return true;
    // The knights are tested against the pawn one rank further on, so that square must exist and
    // be empty. A pawn already on rank 7 therefore fails here when Black has knights.
    if (rank + 1 > 7 || b.m_aBoard[MakeSquare(file, rank + 1)] != PIECE_EMPTY)
        return false;
    for (int s = 0; s < 64; ++s)
        if (b.m_aBoard[s] == BLACK_KNIGHT && CanBlackKnightCatchWhitePawn(b, s, file, rank + 1))
            return false;
    return true;
}

// The black king on the diagonal of the promotion square, with one black man
// between them just in time: the first black pawn on that diagonal may stay
// where it blocks its king.
bool DoesPawnOnKingDiagonalHoldKing(TChessboard& b, int file)
{
    const int kf = b.m_byBlackKingFile, kr = b.m_byBlackKingRank;
    const int step = Sign(file - kf);
    for (int f = kf + step, r = kr + 1; r < 7 && OnBoard(f, r); f += step, ++r) {
        if (!HoldsBlackPawn(b, f, r))
            continue;
        // A black man directly in front of the pawn, one rank lower, keeps it from stepping off
        // the diagonal.
        if (IsBlackPiece(b.m_aBoard[MakeSquare(f, r - 1)]))
            return true;
        // An unblocked pawn can clear the diagonal by advancing. Only from rank 5 is that still
        // doubted, when a white pawn could take it on rank 4.
        if (!(r == 5 && CanWhitePawnCaptureOnSquare(b, f, 4)))
            return false;
        return HoldsBlackPawn(b, f, 6) || b.IsSquareAttackedByWhite(f, 5);
    }
    return true;
}

// The black king does not come in time, or White's queen (or rook, far off)
// supports the pawn where it does.
bool IsBlackKingOutOfTime(TChessboard& b, int fromRank, int file, int rank)
{
    const int kf = b.m_byBlackKingFile, kr = b.m_byBlackKingRank;
    // h is one more than the steps the pawn still needs. A single step from rank 4 to 5 gives 3
    // with two steps to go; a double step from 1 to 3 gives 5 with four to go. Against h = 3 a
    // king four moves from the promotion square is late at once, while one three moves away goes
    // on to the tests below.
    const int h = std::abs(fromRank + (rank - fromRank > 1 ? 1 : 0) - 7);
    const int l = std::abs(7 - kr), sideways = std::abs(file - kf);
    const int m = std::max(sideways, l);
    if (h < m)
        return true;
    // Equal distances put the king on a diagonal that ends on the promotion square, so the walk
    // needs no board check. Each black man on it adds one to the king's count: with m = 3, h = 4
    // and one man between, 3 + 1 equals h and the pawn test decides.
    if (l == sideways) {
        int between = 0;
        const int step = Sign(file - kf);
        for (int f = kf + step, r = kr + 1; r < 7; f += step, ++r)
            between += IsBlackPiece(b.m_aBoard[MakeSquare(f, r)]) ? 1 : 0;
        if (m + between < h)
            return false;
        return !(between == 1 && m + between == h) || DoesPawnOnKingDiagonalHoldKing(b, file);
    }
    // The king is near enough here, so White's heavy pieces decide: within two files only a queen
    // counts, from three files on a rook does too.
    if (sideways < 3)
        return b.m_nWhiteQueens != 0;
    return b.m_nWhiteQueens + b.m_nWhiteRooks != 0;
}

// Nothing on the pawn's file ahead but empty squares, no black pawn beside its way.
bool IsPawnWayFree(const TChessboard& b, int file, int rank)
{
    for (int r = rank + 1; r <= 7; ++r) {
        const BYTE ahead = b.m_aBoard[MakeSquare(file, r)];
        // A white man other than a pawn does not close the way. Black pawns on the neighbouring
        // files count only from the next rank up, not level with the pawn or behind it.
        if (IsBlackPiece(ahead) || ahead == WHITE_PAWN || HoldsBlackPawn(b, file - 1, r) || HoldsBlackPawn(b, file + 1, r))
            return false;
    }
    return true;
}

// The jump square j, safe for the knight, catches the pawn on (pf, pr) at once.
bool DoesJumpCatchPawn(int j, int pf, int pr)
{
    // w is the file distance to the pawn and a the rank of the jump square. On the pawn's own file
    // the knight has to be level or ahead; three or more files away it is never in time.
    const int w = std::abs(pf - SquareFile(j)), a = SquareRank(j);
    switch (w) {
    case 0: return a >= pr;
    // Against a pawn on rank 6 two files away, only rank 6 lets the knight hit the promotion
    // square with its next jump.
    case 2: return pr == 6 ? a == 6 : a >= pr;
    case 1:
        if (pr == 4)
            return a == 3 || a == 4 || a == 7;
        if (pr == 5)
            return a == 4 || a == 5;
        // One file away, rank 5 is the square that covers the promotion square.
        if (pr == 6)
            return a == 5;
        // From one rank behind, the knight covers the square in front of the pawn. One rank ahead
        // on a neighbouring file is left out, because the pawn itself attacks that square.
        return a >= pr - 1 && a != pr + 1;
    default: return false;
    }
}

} // namespace

bool IsWhitePawnUnstoppable(TChessboard& board, int fromRank, int file, int rank)
{
    if (!OnBoard(file, rank) || board.BlackKingSquare() < 0)
        return false;
    return DoBlackFiguresLetPawnThrough(board, file, rank) && IsBlackKingOutOfTime(board, fromRank, file, rank) &&
           IsPawnWayFree(board, file, rank);
}

namespace {

// The knight's jumps from its square (never back onto `previous`) that come
// no farther from the pawn, land safely and catch it, or (when asked) catch
// it one pawn step later by the same test from the jump square.
bool DoesKnightJumpCatchPawn(const TChessboard& board, int knight, int pawnFile, int pawnRank, int previous,
                             bool bOneStepLater)
{
    const int pawn = MakeSquare(pawnFile, pawnRank);
    if (knight == pawn)
        return false;
    const int reach = KingDistance(knight, pawn);
    for (const auto& jump : kKnightJumpSteps) {
        const int f = SquareFile(knight) + jump[0], r = SquareRank(knight) + jump[1];
        if (!OnBoard(f, r))
            continue;
        const int j = MakeSquare(f, r);
        if (j == previous || IsBlackPiece(board.m_aBoard[j]) || KingDistance(j, pawn) > reach)
            continue;
        // If White attacks the landing square, Black must cover it with the knight's starting
        // square emptied, so the jumping knight does not count as its own support.
        const bool bSafe = !board.IsSquareAttackedByWhite(f, r) ||
                           board.IsSquareAttackedByBlackWithSquareEmptied(f, r, knight);
        if (!bSafe)
            continue;
        if (std::abs(pawnFile - f) <= 2 && DoesJumpCatchPawn(j, pawnFile, pawnRank))
            return true;
        // The second look passes the current square as the one not to return to and switches off
        // further looks, so the search ends after two jumps. With the pawn on rank 4, the first
        // jump is judged against rank 4 and the second against rank 5. Both moves exist only in
        // the arguments; the board stays as it is.
        if (bOneStepLater && pawnRank < 7 && CanKnightCatchPawnAhead(board, j, pawnFile, pawnRank + 1, knight))
            return true;
    }
    return false;
}

} // namespace

bool CanBlackKnightCatchWhitePawn(const TChessboard& board, int knight, int pawnFile, int pawnRank)
{
    // No square equals -1, so the first jump has no forbidden target.
    return DoesKnightJumpCatchPawn(board, knight, pawnFile, pawnRank, -1, true);
}

bool CanKnightCatchPawnAhead(const TChessboard& board, int knight, int pawnFile, int pawnRank, int start)
{
    return OnBoard(pawnFile, pawnRank) && DoesKnightJumpCatchPawn(board, knight, pawnFile, pawnRank, start, false);
}

bool HasOutsidePassedPawnAboveRank(TChessboard& board, int square)
{
    // Setting the low three bits gives the last square of the rank: 20 becomes 23, and the scan
    // starts at 24. From rank 7 it would start at 64, so the answer is false.
    for (int s = (square | 7) + 1; s < 64; ++s)
        if (board.m_aBoard[s] == WHITE_PAWN && IsPassedWhitePawnOutsideKingSquare(board, SquareFile(s), SquareRank(s)))
            return true;
    return false;
}

bool HasOtherOutsidePassedPawnOnRank(TChessboard& board, int square)
{
    if (board.m_nWhitePawns == 1 || board.BlackKingSquare() < 0)
        return false;
    const int rank = SquareRank(square);
    const int kf = board.m_byBlackKingFile;
    const int c = std::abs(7 - board.m_byBlackKingRank), e = std::abs(SquareFile(square) - kf);
    for (int i = 0; i < 8; ++i) {
        if (i == SquareFile(square) || board.m_aBoard[MakeSquare(i, rank)] != WHITE_PAWN)
            continue;
        const int n = std::abs(i - kf);
        // The king's distance to rank 7 can hide a difference in files. With the king on file 4
        // and pawns on files 2 and 7, a king on rank 6 gives 2 against 3 and the other pawn is
        // asked; a king on rank 3 gives 4 against 4 and it is not.
        if (std::max(c, e) < std::max(c, n) && IsPassedWhitePawnOutsideKingSquare(board, i, rank))
            return true;
    }
    return false;
}

void CollectMostAdvancedRunningBlackPawns(const TChessboard& board, TSquareList24& out)
{
    TSquareList24 running, other;
    BYTE flags[TSquareList24::kCapacity] = {};
    CollectRunningBlackPawns(board, running, flags, other);
    TSquareList24 free;
    int lowest = 8;
    for (int i = 0; i < running.Count(); ++i) {
        const BYTE s = running[i];
        // flags runs parallel to running, so it must be read with the same index i.
        if (other.Contains(s) || flags[i] != 0)
            continue;
        free.AddUnique(s);
        lowest = std::min(lowest, SquareRank(s));
    }
    // The lowest rank is known only after the first pass, hence the second. Pawns sharing that
    // rank are all added, and out is not cleared first.
    for (const BYTE s : free)
        if (SquareRank(s) == lowest)
            out.AddUnique(s);
}

bool HasRunningBlackPawnOnPawnFile(TChessboard& board, int from, int to)
{
    const int c = SquareFile(to), r = SquareRank(from);
    TSquareList24 advanced;
    bool bCollected = false;
    // The list is built at most once, and only after a black pawn has been found on a square that
    // matters.
    const auto isAdvanced = [&](int s) {
        if (!bCollected) {
            CollectMostAdvancedRunningBlackPawns(board, advanced);
            bCollected = true;
        }
        return advanced.Contains(static_cast<BYTE>(s));
    };
    // Both coordinates are mirrored: a move to file 0 from rank 4 looks at file 7, rank 3.
    if ((c == 0 || c == 7) && HoldsBlackPawn(board, 7 - c, 7 - r) && isAdvanced(MakeSquare(7 - c, 7 - r)))
        return true;
    for (int i = 1; i < r; ++i) {
        if (!HoldsBlackPawn(board, c, i))
            continue;
        bool bOpen = true;
        // Only squares strictly between the black pawn and rank r must be empty; a pawn directly
        // below r passes without a look.
        for (int k = i + 1; k < r && bOpen; ++k)
            bOpen = board.m_aBoard[MakeSquare(c, k)] == PIECE_EMPTY;
        if (bOpen && isAdvanced(MakeSquare(c, i)))
            return true;
    }
    return false;
}

bool HasPassedWhitePawnBelowOnFile(const TChessboard& board, int square)
{
    const int f = SquareFile(square);
    for (int s = square - 8; s >= 8; s -= 8) {
        const BYTE man = board.m_aBoard[s];
        if (IsBlackPawnByte(man))
            return false;
        // Men other than pawns are passed over, so they do not shield a white pawn further down.
        if (man != WHITE_PAWN)
            continue;
        bool bMet = false;
        for (int r = SquareRank(s) + 1; r <= 6 && !bMet; ++r)
            bMet = HoldsBlackPawn(board, f - 1, r) || HoldsBlackPawn(board, f, r) || HoldsBlackPawn(board, f + 1, r);
        if (!bMet)
            return true;
    }
    return false;
}

bool IsStalemateAfterBlockingPawn(TChessboard& board, int file, int rank, const BYTE* squares, int count)
{
    // The count is checked before squares[0] is read, and rank 0 is refused because the blocking
    // square would lie off the board.
    if (count < 1 || !OnBoard(file, rank) || rank < 1 || HasBlackFigure(board) || board.BlackKingSquare() < 0)
        return false;
    const int pawn = MakeSquare(file, rank), block = pawn - 8, first = squares[0];
    if (board.m_aBoard[block] != PIECE_EMPTY || first < 0 || first >= 64)
        return false;
    if (board.m_nBlackPawns > 1)
        for (int s = 8; s < 64; ++s) {
            if (s == pawn || !IsBlackPawnByte(board.m_aBoard[s]))
                continue;
            // A man standing in front of another black pawn holds it only if he stays there; when
            // he is the one stepping away, that pawn can move.
            if (board.m_aBoard[s - 8] == PIECE_EMPTY || s - 8 == first)
                return false;
            for (const int side : {-1, 1}) {
                const int f = SquareFile(s) + side;
                // Without this check the diagonal step from an edge file would wrap round to
                // another rank.
                if (f < 0 || f > 7)
                    continue;
                const int d = s - 8 + side;
                // A white man diagonally below can be taken, which gives Black a move. The
                // stepping man is excepted only when he is the sole entry, since he will have left
                // that square.
                if (IsWhitePiece(board.m_aBoard[d]) && !(count == 1 && d == first))
                    return false;
            }
        }
    // The same question for every entry would ask it of the first one again: once is enough.
    const TRecordRestoreGuard restore(board);
    board.m_aBoard[pawn] = PIECE_EMPTY;
    board.m_bPieceSquaresValid = 0;
    // The man is read before his square is cleared, then put in front of the pawn. The king's
    // moves are counted on this changed position, before the guard leaves scope.
    const BYTE man = board.m_aBoard[first];
    board.m_aBoard[first] = PIECE_EMPTY;
    board.PutPiece(block, man);
    return board.CanBlackKingMove(board.m_byBlackKingFile, board.m_byBlackKingRank) == 0;
}

bool IsStalemateAfterBlockingPawnBy(TChessboard& board, int file, int rank, int square)
{
    // A square of -1 becomes 255 as a byte and is refused by the range test.
    const BYTE one[1] = {static_cast<BYTE>(square)};
    return IsStalemateAfterBlockingPawn(board, file, rank, one, 1);
}

bool IsFileBelowSquareEmpty(const TChessboard& board, int square)
{
    for (int s = square - 8; s >= 0; s -= 8)
        if (board.m_aBoard[s] != PIECE_EMPTY)
            return false;
    return true;
}

bool IsFileBelowSquareAttackedByWhite(TChessboard& board, int square)
{
    const BYTE man = board.m_aBoard[square];
    // With the man lifted, lines running through his square reach the squares below, and he adds
    // no attacks of his own. He must go back before the return, whatever the answer.
    board.m_aBoard[square] = PIECE_EMPTY;
    bool bAttacked = false;
    for (int s = square - 8; s >= 0 && !bAttacked; s -= 8)
        bAttacked = board.IsSquareAttackedByWhiteScanningLines(SquareFile(s), SquareRank(s));
    board.m_aBoard[square] = man;
    return bAttacked;
}
