// Small read-only tests the evaluation pass of the white-move pre-evaluation
// asks about its node and about the positions after each move. The two that
// lift a man put it back before they answer.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/material_counts.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/black_king_box.h"
#include "engine/ordering/preevaluation/evaluation_position_checks.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// Pawns of either colour count, since only the type is compared; callers check first that file and
// rank are on the board.
bool IsPawnAt(const TChessboard& p, int file, int rank)
{
    return PieceType(p.m_aBoard[MakeSquare(file, rank)]) == TYPE_PAWN;
}

// Empty squares from the square outwards along (df, dr), up to the first man or the edge.
int CountEmptyRun(const TChessboard& p, int square, int df, int dr)
{
    // The starting square itself is not counted, so it may be occupied. The first man met ends the
    // run and is not counted either.
    int count = 0;
    for (int f = SquareFile(square) + df, r = SquareRank(square) + dr; OnBoard(f, r); f += df, r += dr) {
        if (p.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            break;
        ++count;
    }
    return count;
}

// Every diagonal neighbour of the square on the board satisfies the test.
template <class Test>
bool AllDiagonalNeighbours(int square, Test&& test)
{
    // Neighbours off the board are skipped, so a corner square is judged on its single diagonal
    // neighbour and an edge square on two.
    for (const auto& step : kDiagonalNeighbourSteps) {
        const int f = SquareFile(square) + step[0], r = SquareRank(square) + step[1];
        if (OnBoard(f, r) && !test(MakeSquare(f, r)))
            return false;
    }
    return true;
}

// A black pawn beside a boxed rook: it cannot push and has nothing to take.
bool IsBlackPawnStuck(const TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    // The rank test comes first because it keeps r - 1 on the board. An empty square in front
    // means the pawn can still push.
    if (r == 0 || p.m_aBoard[MakeSquare(f, r - 1)] == PIECE_EMPTY)
        return false;
    for (int df = -1; df <= 1; df += 2)
        if (OnBoard(f + df, r - 1) && IsWhitePiece(p.m_aBoard[MakeSquare(f + df, r - 1)]))
            return false;
    return true;
}

// Answers 1 only when every straight neighbour on the board is a black pawn that cannot move or a
// black bishop shut in by black pawns, and each of them is still guarded once the rook is gone. An
// empty square, a white man or any other black man beside the rook ends the test with 0.
BYTE RookBoxedByOwnMen(TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    BYTE neighbours[4];
    int count = 0;
    for (const auto& step : kStraightNeighbourSteps) {
        if (!OnBoard(f + step[0], r + step[1]))
            continue;
        const int n = MakeSquare(f + step[0], r + step[1]);
        const BYTE man = p.m_aBoard[n];
        if (!IsBlackPiece(man))
            return 0;
        if (PieceType(man) == TYPE_PAWN) {
            if (!IsBlackPawnStuck(p, n))
                return 0;
        } else if (PieceType(man) == TYPE_BISHOP) {
            // The bishop may have fewer than four diagonal neighbours, but each one on the board
            // must hold a black pawn, or the bishop could step aside and free the rook.
            if (!AllDiagonalNeighbours(n, [&](int d) { return HoldsBlackPawn(p, SquareFile(d), SquareRank(d)); }))
                return 0;
        } else {
            return 0;
        }
        neighbours[count++] = static_cast<BYTE>(n);
    }
    // The rook is lifted so that its own protection of the neighbours does not count: each needs
    // another black defender. The lift lasts until the function returns, on the early exit as
    // well.
    const TPieceLiftGuard lift(p, square);
    for (int i = 0; i < count; ++i)
        if (!p.IsSquareAttackedByBlack(SquareFile(neighbours[i]), SquareRank(neighbours[i])))
            return 0;
    return 1;
}

// Gives 0 when Black has neither rook nor queen, 1 when an edge bishop has pawns on all its
// diagonal neighbours, and 2 for the stricter first-rank case worked out below.
BYTE BishopBoxedInCorner(const TChessboard& p, int square)
{
    if (p.m_nBlackRooks == 0 && p.m_nBlackQueens == 0)
        return 0;
    const int f = SquareFile(square), r = SquareRank(square);
    const BYTE boxed = IsEdgeSquare(square) && AllDiagonalNeighbours(square, [&](int d) {
                           return IsPawnAt(p, SquareFile(d), SquareRank(d));
                       })
                           ? 1
                           : 0;
    // The value 2 needs the bishop and the white king both on the first rank; otherwise the plain
    // answer stands.
    const int wk = p.WhiteKingSquare();
    if (r != 0 || wk < 0 || SquareRank(wk) != 0)
        return boxed;
    for (int df = -1; df <= 1; df += 2)
        if (OnBoard(f + df, 1) && !IsPawnAt(p, f + df, 1))
            return boxed;
    // A black pawn further along the second rank, away from the white king,
    // keeps the bishop's last way out shut.
    const int away = Sign(f - SquareFile(wk));
    // The white king is on the same rank but not on the bishop's square, so away is 1 or -1 and
    // the loop must end. With the bishop on file 5 and the king on file 2, files 6 and 7 are
    // searched; the pawn diagonally beside the bishop counts too if it is black.
    for (int x = f + away; x >= 0 && x < 8; x += away)
        if (HoldsBlackPawn(p, x, 1))
            return 2;
    return boxed;
}

// A mask test rather than equality: a man whose code holds all the wanted bits and others besides
// also passes.
constexpr bool HasAllBits(BYTE man, BYTE bits) { return (man & bits) == bits; }

} // namespace

