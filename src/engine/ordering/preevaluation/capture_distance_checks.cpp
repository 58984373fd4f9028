// Capture, distance and checker measures of the scoring rules.
#include "engine/ordering/preevaluation/capture_distance_checks.h"

#include <cstdlib>

#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "board/man_kinds.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/pretests/king_near_pair.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// Marks a missing value. Distance codes end at 126, so they cannot collide with it.
constexpr BYTE kNoCode = 255;

BYTE DistanceCode(int file, int rank, int square)
{
    const int df = std::abs(file - SquareFile(square)), dr = std::abs(rank - SquareRank(square));
    // The larger of the two distances fills the upper four bits and their sum the lower four; the
    // sum is at most 14, so it never carries. Codes therefore order by king steps first, then by
    // the sum: 3 files and 1 rank give 48 + 4 = 52, 2 and 2 give 36.
    return static_cast<BYTE>(df + 16 * (df > dr ? df : dr) + dr);
}

// White can still take on the square in the position (after Black's reply).
bool CanWhiteStillCapture(const TChessboard& after, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    return CanWhitePawnCaptureOnSquare(after, f, r) || CanWhiteCaptureOnSquare(after, f, r);
}

} // namespace

// Negative when a is the smaller count: 3 against 5 gives -2. A missing count stands 6 above a
// present one, whatever its value. The sign holds only while the difference fits a signed byte.
signed char CompareOptionalCounts(BYTE a, BYTE b)
{
    if (a == kNoCode)
        return b == kNoCode ? 0 : 6;
    if (b == kNoCode)
        return -6;
    return static_cast<signed char>(static_cast<BYTE>(a - b));
}

BYTE NearestSquareDistanceKey(int file, int rank, const TSquareList65& squares)
{
    // One above the highest code, so an empty list answers 127.
    BYTE best = 127;
    for (const BYTE q : squares) {
        const BYTE code = DistanceCode(file, rank, q);
        best = code < best ? code : best;
    }
    return best;
}

BYTE FarthestSquareDistanceKey(int file, int rank, const TSquareList65& squares)
{
    // Zero is the code of the square itself, so an empty list needs its own answer.
    if (squares.Count() == 0)
        return kNoCode;
    BYTE best = 0;
    for (const BYTE q : squares) {
        const BYTE code = DistanceCode(file, rank, q);
        best = code > best ? code : best;
    }
    return best;
}

// Answers 1 or 255, never 0, so the result must not be tested as a plain truth value. A black king
// or pawn next to the square does not count.
BYTE HasBlackFigureAdjacent(const TChessboard& board, int file, int rank)
{
    const bool bFigure = AnyNeighbour(file, rank, [&](int f, int r) {
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        return man == BLACK_BISHOP || man == BLACK_ROOK || man == BLACK_QUEEN || man == BLACK_KNIGHT;
    });
    return bFigure ? 1 : kNoCode;
}

void IncrementIfCommonNeighboursBlocked(const TChessboard& board, int& counter, int fileA, int rankA, int fileB,
                                        int rankB)
{
    BYTE common[4];
    GetCommonNeighbourSquares(MakeSquare(fileA, rankA), MakeSquare(fileB, rankB), common);
    // Entry 0 holds the number of squares that follow. One square that is neither held by a white
    // man nor attacked by Black leaves the counter alone; with no common square at all it is
    // raised.
    for (int i = 1; i <= common[0]; ++i) {
        const int s = common[i];
        if (!IsWhitePiece(board.m_aBoard[s]) && !board.IsSquareAttackedByBlack(SquareFile(s), SquareRank(s)))
            return;
    }
    ++counter;
}

bool CanBlackKingReachSquareInTwo(const TChessboard& board, int square)
{
    const int bk = board.BlackKingSquare();
    if (bk < 0)
        return false;
    const int d = KingDistance(bk, square);
    // Nearer than two steps answers true without asking whether White covers the square; farther
    // than two answers false.
    if (d != 2)
        return d < 2;
    BYTE common[4];
    GetCommonNeighbourSquares(bk, square, common);
    TChessboard lifted = board;
    // The king is lifted so that a white line running through it also covers the squares behind
    // it.
    lifted.m_aBoard[bk] = PIECE_EMPTY;
    for (int i = 1; i <= common[0]; ++i)
        if (!lifted.IsSquareAttackedByWhiteScanningLines(SquareFile(common[i]), SquareRank(common[i])))
            return true;
    return false;
}

bool HasBlackReplyAvoidingCaptureOnSquare(TChessboard& board, int file, int rank)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft < 1 ||
        board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    const int square = MakeSquare(file, rank);
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(board, replies);
    return !IsUnrefuted(ForEachBlackReply(board, replies, count, [&](TChessboard& after, TMove& reply) {
        // The callback answers whether White can still take after the reply. If the man on the
        // square moved, it is followed to its target, and taking a white officer there already
        // makes the answer false. A null reply moves nothing, so the original square is tested.
        if (reply.from == square && !reply.IsNull())
            return !IsWhiteOfficer(board.m_aBoard[reply.to]) && CanWhiteStillCapture(after, reply.to);
        return CanWhiteStillCapture(after, square);
    }));
}

bool CanBlackWinWhiteFigure(TChessboard& board)
{
    const int bk = board.BlackKingSquare();
    const signed char checker = board.m_chBlackKingChecker;
    for (int s = 0; s < 64; ++s) {
        if (!IsWhiteOfficer(board.m_aBoard[s]))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        const bool bNextToKing = bk >= 0 && KingDistance(bk, s) == 1;
        if (checker != NO_CHECKER && checker != s) {
            // In check from another man only the king may take.
            if (!bNextToKing)
                continue;
            // The king would hide squares behind it: with a rook on e1 checking a king on e4, a
            // knight on e5 counts as covered only once the king is lifted. It goes back before
            // either exit.
            board.m_aBoard[bk] = PIECE_EMPTY;
            const bool bCovered = board.IsSquareAttackedByWhiteScanningLines(f, r);
            board.m_aBoard[bk] = BLACK_KING;
            if (!bCovered)
                return true;
            continue;
        }
        BYTE attacker = 0;
        // Reached when no man gives check or the checker itself stands here, so other black men
        // may take as well as the king.
        if ((bNextToKing && !board.IsSquareAttackedByWhite(f, r)) || board.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker))
            return true;
    }
    return false;
}

BYTE GetWhiteKingRouteLength(TChessboard& board)
{
    BYTE first = NO_SQUARE, length = NO_SQUARE;
    EvaluateKingNearPair(board, first, length);
    // Only lengths 1 to 127 pass; zero, larger values and an untouched length all become
    // NO_SQUARE. The first square found is dropped.
    return length != NO_SQUARE && length > 0 && length < 128 ? length : NO_SQUARE;
}
