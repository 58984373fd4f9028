// Endgame patterns the set-up of the white-move pre-evaluation asks about:
// pawn races, locked-in and frozen men, the must-not-unblock list and the
// squares a queen manoeuvre needs. Trial moves are played in the search
// context's next child slot; a man lifted for a test is put back.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/black_king_zone.h"
#include "board/move_list.h"
#include "board/material_counts.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/black_exits.h"
#include "board/locked_positions.h"
#include "board/white_king_room.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/ordering/pretests/black_reply_predicates.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/ordering/pretests/queen_manoeuvre_search.h"
#include "engine/ordering/pretests/black_king_field_predicates.h"
#include "engine/ordering/evaluator/evaluator_predicates.h"
#include "engine/ordering/preevaluation/pattern_checks.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/ordering/preevaluation/preevaluation_state.h"

namespace {

// Bounds the loops over the blocking-figure squares, so that a larger count held in the search
// context cannot carry an index past entry 7.
constexpr int kListCapacity = 8;

// The board test comes before the array access, so callers may pass neighbours that fall off the
// edge, such as file -1 next to the a-file. Those simply count as not holding the man.
bool HoldsMan(const TChessboard& p, int file, int rank, BYTE man)
{
    return OnBoard(file, rank) && p.m_aBoard[MakeSquare(file, rank)] == man;
}

// The listed square is used when the lists are marked valid, the entry is below 64 and the board
// still shows the man there. Otherwise the board is scanned. Callers test for a negative result,
// which means that no such man was found.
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
    // A square held by a white man counts as free when White does not attack it, since the king
    // could take that man.
    return !IsBlackPiece(p.m_aBoard[MakeSquare(file, rank)]) && !p.IsSquareAttackedByWhite(file, rank);
}

// Free squares next to the black king, counted up to `limit`.
int CountFreeKingSquares(const TChessboard& p, int limit)
{
    const int k = p.BlackKingSquare();
    int n = 0;
    AnyNeighbour(SquareFile(k), SquareRank(k), [&](int f, int r) {
        // Returning true ends the walk over the neighbours, so with a limit of 2 it stops at the
        // second free square and the result never exceeds the limit.
        n += IsFreeForBlackKing(p, f, r) ? 1 : 0;
        return n >= limit;
    });
    return n;
}

// White's first pawn (from a1) that no black pawn stops and that promotes
// within the plies left.
bool HasFastWhitePasser(const TChessboard& p)
{
    // Ranks count from 0, so a pawn needs 7 minus its rank in single steps. On e5 (rank 4) that is
    // 3: with 4 plies left 4/2+1 = 3 is enough, with 3 plies left 3/2+1 = 2 is not. The double
    // step is not credited, and pieces standing in the way are not looked at.
    for (int s = 8; s < 56; ++s)
        if (p.m_aBoard[s] == WHITE_PAWN && !HasBlackPawnAheadOfWhitePawn(p, SquareFile(s), SquareRank(s)) &&
            p.m_shPliesLeft / 2 + 1 >= 7 - SquareRank(s))
            return true;
    return false;
}

// Two minor pieces close to the black king with a pawn below it: the race
// needs a second free square before it counts.
bool HasMinorPairNetBelowKing(const TChessboard& p)
{
    // This line checks the number of officers, not their kind. That they are minor pieces follows
    // from ClassifyBlackPawnRace, which has already returned when two officers include a heavy
    // one.
    if (WhiteOfficers(p) != 2 || KingsDistance(p) != 2)
        return false;
    const int k = p.BlackKingSquare();
    bool bPawn = false;
    // Covers three files on the two ranks below the king: for a king on e8 these are d7, e7, f7,
    // d6, e6 and f6. HoldsMan discards the squares that lie off the board.
    for (int df = -1; df <= 1; ++df)
        for (int dr = 1; dr <= 2; ++dr)
            bPawn = bPawn || HoldsMan(p, SquareFile(k) + df, SquareRank(k) - dr, WHITE_PAWN);
    return bPawn && CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing(p) > 1;
}

// The result is the number of free king squares that must be exceeded before the race counts: with
// 0 one free square is enough, with 1 the king needs two.
int RaceThreshold(const TChessboard& p)
{
    if (p.m_nWhiteQueens > 0)
        return 1;
    if (p.m_nWhitePawns >= 3 && CountWhitePawnsNearBlackKing(p) >= 3)
        return 1;
    return HasMinorPairNetBelowKing(p) ? 1 : 0;
}

