/*
 * Keeps the parts of a position in step while men are lifted, moved or promoted: the board bytes,
 * the count of each kind of man, the white piece-square lists and the king squares. Lifting has
 * two halves, the caller emptying the square and LowerCountOfLiftedMan adjusting counts and lists,
 * while PutPiece does the reverse. The two guards do this in their constructors and undo it in
 * their destructors, so the board must outlive them. The remaining functions work on the square
 * lists themselves, sorting, filling and searching them, with 64 and above treated as no square.
 */
#include "board/square_lists.h"

#include <algorithm>
#include <cstdlib>

#include "board/square_geometry.h"

// The flag is read at each call, so moves pushed while it was off stay, duplicates included. The
// scan is linear in the number of moves held.
void TMoveVector::PushBackUnlessPresent(const TMove& move)
{
    if (bCheckDuplicates)
        for (const TMove& m : *this)
            if (IsSameMove(m, move))
                return;
    push_back(move);
}

namespace {

// Stops at zero, since an unsigned byte would otherwise wrap round to 255.
void Lower(BYTE& count)
{
    if (count > 0)
        --count;
}

// A white bishop, rook or knight leaves its list: the second entry moves up
// when the first is the one lifted.
void LowerListed(TChessboard& board, BYTE& count, BYTE (&squares)[2], int square)
{
    // The count must still include the lifted man here. With squares {1, 6} and count 2, lifting 1
    // gives {6, 6} and count 1; lifting 6 needs no shift, because the lower count already drops
    // the second entry.
    if (board.m_bPieceSquaresValid && count > 1 && squares[0] == square)
        squares[0] = squares[1];
    Lower(count);
}

// Any byte but WHITE_KING is taken for the black king, so callers must pass a king.
void SetKingSquare(TChessboard& board, BYTE king, int square)
{
    const BYTE file = static_cast<BYTE>(SquareFile(square));
    const BYTE rank = static_cast<BYTE>(SquareRank(square));
    if (king == WHITE_KING) {
        board.m_byWhiteKingFile = file;
        board.m_byWhiteKingRank = rank;
    } else {
        board.m_byBlackKingFile = file;
        board.m_byBlackKingRank = rank;
    }
}

} // namespace

// Does not touch m_aBoard: each caller empties the square itself. For a white queen only the count
// falls, and m_byWhiteQueenSquare keeps its old value.
void LowerCountOfLiftedMan(TChessboard& board, int square, BYTE piece)
{
    switch (piece) {
    case WHITE_QUEEN: Lower(board.m_nWhiteQueens); break;
    case WHITE_ROOK: LowerListed(board, board.m_nWhiteRooks, board.m_aWhiteRookSquares, square); break;
    case WHITE_BISHOP: LowerListed(board, board.m_nWhiteBishops, board.m_aWhiteBishopSquares, square); break;
    case WHITE_KNIGHT: LowerListed(board, board.m_nWhiteKnights, board.m_aWhiteKnightSquares, square); break;
    case WHITE_PAWN: Lower(board.m_nWhitePawns); break;
    case BLACK_QUEEN: Lower(board.m_nBlackQueens); break;
    case BLACK_ROOK: Lower(board.m_nBlackRooks); break;
    case BLACK_BISHOP: Lower(board.m_nBlackBishops); break;
    case BLACK_KNIGHT: Lower(board.m_nBlackKnights); break;
    case BLACK_PAWN:
    // A marked pawn is counted as a pawn.
    case BLACK_PAWN | BLACK_PAWN_NO_PUSH: Lower(board.m_nBlackPawns); break;
    default: break; // kings and empty squares
    }
}

// The squares must differ, because the man is read only after the target has been emptied. The
// captured man leaves the counts first, so PutPiece finds an empty square.
void MoveManForTest(TChessboard& board, int from, int to)
{
    const BYTE taken = board.m_aBoard[to];
    if (taken != PIECE_EMPTY) {
        board.m_aBoard[to] = PIECE_EMPTY;
        LowerCountOfLiftedMan(board, to, taken);
    }
    const BYTE man = board.m_aBoard[from];
    board.m_aBoard[from] = PIECE_EMPTY;
    LowerCountOfLiftedMan(board, from, man);
    board.PutPiece(to, man);
}

TChessboard CopyWithManLifted(const TChessboard& board, int square)
{
    TChessboard copy = board;
    const BYTE man = copy.m_aBoard[square];
    copy.m_aBoard[square] = 0;
    LowerCountOfLiftedMan(copy, square, man);
    return copy;
}

// The piece byte is saved in the initialiser list, before the body empties the square; the
// destructor has no other record of what stood there.
TPieceLiftGuard::TPieceLiftGuard(TChessboard& board, int square)
    : m_pBoard(&board), m_byPiece(board.m_aBoard[square]), m_bySquare(static_cast<BYTE>(square))
{
    board.m_aBoard[square] = 0;
    LowerCountOfLiftedMan(board, square, m_byPiece);
}