// Adds the empty squares from the square towards the black king to those directly away from him.
// With the king on file 6, rank 6, the square on file 2, rank 2 and nothing else on that diagonal,
// this is 3 + 2 = 5. The signs alone give the direction, so the king need not be on the line: an
// offset of (3, 1) also steps by (1, 1).
BYTE EvaluateDiagonalPiece(const TChessboard& board, int square)
{
    const int k = board.BlackKingSquare();
    if (k < 0 || k == square)
        return 0;
    const int sf = Sign(SquareFile(k) - SquareFile(square)), sr = Sign(SquareRank(k) - SquareRank(square));
    return static_cast<BYTE>(CountEmptyRun(board, square, sf, sr) + CountEmptyRun(board, square, -sf, -sr));
}

// Compares White's last two moves, taken from the parent and the great-grandparent, so three
// ancestors must exist. Rooks on two ranks that swap files match, as do rooks on two files that
// swap ranks. For 0 to 7 followed by 15 to 8 the answer is 7 << 8 | 8 = 1800.
WORD FindRookShuffle(const TChessboard& board)
{
    if (board.m_pParent == nullptr || board.m_pParent->m_pParent == nullptr || board.m_pParent->m_pParent->m_pParent == nullptr)
        return 0;
    const TMove w1 = board.m_pParent->m_LastMove;
    const TMove w0 = board.m_pParent->m_pParent->m_pParent->m_LastMove;
    // Both targets must hold a white rook now. A single rook that went out and came back has left
    // its first target, so it does not match.
    if (board.m_aBoard[w1.to] != WHITE_ROOK || board.m_aBoard[w0.to] != WHITE_ROOK)
        return 0;
    // A rook move that changes file runs along a rank; the two moves must run the same way before
    // their ends can be compared.
    const bool w1AlongRank = SquareFile(w1.from) != SquareFile(w1.to);
    const bool w0AlongRank = SquareFile(w0.from) != SquareFile(w0.to);
    if (w1AlongRank != w0AlongRank)
        return 0;
    const bool back = w1AlongRank ? SquareFile(w1.from) == SquareFile(w0.to) && SquareFile(w0.from) == SquareFile(w1.to)
                                  : SquareRank(w1.from) == SquareRank(w0.to) && SquareRank(w1.to) == SquareRank(w0.from);
    return back ? static_cast<WORD>(w0.to << 8 | w1.to) : 0;
}

