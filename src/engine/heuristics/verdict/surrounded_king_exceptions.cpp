// Exceptions of the surrounded-king section: White keeps concrete chances
// although the black king has more room than the heuristic allows. White can
// replace a man Black just took; a white king step uncovers a check; a quiet
// king approach boxes the black king in; the queen takes a black man on a
// line out of the black king without recapture. Each leaves the position as
// it found it.
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "engine/search/probes/king_surroundings.h"
#include "board/black_checking_moves.h"
#include "board/black_king_box.h"
#include "board/capture_safety.h"
#include "engine/heuristics/verdict/surrounded_king_exceptions.h"

namespace {

// The listed white man can take the place of the captured one in the net.
bool CanStandInFor(BYTE man, int square, BYTE captured)
{
    if (man == WHITE_PAWN && SquareRank(square) == 6)
        return true;
    switch (PieceType(captured)) {
    case TYPE_PAWN: return man == WHITE_PAWN || man == WHITE_BISHOP || man == WHITE_QUEEN;
    case TYPE_BISHOP: return man == WHITE_BISHOP || man == WHITE_QUEEN;
    case TYPE_ROOK: return man == WHITE_ROOK || man == WHITE_QUEEN;
    case TYPE_QUEEN: return man == WHITE_QUEEN;
    case TYPE_KNIGHT: return man == WHITE_KNIGHT;
    default: return false;
    }
}

// The first man from the square along (step) that stands on the board, or -1.
int FirstManAlong(const TChessboard& p, int square, int df, int dr)
{
    for (int f = SquareFile(square) + df, r = SquareRank(square) + dr; OnBoard(f, r); f += df, r += dr)
        if (p.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return MakeSquare(f, r);
    return -1;
}

// After the white king's step (made on the position) the black king is boxed in.
bool DoesStepBoxKingIn(const TChessboard& p)
{
    BYTE flights = 0;
    {
        const TChessboard lifted = CopyWithBlackKingLifted(p);
        flights = CountBlackKingFlightSquares(lifted);
    }
    if (flights == 0)
        return true;
    if (flights != 1)
        return false;
    const int origin = p.m_LastMove.from;
    const bool bKingMoved = p.m_pParent != nullptr && p.m_pParent->m_aBoard[origin] == BLACK_KING;
    return !bKingMoved || !p.IsSquareAttackedByWhite(SquareFile(origin), SquareRank(origin));
}

// No black reply gives check once White has made the step (Black to move).
bool LeavesBlackNoCheck(TChessboard& p)
{
    --p.m_shPliesLeft;
    const bool bCheck = HasBlackCheckingMove(p);
    ++p.m_shPliesLeft;
    return !bCheck;
}

// The queen on `queen` takes the black man on `target` safely.
bool IsSafeQueenCapture(TChessboard& p, int queen, int target)
{
    return AreAligned(queen, target) && IsPathClear(p.m_aBoard, queen, target) &&
           !IsWhiteMoveBlockedByPin(p, queen, target) &&
           !CanBlackCaptureOnSquareIgnoringSquare(p, SquareFile(target), SquareRank(target), queen);
}

// For each direction out of the black king, its first man when Black's, then
// queens(target) gives the queens tried on it in order.
template <class Queens>
BYTE FindQueenCaptureOnKingLines(TChessboard& p, Queens&& queens)
{
    if (p.m_chWhiteKingChecker != NO_CHECKER || p.BlackKingSquare() < 0)
        return NO_SQUARE;
    const int king = p.BlackKingSquare();
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            const int target = FirstManAlong(p, king, df, dr);
            if (target >= 0 && IsBlackPiece(p.m_aBoard[target]) && queens(target))
                return static_cast<BYTE>(target);
        }
    return NO_SQUARE;
}

} // namespace

bool CanWhiteReplaceCapturedMan(const TChessboard& board)
{
    if (board.m_chWhiteKingChecker != NO_CHECKER || board.m_pParent == nullptr || board.m_LastMove.IsNull())
        return false;
    const int s = board.m_LastMove.to;
    const BYTE captured = board.m_pParent->m_aBoard[s];
    if (!IsWhitePiece(captured) || !IsWhitePieceNearBlackKing(*board.m_pParent, SquareFile(s), SquareRank(s)))
        return false;
    BYTE list[kMaxSafeArrivalEntries];
    const BYTE n = ListWhitePiecesSafelyReachingSquare(board, SquareFile(s), SquareRank(s), list);
    for (BYTE i = 0; i < n; ++i)
        if (CanStandInFor(board.m_aBoard[list[i]], list[i], captured))
            return true;
    return false;
}

BYTE ListDiscoveredCheckKingSteps(const TChessboard& board, BYTE* out)
{
    const int white = board.WhiteKingSquare();
    const int black = board.BlackKingSquare();
    if (white < 0 || black < 0 || !AreOnDiagonal(white, black) || !IsPathClear(board.m_aBoard, white, black))
        return 0;
    const int df = Sign(SquareFile(black) - SquareFile(white)), dr = Sign(SquareRank(black) - SquareRank(white));
    const int behind = FirstManAlong(board, white, -df, -dr);
    if (behind < 0 || (board.m_aBoard[behind] != WHITE_BISHOP && board.m_aBoard[behind] != WHITE_QUEEN))
        return 0;
    // The squares are asked with the white king's own square read as empty.
    BYTE n = 0;
    AnyNeighbour(SquareFile(white), SquareRank(white), [&](int f, int r) {
        const int fd = f - SquareFile(white), rd = r - SquareRank(white);
        // A step along the diagonal keeps it shut.
        if ((fd == df && rd == dr) || (fd == -df && rd == -dr))
            return false;
        if (!IsWhitePiece(board.m_aBoard[MakeSquare(f, r)]) && !board.IsSquareAttackedByBlackWithSquareEmptied(f, r, white))
            out[n++] = static_cast<BYTE>(MakeSquare(f, r));
        return false;
    });
    return n;
}

bool IsDoubtfulAssertBlackKingSurroundedD(TChessboard& board)
{
    const int white = board.WhiteKingSquare();
    const int black = board.BlackKingSquare();
    if (white < 0 || black < 0 || KingDistance(white, black) != 3)
        return false;
    return AnyNeighbour(SquareFile(white), SquareRank(white), [&](int f, int r) {
        const int target = MakeSquare(f, r);
        if (KingDistance(target, black) != 2 || IsWhitePiece(board.m_aBoard[target]))
            return false;
        board.m_aBoard[white] = PIECE_EMPTY;
        const bool bGuarded = board.IsSquareAttackedByBlackExceptKing(f, r);
        board.m_aBoard[white] = WHITE_KING;
        if (bGuarded)
            return false;
        TTemporaryMoveGuard step(board, white, target);
        return DoesStepBoxKingIn(board) && LeavesBlackNoCheck(board);
    });
}

BYTE FindSafeQueenCaptureOnKingLine(TChessboard& board)
{
    if (board.m_nWhiteQueens == 0 || board.m_byWhiteQueenSquare > 63)
        return NO_SQUARE;
    const int queen = board.m_byWhiteQueenSquare;
    return FindQueenCaptureOnKingLines(board, [&](int target) { return IsSafeQueenCapture(board, queen, target); });
}

BYTE FindSafeQueenCaptureOnKingLineByScan(TChessboard& board)
{
    return FindQueenCaptureOnKingLines(board, [&](int target) {
        for (int queen = 0; queen < 64; ++queen)
            if (board.m_aBoard[queen] == WHITE_QUEEN && IsSafeQueenCapture(board, queen, target))
                return true;
        return false;
    });
}