TPieceLiftGuard::~TPieceLiftGuard()
{
    // PutPiece appends: the first of two listed pieces comes back as the second
    // entry, as after any other lift and put-back (TTemporaryMoveGuard's too).
    m_pBoard->PutPiece(m_bySquare, m_byPiece);
}

// All three piece bytes are read before the board changes. m_byPlaced starts as the moving man and
// differs from it only after a promotion, which lets the destructor remove exactly what was put
// down.
TTemporaryMoveGuard::TTemporaryMoveGuard(TChessboard& board, int from, int to, BYTE promotionType)
    : m_pBoard(&board),
      m_byCaptured(board.m_aBoard[to]),
      m_byMoving(board.m_aBoard[from]),
      m_byPlaced(board.m_aBoard[from]),
      m_byFrom(static_cast<BYTE>(from)),
      m_byTo(static_cast<BYTE>(to))
{
    board.m_aBoard[from] = 0;
    const bool king = PieceType(m_byMoving) == TYPE_KING;
    if (!king)
        LowerCountOfLiftedMan(board, from, m_byMoving);
    if (m_byCaptured != 0) {
        board.m_aBoard[to] = 0;
        LowerCountOfLiftedMan(board, to, m_byCaptured);
    }
    // A king has no count or list entry, so it is written straight to the board and only its file
    // and rank are updated.
    if (king) {
        board.m_aBoard[to] = m_byMoving;
        SetKingSquare(board, m_byMoving, to);
        return;
    }
    // The mask accepts a bare type as well as a full piece byte; the colour is added from the pawn
    // that moves. Type 0 on the last rank becomes a queen.
    const BYTE type = promotionType & TYPE_MASK;
    if (m_byMoving == WHITE_PAWN && SquareRank(to) == 7)
        m_byPlaced = type != 0 ? static_cast<BYTE>(COLOR_WHITE | type) : BYTE{WHITE_QUEEN};
    // Wide pawn test: a marked pawn promotes by a capture.
    else if ((m_byMoving & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN && SquareRank(to) == 0)
        m_byPlaced = type != 0 ? static_cast<BYTE>(COLOR_BLACK | type) : BYTE{BLACK_QUEEN};
    board.PutPiece(to, m_byPlaced);
}

// Undoes the move in reverse: the placed man goes first, then the captured man returns to the
// emptied square, then the mover to its origin.
TTemporaryMoveGuard::~TTemporaryMoveGuard()
{
    TChessboard& board = *m_pBoard;
    board.m_aBoard[m_byTo] = 0;
    if (PieceType(m_byMoving) == TYPE_KING) {
        if (m_byCaptured != 0)
            board.PutPiece(m_byTo, m_byCaptured);
        board.m_aBoard[m_byFrom] = m_byMoving;
        SetKingSquare(board, m_byMoving, m_byFrom);
        return;
    }
    // Must use m_byPlaced: after a pawn became a queen it is the queen count that has to fall,
    // while PutPiece below brings the pawn back.
    LowerCountOfLiftedMan(board, m_byTo, m_byPlaced);
    if (m_byCaptured != 0)
        board.PutPiece(m_byTo, m_byCaptured);
    board.PutPiece(m_byFrom, m_byMoving);
}

// Updates counts and lists only, not the board bytes. Call it for promotions alone, as the pawn
// count falls even when no case below matches.
void TChessboard::ApplyWhitePromotionToCounts(const TMove& move)
{
    if (m_nWhitePawns > 0)
        --m_nWhitePawns;
    const BYTE to = move.to;
    switch (move.Promotion()) {
    case TYPE_BISHOP:
        if (m_bPieceSquaresValid) {
            // A second bishop is listed only when its square number's parity
            // differs from the first's; this is not the square colour (c1 and
            // e8 are both even): a bishop pair it refuses is found by a scan.
            if (m_nWhiteBishops == 0)
                m_aWhiteBishopSquares[0] = to;
            else if (m_nWhiteBishops == 1 && ((m_aWhiteBishopSquares[0] ^ to) & 1) != 0)
                m_aWhiteBishopSquares[1] = to;
            else
                m_bPieceSquaresValid = 0;
        }
        ++m_nWhiteBishops;
        break;
    case TYPE_ROOK:
        if (m_bPieceSquaresValid) {
            // The count before its increment is the index of the free entry: 0 and 1 are filled,
            // and a third rook clears the flag instead. The count still rises, so it stays right
            // when the lists are not.
            if (m_nWhiteRooks < 2)
                m_aWhiteRookSquares[m_nWhiteRooks] = to;
            else
                m_bPieceSquaresValid = 0;
        }
        ++m_nWhiteRooks;
        break;
    case TYPE_KNIGHT:
        if (m_bPieceSquaresValid) {
            if (m_nWhiteKnights < 2)
                m_aWhiteKnightSquares[m_nWhiteKnights] = to;
            else
                m_bPieceSquaresValid = 0;
        }
        ++m_nWhiteKnights;
        break;
    case TYPE_QUEEN:
        // There is room for one queen square, so a second queen already makes the lists invalid.
        if (m_bPieceSquaresValid) {
            if (m_nWhiteQueens == 0)
                m_byWhiteQueenSquare = to;
            else
                m_bPieceSquaresValid = 0;
        }
        ++m_nWhiteQueens;
        break;
    default: break;
    }
}

// Black has no piece-square lists, so counts are enough and m_bPieceSquaresValid is left alone.
void TChessboard::ApplyBlackPromotionToCounts(const TMove& move)
{
    if (m_nBlackPawns > 0)
        --m_nBlackPawns;
    switch (move.Promotion()) {
    case TYPE_BISHOP: ++m_nBlackBishops; break;
    case TYPE_ROOK: ++m_nBlackRooks; break;
    case TYPE_QUEEN: ++m_nBlackQueens; break;
    case TYPE_KNIGHT: ++m_nBlackKnights; break;
    default: break;
    }
}

// A bucket sort. File plus rank distance is at most 14, below the factor 16, so king distance
// decides first. From a1, a2 gets 16 + 1 = 17, b2 16 + 2 = 18 and c1 32 + 2 = 34.
void SortSquareListByDistance(TSquareList24& list, int square)
{
    if (square < 0 || square >= 64)
        return;
    // Keys run 0..126: 16 * king distance + file distance + rank distance.
    TSquareList24 buckets[127];
    for (int i = 0; i < list.Count(); ++i) {
        const int q = list[i];
        // Such an entry could give a key beyond the buckets. It is not written back, so the tail
        // keeps old entries in that case too.
        if (q >= 64)
            continue;
        const int dx = std::abs(SquareFile(square) - SquareFile(q));
        const int dy = std::abs(SquareRank(square) - SquareRank(q));
        buckets[dx + 16 * std::max(dx, dy) + dy].AddUnique(static_cast<BYTE>(q));
    }
    int out = 0;
    for (const TSquareList24& bucket : buckets)
        for (int i = 0; i < bucket.Count() && out < TSquareList24::kCapacity; ++i)
            list.m_aSquares[out++] = bucket[i];
}

void CollectInnerSquaresOfPiece(const BYTE* board, TSquareList65& list, BYTE piece)
{
    // The range runs from b2 to g7; the file test drops the a and h squares in between. The byte
    // must match exactly, so a marked black pawn is not found by BLACK_PAWN.
    for (int s = 9; s <= 54; ++s)
        if (SquareFile(s) >= 1 && SquareFile(s) <= 6 && board[s] == piece)
            list.AddUnique(static_cast<BYTE>(s));
}

BYTE NearestSquareInList(const TSquareList65& list, int square)
{
    BYTE best = NO_SQUARE;
    // Larger than any distance on the board, so the first valid entry is taken; the strict
    // comparison then keeps the earlier of two equals. NO_SQUARE also comes back when the given
    // square is off the board.
    int bestDistance = 99;
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i] >= 64 || square < 0 || square >= 64)
            continue;
        const int d = KingDistance(list[i], square);
        if (d < bestDistance) {
            bestDistance = d;
            best = list[i];
        }
    }
    return best;
}

