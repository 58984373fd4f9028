// Endgame patterns the set-up of the white-move pre-evaluation asks about:
// pawn races, locked-in and frozen men, the must-not-unblock list and the
// squares a queen manoeuvre needs. Trial moves are played in the search
// context's next child slot; a man lifted for a test is put back.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_list.h"
#include "board/material_counts.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/predicate_services.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "engine/ordering/preevaluation/preevaluation_setup.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

namespace {

// Largest number of blocking-figure entries the loops below will touch, whatever count the search
// context reports.
constexpr int kListCapacity = 8;

// Neighbour loops may hand in files -1 or 8. The OnBoard test stops them before a square index is
// formed.
bool IsBlackPawnOn(const TChessboard& p, int file, int rank)
{
    return OnBoard(file, rank) && IsBlackPawnByte(p.m_aBoard[MakeSquare(file, rank)]);
}

// False for coordinates off the board, which lets callers probe around a king or pawn without edge
// checks of their own.
bool HoldsMan(const TChessboard& p, int file, int rank, BYTE man)
{
    return OnBoard(file, rank) && p.m_aBoard[MakeSquare(file, rank)] == man;
}

// A listed square is a shortcut and is confirmed against the board before use. If the list is
// stale or empty the board is searched, and a negative result tells the caller that there is no
// such man.
int FirstWhiteSquare(const TChessboard& p, BYTE man, BYTE listed)
{
    if (p.m_bPieceSquaresValid && listed < 64 && p.m_aBoard[listed] == man)
        return listed;
    return FindFirstSquareOf(p, man);
}

// A neighbour of the black king it could step to: on the board, not held by
// Black and not attacked by White.
bool IsFreeForBlackKing(const TChessboard& p, int file, int rank)
{
    // An unprotected white man does not block the king: his square counts as free because he can
    // be captured.
    return !IsBlackPiece(p.m_aBoard[MakeSquare(file, rank)]) && !p.IsSquareAttackedByWhite(file, rank);
}

// Free squares next to the black king, counted up to `limit`.
int CountFreeKingSquares(const TChessboard& p, int limit)
{
    const int k = p.BlackKingSquare();
    int n = 0;
    AnyNeighbour(SquareFile(k), SquareRank(k), [&](int f, int r) {
        // The walk ends as soon as the limit is reached. Callers can thus ask for "more than t" by
        // passing t + 1 without testing all eight neighbours.
        n += IsFreeForBlackKing(p, f, r) ? 1 : 0;
        return n >= limit;
    });
    return n;
}

// White's first pawn (from a1) that no black pawn stops and that promotes
// within the plies left.
bool HasFastWhitePasser(const TChessboard& p)
{
    // The time test allows one step for every two plies plus one more. A pawn on a2 (rank 1) needs
    // 6 steps and so at least 10 plies, 10/2+1 = 6; with 9 plies the sum is 5 and it is too slow.
    // A pawn on the seventh rank passes even with 0 plies left.
    for (int s = 8; s < 56; ++s)
        if (p.m_aBoard[s] == WHITE_PAWN && !p.HasBlackPawnAheadOfWhitePawn(SquareFile(s), SquareRank(s)) &&
            p.m_shPliesLeft / 2 + 1 >= 7 - SquareRank(s))
            return true;
    return false;
}

// Two minor pieces close to the black king with a pawn below it: the race
// needs a second free square before it counts.
bool HasMinorPairNetBelowKing(const TChessboard& p)
{
    // Two officers are required here, but not that they are minors: ClassifyBlackPawnRace rules
    // out a heavy piece among two before it asks for the threshold.
    if (WhiteOfficers(p) != 2 || KingsDistance(p) != 2)
        return false;
    const int k = p.BlackKingSquare();
    bool bPawn = false;
    // The search area is three files wide and two ranks deep. For a king on a5 the b-file and
    // a-file squares on ranks 4 and 3 remain, and HoldsMan rejects the rest.
    for (int df = -1; df <= 1; ++df)
        for (int dr = 1; dr <= 2; ++dr)
            bPawn = bPawn || HoldsMan(p, SquareFile(k) + df, SquareRank(k) - dr, WHITE_PAWN);
    return bPawn && p.CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing() > 1;
}

// A queen, three white pawns near the black king or the minor-piece net raise the bar from one
// free king square to two. The caller compares with "greater than", so 0 still demands one.
int RaceThreshold(const TChessboard& p)
{
    if (p.m_nWhiteQueens > 0)
        return 1;
    if (p.m_nWhitePawns >= 3 && p.CountWhitePawnsNearBlackKing() >= 3)
        return 1;
    return HasMinorPairNetBelowKing(p) ? 1 : 0;
}

bool HasDangerousBlackPawnBeyondSecondRank(TChessboard& p)
{
    // NO_SQUARE is sorted out before the rank is read. Ranks count from 0, so the test accepts a
    // pawn on the second rank.
    const BYTE pawn = p.FindDangerousBlackPawn();
    return pawn != NO_SQUARE && SquareRank(pawn) >= 1;
}

// The capture of Black's last piece by the white man on `from`, as the race
// test after it wants it built; false when the man cannot make it.
bool BuildCaptureOfPiece(const TChessboard& p, int from, int target, TMove& move)
{
    move = TMove{static_cast<BYTE>(from), static_cast<BYTE>(target), 0, 0};
    if (p.m_aBoard[from] != WHITE_PAWN)
        return true;
    if (SquareRank(from) == 7)
        return false;
    if (SquareRank(from) == SquareRank(target)) {
        if (SquareRank(target) == 7)
            return false;
        move.to = static_cast<BYTE>(target + 8);
    }
    // Reaching the last rank turns the pawn into a queen in the trial move; other promotions are
    // not tried.
    if (SquareRank(move.to) == 7)
        move.flags = TYPE_QUEEN;
    return true;
}

// A black pawn on the rook's diagonal that may take the rook: free, or pinned
// along that very diagonal.
bool CanBlackPawnTakeRook(const TChessboard& p, int pawn, int rook)
{
    const int pf = SquareFile(pawn), pr = SquareRank(pawn);
    if (!p.IsPinnedToBlackKing(pf, pr))
        return true;
    const int k = p.BlackKingSquare();
    const int dx = SquareFile(rook) - pf, dy = SquareRank(rook) - pr;
    // The products compare the direction from pawn to king with that from pawn to rook. For pawn
    // g2, rook f1 and king c6, which is not on the pawn's diagonal towards f1, AreOnDiagonal alone
    // would say yes, but 4 on one side and -4 * -1 on the other must also agree in sign.
    return k >= 0 && AreOnDiagonal(pawn, k) && (SquareFile(k) - pf) * dy == (SquareRank(k) - pr) * dx;
}

// A white pawn that can neither push nor take.
bool IsWhitePawnFrozen(const TChessboard& p, int s)
{
    // Reading s + 8 requires a pawn below the last rank, which the caller's range of 8 to 55
    // guarantees. The white king in front is treated like an empty square, as it can move out of
    // the way.
    const BYTE front = p.m_aBoard[s + 8];
    if (front == PIECE_EMPTY || front == WHITE_KING)
        return false;
    for (int df = -1; df <= 1; df += 2)
        if (OnBoard(SquareFile(s) + df, SquareRank(s) + 1) && IsBlackPiece(p.m_aBoard[s + 8 + df]))
            return false;
    return true;
}

// Stops at the nearest man ahead and reports whether he is a black pawn. The white king is
// ignored, so a pawn behind him is still seen, while another white man or a black piece hides it.
bool HasBlackPawnAheadOnFile(const TChessboard& p, int s)
{
    for (int t = s + 8; t < 64; t += 8) {
        const BYTE man = p.m_aBoard[t];
        if (man == PIECE_EMPTY || man == WHITE_KING)
            continue;
        return IsBlackPawnByte(man);
    }
    return false;
}

// Squares off the board cannot fail the test. A knight on a1 is judged by b3 and c2 alone.
template <class Test>
bool AllOnBoardSteps(int s, const int (&steps)[8][2], int count, Test&& test)
{
    for (int i = 0; i < count; ++i) {
        const int f = SquareFile(s) + steps[i][0], r = SquareRank(s) + steps[i][1];
        if (OnBoard(f, r) && !test(MakeSquare(f, r)))
            return false;
    }
    return true;
}

// The table has eight rows to fit AllOnBoardSteps, but just the first four are steps. The zero
// rows stand for the man's own square, so the count passed with it must be 4.
constexpr int kDiagonalSteps[8][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// White minors with no black pawn ahead on their file sit in a wall of white pawns.
bool AreWhiteMinorsWalledIn(const TChessboard& p)
{
    for (int s = 0; s < 64; ++s) {
        const BYTE man = p.m_aBoard[s];
        // Minors facing a black pawn on their file are not examined further. The remaining ones
        // must be unable to move at all: a knight on a1 needs white pawns on b3 and c2.
        if ((man != WHITE_KNIGHT && man != WHITE_BISHOP) || HasBlackPawnAheadOnFile(p, s))
            continue;
        const auto whitePawn = [&](int t) { return p.m_aBoard[t] == WHITE_PAWN; };
        if (man == WHITE_KNIGHT ? !AllOnBoardSteps(s, kKnightJumpSteps, 8, whitePawn)
                                : !AllOnBoardSteps(s, kDiagonalSteps, 4, whitePawn))
            return false;
    }
    return true;
}

bool AreBlackMinorsBoxedByOwnMen(const TChessboard& p)
{
    for (int s = 0; s < 64; ++s) {
        if (p.m_aBoard[s] == BLACK_KNIGHT && !AreAllKnightJumpsOnBlackPieces(p, SquareFile(s), SquareRank(s)))
            return false;
        if (p.m_aBoard[s] == BLACK_BISHOP &&
            !AllOnBoardSteps(s, kDiagonalSteps, 4, [&](int t) {
                // A bishop is boxed by black men that stay put, so the king next to it is not
                // accepted as a wall.
                return IsBlackPiece(p.m_aBoard[t]) && p.m_aBoard[t] != BLACK_KING;
            }))
            return false;
    }
    return true;
}

// With the kings two squares apart, the squares between them are Black's or
// held by a white man other than the king.
bool AreSquaresBetweenKingsHeld(const TChessboard& p)
{
    const int wk = p.WhiteKingSquare(), bk = p.BlackKingSquare();
    // The condition applies to kings exactly two steps apart; in other cases it is taken as met.
    if (wk < 0 || bk < 0 || KingDistance(wk, bk) != 2)
        return true;
    BYTE common[4];
    GetCommonNeighbourSquares(wk, bk, common);
    // The list carries its length in entry 0. Kings on e1 and f3 share e2 and f2, so common[0] is
    // 2 and the loop reads entries 1 and 2.
    for (int i = 1; i <= common[0]; ++i) {
        const int s = common[i];
        BYTE attacker = 0;
        // A guard by the white king alone does not hold a square. A white man placed there is not
        // enough either, as he must be defended by another one.
        if (!IsBlackPiece(p.m_aBoard[s]) &&
            !p.FindWhiteAttackerExceptKingMarkPinned(SquareFile(s), SquareRank(s), &attacker))
            return false;
    }
    return true;
}

// The black king has exactly one free square, and from there nowhere further to go.
bool IsBlackKingInOneSquarePocket(const TChessboard& p)
{
    const int k = p.BlackKingSquare();
    int free = -1, count = 0;
    AnyNeighbour(SquareFile(k), SquareRank(k), [&](int f, int r) {
        // The last free square seen is remembered, which identifies the pocket once the count
        // turns out to be 1.
        if (IsFreeForBlackKing(p, f, r)) {
            free = MakeSquare(f, r);
            ++count;
        }
        return count > 1;
    });
    if (count != 1)
        return false;
    // If the pocket square had a free neighbour besides the one the king came from, the king could
    // walk out and the position would not be frozen.
    return !AnyNeighbour(SquareFile(free), SquareRank(free), [&](int f, int r) {
        return MakeSquare(f, r) != k && IsFreeForBlackKing(p, f, r);
    });
}

// A black man other than a pawn, or a pawn within two steps of its king, attacks the square.
bool IsSquareBesetByBlack(const TChessboard& p, int square)
{
    const int k = p.BlackKingSquare();
    // Squares next to the king need no attacker list, which saves the collection below.
    if (k >= 0 && KingDistance(k, square) == 1)
        return true;
    BYTE pairs[2 * kMaxCollectedPairsPerCall];
    std::uint64_t n = 0;
    p.CollectBlackAttackersOfSquare(SquareFile(square), SquareRank(square), pairs, &n);
    for (std::uint64_t i = 0; i < n; ++i) {
        // Each attacker takes two bytes, file then rank, so attacker i starts at index 2 * i.
        const int s = MakeSquare(pairs[2 * i], pairs[2 * i + 1]);
        if (!IsBlackPawnByte(p.m_aBoard[s]) || (k >= 0 && KingDistance(s, k) <= 2))
            return true;
    }
    return false;
}

// A black piece, or a pawn within two steps of its king, can move so that it attacks the square.
bool CanBlackBesetSquare(const TChessboard& p, int square)
{
    TMove moves[kMaxMoves];
    const BYTE n = p.ListBlackMovesAttackingSquareExcept(SquareFile(square), SquareRank(square), moves, NO_SQUARE);
    const int k = p.BlackKingSquare();
    // A piece's move always qualifies. A pawn's move does so when its starting square is at most
    // two steps from the king.
    for (BYTE i = 0; i < n; ++i)
        if (!IsBlackPawnByte(p.m_aBoard[moves[i].from]) || (k >= 0 && KingDistance(moves[i].from, k) <= 2))
            return true;
    return false;
}

// Squares already listed are skipped before the costly attack tests, and a full list ends the
// loop. The move generation for squares Black does not attack yet is tried beyond three steps from
// `nodeBlackKing`, which is the king's square at the start of the manoeuvre and not that of `p`.
void AddSquaresBlackCouldUse(const TChessboard& p, int nodeBlackKing, TSquareList65& list)
{
    for (int j = 0; j < 64 && !list.IsFull(); ++j) {
        if (j == nodeBlackKing || list.Contains(static_cast<BYTE>(j)))
            continue;
        if (IsSquareBesetByBlack(p, j) || (KingDistance(j, nodeBlackKing) > 3 && CanBlackBesetSquare(p, j)))
            list.AddUnique(static_cast<BYTE>(j));
    }
}

// Plays the tree's move on a fresh child of the position; nullptr when refused.
// A move from a square to itself is a pass of the side to move, refused in check.
TChessboard* ReplayTreeMove(const TChessboard& p, const TMove& move)
{
    // The side to move is read from the parent, because it decides which make function is applied
    // to the child.
    const bool bWhite = p.IsWhiteToMove();
    TChessboard* child = PrepareChildSlot(p);
    if (move.from == move.to) {
        if (bWhite)
            return child->MakeWhiteNullMoveInPlace() ? child : nullptr;
        return child->MakeBlackNullMoveInPlace() != 0 ? child : nullptr;
    }
    // The make functions get a copy, so the stored tree move, which is const, is not touched.
    TMove m = move;
    if (bWhite)
        return child->MakeWhiteMove(m) ? child : nullptr;
    return child->MakeBlackMove(m) != BLACK_MOVE_REFUSED ? child : nullptr;
}

} // namespace

// Reads the board for entries below 64 and skips the others, so a partly filled list can be
// passed.
bool AnyListedBlackHeavyPiece(const TChessboard& position, int count, const BYTE* squares)
{
    for (int i = 0; i < count; ++i)
        if (squares[i] < 64 && (position.m_aBoard[squares[i]] == BLACK_ROOK || position.m_aBoard[squares[i]] == BLACK_QUEEN))
            return true;
    return false;
}

// With the argument false, a position that has just the surrounded-king flag set is reported as
// inactive.
bool TChessboard::IsEdgeHeuristicActive(bool bWithSurroundedKing) const
{
    return (m_dwSpecialHeuristics & (SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE)) != 0 ||
           (bWithSurroundedKing && (m_dwSpecialHeuristics & SH_ASSERTBLACKKINGSURROUNDED) != 0);
}

BYTE TChessboard::GetWhiteBishopSquare() const
{
    if (m_nWhiteBishops == 0)
        return NO_SQUARE;
    // The result of the search is an int and may be negative, so it is mapped to NO_SQUARE before
    // the cast to BYTE.
    const int s = FirstWhiteSquare(*this, WHITE_BISHOP, m_bPieceSquaresValid ? m_aWhiteBishopSquares[0] : NO_SQUARE);
    return s < 0 ? NO_SQUARE : static_cast<BYTE>(s);
}

// Each kind of piece has its own test, and the queen is judged by whether her square is enclosed.
// Storing is optional, but the count is the same with a null `out`; otherwise the caller provides
// space for as many squares as can be found.
int TChessboard::ListLockedInWhitePieces(BYTE* out)
{
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        bool bLocked = false;
        switch (m_aBoard[s]) {
        case WHITE_BISHOP: bLocked = IsWhiteBishopLockedIn(s); break;
        case WHITE_ROOK: bLocked = IsWhiteRookLockedIn(s); break;
        case WHITE_QUEEN: bLocked = IsSquareEnclosedForWhite(s); break;
        case WHITE_KNIGHT: bLocked = IsWhiteKnightLockedIn(s); break;
        default: break;
        }
        if (!bLocked)
            continue;
        if (out != nullptr)
            out[count] = static_cast<BYTE>(s);
        ++count;
    }
    return count;
}

