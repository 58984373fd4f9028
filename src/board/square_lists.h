// Fixed-capacity square lists, a move vector that can refuse duplicates, and
// scoped guards that change a position for the length of a scope.
#pragma once

#include <vector>

#include "board/chessboard.h"

// A list of up to Capacity squares followed by its count byte, copied by
// value. Adding never writes past the capacity: a full list refuses a new
// square (AddUnique answers nullptr, Merge stops appending).
template <int Capacity>
struct TSquareListN {
    static_assert(Capacity > 0 && Capacity < 255);
    BYTE m_aSquares[Capacity] = {};
    BYTE m_byCount = 0;

    static constexpr int kCapacity = Capacity;
    int Count() const { return m_byCount; }
    bool IsFull() const { return m_byCount >= Capacity; }
    BYTE operator[](int i) const { return m_aSquares[i]; }
    const BYTE* begin() const { return m_aSquares; }
    const BYTE* end() const { return m_aSquares + Count(); }

    void Clear() { m_byCount = 0; }

    bool Contains(BYTE square) const
    {
        for (int i = 0; i < Count(); ++i)
            if (m_aSquares[i] == square)
                return true;
        return false;
    }

    // The entry holding the square; else the square is appended and its new
    // entry returned; nullptr when the list is full and lacks the square.
    BYTE* AddUnique(BYTE square)
    {
        for (int i = 0; i < Count(); ++i)
            if (m_aSquares[i] == square)
                return &m_aSquares[i];
        if (IsFull())
            return nullptr;
        m_aSquares[m_byCount] = square;
        return &m_aSquares[m_byCount++];
    }

    // An empty list takes the other's entries as they stand (duplicates
    // included); otherwise the other's squares not present yet are appended
    // in its order, as far as the capacity allows.
    void Merge(const TSquareListN& other)
    {
        if (m_byCount == 0) {
            const int n = other.Count() < Capacity ? other.Count() : Capacity;
            for (int i = 0; i < n; ++i)
                m_aSquares[i] = other.m_aSquares[i];
            m_byCount = static_cast<BYTE>(n);
            return;
        }
        for (int i = 0; i < other.Count() && i < Capacity; ++i)
            AddUnique(other.m_aSquares[i]);
    }
};

struct TSquareList24 : TSquareListN<23> {
    // The same squares in any order (the counts equal).
    static bool IsSameSet(const TSquareList24& a, const TSquareList24& b)
    {
        if (a.Count() != b.Count())
            return false;
        for (const BYTE s : a)
            if (!b.Contains(s))
                return false;
        return true;
    }
};
struct TSquareList65 : TSquareListN<64> {};
static_assert(sizeof(TSquareList24) == 24);
static_assert(sizeof(TSquareList65) == 65);

// A vector of moves; with bCheckDuplicates set it keeps one move per from,
// to and promotion type.
struct TMoveVector : std::vector<TMove> {
    bool bCheckDuplicates = false;

    void PushBackUnlessPresent(const TMove& move);
};

// Raises a byte counter for the length of a scope.
class TDepthCounterGuard {
public:
    explicit TDepthCounterGuard(BYTE* counter) : m_pCounter(counter) { ++*m_pCounter; }
    explicit TDepthCounterGuard(BYTE& counter) : TDepthCounterGuard(&counter) {}
    TDepthCounterGuard(const TDepthCounterGuard&) = delete;
    TDepthCounterGuard& operator=(const TDepthCounterGuard&) = delete;
    ~TDepthCounterGuard() { --*m_pCounter; }

private:
    BYTE* m_pCounter;
};

// Lowers the count of the man that was on a square (now lifted) and keeps the
// white piece-square lists in step: when the first listed of two is lifted,
// the second moves into the first entry. A king changes nothing.
void LowerCountOfLiftedMan(TChessboard& board, int square, BYTE piece);