void InitSquareListTable(std::vector<TSquareList24>& table)
{
    // Whatever the table held is replaced, so references to earlier entries must not be kept.
    table.assign(64, TSquareList24{});
    table.shrink_to_fit();
}

BYTE TChessboard::FindPieceSquareByDescriptor(const TPieceLocator& locator) const
{
    if (locator.bListMode) {
        for (int i = 0; i < locator.candidates.Count(); ++i)
            if (locator.candidates[i] < 64 && m_aBoard[locator.candidates[i]] == locator.piece)
                return locator.candidates[i];
        return NO_SQUARE;
    }
    // Each pair is centre, then reference. If either square is missing, both passes are skipped
    // and the answer is NO_SQUARE.
    const BYTE centres[2][2] = {{locator.squareB, locator.squareA}, {locator.squareA, locator.squareB}};
    for (const auto& pair : centres) {
        const int centre = pair[0], reference = pair[1];
        if (centre >= 64 || reference >= 64)
            continue;
        int found = NO_SQUARE;
        AnyNeighbour(SquareFile(centre), SquareRank(centre), [&](int f, int r) {
            const int q = MakeSquare(f, r);
            if (m_aBoard[q] != locator.piece)
                return false;
            // With centre d5 and reference e4, a bishop on e6 fits, being diagonal to d5 and on
            // the e-file, but one on c6 does not. A rook fits on d6, beside d5 and off both lines
            // of e4, but not on d4. A queen carries both type bits and may fit either way.
            const bool diagonal = f != SquareFile(centre) && r != SquareRank(centre);
            const bool sharesLine = f == SquareFile(reference) || r == SquareRank(reference);
            if (((locator.piece & TYPE_BISHOP) && diagonal && sharesLine) ||
                ((locator.piece & TYPE_ROOK) && !diagonal && !sharesLine)) {
                found = q;
                return true;
            }
            return false;
        });
        if (found != NO_SQUARE)
            return static_cast<BYTE>(found);
    }
    return NO_SQUARE;
}
