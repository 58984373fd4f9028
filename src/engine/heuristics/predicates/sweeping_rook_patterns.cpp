// Fixed position types that the automatic choice recognises before it switches
// on the heuristics serving them: the sweeping white rook, the corner and edge
// shapes, walled-in black kings and the lone white queen. Every walk along a
// line stops at the board's edge.
#include <cstdlib>
#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/search_context.h"
#include "board/material_patterns.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/predicates/ffm_settings_choice.h"
#include "engine/heuristics/predicates/sweeping_rook_patterns.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/heuristics/predicates/pawn_race_outcomes.h"

namespace {

// Recognises board shapes from piece counts, king squares and the men on nearby squares, and
// answers with a bool or a small code. The helpers in the unnamed namespace walk lines, count the
// men around the black king and judge the sliders for the public tests below. Two public tests
// feed others: the pin test serves the sweeping rook test through AreWhiteSlidersPinningEnough,
// and the column test is asked for each neighbour by the walled-in test. Nothing is stored between
// calls. IsMateInThreeWithoutLoneBlackPawn changes the caller's board for a while and puts the
// whole record back before it returns.
BYTE ManAt(const TChessboard& b, int file, int rank) { return OnBoard(file, rank) ? b.m_aBoard[MakeSquare(file, rank)] : BYTE{PIECE_EMPTY}; }

// Men strictly between two squares of one line; the walk never leaves the board.
int CountMenBetween(const TChessboard& b, int a, int c, int* lastMan = nullptr)
{
    const int step = LineStep(a, c);
    // -1 keeps "not on one line" apart from 0, "on a line with nothing between", so callers must
    // compare with an exact count.
    if (step == 0)
        return -1;
    int men = 0;
    for (int s = a + step; s != c; s += step)
        if (b.m_aBoard[s] != PIECE_EMPTY) {
            // lastMan ends as the man nearest c and stays untouched when there is none; with a
            // count of 1 it is the only man between.
            ++men;
            if (lastMan != nullptr)
                *lastMan = s;
        }
    return men;
}

// The single rook that pins nothing must reach rank 1 along its own file.
bool CanRookDropToFirstRank(const TChessboard& b, int rook)
{
    const int file = SquareFile(rook);
    // A rook on rank 4 needs ranks 3, 2 and 1 of its file empty, and the rank 0 square free from
    // black attack. A rook already on rank 0 passes without the attack test.
    for (int r = SquareRank(rook) - 1; r > 0; --r)
        if (b.m_aBoard[MakeSquare(file, r)] != PIECE_EMPTY)
            return false;
    return SquareRank(rook) == 0 || !b.IsSquareAttackedByBlack(file, 0);
}

// Counts the white sliders that pin nothing to the black king. None free passes, two or more fail,
// and a single free one must be a rook that can drop to the first rank. Knights are not looked at.
bool AreWhiteSlidersPinningEnough(TChessboard& b)
{
    int free = 0, freeSquare = -1;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = b.m_aBoard[s];
        if (man != WHITE_BISHOP && man != WHITE_ROOK && man != WHITE_QUEEN)
            continue;
        if (!DoesWhitePiecePinBlackPieceToKing(b, s)) {
            ++free;
            freeSquare = s;
        }
    }
    if (free > 1)
        return false;
    if (free == 1)
        return b.m_aBoard[freeSquare] == WHITE_ROOK && CanRookDropToFirstRank(b, freeSquare);
    return true;
}

bool IsFirstRankClearButRook(const TChessboard& b)
{
    const int rook = FindFirstSquareOf(b, WHITE_ROOK);
    // On rank 0 the file number equals the square number, so f can be compared with the rook's
    // square. A rook higher up has a square of 8 or more and exempts nothing: then all eight
    // squares must be empty, the white king's included.
    for (int f = 0; f < 8; ++f)
        if (f != rook && b.m_aBoard[f] != PIECE_EMPTY)
            return false;
    return true;
}

// Tallies over the 5x5 box around the black king. occupied and occupiedNext count men of both
// colours, black only Black's; firm are held black men next to the king, far are black men in the
// outer ring. The four directions are fed by firm and far men only.
struct TCrowdCounts {
    int occupied = 0, occupiedNext = 0, black = 0, firm = 0, far = 0;
    int left = 0, right = 0, below = 0, above = 0;
};