bool HasDangerousBlackPawnBeyondSecondRank(TChessboard& p)
{
    // The NO_SQUARE test must come first, because that value is no square whose rank could be
    // read. Rank index 1 is the second rank, so a pawn one step from promotion is included.
    const BYTE pawn = FindDangerousBlackPawn(p);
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
    // A pawn that arrives on the last rank has to name its new piece, and the trial move takes a
    // queen. For example, a pawn on e7 (52) taking on d8 (59) gets TYPE_QUEEN.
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
    // A pinned pawn may still move along the line of its pin, and the cross product tests whether
    // rook, pawn and king share it. Pawn d2, rook e1 and king a5 give dx = 1, dy = -1 and -3 * -1
    // == 3 * 1, so the capture is possible. With the king on g5 it is 3 * -1 against 3 * 1, and
    // the pawn is held.
    return k >= 0 && AreOnDiagonal(pawn, k) && (SquareFile(k) - pf) * dy == (SquareRank(k) - pr) * dx;
}

// A white pawn that can neither push nor take.
bool IsWhitePawnFrozen(const TChessboard& p, int s)
{
    // The caller passes squares 8 to 55, so the square in front is still on the board. A pawn
    // behind its own king is not frozen, because the king can step aside and free it.
    const BYTE front = p.m_aBoard[s + 8];
    if (front == PIECE_EMPTY || front == WHITE_KING)
        return false;
    for (int df = -1; df <= 1; df += 2)
        if (OnBoard(SquareFile(s) + df, SquareRank(s) + 1) && IsBlackPiece(p.m_aBoard[s + 8 + df]))
            return false;
    return true;
}

// The first man ahead on the file decides, with the white king looked through. A black pawn on e7
// counts for a bishop on e3 if e4 to e6 are empty, but not if a white pawn stands on e5.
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

// Steps that leave the board are passed over, so a man in the corner has fewer squares to satisfy.
// The count says how many rows of the table are in use.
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

// Four rows are filled and the other four are zero. A caller must pass a count of 4, or the man's
// own square would be tested as well.
constexpr int kDiagonalSteps[8][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// White minors with no black pawn ahead on their file sit in a wall of white pawns.
bool AreWhiteMinorsWalledIn(const TChessboard& p)
{
    for (int s = 0; s < 64; ++s) {
        const BYTE man = p.m_aBoard[s];
        // A minor with a black pawn ahead is exempt from the wall test. For the others a single
        // step onto something other than a white pawn fails the whole position; a bishop on c1,
        // for example, needs white pawns on b2 and d2.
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
                // The black king does not count as a wall, because it can step away and open the
                // diagonal.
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
    // At other distances, or with a king absent, this condition has nothing to check and must not
    // block the frozen verdict.
    if (wk < 0 || bk < 0 || KingDistance(wk, bk) != 2)
        return true;
    BYTE common[4];
    GetCommonNeighbourSquares(wk, bk, common);
    // Entry 0 holds the number of squares and the squares follow from entry 1. Kings on e1 and e3
    // share d2, e2 and f2, which fills the four bytes.
    for (int i = 1; i <= common[0]; ++i) {
        const int s = common[i];
        BYTE attacker = 0;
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
        if (IsFreeForBlackKing(p, f, r)) {
            free = MakeSquare(f, r);
            ++count;
        }
        // A second free square already settles the answer, so the walk stops there. The square
        // kept in `free` is used below only when the count is exactly 1.
        return count > 1;
    });
    if (count != 1)
        return false;
    // The king's present square is left out because stepping back is not a way on. Attacks are
    // judged in the current position, with the king not yet moved.
    return !AnyNeighbour(SquareFile(free), SquareRank(free), [&](int f, int r) {
        return MakeSquare(f, r) != k && IsFreeForBlackKing(p, f, r);
    });
}

// A black man other than a pawn, or a pawn within two steps of its king, attacks the square.
bool IsSquareBesetByBlack(const TChessboard& p, int square)
{
    // The king is handled by distance before the attacker list is collected. A distance of 0, its
    // own square, does not pass here.
    const int k = p.BlackKingSquare();
    if (k >= 0 && KingDistance(k, square) == 1)
        return true;
    BYTE pairs[2 * kMaxCollectedPairsPerCall];
    std::uint64_t n = 0;
    p.CollectBlackAttackersOfSquare(SquareFile(square), SquareRank(square), pairs, &n);
    for (std::uint64_t i = 0; i < n; ++i) {
        // The buffer holds file and rank alternately, which is why it is twice the number of pairs
        // in size.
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
    const BYTE n = ListBlackMovesAttackingSquareExcept(p, SquareFile(square), SquareRank(square), moves, NO_SQUARE);
    const int k = p.BlackKingSquare();
    // A pawn's distance to its king is measured from the square it leaves, not from the one it
    // reaches.
    for (BYTE i = 0; i < n; ++i)
        if (!IsBlackPawnByte(p.m_aBoard[moves[i].from]) || (k >= 0 && KingDistance(moves[i].from, k) <= 2))
            return true;
    return false;
}

// Two kings are involved. `nodeBlackKing` is the square handed down from the start of the
// manoeuvre; it is never barred and sets the distance limit, while the attack tests use the king
// of the replayed position. Within three steps of that square a present attack is needed; farther
// out one that Black can set up in a move is enough.
void AddSquaresBlackCouldUse(const TChessboard& p, int nodeBlackKing, TPreEvaluationState& pre)
{
    const TSquareList65& barred = pre.BarredWhiteKingSquares();
    for (int j = 0; j < 64 && !barred.IsFull(); ++j) {
        if (j == nodeBlackKing || barred.Contains(static_cast<BYTE>(j)))
            continue;
        if (IsSquareBesetByBlack(p, j) || (KingDistance(j, nodeBlackKing) > 3 && CanBlackBesetSquare(p, j)))
            pre.BarWhiteKingSquare(static_cast<BYTE>(j));
    }
}

// Plays the tree's move on a fresh child of the position; nullptr when refused.
// A move from a square to itself is a pass of the side to move, refused in check.
TChessboard* ReplayTreeMove(const TChessboard& p, const TMove& move)
{
    const bool bWhite = p.IsWhiteToMove();
    TChessboard* child = PrepareChildSlot(p);
    if (move.from == move.to) {
        if (bWhite)
            return MakeWhiteNullMoveInPlace(*child) ? child : nullptr;
        return MakeBlackNullMoveInPlace(*child) != BLACK_MOVE_REFUSED ? child : nullptr;
    }
    // The tree's entry is const, so the move is played from a local copy and the tree stays
    // unchanged for the caller.
    TMove m = move;
    if (bWhite)
        return MakeWhiteMove(*child, m) ? child : nullptr;
    return SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, m)) != BLACK_MOVE_REFUSED ? child : nullptr;
}

} // namespace

