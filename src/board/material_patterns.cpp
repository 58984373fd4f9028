// Material and pattern tests of the position record (members declared in
// board/chessboard.h): draws the make-moves cut on, material patterns of the
// heuristic choice, placement tests near the black king, castling and en
// passant availability, move shapes, and the edits of the white piece lists.
#include <cstdlib>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/black_mobility.h"
#include "board/material_patterns.h"

namespace {

// Squares are searched upward from a1 (0), so a pawn nearer White's first rank is found before a
// more advanced one. Passing the last hit plus one as `from` finds the next man of the kind; -1
// means there is none.
int FirstSquareHolding(const TChessboard& b, BYTE piece, int from = 0)
{
    for (int square = from; square < 64; ++square)
        if (b.m_aBoard[square] == piece)
            return square;
    return -1;
}

int CountBlackMenNextTo(const TChessboard& b, int square)
{
    int count = 0;
    AnyNeighbour(SquareFile(square), SquareRank(square), [&](int f, int r) {
        count += IsBlackPiece(b.m_aBoard[MakeSquare(f, r)]);
        // Answering false keeps the walk going, so that every neighbour gets counted.
        return false;
    });
    return count;
}

// Squares strictly between a and b (on one line) are empty.
bool IsBetweenEmpty(const TChessboard& b, int a, int c)
{
    // The two squares must share a rank, file or diagonal, otherwise the walk would miss c and run
    // off the board. From a1 (0) to h8 (63) the step is 9; adjacent squares leave nothing to look
    // at and answer true.
    const int step = Sign(SquareRank(c) - SquareRank(a)) * 8 + Sign(SquareFile(c) - SquareFile(a));
    for (int s = a + step; s != c; s += step)
        if (b.m_aBoard[s] != PIECE_EMPTY)
            return false;
    return true;
}

// The first man met walking from `from` away from `king` along their line.
BYTE FirstManBeyond(const TChessboard& b, int king, int from)
{
    const int sf = Sign(SquareFile(from) - SquareFile(king));
    const int sr = Sign(SquareRank(from) - SquareRank(king));
    for (int f = SquareFile(from) + sf, r = SquareRank(from) + sr; OnBoard(f, r); f += sf, r += sr)
        if (const BYTE piece = b.m_aBoard[MakeSquare(f, r)])
            return piece;
    return PIECE_EMPTY;
}

// The man on `square` shields a line from a white slider onto the black king.
bool ShieldsWhiteLineToBlackKing(const TChessboard& b, int square, bool bDiagonalsToo)
{
    const int king = b.BlackKingSquare();
    // The alignment test has to come before IsBetweenEmpty, whose walk relies on it. Another man
    // between the two squares already blocks the line, so the man on `square` is then not what
    // shields the king.
    if (king < 0 || !AreAligned(king, square) || !IsBetweenEmpty(b, king, square))
        return false;
    const bool bStraight = SquareFile(king) == SquareFile(square) || SquareRank(king) == SquareRank(square);
    // The diagonals are left out for a bishop: on an open diagonal to the king it gives check
    // itself instead of hiding one.
    if (!bStraight && !bDiagonalsToo)
        return false;
    const BYTE beyond = FirstManBeyond(b, king, square);
    return beyond == WHITE_QUEEN || beyond == (bStraight ? WHITE_ROOK : WHITE_BISHOP);
}

bool HasKingStepShape(int from, int to) { return KingDistance(from, to) == 1; }

} // namespace

// Draws and simplification.