// One white attacker or none is firm without asking for defenders. From two on, Black needs at
// least as many entries in his own list: 2 against 2 is firm, 2 against 1 is not.
bool IsFirmNeighbour(const TChessboard& b, int file, int rank)
{
    BYTE white[kMaxAttackListEntries], black[kMaxAttackListEntries];
    const int attackers = b.ListWhiteAttackersMarkPinnedWithXRays(file, rank, white);
    if (attackers <= 1)
        return true;
    return b.ListBlackAttackersMarkPinnedWithXRays(file, rank, black) >= attackers;
}

// A diagonal offset counts on two sides: df -1, dr 1 adds to left and above. An offset of 0 adds
// nothing on its axis.
void AddDirections(TCrowdCounts& c, int df, int dr)
{
    c.left += df < 0;
    c.right += df > 0;
    c.below += dr < 0;
    c.above += dr > 0;
}

TCrowdCounts CountCrowd(const TChessboard& b)
{
    TCrowdCounts c;
    const int kf = b.m_byBlackKingFile, kr = b.m_byBlackKingRank;
    for (int df = -2; df <= 2; ++df)
        for (int dr = -2; dr <= 2; ++dr) {
            // ManAt answers empty off the board, so a king near the edge simply has fewer men
            // counted.
            const BYTE man = ManAt(b, kf + df, kr + dr);
            if ((df == 0 && dr == 0) || man == PIECE_EMPTY)
                continue;
            const bool next = std::abs(df) <= 1 && std::abs(dr) <= 1;
            ++c.occupied;
            c.occupiedNext += next;
            if (!IsBlackPiece(man))
                continue;
            ++c.black;
            // A black man next to the king that is not firm still counts in occupied, occupiedNext
            // and black, but gives no direction.
            if (next && IsFirmNeighbour(b, kf + df, kr + dr)) {
                ++c.firm;
                AddDirections(c, df, dr);
            } else if (!next) {
                ++c.far;
                AddDirections(c, df, dr);
            }
        }
    return c;
}

bool HasLoneQueenPawnShape(TChessboard& b)
{
    const int kf = b.m_byBlackKingFile, kr = b.m_byBlackKingRank;
    int pawns = 0;
    AnyNeighbour(kf, kr, [&](int f, int r) {
        pawns += IsBlackPawnByte(b.m_aBoard[MakeSquare(f, r)]);
        // Answering false for each neighbour keeps the walk going, so the pawns are counted and
        // not merely found.
        return false;
    });
    if (pawns != 3 || BlackKingEdgeDistance(b) != 1 || b.m_nWhitePawns == 0 || kr < 3)
        return false;
    // The black pawn under the king is blocked by a white pawn below it, and both squares
    // diagonally below the king are empty, so the other two of the three pawns stand beside or
    // above him. The rank test before this keeps the white pawn's rank at 1 or higher.
    if (ManAt(b, kf, kr - 2) != WHITE_PAWN || !IsBlackPawnByte(ManAt(b, kf, kr - 1)) || ManAt(b, kf - 1, kr - 1) != PIECE_EMPTY ||
        ManAt(b, kf + 1, kr - 1) != PIECE_EMPTY)
        return false;
    const int wf = b.m_byWhiteKingFile, wr = b.m_byWhiteKingRank;
    // The white king on rank 0 has a black pawn right in front of him that a black man other than
    // the king guards, so he cannot take it.
    return wr == 0 && IsBlackPawnByte(ManAt(b, wf, 1)) && b.IsSquareAttackedByBlackExceptKing(wf, 1);
}

} // namespace

// A lone rook skips the pin test; with other white officers present their sliders must be pinning.
// White pawns are allowed only when pawns block them all. The first rank must be clear unless the
// black king stands on it, and Black may have at most one piece with a safe move.
bool IsSweepingWhiteRookPosition(TChessboard& board)
{
    if (board.m_shPliesAtStart < 14 || (board.m_nWhitePawns != 0 && CountWhitePawnsNotBlockedByPawns(board) != 0))
        return false;
    const bool bLoneRook = board.m_nWhiteRooks == 1 && board.m_nWhiteQueens == 0 && board.m_nWhiteBishops == 0 && board.m_nWhiteKnights == 0;
    if (!bLoneRook && (board.m_nWhiteRooks == 0 || !AreWhiteSlidersPinningEnough(board)))
        return false;
    if (board.m_nBlackPawns == 0 || board.m_byBlackKingFile == NO_SQUARE)
        return false;
    if (board.m_byBlackKingRank != 0 && !IsFirstRankClearButRook(board))
        return false;
    return CountBlackPiecesWithSafeMove(board) <= 1;
}