// Walks from the black king to the edge and does not stop at men in between, so the two pieces
// need not see the king or each other.
bool HasTwoWhiteLinePieces(const TChessboard& board, int df, int dr)
{
    const int k = board.BlackKingSquare();
    // A step of (0, 0) would keep the loop below on the king's square for ever.
    if (k < 0 || (df == 0 && dr == 0))
        return false;
    const BYTE bits = df != 0 && dr != 0 ? WHITE_BISHOP : WHITE_ROOK;
    int count = 0;
    for (int f = SquareFile(k) + df, r = SquareRank(k) + dr; OnBoard(f, r); f += df, r += dr)
        count += HasAllBits(board.m_aBoard[MakeSquare(f, r)], bits) ? 1 : 0;
    return count >= 2;
}

bool IsNearUnblockListSquare(const TChessboard& board, int square)
{
    if ((board.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || board.m_pSearchContext == nullptr)
        return false;
    // No more than eight list entries are read, however large the count is.
    const int n = board.m_pSearchContext->m_unblockState.BlockingFigureCount() < 8 ? board.m_pSearchContext->m_unblockState.BlockingFigureCount() : 8;
    // Distance 0 counts as near, so a listed square is near itself. Entries without a square are
    // passed over.
    for (int i = 0; i < n; ++i)
        if (board.m_aBlockingFigureSquares[i] != NO_SQUARE && KingDistance(square, board.m_aBlockingFigureSquares[i]) <= 1)
            return true;
    return false;
}

// The answer depends on the man standing on the square; anything but a black rook or bishop gives
// 0.
BYTE IsBlackPieceTrapped(TChessboard& board, int square)
{
    switch (board.m_aBoard[square]) {
    case BLACK_ROOK: return RookBoxedByOwnMen(board, square);
    case BLACK_BISHOP: return BishopBoxedInCorner(board, square);
    default: return 0;
    }
}

bool IsPawnPathAttackedByBlack(const TChessboard& board, int file, int rank)
{
    // Looks from rank index 6 down to the one just above the given rank: for rank 3 that is 6, 5
    // and 4. Index 7 is not tested, and a rank of 6 or more gives false.
    for (int r = 6; r > rank; --r)
        if (board.IsSquareAttackedByBlack(file, r))
            return true;
    return false;
}

bool IsOnlyExtraBlackPieceRookNearKing(const TChessboard& board)
{
    const int listed = board.m_pSearchContext != nullptr ? board.m_pSearchContext->m_unblockState.BlockingFigureCount() : 0;
    // The count is compared first: with two listed figures Black must have exactly three officers.
    // Without a search context the listed number is 0.
    if (BlackOfficers(board) != listed + 1)
        return false;
    const int k = board.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (!IsBlackPiece(man) || PieceType(man) == TYPE_KING || PieceType(man) == TYPE_PAWN)
            continue;
        bool bListed = false;
        for (const BYTE entry : board.m_aBlockingFigureSquares)
            bListed = bListed || entry == s;
        // A man off the list must be a rook on a square touching the black king; with no black
        // king on the board, any unlisted man fails.
        if (!bListed && (man != BLACK_ROOK || k < 0 || KingDistance(s, k) > 1))
            return false;
    }
    return true;
}

bool IsEdgeSquareCoveredOnlyByKnight(const TChessboard& board, int square)
{
    if (!IsEdgeSquare(square))
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = board.ListUnpinnedBlackAttackers(f, r, attackers);
    bool bKnight = false;
    for (BYTE i = 0; i < n; ++i) {
        // The mask reduces the list entry to its square number, 0 to 63, before the board is read.
        const BYTE type = PieceType(board.m_aBoard[attackers[i] & 63]);
        if (type != TYPE_KNIGHT && type != TYPE_KING)
            return false;
        bKnight = bKnight || type == TYPE_KNIGHT;
    }
    if (!bKnight)
        return false;
    const int k = board.BlackKingSquare();
    // A king beside the square could recapture there himself, so the knight counts as the only
    // cover just when White also attacks the square.
    return k < 0 || KingDistance(k, square) > 1 || board.IsSquareAttackedByWhite(f, r);
}