// A copy of the position with the man on a square lifted off, counts and the
// white piece-square lists in step (as TPieceLiftGuard leaves them), for a
// test on a position the caller may not write.
TChessboard CopyWithManLifted(const TChessboard& board, int square);

// Puts the man on `from` on `to` for a test, the man there taken off, with
// counts, lists and king squares in step; a pawn is not promoted. Nothing
// puts it back: the caller restores the whole record (TRecordRestoreGuard).
void MoveManForTest(TChessboard& board, int from, int to);

// Lifts the man off a square for the length of a scope (its count and the
// white piece-square lists in step) and puts it back with PutPiece: the same
// men on the same squares, though a first-listed white piece comes back as
// the second entry of its list.
class TPieceLiftGuard {
public:
    TPieceLiftGuard(TChessboard& board, int square);
    TPieceLiftGuard(const TPieceLiftGuard&) = delete;
    TPieceLiftGuard& operator=(const TPieceLiftGuard&) = delete;
    ~TPieceLiftGuard();

private:
    TChessboard* m_pBoard;
    BYTE m_byPiece;
    BYTE m_bySquare;
};

// Moves a man from -> to (capturing, and promoting a pawn that reaches its
// last rank: to the given type, a queen when the type is 0) for the length of
// a scope, keeping counts, lists and king squares in step; undone at the end.
class TTemporaryMoveGuard {
public:
    TTemporaryMoveGuard(TChessboard& board, int from, int to, BYTE promotionType = 0);
    TTemporaryMoveGuard(const TTemporaryMoveGuard&) = delete;
    TTemporaryMoveGuard& operator=(const TTemporaryMoveGuard&) = delete;
    ~TTemporaryMoveGuard();

private:
    TChessboard* m_pBoard;
    BYTE m_byCaptured;
    BYTE m_byMoving;
    BYTE m_byPlaced;
    BYTE m_byFrom;
    BYTE m_byTo;
};

// Puts the whole record back when the scope ends: for tests that lift and
// move several men, where putting them back one by one could leave the
// piece-square lists in another order than they were.
class TRecordRestoreGuard {
public:
    explicit TRecordRestoreGuard(TChessboard& board) : m_pBoard(&board), m_saved(board) {}
    ~TRecordRestoreGuard() { *m_pBoard = m_saved; }
    TRecordRestoreGuard(const TRecordRestoreGuard&) = delete;
    TRecordRestoreGuard& operator=(const TRecordRestoreGuard&) = delete;

private:
    TChessboard* m_pBoard;
    TChessboard m_saved;
};

// Orders the list by king distance from the square, then by the file plus the
// rank distance, ties in list order. A square listed twice is copied back
// once, so the tail then keeps its old entries; the count is not changed.
void SortSquareListByDistance(TSquareList24& list, int square);
// Appends every square of files b-g and ranks 2-7 (9..54) holding the piece
// byte, in square order, unless present or the list is full.
void CollectInnerSquaresOfPiece(const BYTE* board, TSquareList65& list, BYTE piece);
// The first list square nearest the square by king distance; 255 for an
// empty list.
BYTE NearestSquareInList(const TSquareList65& list, int square);
// Sixty-four empty lists, one per square.
void InitSquareListTable(std::vector<TSquareList24>& table);

// Where a described black man stands now: squares A and B with the piece byte
// (around B first, A the reference, then around A), or the first square of
// the list holding it in list mode.
struct TPieceLocator {
    BYTE squareA = NO_SQUARE;
    BYTE squareB = NO_SQUARE;
    BYTE piece = 0;
    BYTE bListMode = 0;
    TSquareList24 candidates;
};

// One square of a white-king route with the bishop destinations that let the
// king use it (an empty list: whatever the bishop does).
struct TKingRouteRecord {
    BYTE square = NO_SQUARE;
    TSquareList24 bishopMoves;
};
static_assert(sizeof(TKingRouteRecord) == 25, "route records are 25 bytes");