// Entries of 64 and above are skipped before the board is read, so the list may contain unused
// places. An empty list gives false.
bool AnyListedBlackHeavyPiece(const TChessboard& position, int count, const BYTE* squares)
{
    for (int i = 0; i < count; ++i)
        if (squares[i] < 64 && (position.m_aBoard[squares[i]] == BLACK_ROOK || position.m_aBoard[squares[i]] == BLACK_QUEEN))
            return true;
    return false;
}

// One of the two edge flags is enough. The surrounded-king flag counts when the caller asks for
// it.
bool IsEdgeHeuristicActive(const TChessboard& board, bool bWithSurroundedKing)
{
    return (board.m_dwSpecialHeuristics & (SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE)) != 0 ||
           (bWithSurroundedKing && (board.m_dwSpecialHeuristics & SH_ASSERTBLACKKINGSURROUNDED) != 0);
}

BYTE GetWhiteBishopSquare(const TChessboard& board)
{
    if (board.m_nWhiteBishops == 0)
        return NO_SQUARE;
    // The list entry is read while the lists are valid and is checked against the board by
    // FirstWhiteSquare. With several bishops the result is one of them.
    const int s = FirstWhiteSquare(board, WHITE_BISHOP, board.m_bPieceSquaresValid ? board.m_aWhiteBishopSquares[0] : NO_SQUARE);
    return s < 0 ? NO_SQUARE : static_cast<BYTE>(s);
}