// Follows the line from the move's target through the square and on to the first man behind it.
// With target 0, square 24 and a black rook on 56, the answer is true if the squares between them
// are empty. The man behind must be able to move along that line: a rook on files and ranks, a
// bishop on diagonals, a queen on both.
bool IsXRayBackedByBlackSlider(const TChessboard& board, const TMove& move, int square)
{
    const int t = move.to;
    if (square == t || !AreAligned(t, square) || !IsPathClear(board.m_aBoard, t, square))
        return false;
    const int df = Sign(SquareFile(square) - SquareFile(t)), dr = Sign(SquareRank(square) - SquareRank(t));
    const BYTE slider = df != 0 && dr != 0 ? BLACK_BISHOP : BLACK_ROOK;
    for (int f = SquareFile(square) + df, r = SquareRank(square) + dr; OnBoard(f, r); f += df, r += dr) {
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        // The first man behind the square decides; a slider hidden behind another man does not
        // count.
        if (man != PIECE_EMPTY)
            return man == slider || man == BLACK_QUEEN;
    }
    return false;
}

bool HasQueenForkSquare(const TChessboard& board, int a, int b)
{
    const int k = board.BlackKingSquare();
    if (k < 0)
        return false;
    const int af = SquareFile(a), ar = SquareRank(a), bf = SquareFile(b), br = SquareRank(b);
    const int kf = SquareFile(k), kr = SquareRank(k);
    // X sees the king diagonally and b diagonally, and reaches a along a's line.
    const auto qualifies = [&](int x, int y) {
        const int sq = MakeSquare(x, y);
        return std::abs(kf - x) == std::abs(kr - y) && std::abs(bf - x) == std::abs(br - y) &&
               IsPathClear(board.m_aBoard, sq, a) && IsPathClear(board.m_aBoard, sq, b);
    };
    // X is sought on a's rank when a shares the king's file, and on a's file when a shares his
    // rank; otherwise there is no fork. With the king on 60, a on 28 and b on 10, X is 24: four
    // files and four ranks from the king, two and two from b.
    if (af == kf) {
        for (int x = 0; x < 8; ++x)
            if (qualifies(x, ar))
                return true;
    } else if (ar == kr) {
        for (int y = 0; y < 8; ++y)
            if (qualifies(af, y))
                return true;
    }
    return false;
}

BYTE MaxBlackKingFlightsAfterReplies(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr)
        return 0;
    TMove replies[kMaxMoves + 1];
    const BYTE n = board.FilterLegalBlackMoves(replies, static_cast<BYTE>(GenerateBlackReplies(board, replies)));
    BYTE most = 0;
    const TReplyWalkOutcome outcome = ForEachBlackReply(board, replies, n, [&most](TChessboard& child) {
        if (child.BlackKingSquare() < 0)
            return true;
        // The king is lifted while his flights are counted, so that he does not shield the squares
        // behind him from White's lines. The guard puts him back when the callback ends.
        const TPieceLiftGuard lift(child, child.BlackKingSquare());
        const BYTE flights = CountBlackKingFlightSquares(child);
        most = flights > most ? flights : most;
        return true;
    });
    // A king has at most eight neighbouring squares, so 9 stands apart from a count of those.
    return outcome == TReplyWalkOutcome::CutOff ? 9 : most;
}

BYTE FindLoneBlackPawnAttacker(TChessboard& board, int square)
{
    BYTE attackers[kMaxAttackListEntries];
    // The list includes attackers standing behind others, so a length of 1 also rules out a second
    // man lined up behind the pawn.
    if (board.ListUnpinnedBlackAttackersWithXRays(SquareFile(square), SquareRank(square), attackers) != 1)
        return 0;
    const int pawn = attackers[0] & 63;
    // A pawn that another black man protects does not qualify.
    if (!HoldsBlackPawn(board, SquareFile(pawn), SquareRank(pawn)) ||
        board.IsSquareAttackedByBlack(SquareFile(pawn), SquareRank(pawn)))
        return 0;
    // The 0 for no pawn cannot be mistaken for a square, because square 0 lies on Black's
    // promotion rank, where no black pawn can stand.
    return static_cast<BYTE>(pawn);
}