BYTE TChessboard::GetMostValuableBlockedFigure() const
{
    if ((m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || m_pSearchContext == nullptr)
        return NO_SQUARE;
    // The context is known to be non-null here because the test above returned otherwise.
    const int n = std::min<int>(m_pSearchContext->m_nBlockingFigures, kListCapacity);
    BYTE best = NO_SQUARE;
    int bestValue = -1;
    for (int i = 0; i < n; ++i) {
        const BYTE s = m_aBlockingFigureSquares[i];
        if (s >= 64)
            continue;
        const int value = PieceValue(m_aBoard[s]);
        // Starting from -1 lets a figure of value 0 be chosen. Equal values keep the first entry.
        if (value > bestValue) {
            bestValue = value;
            best = s;
        }
    }
    return best;
}

void TChessboard::KeepOnlyBlockedFigure(int square)
{
    TSearchContext* ctx = m_pSearchContext;
    if (ctx == nullptr)
        return;
    // Removal is left to RemoveBlockingFigureEntry, and the loop depends on it to shorten the
    // list: without that, an entry that does not match would be handled again and again.
    for (int i = 0; i < std::min<int>(ctx->m_nBlockingFigures, kListCapacity);) {
        if (m_aBlockingFigureSquares[i] == square)
            ++i;
        else
            RemoveBlockingFigureEntry(static_cast<BYTE>(i), nullptr);
    }
    // The unused tail is set to NO_SQUARE in three arrays at once, two in the context and one on
    // the board, so that no old square survives in one of them.
    for (int i = ctx->m_nBlockingFigures; i < kListCapacity; ++i)
        ctx->m_aBlockingFigureSquares[i] = ctx->m_aBlockingFigureRootSquares[i] = m_aBlockingFigureSquares[i] = NO_SQUARE;
}

// These are the squares from which a black pawn could block the white one or take it on its way.
// For a pawn on a4 they are a5 to a7 and b5 to b7, and IsBlackPawnOn rejects the file left of the
// a-file.
bool TChessboard::HasBlackPawnAheadOfWhitePawn(int file, int rank) const
{
    if (rank > 5)
        return false;
    for (int f = file - 1; f <= file + 1; ++f)
        for (int r = rank + 1; r <= 6; ++r)
            if (IsBlackPawnOn(*this, f, r))
                return true;
    return false;
}

BYTE TChessboard::FindDangerousBlackPawn()
{
    const int k = BlackKingSquare();
    for (int s = 8; s < 64; ++s) {
        if (!IsBlackPawnByte(m_aBoard[s]))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        // Black pawns run towards rank 0 and the scan starts there. Once a pawn on rank index 4 or
        // higher appears, the lower ranks are done and no candidate remains.
        if (r >= 4)
            return NO_SQUARE;
        const bool bEdgeFile = f == 0 || f == 7;
        // Applies to pawns on the a- and h-files. King and pawn on one rank or diagonal mean the
        // pin forbids the push, while a king on the same file would not.
        if (bEdgeFile && k >= 0 && (SquareRank(k) == r || AreOnDiagonal(s, k)) && IsPinnedToBlackKing(f, r))
            continue;
        // The question is put for the square in front of the pawn. Since the scan begins on the
        // second rank, r - 1 is never negative.
        if (CanNoWhitePieceStopBlackPawn(f, r - 1))
            return static_cast<BYTE>(s);
        for (int side = -1; side <= 1; side += 2)
            if (HoldsMan(*this, f + side, r - 1, WHITE_PAWN) && CanNoWhitePieceStopBlackPawn(f + side, r - 1) &&
                !IsSquareAttackedByWhite(f + side, r - 1))
                return static_cast<BYTE>(s);
    }
    return NO_SQUARE;
}

int TChessboard::ClassifyBlackPawnRace()
{
    const int whitePieces = WhiteOfficers(*this);
    // Without black pawns, or with a black officer left, there is no pure pawn race. The king's
    // square is checked here because the helpers below use it unchecked.
    if (m_nBlackPawns == 0 || BlackOfficers(*this) != 0 || whitePieces > 2 ||
        (whitePieces == 2 && WhiteHeavyPieces(*this) != 0) || BlackKingSquare() < 0)
        return 0;
    const bool bFastPasser = HasFastWhitePasser(*this);
    const int t = RaceThreshold(*this);
    const int n = CountFreeKingSquares(*this, t + 1);
    // A white passer that is fast enough changes the verdict from 1 to -1 or 0. The relaxed
    // condition for a lone white piece does not apply in this branch.
    if (bFastPasser)
        return n > t && HasDangerousBlackPawnBeyondSecondRank(*this) ? -1 : 0;
    const bool bOpen = n > t || (m_nWhitePawns == 0 && whitePieces == 1 && !IsEdgeSquare(BlackKingSquare()));
    return bOpen && HasDangerousBlackPawnBeyondSecondRank(*this) ? 1 : 0;
}

bool TChessboard::AreBlackPawnsHarmlessForQueen()
{
    const int queen = FirstWhiteSquare(*this, WHITE_QUEEN, m_bPieceSquaresValid ? m_byWhiteQueenSquare : NO_SQUARE);
    // The pattern needs a white queen and a Black side left with pawn moves.
    if (queen < 0 || HasBlackNonPawnMove() != 0)
        return false;
    const int qf = SquareFile(queen);
    const int wk = WhiteKingSquare();
    bool bSeen[8] = {};
    bool bRecorded[8] = {};
    for (int s = 8; s < 56; ++s) {
        const int f = SquareFile(s);
        if (!IsBlackPawnByte(m_aBoard[s]) || bSeen[f])
            continue;
        bSeen[f] = true;
        // This test runs before the one for blocked pawns, so a blocked pawn next to a recorded
        // file also ends in false.
        if ((f > 0 && bRecorded[f - 1]) || (f < 7 && bRecorded[f + 1]))
            return false;
        const BYTE front = m_aBoard[s - 8];
        if (IsBlackPiece(front) || front == WHITE_KING)
            continue;
        const int fromQueen = std::abs(f - qf);
        // A queen within one file of the pawn, or a white king on a neighbouring file, spoils the
        // pattern. The rank needed falls with the queen's distance: 3 files away it is rank 4, as
        // 7 - 3 = 4.
        if (fromQueen <= 1 || (wk >= 0 && std::abs(f - SquareFile(wk)) == 1) || SquareRank(s) < 7 - fromQueen)
            return false;
        bRecorded[f] = true;
    }
    return true;
}

bool TChessboard::DoesCapturingLastBlackPieceLoseRace()
{
    const int heavy = WhiteHeavyPieces(*this), minors = m_nWhiteBishops + m_nWhiteKnights;
    if (BlackOfficers(*this) != 1 || m_pSearchContext == nullptr)
        return false;
    // After the capture Black has no officer left, and this white material stays within what
    // ClassifyBlackPawnRace accepts.
    if (!((heavy == 1 && minors == 0) || (heavy == 0 && minors == 2)))
        return false;
    int target = -1;
    for (int s = 0; s < 64 && target < 0; ++s)
        if (IsBlackPiece(m_aBoard[s]) && m_aBoard[s] != BLACK_KING && !IsBlackPawnByte(m_aBoard[s]))
            target = s;
    BYTE takers[kMaxSafeArrivalEntries];
    const BYTE n = ListWhitePiecesSafelyReachingSquare(SquareFile(target), SquareRank(target), takers);
    for (BYTE i = 0; i < n; ++i) {
        // Entries for which no capture can be built are skipped, and so are moves that
        // MakeWhiteMove refuses.
        TMove move;
        if (!BuildCaptureOfPiece(*this, takers[i] & 63, target, move))
            continue;
        TChessboard* child = PrepareChildSlot(*this);
        // Only a verdict of 1 counts as losing the race; -1 and 0 let the loop go on to the next
        // capture.
        if (child->MakeWhiteMove(move) && child->ClassifyBlackPawnRace() > 0)
            return true;
    }
    return false;
}

bool TChessboard::IsRookGuardingPromotionRank() const
{
    if (WhiteOfficers(*this) != 1 || m_nWhiteRooks != 1 || m_nWhitePawns != 1 || BlackOfficers(*this) != 0)
        return false;
    const int rook = FirstWhiteSquare(*this, WHITE_ROOK, m_bPieceSquaresValid ? m_aWhiteRookSquares[0] : NO_SQUARE);
    const int k = BlackKingSquare();
    if (rook < 0 || SquareRank(rook) != 0 || k < 0)
        return false;
    // A rook that a second-rank pawn can take does not guard the rank. A pinned pawn is harmless
    // unless the capture follows its pin.
    for (int side = -1; side <= 1; side += 2) {
        const int f = SquareFile(rook) + side;
        if (IsBlackPawnOn(*this, f, 1) && CanBlackPawnTakeRook(*this, MakeSquare(f, 1), rook))
            return false;
    }
    if (KingDistance(rook, k) <= 1)
        return false;
    int pawns = 0, low = 0;
    bool bFiles[8] = {};
    for (int s = 8; s < 56; ++s) {
        if (!IsBlackPawnByte(m_aBoard[s]))
            continue;
        ++pawns;
        low += s <= 16 ? 1 : 0;
        bFiles[SquareFile(s)] = true;
    }
    if (pawns < 2 || low < 2)
        return false;
    // Two pawns side by side on neighbouring files end the pattern, whatever ranks they stand on.
    for (int f = 0; f < 7; ++f)
        if (bFiles[f] && bFiles[f + 1])
            return false;
    return true;
}

bool TChessboard::IsBlackDefenceFrozen()
{
    if (m_nBlackPawns == 0 || WhiteHeavyPieces(*this) != 0 || m_nBlackRooks + m_nBlackQueens != 0 ||
        BlackKingSquare() < 0)
        return false;
    // One white pawn that can push or take is enough to undo the freeze, so this scan precedes the
    // wider tests.
    for (int s = 8; s < 56; ++s)
        if (m_aBoard[s] == WHITE_PAWN && !IsWhitePawnFrozen(*this, s))
            return false;
    return AreWhiteMinorsWalledIn(*this) && AreBlackMinorsBoxedByOwnMen(*this) && AreSquaresBetweenKingsHeld(*this) &&
           IsBlackKingInOneSquarePocket(*this) && HasWhiteKingUnattackedNeighbour();
}

void TChessboard::CollectQueenManoeuvreSquares()
{
    TSearchContext* ctx = m_pSearchContext;
    if (ctx == nullptr)
        return;
    // The list is emptied before the conditions are looked at. An early return therefore means "no
    // squares barred" to whoever reads it next.
    ctx->m_aBarredWhiteKingSquares.Clear();
    if (m_shPliesLeft <= 16 || m_nWhiteQueens == 0 || m_chWhiteKingChecker != NO_CHECKER)
        return;
    TChessboard* passed = PrepareChildSlot(*this);
    if (!passed->MakeWhiteNullMoveInPlace())
        return;
    TMove kingMoves[kMaxMovesPerMan];
    const int bk = passed->BlackKingSquare();
    // Just the king's moves are generated and then reduced to the legal ones. With none or with
    // two and more the method gives up.
    BYTE n = passed->GenerateBlackKingMoves(SquareFile(bk), SquareRank(bk), kingMoves);
    n = passed->FilterLegalBlackMoves(kingMoves, n);
    if (n != 1)
        return;
    TChessboard* afterKing = PrepareChildSlot(*passed);
    if (afterKing->MakeBlackMove(kingMoves[0]) == BLACK_MOVE_REFUSED)
        return;
    TMoveTreeLevel tree;
    // The squares are collected from the position the tree was searched from, since its moves can
    // be replayed from there alone.
    if (afterKing->SearchQueenManoeuvreToPosition(11, tree, *this, true, true))
        afterKing->CollectManoeuvreTreeSquares(tree, BlackKingSquare());
}

// Calls itself for the replies below each move, with the same list and the same `nodeBlackKing` at
// all depths. It needs a non-null search context, which CollectQueenManoeuvreSquares has made sure
// of.
void TChessboard::CollectManoeuvreTreeSquares(const TMoveTreeLevel& level, int nodeBlackKing)
{
    TSquareList65& list = m_pSearchContext->m_aBarredWhiteKingSquares;
    for (const auto& entry : level.entries) {
        TChessboard* child = ReplayTreeMove(*this, entry.move);
        if (child == nullptr)
            continue;
        // IsWhiteToMove refers to the parent, so this picks the positions right after a white
        // move. Those in which Black stands in check add nothing.
        if (IsWhiteToMove() && child->m_chBlackKingChecker == NO_CHECKER)
            AddSquaresBlackCouldUse(*child, nodeBlackKing, list);
        if (entry.child)
            child->CollectManoeuvreTreeSquares(*entry.child, nodeBlackKing);
    }
}