// The line branch answers like the diagonal one: a black man that cannot move
// along the pinning line (a bishop or knight on a file or rank) stays pinned.
bool DoesWhitePiecePinBlackPieceToKing(const TChessboard& board, int square)
{
    const int king = board.BlackKingSquare();
    if (square < 0 || square >= 64 || king < 0)
        return false;
    const BYTE man = board.m_aBoard[square];
    int between = -1;
    if ((man == WHITE_BISHOP || man == WHITE_QUEEN) && AreOnDiagonal(square, king)) {
        if (CountMenBetween(board, square, king, &between) != 1)
            return false;
        // A black queen or bishop could move along the diagonal and so does not count, and neither
        // does a pawn. Example: bishop on square 0, king on 27, a rook on 18 with 9 empty is
        // pinned.
        return board.m_aBoard[between] == BLACK_ROOK || board.m_aBoard[between] == BLACK_KNIGHT;
    }
    if ((man == WHITE_ROOK || man == WHITE_QUEEN) && AreOnFileOrRank(square, king)) {
        if (CountMenBetween(board, square, king, &between) != 1 || !IsBlackPiece(board.m_aBoard[between]))
            return false;
        return board.m_aBoard[between] == BLACK_BISHOP || board.m_aBoard[between] == BLACK_KNIGHT;
    }
    return false;
}

// Answers true at once unless rook and black king both stand on rank 0 and the king cannot move.
// In that case a black pawn off both their files is needed: rook on file 0, king on file 7, a pawn
// on file 3 gives true, pawns only on files 0 and 7 give false.
bool PrefersSweepingRookOverKeyFigure(TChessboard& board)
{
    const int rook = FindFirstSquareOf(board, WHITE_ROOK);
    if (rook < 0 || board.m_byBlackKingFile == NO_SQUARE)
        return false;
    if (SquareRank(rook) != 0 || board.m_byBlackKingRank != 0 || board.CanBlackKingMove(board.m_byBlackKingFile, board.m_byBlackKingRank))
        return true;
    if (board.m_nBlackPawns == 0)
        return false;
    for (int s = 0; s < 64; ++s)
        if (IsBlackPawnByte(board.m_aBoard[s]) && SquareFile(s) != SquareFile(rook) && SquareFile(s) != board.m_byBlackKingFile)
            return true;
    return false;
}

// Geometry only: men standing between the white piece and the king do not matter.
bool IsWhiteBishopOrQueenOnBlackKingDiagonal(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return false;
    BYTE squares[64];
    int n = 0;
    // The stored piece squares may be read only while this flag is set; otherwise the board itself
    // is scanned.
    if (board.m_bPieceSquaresValid) {
        if (board.m_nWhiteQueens > 0)
            squares[n++] = board.m_byWhiteQueenSquare;
        for (int i = 0; i < 2 && i < board.m_nWhiteBishops; ++i)
            squares[n++] = board.m_aWhiteBishopSquares[i];
    } else {
        for (BYTE piece : {WHITE_QUEEN, WHITE_BISHOP})
            for (int s = 0; s < 64; ++s)
                if (board.m_aBoard[s] == piece)
                    squares[n++] = static_cast<BYTE>(s);
    }
    for (int i = 0; i < n; ++i)
        if (squares[i] < 64 && AreOnDiagonal(squares[i], king))
            return true;
    return false;
}

BYTE GetKeepKingNearCornerParameter(const TChessboard& board)
{
    if (!IsWhiteBishopsOnlyMaterialInsufficient(board) || board.m_byBlackKingFile == NO_SQUARE)
        return 0;
    const int s = kEdgeDistanceOfLine[board.m_byBlackKingRank & 7] + kEdgeDistanceOfLine[board.m_byBlackKingFile & 7];
    // 0 is kept for "does not apply", so the distance sum is shifted by one, except that 3 stays
    // 3: sums 0, 2, 3 and 4 give 1, 3, 3 and 5.
    return static_cast<BYTE>(s == 3 ? 3 : s + 1);
}

bool SuitsStrictExtEdge(const TChessboard& board)
{
    if (board.m_nWhiteQueens == 0 || WhiteOfficers(board) < 4 || BlackKingEdgeDistance(board) != 1)
        return false;
    return CountBlackKingFlightSquaresLifted(board) <= 2;
}