// The board is walked from a1 upwards, so the squares come out in ascending order. `out` needs
// room for all the locked-in men, as no limit is applied here; with null the men are just counted.
// King and pawns never count.
int ListLockedInWhitePieces(TChessboard& board, BYTE* out)
{
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        bool bLocked = false;
        switch (board.m_aBoard[s]) {
        case WHITE_BISHOP: bLocked = IsWhiteBishopLockedIn(board, s); break;
        case WHITE_ROOK: bLocked = IsWhiteRookLockedIn(board, s); break;
        case WHITE_QUEEN: bLocked = IsSquareEnclosedForWhite(board, s); break;
        case WHITE_KNIGHT: bLocked = IsWhiteKnightLockedIn(board, s); break;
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

BYTE GetMostValuableBlockedFigure(const TChessboard& board)
{
    if ((board.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || board.m_pSearchContext == nullptr)
        return NO_SQUARE;
    // The count belongs to the search context while the squares belong to the board, hence the
    // null test above and the cap here.
    const int n = std::min<int>(board.m_pSearchContext->m_unblockState.BlockingFigureCount(), kListCapacity);
    BYTE best = NO_SQUARE;
    int bestValue = -1;
    for (int i = 0; i < n; ++i) {
        const BYTE s = board.m_aBlockingFigureSquares[i];
        if (s >= 64)
            continue;
        const int value = PieceValue(board.m_aBoard[s]);
        // The strict comparison keeps the earlier entry when two figures have equal value. An
        // empty list leaves NO_SQUARE.
        if (value > bestValue) {
            bestValue = value;
            best = s;
        }
    }
    return best;
}

void KeepOnlyBlockedFigure(TChessboard& board, int square)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr)
        return;
    // The index stays where it is after a removal, as the next entry is expected to have moved
    // into that place, and the count is read again on each pass. A square that is not in the list
    // therefore empties it.
    for (int i = 0; i < std::min<int>(ctx->m_unblockState.BlockingFigureCount(), kListCapacity);) {
        if (board.m_aBlockingFigureSquares[i] == square)
            ++i;
        else
            RemoveBlockingFigureEntry(board, static_cast<BYTE>(i), nullptr);
    }
    // The places behind the remaining entries are blanked on the board and unlisted in the context
    // together, so that the two stay in step.
    for (int i = ctx->m_unblockState.BlockingFigureCount(); i < kListCapacity; ++i) {
        board.m_aBlockingFigureSquares[i] = NO_SQUARE;
        ctx->m_unblockState.UnlistBlockingFigureEntry(i);
    }
}

// Looks at the pawn's own file and both neighbours, from the next rank up to the seventh. For a
// pawn on e5 these are d6, d7, e6, e7, f6 and f7. From the seventh rank nothing is left to check.
bool HasBlackPawnAheadOfWhitePawn(const TChessboard& board, int file, int rank)
{
    if (rank > 5)
        return false;
    for (int f = file - 1; f <= file + 1; ++f)
        for (int r = rank + 1; r <= 6; ++r)
            if (HoldsBlackPawn(board, f, r))
                return true;
    return false;
}

BYTE FindDangerousBlackPawn(TChessboard& board)
{
    const int k = board.BlackKingSquare();
    for (int s = 8; s < 64; ++s) {
        if (!IsBlackPawnByte(board.m_aBoard[s]))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        // Squares rise rank by rank, so the pawns closest to promotion come first. The first pawn
        // on the fifth rank or higher ends the search, since those still to come are no nearer.
        if (r >= 4)
            return NO_SQUARE;
        const bool bEdgeFile = f == 0 || f == 7;
        // Pinned along a rank or diagonal the pawn cannot advance and is passed over. A pin along
        // its file would still let it push.
        if (bEdgeFile && k >= 0 && (SquareRank(k) == r || AreOnDiagonal(s, k)) && board.IsPinnedToBlackKing(f, r))
            continue;
        if (CanNoWhitePieceStopBlackPawn(board, f, r - 1))
            return static_cast<BYTE>(s);
        // The pawn may also leave its file by taking a white pawn. This counts if White does not
        // attack the capture square and cannot stop the pawn from there.
        for (int side = -1; side <= 1; side += 2)
            if (HoldsMan(board, f + side, r - 1, WHITE_PAWN) && CanNoWhitePieceStopBlackPawn(board, f + side, r - 1) &&
                !board.IsSquareAttackedByWhite(f + side, r - 1))
                return static_cast<BYTE>(s);
    }
    return NO_SQUARE;
}

int ClassifyBlackPawnRace(TChessboard& board)
{
    const int whitePieces = WhiteOfficers(board);
    if (board.m_nBlackPawns == 0 || BlackOfficers(board) != 0 || whitePieces > 2 ||
        (whitePieces == 2 && WhiteHeavyPieces(board) != 0) || board.BlackKingSquare() < 0)
        return 0;
    const bool bFastPasser = HasFastWhitePasser(board);
    const int t = RaceThreshold(board);
    // Counting to t + 1 is enough to decide n > t. With a white queen t is 1, so one free square
    // does not open the race and two do.
    const int n = CountFreeKingSquares(board, t + 1);
    if (bFastPasser)
        return n > t && HasDangerousBlackPawnBeyondSecondRank(board) ? -1 : 0;
    // The second way in is for a lone white piece without pawns: a black king away from the edge
    // is then enough, whatever the count of free squares.
    const bool bOpen = n > t || (board.m_nWhitePawns == 0 && whitePieces == 1 && !IsEdgeSquare(board.BlackKingSquare()));
    return bOpen && HasDangerousBlackPawnBeyondSecondRank(board) ? 1 : 0;
}

bool AreBlackPawnsHarmlessForQueen(TChessboard& board)
{
    const int queen = FirstWhiteSquare(board, WHITE_QUEEN, board.m_bPieceSquaresValid ? board.m_byWhiteQueenSquare : NO_SQUARE);
    if (queen < 0 || HasBlackNonPawnMove(board) != 0)
        return false;
    const int qf = SquareFile(queen);
    const int wk = board.WhiteKingSquare();
    bool bSeen[8] = {};
    bool bRecorded[8] = {};
    for (int s = 8; s < 56; ++s) {
        const int f = SquareFile(s);
        if (!IsBlackPawnByte(board.m_aBoard[s]) || bSeen[f])
            continue;
        // The scan starts at the low ranks, so the first pawn met on a file is its most advanced
        // one. Those behind it are ignored.
        bSeen[f] = true;
        if ((f > 0 && bRecorded[f - 1]) || (f < 7 && bRecorded[f + 1]))
            return false;
        const BYTE front = board.m_aBoard[s - 8];
        // A pawn blocked by a black man or the white king is accepted without being recorded, so
        // it does not count against a neighbour met later.
        if (IsBlackPiece(front) || front == WHITE_KING)
            continue;
        const int fromQueen = std::abs(f - qf);
        // The farther the queen is in files, the lower the pawn may stand. With the queen on the
        // a-file a pawn on the c-file needs rank 5 or more (7 - 2), one on the f-file rank 2 or
        // more (7 - 5).
        if (fromQueen <= 1 || (wk >= 0 && std::abs(f - SquareFile(wk)) == 1) || SquareRank(s) < 7 - fromQueen)
            return false;
        bRecorded[f] = true;
    }
    return true;
}

bool DoesCapturingLastBlackPieceLoseRace(TChessboard& board)
{
    const int heavy = WhiteHeavyPieces(board), minors = board.m_nWhiteBishops + board.m_nWhiteKnights;
    if (BlackOfficers(board) != 1 || board.m_pSearchContext == nullptr)
        return false;
    // Accepts a single heavy piece or exactly two minors, the material with which
    // ClassifyBlackPawnRace can still return a verdict after the capture.
    if (!((heavy == 1 && minors == 0) || (heavy == 0 && minors == 2)))
        return false;
    int target = -1;
    // Black has exactly one officer at this point, so the scan finds a target before its square is
    // used below.
    for (int s = 0; s < 64 && target < 0; ++s)
        if (IsBlackPiece(board.m_aBoard[s]) && board.m_aBoard[s] != BLACK_KING && !IsBlackPawnByte(board.m_aBoard[s]))
            target = s;
    BYTE takers[kMaxSafeArrivalEntries];
    const BYTE n = ListWhitePiecesSafelyReachingSquare(board, SquareFile(target), SquareRank(target), takers);
    for (BYTE i = 0; i < n; ++i) {
        TMove move;
        // The low six bits of an entry are the square; the mask drops whatever is stored above
        // them.
        if (!BuildCaptureOfPiece(board, takers[i] & 63, target, move))
            continue;
        // The child is prepared again for each capture because playing the move changes it. One
        // losing capture is enough for true.
        TChessboard* child = PrepareChildSlot(board);
        if (MakeWhiteMove(*child, move) && ClassifyBlackPawnRace(*child) > 0)
            return true;
    }
    return false;
}

bool IsRookGuardingPromotionRank(const TChessboard& board)
{
    if (WhiteOfficers(board) != 1 || board.m_nWhiteRooks != 1 || board.m_nWhitePawns != 1 || BlackOfficers(board) != 0)
        return false;
    const int rook = FirstWhiteSquare(board, WHITE_ROOK, board.m_bPieceSquaresValid ? board.m_aWhiteRookSquares[0] : NO_SQUARE);
    const int k = board.BlackKingSquare();
    if (rook < 0 || SquareRank(rook) != 0 || k < 0)
        return false;
    for (int side = -1; side <= 1; side += 2) {
        const int f = SquareFile(rook) + side;
        if (HoldsBlackPawn(board, f, 1) && CanBlackPawnTakeRook(board, MakeSquare(f, 1), rook))
            return false;
    }
    if (KingDistance(rook, k) <= 1)
        return false;
    int pawns = 0, low = 0;
    bool bFiles[8] = {};
    for (int s = 8; s < 56; ++s) {
        if (!IsBlackPawnByte(board.m_aBoard[s]))
            continue;
        ++pawns;
        low += s <= 16 ? 1 : 0;
        bFiles[SquareFile(s)] = true;
    }
    if (pawns < 2 || low < 2)
        return false;
    // Pawns on neighbouring files rule the pattern out. The loop ends at file 6 so that f + 1
    // stays inside the array.
    for (int f = 0; f < 7; ++f)
        if (bFiles[f] && bFiles[f + 1])
            return false;
    return true;
}

// The checks on material and the king come first, since the later helpers read the black king's
// square without testing it. The white king must also have an unattacked neighbour, which leaves
// White a square to step to.
bool IsBlackDefenceFrozen(TChessboard& board)
{
    if (board.m_nBlackPawns == 0 || WhiteHeavyPieces(board) != 0 || board.m_nBlackRooks + board.m_nBlackQueens != 0 ||
        board.BlackKingSquare() < 0)
        return false;
    for (int s = 8; s < 56; ++s)
        if (board.m_aBoard[s] == WHITE_PAWN && !IsWhitePawnFrozen(board, s))
            return false;
    return AreWhiteMinorsWalledIn(board) && AreBlackMinorsBoxedByOwnMen(board) && AreSquaresBetweenKingsHeld(board) &&
           IsBlackKingInOneSquarePocket(board) && HasWhiteKingUnattackedNeighbour(board);
}

void CollectQueenManoeuvreSquares(TChessboard& board)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr)
        return;
    // Clearing comes before the early returns, so a position that does not qualify leaves an empty
    // list and not the squares of an earlier one.
    ctx->m_preEvaluationState.ClearBarredWhiteKingSquares();
    if (board.m_shPliesLeft <= 16 || board.m_nWhiteQueens == 0 || board.m_chWhiteKingChecker != NO_CHECKER)
        return;
    // White passes first to see what Black's king has to do. The pattern goes on when exactly one
    // legal king move remains, and that move is played on a second child, so `board` stays
    // unchanged.
    TChessboard* passed = PrepareChildSlot(board);
    if (!MakeWhiteNullMoveInPlace(*passed))
        return;
    TMove kingMoves[kMaxMovesPerMan];
    const int bk = passed->BlackKingSquare();
    BYTE n = passed->GenerateBlackKingMoves(SquareFile(bk), SquareRank(bk), kingMoves);
    n = passed->FilterLegalBlackMoves(kingMoves, n);
    if (n != 1)
        return;
    TChessboard* afterKing = PrepareChildSlot(*passed);
    if (SettleOwedBlackMoveCuts(*afterKing, MakeBlackMove(*afterKing, kingMoves[0])) == BLACK_MOVE_REFUSED)
        return;
    TMoveTreeLevel tree;
    // The original position goes into the search, and its black king square goes into the
    // collection, although the tree starts from the position after the king has moved.
    if (SearchQueenManoeuvreToPosition(*afterKing, 11, tree, board, true, true))
        CollectManoeuvreTreeSquares(*afterKing, tree, board.BlackKingSquare());
}

// Walks the tree depth first, replaying each entry on a child of its parent. A refused move drops
// its whole subtree. The context is used without a null test, so the caller must have checked it,
// as CollectQueenManoeuvreSquares does.
void CollectManoeuvreTreeSquares(TChessboard& board, const TMoveTreeLevel& level, int nodeBlackKing)
{
    TPreEvaluationState& pre = board.m_pSearchContext->m_preEvaluationState;
    for (const auto& entry : level.entries) {
        TChessboard* child = ReplayTreeMove(board, entry.move);
        if (child == nullptr)
            continue;
        // Squares are gathered after white moves that do not give check. After a check Black must
        // answer it and is not free to use a square.
        if (board.IsWhiteToMove() && child->m_chBlackKingChecker == NO_CHECKER)
            AddSquaresBlackCouldUse(*child, nodeBlackKing, pre);
        if (entry.child)
            CollectManoeuvreTreeSquares(*child, *entry.child, nodeBlackKing);
    }
}