bool IsWhitePawnEndingDrawn(const TChessboard& board)
{
    const int pawn = FirstSquareHolding(board, WHITE_PAWN);
    if (pawn < 0 || board.BlackKingSquare() < 0 || board.WhiteKingSquare() < 0)
        return false;
    const int pf = SquareFile(pawn), pr = SquareRank(pawn);
    const int bf = board.m_byBlackKingFile, br = board.m_byBlackKingRank;
    const int wf = board.m_byWhiteKingFile, wr = board.m_byWhiteKingRank;
    // Against a rook pawn it is enough that the black king is ahead of it on the same or the next
    // file: pawn a4 and king b6 give a file distance of 1 and rank 5 above 3 (ranks count from 0),
    // so a draw.
    if (pf == 0 || pf == 7)
        return std::abs(bf - pf) <= 1 && br > pr;
    if (pr <= 1)
        return false;
    const int bk = board.BlackKingSquare();
    // A king on either of the two squares straight ahead holds the pawn. On the last rank it does
    // not count; the pawn is then on rank 5 or 6 and the next test answers false.
    if ((bk == pawn + 8 || bk == pawn + 16) && br != 7)
        return true;
    if (pr >= 5 || KingDistance(bk, pawn + 8) != 1)
        return false;
    // White's king two ranks ahead of the pawn, on its file or the next, controls the pawn's way
    // forward, so no draw is claimed.
    if (wr == pr + 2 && std::abs(wf - pf) <= 1)
        return false;
    // After the tests above the black king can only be one file to the side of the pawn, and x is
    // the file on the other side. With a pawn on e4 and the black king on d5, x is the f-file, and
    // a white king outside the files e to g is too far away.
    const int x = bf == pf - 1 ? pf + 1 : pf - 1;
    if (std::abs(wf - x) > 1)
        return true;
    // In the same example r is 4 and pr + 2 is 5, so a white king on ranks 3 to 6 (counted from 0)
    // denies the draw, while one on g2, rank 1, is too far back and the ending counts as drawn.
    const int r = br == pr ? pr : pr + 1;
    return !(std::abs(wr - r) <= 1 || std::abs(wr - (pr + 2)) <= 1);
}

bool IsWrongBishopRookPawnDraw(const TChessboard& board)
{
    const int pawn = FirstSquareHolding(board, WHITE_PAWN);
    const int bk = board.BlackKingSquare();
    const int wk = board.WhiteKingSquare();
    if (pawn < 0 || bk < 0 || wk < 0 || board.m_nWhiteBishops == 0)
        return false;
    const int a = SquareFile(pawn);
    if ((a != 0 && a != 7) || std::abs(SquareFile(bk) - a) > 1 || SquareRank(bk) <= SquareRank(pawn))
        return false;
    // The stored list is read only when it is flagged valid and its first entry is a real square;
    // otherwise the board is scanned.
    const int bishop = board.m_bPieceSquaresValid && board.m_aWhiteBishopSquares[0] < 64 ? board.m_aWhiteBishopSquares[0]
                                                                            : FirstSquareHolding(board, WHITE_BISHOP);
    // A bishop of the promotion corner's colour can drive the king out of it, so this draw does
    // not apply.
    if (bishop < 0 || SquareColour(bishop) == SquareColour(MakeSquare(a, 7)))
        return false;
    if (std::abs(SquareRank(bk) - 7) <= 1 && std::abs(SquareFile(bk) - a) <= 1)
        return true;
    // z is b7 or g7, diagonally next to the corner. The black king must be at least two steps
    // nearer to it than White's: from b5 it needs 2 steps to b7, so a white king on e3 (4 steps)
    // leaves the draw standing and one on e4 (3 steps) denies it.
    const int z = MakeSquare(a == 0 ? 1 : 6, 6);
    return KingDistance(bk, z) < KingDistance(wk, z) - 1;
}

BYTE LiftSingleWhiteMinorPiece(TChessboard& board, BYTE& square)
{
    if (board.m_nWhiteBishops + board.m_nWhiteKnights != 1)
        return 0;
    int found = -1;
    for (int s = 0; s < 64 && found < 0; ++s)
        if (board.m_aBoard[s] == WHITE_BISHOP || board.m_aBoard[s] == WHITE_KNIGHT)
            found = s;
    // Reached when the counters promise a man that the squares do not hold; nothing has been
    // changed yet.
    if (found < 0)
        return 0;
    const BYTE piece = board.m_aBoard[found];
    // A bishop shields only rank and file lines; a knight any line.
    if (ShieldsWhiteLineToBlackKing(board, found, piece == WHITE_KNIGHT))
        return 0;
    // The square and the counter change together, so that sums such as WhiteOfficers still agree
    // with the board. The byte and square handed back are what a caller needs to undo the lift.
    board.m_aBoard[found] = PIECE_EMPTY;
    if (piece == WHITE_BISHOP)
        --board.m_nWhiteBishops;
    else
        --board.m_nWhiteKnights;
    square = static_cast<BYTE>(found);
    return piece;
}