bool HasFreeCornerDiagonalNearEdgeKing(const TChessboard& board)
{
    if (board.m_byBlackKingFile == NO_SQUARE)
        return false;
    const int kf = board.m_byBlackKingFile, kr = board.m_byBlackKingRank;
    const int fileEdge = kEdgeDistanceOfLine[kf], rankEdge = kEdgeDistanceOfLine[kr];
    // The king must stand on an edge and within two lines of a corner on both axes.
    if ((fileEdge != 0 && rankEdge != 0) || fileEdge > 2 || rankEdge > 2)
        return false;
    // The square diagonally next to the king's nearest corner: king on file 2, rank 0 gives file
    // 1, rank 1.
    const int f = kf <= 3 ? 1 : 6, r = kr <= 3 ? 1 : 6;
    return board.m_aBoard[MakeSquare(f, r)] == PIECE_EMPTY && !board.IsSquareAttackedByWhite(f, r);
}

bool HasBlockedBlackPawnWithHeavyPieceBehind(const TChessboard& board)
{
    for (int f = 0; f < 8; ++f) {
        const BYTE below = board.m_aBoard[f];
        if (!IsBlackPawnByte(board.m_aBoard[MakeSquare(f, 1)]) || (below != WHITE_KNIGHT && below != WHITE_BISHOP))
            continue;
        // A black pawn on a neighbouring file of rank 1 would attack the white man below, so such
        // a file is passed over.
        if (IsBlackPawnByte(ManAt(board, f - 1, 1)) || IsBlackPawnByte(ManAt(board, f + 1, 1)))
            continue;
        for (int r = 2; r < 8; ++r) {
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            if (man == PIECE_EMPTY)
                continue;
            if (man == BLACK_ROOK || man == BLACK_QUEEN)
                return true;
            // The first man above the pawn decides for this file; any other man there ends the
            // upward walk and the next file is tried.
            break;
        }
    }
    return false;
}

// With the king on file b or g the file two to the outer side lies off the
// board: nothing can stand there, so the wall counts as closed.
bool IsBlackKingBehindWhitePawnWall(const TChessboard& board)
{
    if (board.m_byBlackKingFile == NO_SQUARE)
        return false;
    const int kf = board.m_byBlackKingFile, kr = board.m_byBlackKingRank;
    // These limits keep the squares from two ranks below the king to one above, and both side
    // files, on the board.
    if (kr < 2 || kr > 5 || kf < 1 || kf > 6)
        return false;
    // King on e4 as an example: white pawns d4, e3 and f4, white king e2 guarding e3, and black
    // pawns d5 and f5 blocking the side pawns. No black pawn may then stand on e5, e6 or e7.
    if (ManAt(board, kf, kr - 1) != WHITE_PAWN || ManAt(board, kf, kr - 2) != WHITE_KING ||
        ManAt(board, kf - 1, kr) != WHITE_PAWN || ManAt(board, kf + 1, kr) != WHITE_PAWN ||
        !IsBlackPawnByte(ManAt(board, kf - 1, kr + 1)) || !IsBlackPawnByte(ManAt(board, kf + 1, kr + 1)))
        return false;
    for (int r = kr + 1; r <= 6; ++r)
        if (IsBlackPawnByte(board.m_aBoard[MakeSquare(kf, r)]))
            return false;
    return true;
}

bool IsBlackKingCrowdedByOwnMen(const TChessboard& board, BYTE)
{
    if (board.m_nBlackPawns + BlackOfficers(board) <= 8 || board.m_byBlackKingFile == NO_SQUARE)
        return false;
    const TCrowdCounts c = CountCrowd(board);
    const int directions = (c.left != 0) + (c.right != 0) + (c.below != 0) + (c.above != 0);
    if (c.firm >= 2 && c.far >= 2 && directions >= 3)
        return true;
    // The second way in counts White's men too and asks for no directions: seven men in the box,
    // three of them black and two next to the king.
    return c.occupied >= 7 && c.black >= 3 && c.occupiedNext >= 2;
}

// Walks down the file through black pawns until it meets a man listed as immobile or the black
// king, which holds the whole column. Black pawns on d5 and d4 above a king on d3 are held; an
// empty square, a white man or another unlisted black piece below breaks the chain.
bool IsBlackColumnSquareHeld(const TChessboard& board, int square)
{
    if (square < 0 || square >= 64 || !IsBlackPiece(board.m_aBoard[square]))
        return false;
    for (int s = square;;) {
        const BYTE man = board.m_aBoard[s];
        // Asked before the pawn tests, so a listed pawn counts as held even if it could capture.
        // Without a search context only the king can end the chain with true.
        if ((board.m_pSearchContext != nullptr && IsListedImmobile(board.m_pSearchContext->m_immobilityState, s)) || man == BLACK_KING)
            return true;
        if (!IsBlackPawnByte(man))
            return false;
        const int f = SquareFile(s), r = SquareRank(s);
        // A pawn that can capture a white man is not stuck. The rank 0 test comes first, and it
        // also keeps the step down from leaving the board.
        if (r == 0 || IsWhitePiece(ManAt(board, f - 1, r - 1)) || IsWhitePiece(ManAt(board, f + 1, r - 1)))
            return false;
        s -= 8;
        if (!IsBlackPiece(board.m_aBoard[s]))
            return false;
    }
}

// More than four neighbours held, and one side of the box holds exactly as
// many held squares as there are squares not held.
bool IsBlackKingWalledIn(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    // Off the edge all eight neighbours exist, so MakeSquare below needs no range check.
    if (king < 0 || IsEdgeSquare(king))
        return false;
    const int kf = SquareFile(king), kr = SquareRank(king);
    bool held[3][3] = {};
    int h = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if (df != 0 || dr != 0) {
                held[df + 1][dr + 1] = IsBlackColumnSquareHeld(board, MakeSquare(kf + df, kr + dr));
                h += held[df + 1][dr + 1];
            }
    if (h <= 4)
        return false;
    int heldLeft = 0, heldRight = 0, heldBelow = 0, heldAbove = 0;
    for (int i = 0; i < 3; ++i) {
        // The first index is the file offset, the second the rank offset; a corner neighbour
        // counts on two sides.
        heldLeft += held[0][i];
        heldRight += held[2][i];
        heldBelow += held[i][0];
        heldAbove += held[i][2];
    }
    // With five held, three are open and one side must be held completely; with six held, some
    // side must have exactly two.
    const int open = 8 - h;
    return heldLeft == open || heldRight == open || heldBelow == open || heldAbove == open;
}

bool IsMateInThreeWithoutLoneBlackPawn(TChessboard& board)
{
    if (board.m_shPliesLeft <= 13 || !board.IsWhiteToMove() || board.m_byBlackKingFile == NO_SQUARE)
        return false;
    int pawn = -1, next = -1;
    for (int s = 0; s < 64 && next < 0; ++s)
        if (IsBlackPawnByte(board.m_aBoard[s]))
            (pawn < 0 ? pawn : next) = s;
    if (pawn < 0 || SquareRank(pawn) != 1 || KingDistance(pawn, board.BlackKingSquare()) <= 2 || (next >= 0 && SquareRank(next) == 1))
        return false;
    // The record is put back whole: validation rewrites derived fields.
    TChessboard saved;
    // No return may be placed between this copy and the one back, or the caller would keep a board
    // without the pawn.
    std::memcpy(static_cast<void*>(&saved), &board, sizeof saved);
    board.PutPiece(pawn, PIECE_EMPTY);
    bool r = false;
    // Lifting the pawn can open a line onto the black king; with White to move that is no legal
    // position, so the mate search is skipped.
    if (board.TryValidatePosition(false) && board.m_chBlackKingChecker == NO_CHECKER)
        r = IsMateInThree(board);
    std::memcpy(static_cast<void*>(&board), &saved, sizeof saved);
    return r;
}

BYTE TestLoneWhiteQueenAroundBlackKing(TChessboard& board)
{
    if (board.m_nWhiteQueens != 1 || board.m_nWhiteRooks != 0 || board.m_nWhiteBishops != 0 || board.m_nWhiteKnights != 0)
        return 0;
    // The missing-king tests must stay ahead of the shape test, which computes squares from both
    // kings' files.
    if (board.m_byBlackKingFile == NO_SQUARE || board.m_byWhiteKingFile == NO_SQUARE || !HasLoneQueenPawnShape(board))
        return 0;
    if (CountMobileBlackPieces(board) != 0)
        return 0;
    for (int s = 0; s < 64; ++s)
        if (board.m_aBoard[s] == WHITE_PAWN && CanWhitePawnPromoteInTime(board, s))
            return 0;
    // Both values mean the shape is present; 255 marks the black king on rank 3.
    return board.m_byBlackKingRank == 3 ? 255 : 1;
}