void RebuildWhitePieceSquares(TChessboard& board)
{
    const auto rebuild = [&](BYTE piece, BYTE count, BYTE (&list)[2]) {
        // With a count of 0 both entries keep their old values, and with 1 the second does, so a
        // reader must look at the counter before using an entry.
        if (count == 0)
            return;
        const int first = FirstSquareHolding(board, piece);
        list[0] = static_cast<BYTE>(first < 0 ? NO_SQUARE : first);
        // There is room for two squares, so of three or more men of a kind only the two on the
        // lowest squares are listed.
        if (count > 1) {
            const int next = first < 0 ? -1 : FirstSquareHolding(board, piece, first + 1);
            list[1] = static_cast<BYTE>(next < 0 ? NO_SQUARE : next);
        }
    };
    if (board.m_nWhiteQueens != 0) {
        const int queen = FirstSquareHolding(board, WHITE_QUEEN);
        board.m_byWhiteQueenSquare = static_cast<BYTE>(queen < 0 ? NO_SQUARE : queen);
    }
    rebuild(WHITE_ROOK, board.m_nWhiteRooks, board.m_aWhiteRookSquares);
    rebuild(WHITE_BISHOP, board.m_nWhiteBishops, board.m_aWhiteBishopSquares);
    rebuild(WHITE_KNIGHT, board.m_nWhiteKnights, board.m_aWhiteKnightSquares);
    board.m_bPieceSquaresValid = 1;
}

bool AreWhitePawnsAllOnOneRookFile(const TChessboard& board)
{
    const int first = FirstSquareHolding(board, WHITE_PAWN);
    if (first < 0)
        return true;
    const int file = SquareFile(first);
    if (file != 0 && file != 7)
        return false;
    // The scan can begin at the first pawn, since no lower square holds one.
    for (int square = first; square < 64; ++square)
        if (board.m_aBoard[square] == WHITE_PAWN && SquareFile(square) != file)
            return false;
    return true;
}

BYTE IsLowMaterialWithBlackKingUnblocked(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (board.m_nWhiteRooks + board.m_nWhiteQueens != 0 || board.m_nWhiteBishops + board.m_nWhiteKnights > 1 || board.m_nWhitePawns == 0 || king < 0)
        return 0;
    const int around = CountBlackMenNextTo(board, king);
    return IsCornerSquare(king) ? around == 0 : around < 2;
}

// Material patterns.

BYTE IsWhiteBishopsOnlyMaterialInsufficient(const TChessboard& board)
{
    if (BlackOfficers(board) != 0 ||
        board.m_nWhiteRooks + board.m_nWhiteQueens + board.m_nWhitePawns + board.m_nWhiteKnights != 0 || board.m_nBlackPawns == 0)
        return 0;
    // Two or more bishops pass only when they share a colour. With one or none the colour test is
    // skipped, so a bare white king can get the answer 1 as well.
    if (board.m_nWhiteBishops > 1 && (HasWhiteBishopsOnBothColours(board)))
        return 0;
    int pawnFile = -1;
    for (int square = 0; square < 64; ++square) {
        // The no-push mark is stripped before the comparison, so marked and unmarked pawns count
        // alike.
        if ((board.m_aBoard[square] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
            continue;
        const int f = SquareFile(square);
        // All black pawns must share one rook file: one on the a-file and another on the h-file
        // already answer 0.
        if ((f != 0 && f != 7) || (pawnFile >= 0 && pawnFile != f))
            return 0;
        pawnFile = f;
    }
    return 1;
}

signed char IsQueenVersusRookReductionCandidate(const TChessboard& board)
{
    if (board.m_nWhiteQueens != 1 || board.m_nWhiteRooks + board.m_nWhiteBishops + board.m_nWhiteKnights + board.m_nWhitePawns != 0 ||
        board.m_nBlackRooks == 0 || board.m_nBlackPawns == 0 || BlackKingEdgeDistance(board) != 0)
        return 0;
    // Besides the rook, Black needs a bishop, or two knights with at least 51 plies left: two
    // knights at 50 plies give 0, and a single knight without a bishop gives 0 at any depth.
    return (board.m_nBlackBishops != 0 || (board.m_nBlackKnights >= 2 && board.m_shPliesLeft >= 51)) ? 1 : 0;
}

bool HasWhiteBishopsOnBothColours(const TChessboard& board)
{
    if (board.m_nWhiteBishops < 2)
        return false;
    // Both entries must be real squares before they are compared; otherwise the scan below runs
    // until it meets two bishops of different colours.
    if (board.m_bPieceSquaresValid && board.m_aWhiteBishopSquares[0] < 64 && board.m_aWhiteBishopSquares[1] < 64)
        return SquareColour(board.m_aWhiteBishopSquares[0]) != SquareColour(board.m_aWhiteBishopSquares[1]);
    int colour = -1;
    for (int square = 0; square < 64; ++square) {
        if (board.m_aBoard[square] != WHITE_BISHOP)
            continue;
        if (colour >= 0 && SquareColour(square) != colour)
            return true;
        colour = SquareColour(square);
    }
    return false;
}

bool HasTwoWhiteBishopsOnOneColour(const TChessboard& board)
{
    if (board.m_nWhiteBishops < 2)
        return false;
    const int first = FirstSquareHolding(board, WHITE_BISHOP);
    const int second = first < 0 ? -1 : FirstSquareHolding(board, WHITE_BISHOP, first + 1);
    // `second` is -1 when either search fails, so testing it first keeps -1 out of SquareColour.
    return second >= 0 && SquareColour(first) == SquareColour(second);
}

bool MatchesQueenVsRookPattern(const TChessboard& board, const BYTE* pattern)
{
    if (pattern == nullptr || board.m_nWhiteQueens != 1 || board.m_nBlackRooks == 0)
        return false;
    const BYTE* queenSquares = pattern;
    const BYTE* rookSquares = pattern + 4;
    const BYTE* squares = pattern + 8;
    const auto listed = [](const BYTE* list, int n, int square) {
        for (int i = 0; i < n; ++i)
            if (list[i] == square)
                return true;
        return false;
    };
    for (int i = 0; i < 64; ++i) {
        const BYTE p = squares[i];
        const BYTE b = board.m_aBoard[i];
        // Black pawns are not compared: a stored unmarked pawn stands for any man
        // but the queen; on the board a pawn, marked or not, for anything stored
        // but a pawn.
        if (p == b || (p == BLACK_PAWN && b != WHITE_QUEEN) || (IsBlackPawnByte(b) && !IsBlackPawnByte(p)))
            continue;
        // An empty square is 0, so the sum is the queen's byte when one board has the queen here
        // and the other nothing. The queen may therefore stand elsewhere than stored, as long as
        // her stored and her actual square are both among the four listed.
        if (listed(queenSquares, 4, i) && p + b == WHITE_QUEEN)
            continue;
        // The same exchange for a rook, against its three listed squares.
        if (listed(rookSquares, 3, i) && p + b == BLACK_ROOK)
            continue;
        return false;
    }
    return true;
}

// Placement tests.

bool IsWhitePawnNextToBlackKing(const TChessboard& board)
{
    if (board.BlackKingSquare() < 0)
        return false;
    return AnyNeighbour(board.m_byBlackKingFile, board.m_byBlackKingRank,
                        [&](int f, int r) { return board.m_aBoard[MakeSquare(f, r)] == WHITE_PAWN; });
}

bool IsProtectedWhitePawnNextToBlackKing(const TChessboard& board)
{
    if (board.BlackKingSquare() < 0)
        return false;
    return AnyNeighbour(board.m_byBlackKingFile, board.m_byBlackKingRank, [&](int f, int r) {
        // A pawn on rank 1 could be guarded only from rank 0, where no pawn stands; the limit also
        // keeps r - 1 on the board in the lookups below.
        if (r < 2 || board.m_aBoard[MakeSquare(f, r)] != WHITE_PAWN)
            return false;
        return (f > 0 && board.m_aBoard[MakeSquare(f - 1, r - 1)] == WHITE_PAWN) ||
               (f < 7 && board.m_aBoard[MakeSquare(f + 1, r - 1)] == WHITE_PAWN);
    });
}

bool HasMobileBlackPawn(const TChessboard& board)
{
    if (board.m_nBlackPawns == 0)
        return false;
    // Pawns stand only on squares 8 to 55, and this range also keeps the indexes below from going
    // negative: square 8 reads 0 ahead of it, and its file test stops the read of square - 9.
    for (int square = 8; square < 56; ++square) {
        if ((board.m_aBoard[square] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
            continue;
        const int f = SquareFile(square);
        if (board.m_aBoard[square - 8] == PIECE_EMPTY || (f > 0 && IsWhitePiece(board.m_aBoard[square - 9])) ||
            (f < 7 && IsWhitePiece(board.m_aBoard[square - 7])))
            return true;
    }
    return false;
}

// Rights and move shapes.

namespace {

// A side keeps a castling right by the rules of the record: king and a rook at
// home here and in the root, and no move of the chain ended on those squares.
// Answers 1 right kept, 0 none, 2 when a move of the chain ended on the king's square.
int CastlingRightByChain(const TChessboard& b, const TChessboard* root, int kingSquare, BYTE king, BYTE rook)
{
    const int rank = SquareRank(kingSquare);
    const int a = MakeSquare(0, rank);
    const int h = MakeSquare(7, rank);
    // The king must be at home in the root as well as here. `root` is read without a null test, so
    // the caller has to supply one.
    if (b.m_aBoard[kingSquare] != king || (b.m_aBoard[a] != rook && b.m_aBoard[h] != rook) ||
        root->m_aBoard[kingSquare] != king)
        return 0;
    bool bAMoved = false;
    bool bHMoved = false;
    // The walk goes back from this position to the root, whose own last move is not looked at. The
    // null and self-parent tests end it when the chain does not pass through the root.
    for (const TChessboard* p = &b; p != nullptr && p != root && p->m_pParent != p; p = p->m_pParent) {
        // Looking at target squares is enough: a king that left and is now home again must have
        // ended a move on this square, and the same holds for a rook, or a replacement for it, in
        // a corner.
        if (p->m_LastMove.to == kingSquare)
            return 2;
        bAMoved |= p->m_LastMove.to == a;
        bHMoved |= p->m_LastMove.to == h;
    }
    // Each corner is judged by itself; one rook present in both positions, with no move ending on
    // its square, is enough to keep a right.
    const bool bA = b.m_aBoard[a] == rook && root->m_aBoard[a] == rook && !bAMoved;
    const bool bH = b.m_aBoard[h] == rook && root->m_aBoard[h] == rook && !bHMoved;
    return bA || bH ? 1 : 0;
}

bool IsPawnBeside(const TChessboard& b, int square, BYTE pawn)
{
    // The file tests stop a wrap to another rank: a5 is 32, and 32 - 1 is 31, which is h4 and no
    // neighbour.
    const auto same = [&](int s) { return (b.m_aBoard[s] & ~BLACK_PAWN_NO_PUSH) == pawn; };
    return (SquareFile(square) > 0 && same(square - 1)) || (SquareFile(square) < 7 && same(square + 1));
}

} // namespace

bool HasNoCastlingOrEnPassant(const TChessboard& board)
{
    if (IsOneColourPlay(board))
        return false;
    const TChessboard* root = board.GetSearchRoot();
    if (CastlingRightByChain(board, root, 4, WHITE_KING, WHITE_ROOK) == 1)
        return false;
    const int black = CastlingRightByChain(board, root, 60, BLACK_KING, BLACK_ROOK);
    if (black == 1)
        return false;
    // Without a parent no move led here, so there is no double step to take en passant.
    if (black != 2 && board.m_pParent == nullptr)
        return true;
    const int to = board.m_LastMove.to;
    if (board.IsWhiteToMove()) {
        // Wide pawn test: a marked pawn that has just double-stepped is taken en passant.
        const bool bDoubleStep = SquareRank(to) == 4 && board.m_LastMove.from == to + 16 &&
                                 (board.m_aBoard[to] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN;
        // When the check comes from anything but the pawn that has just moved, taking that pawn is
        // not counted as available.
        const bool bCheckElsewhere = board.m_chWhiteKingChecker != NO_CHECKER && board.m_chWhiteKingChecker != to;
        return !(bDoubleStep && !bCheckElsewhere && IsPawnBeside(board, to, WHITE_PAWN));
    }
    // Black's turn mirrors this: e2-e4 runs from 12 to 28, on rank 3, and a black pawn on d4 or f4
    // then makes the answer false.
    const bool bDoubleStep = SquareRank(to) == 3 && board.m_LastMove.from + 16 == to && board.m_aBoard[to] == WHITE_PAWN;
    const bool bCheckElsewhere = board.m_chBlackKingChecker != NO_CHECKER && board.m_chBlackKingChecker != to;
    return !(bDoubleStep && !bCheckElsewhere && IsPawnBeside(board, to, BLACK_PAWN));
}

bool IsMoveGeometricallyPossible(const TChessboard& board, const TMove& move)
{
    const int from = move.from;
    const int to = move.to;
    // The range test must come before `from` and `to` are used as indexes into the board.
    if (from > 63 || to > 63)
        return false;
    if (from == to)
        return IsOneColourPlay(board);
    const BYTE piece = board.m_aBoard[from];
    const int df = SquareFile(to) - SquareFile(from);
    const int dr = SquareRank(to) - SquareRank(from);
    const bool bStraight = df == 0 || dr == 0;
    const bool bDiagonal = std::abs(df) == std::abs(dr);
    switch (piece & TYPE_MASK) {
    case TYPE_KING: {
        if (HasKingStepShape(from, to))
            return true;
        const BYTE rook = IsWhitePiece(piece) ? WHITE_ROOK : BLACK_ROOK;
        if (dr != 0 || std::abs(df) != 2 || SquareFile(from) != 4 || (from != 4 && from != 60))
            return false;
        // From e1 (4) the corner is 7 or 0, from e8 (60) it is 63 or 56. Every square up to the
        // rook must be empty, so on the queen side the b-file square counts too, although the king
        // does not cross it.
        const int corner = df > 0 ? from + 3 : from - 4;
        return board.m_aBoard[corner] == rook && IsBetweenEmpty(board, from, corner);
    }
    case TYPE_PAWN: {
        const bool bWhite = IsWhitePiece(piece);
        const int rank = SquareRank(from);
        if (rank == 0 || rank == 7 || std::abs(df) > 1)
            return false;
        const int forward = bWhite ? 1 : -1;
        // Besides the two-rank shape the crossed square must be empty: a pawn never jumps a man.
        const bool bDouble = df == 0 && dr == 2 * forward && rank == (bWhite ? 1 : 6) &&
                             board.m_aBoard[from + 8 * forward] == PIECE_EMPTY;
        if (dr != forward && !bDouble)
            return false;
        // A straight pawn move never captures. For a double step this tests the second square, the
        // crossed one having been tested in bDouble.
        if (df == 0)
            return board.m_aBoard[to] == PIECE_EMPTY;
        if (board.m_aBoard[to] != PIECE_EMPTY)
            return true;
        // En passant: the enemy pawn beside has just double-stepped past `to` (wide
        // pawn test: a marked black pawn is taken en passant like any other).
        const int passed = MakeSquare(SquareFile(to), rank);
        const BYTE enemyPawn = bWhite ? BLACK_PAWN : WHITE_PAWN;
        // White's pawn on e5 (36) going to d6 (43) gives passed = 35, and the last move must have
        // run from 51 to 35, that is from passed + 16. For Black `forward` is -1, so the start is
        // passed - 16.
        return board.m_pParent != nullptr && (board.m_aBoard[passed] & ~BLACK_PAWN_NO_PUSH) == enemyPawn &&
               board.m_LastMove.to == passed && board.m_LastMove.from == passed + 16 * forward;
    }
    case TYPE_BISHOP: return bDiagonal && IsBetweenEmpty(board, from, to);
    case TYPE_ROOK: return bStraight && IsBetweenEmpty(board, from, to);
    case TYPE_QUEEN: return (bStraight || bDiagonal) && IsBetweenEmpty(board, from, to);
    // Only 1 and 2 multiply to 2 in whole numbers, so this is exactly the knight's shape.
    case TYPE_KNIGHT: return std::abs(df * dr) == 2;
    default: return false;
    }
}

// Four lines from the white king are tried in turn: the rank both pawns leave, the capturing
// pawn's file and diagonal, and the taken pawn's diagonal. The board is edited in place for a
// trial and put back before the function returns or goes on, so an early return added in between
// would leave it changed.
bool DoesBlackEnPassantGiveDiscoveredCheck(TChessboard& position, int file, int rank)
{
    const int q = MakeSquare(file, rank);
    const int t = position.m_LastMove.to;
    const int w = position.WhiteKingSquare();
    // t must be at least 8 because the capturing pawn lands on t - 8.
    if (!OnBoard(file, rank) || w < 0 || t > 63 || t < 8)
        return false;
    const int wf = SquareFile(w);
    const int wr = SquareRank(w);
    const auto away = [&](int from) { return std::pair{Sign(SquareFile(from) - wf), Sign(SquareRank(from) - wr)}; };
    if (wr == 3 && SquareRank(q) == 3) {
        // Both pawns leave this rank in one move, so the white pawn is lifted, and the search
        // starts beyond the pawn farther from the king. King h4 (31), black pawn e4 (28) and white
        // pawn d4 (27): the distances are 3 and 4 files, so it runs from d4 toward the a-file.
        const BYTE taken = position.m_aBoard[t];
        position.m_aBoard[t] = PIECE_EMPTY;
        bool bCheck = false;
        if (IsBetweenEmpty(position, w, q)) {
            const int farther = std::abs(SquareFile(q) - wf) > std::abs(SquareFile(t) - wf) ? q : t;
            const auto [sf, sr] = away(farther);
            bCheck = position.IsBlackRookOrQueenFirstOnRay(SquareFile(farther), SquareRank(farther), sf, sr);
        }
        position.m_aBoard[t] = taken;
        if (bCheck)
            return true;
    }
    // The capture always moves the black pawn to a neighbouring file, so the file it stood on
    // opens if nothing else stands between it and the king.
    if (file == wf && q != w && IsBetweenEmpty(position, w, q)) {
        const auto [sf, sr] = away(q);
        if (position.IsBlackRookOrQueenFirstOnRay(file, rank, sf, sr))
            return true;
    }
    if (AreAligned(w, q) && std::abs(file - wf) == std::abs(rank - wr)) {
        const int landing = t - 8;
        const BYTE held = position.m_aBoard[landing];
        // The pawn is set on its landing square because it may still shield the king from there:
        // with the king on c2 and the pawn going from e4 to d3, it stays on the same diagonal and
        // there is no check.
        position.m_aBoard[landing] = BLACK_PAWN;
        bool bCheck = false;
        if (IsBetweenEmpty(position, w, q)) {
            const auto [sf, sr] = away(q);
            bCheck = position.IsBlackBishopOrQueenFirstOnRay(file, rank, sf, sr);
        }
        position.m_aBoard[landing] = held;
        if (bCheck)
            return true;
    }
    // The taken pawn's square opens a diagonal of the white king; the capture
    // puts the black pawn on t - 8 and takes it off q, so the walk sees the board after it.
    if (!AreAligned(w, t) || std::abs(SquareFile(t) - wf) != std::abs(SquareRank(t) - wr))
        return false;
    // Only the diagonal through t needs this trial. On the file of t the capturing pawn lands
    // right next to it and keeps the line closed, and the rank was dealt with first.
    const BYTE atQ = position.m_aBoard[q];
    const BYTE atLanding = position.m_aBoard[t - 8];
    position.m_aBoard[q] = PIECE_EMPTY;
    position.m_aBoard[t - 8] = BLACK_PAWN;
    const auto [sf, sr] = away(t);
    // The squares between the king and t must be empty too: a man there still
    // shields the king, and a slider behind t would be taken for a check.
    const bool bCheck = IsBetweenEmpty(position, w, t) && position.IsBlackBishopOrQueenFirstOnRay(SquareFile(t), SquareRank(t), sf, sr);
    position.m_aBoard[q] = atQ;
    position.m_aBoard[t - 8] = atLanding;
    return bCheck;
}

void KeepOnlyWhiteRookSquares(const TChessboard& board, BYTE* squares, BYTE& count)
{
    if (squares == nullptr)
        return;
    BYTE kept = 0;
    // The low six bits of an entry are its square, so 67 is looked up as 3, but the entry is kept
    // whole. `kept` never passes i, so writing in place overwrites no entry still to be read.
    for (BYTE i = 0; i < count; ++i)
        if (board.m_aBoard[squares[i] & 63] == WHITE_ROOK)
            squares[kept++] = squares[i];
    count = kept;
}

BYTE FindBlackManPinnedByWhitePiece(const TChessboard& board, int square)
{
    const int king = board.BlackKingSquare();
    if (square < 0 || square > 63 || king < 0 || !AreAligned(square, king))
        return 0;
    const bool bStraight = SquareFile(square) == SquareFile(king) || SquareRank(square) == SquareRank(king);
    const BYTE slider = bStraight ? WHITE_ROOK : WHITE_BISHOP;
    // A queen's byte holds both the rook and the bishop bits, so this mask accepts her on either
    // kind of line; the colour needs its own test.
    if ((board.m_aBoard[square] & slider) != slider || !IsWhitePiece(board.m_aBoard[square]))
        return 0;
    const int step = Sign(SquareRank(king) - SquareRank(square)) * 8 + Sign(SquareFile(king) - SquareFile(square));
    int s = square + step;
    while (s != king && board.m_aBoard[s] == PIECE_EMPTY)
        s += step;
    // Reaching the king means the slider gives check and pins nothing; a white man met first
    // blocks the line.
    if (s == king || !IsBlackPiece(board.m_aBoard[s]))
        return 0;
    // A black man that itself moves along this kind of line is not reported, since it can still go
    // toward the slider or take it.
    const BYTE alongLine = bStraight ? BLACK_ROOK : BLACK_BISHOP;
    if ((board.m_aBoard[s] & alongLine) == alongLine)
        return 0;
    // A second man before the king would shield it as well, so there is no pin. The answer 0
    // cannot be confused with a1: the pinned man lies strictly between two squares of a line, and
    // a corner never does.
    return IsBetweenEmpty(board, s, king) ? static_cast<BYTE>(s) : 0;
}

// A move of the black man off the line through it in direction (fileStep,
// rankStep); moves along the line, either way, do not count.
bool CanBlackManLeaveLine(TChessboard& board, int file, int rank, int fileStep, int rankStep)
{
    if (!OnBoard(file, rank) || (fileStep == 0 && rankStep == 0))
        return false;
    const int from = MakeSquare(file, rank);
    const BYTE man = board.m_aBoard[from];
    // Two directions are parallel when their cross products agree, whichever way they point: for
    // the line (1, 1), the step (-1, -1) gives -1 on both sides and counts as along it, while (1,
    // -1) gives 1 against -1 and leaves it.
    const auto alongLine = [&](int df, int dr) { return df * rankStep == dr * fileStep; };
    const auto free = [&](int f, int r) {
        return OnBoard(f, r) && !IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]) &&
               !IsBlackMoveBlockedByPin(board, from, MakeSquare(f, r));
    };
    // A marked pawn's moves are looked at as a pawn's.
    switch (man & ~BLACK_PAWN_NO_PUSH) {
    case BLACK_KING: {
        // The king is lifted so that it does not hide the squares behind it from a white line
        // piece; it has to be back before any return.
        board.m_aBoard[from] = PIECE_EMPTY;
        const bool bMoves = AnyNeighbour(file, rank, [&](int f, int r) {
            return !alongLine(f - file, r - rank) && !IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]) &&
                   !board.IsSquareAttackedByWhiteScanningLines(f, r);
        });
        board.m_aBoard[from] = man;
        return bMoves;
    }
    case BLACK_PAWN:
        if (rank == 0)
            return false;
        // A push stays on its file, so it leaves the line only when the line has a file component.
        // A double step needs no test of its own, as it requires the same empty square ahead.
        if (fileStep != 0 && !(man & BLACK_PAWN_NO_PUSH) && board.m_aBoard[from - 8] == PIECE_EMPTY && free(file, rank - 1))
            return true;
        for (const int df : {-1, 1})
            if (!alongLine(df, -1) && OnBoard(file + df, rank - 1) &&
                IsWhitePiece(board.m_aBoard[MakeSquare(file + df, rank - 1)]) && free(file + df, rank - 1))
                return true;
        return false;
    // No knight jump runs along a rank, file or diagonal, so whatever move it has leaves the line.
    case BLACK_KNIGHT: return CanBlackKnightMove(board, file, rank);
    case BLACK_BISHOP:
    case BLACK_ROOK:
    case BLACK_QUEEN:
        // One step in each direction off the line is enough, because a line piece can reach
        // farther squares only through the first one.
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                if ((df == 0 && dr == 0) || alongLine(df, dr))
                    continue;
                const bool straight = df == 0 || dr == 0;
                // The man's type bits tell which directions it has: a rook fails this on
                // diagonals, a bishop on straight lines, and a queen, with both bits, passes on
                // either.
                if (!(man & (straight ? TYPE_ROOK : TYPE_BISHOP)))
                    continue;
                if (free(file + df, rank + dr))
                    return true;
            }
        return false;
    default: return false;
    }
}
