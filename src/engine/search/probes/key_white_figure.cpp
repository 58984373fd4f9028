// The key white figure of SH_KEYWHITEFIGURE: a white rook or bishop pinning a
// black piece to the black king, found at the root, and the test during the
// search of whether that pin still stands.
#include "board/attack_lists_marked.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "board/pawn_races.h"
#include "engine/search/heur_params.h"
#include "engine/search/probes/key_white_figure.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/repetition_listing.h"

namespace {

// Listed SH_DONTLETFIGUREUNBLOCK figures of a kind: they do not count as free.
int CountListedFigures(const TChessboard& b, BYTE piece)
{
    const TSearchContext* ctx = b.m_pSearchContext;
    if (ctx == nullptr || !(b.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK))
        return 0;
    const BYTE* squares = ctx->m_unblockState.EffParameter() ? b.m_aBlockingFigureSquares : ctx->m_unblockState.BlockingFigureSquares();
    const int n = ctx->m_unblockState.BlockingFigureCount() < 8 ? ctx->m_unblockState.BlockingFigureCount() : 8;
    int count = 0;
    // An entry counts only while a man of the asked kind stands on it, so a figure that was
    // captured or has moved off drops out.
    for (int i = 0; i < n; ++i)
        count += squares[i] < 64 && b.m_aBoard[squares[i]] == piece;
    return count;
}

// With two queens on the board and one of them listed, one is free.
int FreeBlackQueens(const TChessboard& b) { return b.m_nBlackQueens - CountListedFigures(b, BLACK_QUEEN); }
int FreeBlackRooks(const TChessboard& b) { return b.m_nBlackRooks - CountListedFigures(b, BLACK_ROOK); }

// The walk from the figure to the king: the white king is passed over, one
// white knight is allowed, and exactly one black man of the given kinds must
// stand on it. The pinned square, or -1.
int FindPinnedOnWalk(const TChessboard& b, int figure, int king, BYTE kindA, BYTE kindB)
{
    // The two squares must share a line, which the caller checks first, or the walk would miss the
    // king. With a rook on 0, the king on 56, a white knight on 16 and a black bishop on 24, the
    // step is 8 and the result 24; a second knight or a second black man gives -1.
    const int step = LineStep(figure, king);
    int pinned = -1, knights = 0;
    for (int s = figure + step; s != king; s += step) {
        const BYTE man = b.m_aBoard[s];
        if (man == PIECE_EMPTY || man == WHITE_KING)
            continue;
        if (man == WHITE_KNIGHT && ++knights <= 1)
            continue;
        if ((man == kindA || man == kindB) && pinned < 0) {
            pinned = s;
            continue;
        }
        return -1;
    }
    return pinned;
}

bool IsBishopBetweenRankTwoPawns(const TChessboard& b, int square)
{
    // Such a bishop has no move, since its diagonals start on its own pawns: on square 2 it needs
    // pawns on 9 and 11, while on an edge file one pawn is enough.
    if (b.m_aBoard[square] != BLACK_BISHOP || SquareRank(square) != 0)
        return false;
    const int f = SquareFile(square);
    return (f == 0 || IsBlackPawnByte(b.m_aBoard[MakeSquare(f - 1, 1)])) && (f == 7 || IsBlackPawnByte(b.m_aBoard[MakeSquare(f + 1, 1)]));
}

// A square next to the pin line counts as guarded when a black man other than
// the king covers it directly and unpinned, or when none of its attackers is
// pinned along a diagonal to the black king.
bool IsGuardedByBlack(const TChessboard& b, int file, int rank)
{
    BYTE list[kMaxMarkedAttackEntries];
    const int n = b.ListBlackAttackersExceptKingMarkPinnedWithXRays(file, rank, list);
    const int king = b.BlackKingSquare();
    bool bPinnedOnDiagonal = false;
    for (int i = 0; i < n; ++i) {
        if ((list[i] & (kAttackEntryPinned | kAttackEntryXRay)) == 0)
            return true;
        if ((list[i] & kAttackEntryPinned) && AreOnDiagonal(list[i] & 63, king))
            bPinnedOnDiagonal = true;
    }
    // Reached when no attacker is both direct and unpinned. X-ray attackers and men pinned along a
    // file or rank still count as cover; an empty list or a single diagonal pin means none.
    return n > 0 && !bPinnedOnDiagonal;
}

// The first man on the walk from the king along the step, after `from`; -1 at the edge.
int NextManOnRay(const TChessboard& b, int from, int fileStep, int rankStep)
{
    for (int f = SquareFile(from) + fileStep, r = SquareRank(from) + rankStep; OnBoard(f, r); f += fileStep, r += rankStep)
        if (b.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return MakeSquare(f, r);
    return -1;
}

// From the king towards the figure: first one of the pinned kinds, then the pinning kind.
BYTE FindPinOnRay(const TChessboard& b, int king, int figure, BYTE pinnedA, BYTE pinnedB, BYTE pinner)
{
    // The figure gives the direction but does not end the walk, so the square returned may belong
    // to another man of the pinning kind. Unlike in FindPinnedOnWalk, nothing is passed over: a
    // white king or knight in between gives NO_SQUARE.
    const int fs = Sign(SquareFile(figure) - SquareFile(king)), rs = Sign(SquareRank(figure) - SquareRank(king));
    const int first = NextManOnRay(b, king, fs, rs);
    if (first < 0 || (b.m_aBoard[first] != pinnedA && b.m_aBoard[first] != pinnedB))
        return NO_SQUARE;
    const int second = NextManOnRay(b, first, fs, rs);
    return second >= 0 && b.m_aBoard[second] == pinner ? static_cast<BYTE>(second) : NO_SQUARE;
}

bool DidBlackKingLeaveFigureLine(const TChessboard& b, int figure)
{
    const TChessboard* parent = b.m_pParent;
    if (parent == nullptr || b.m_LastMove.to >= 64 || b.m_aBoard[b.m_LastMove.to] != BLACK_KING)
        return false;
    const int before = parent->BlackKingSquare();
    return before >= 0 && AreOnFileOrRank(before, figure);
}

} // namespace

// Scans upwards from square 0 for a figure whose pin is secure. The flag and the context's
// key-figure fields are written here just on success; a false result leaves what they held before.
bool FindKeyWhiteFigure(TChessboard& board)
{
    TSearchContext* ctx = board.m_pSearchContext;
    const int king = board.BlackKingSquare();
    if (ctx == nullptr || king < 0)
        return false;
    const bool d = HasBlackPawnNearLowBlackKing(board);
    // A black pawn near the low king lifts the limits on queens and rooks. Without it White must
    // have no queen and Black no free one, and a rook pin also needs exactly one white rook and no
    // free black rook.
    if (!d && (board.m_nWhiteQueens != 0 || FreeBlackQueens(board) > 0))
        return false;
    const bool bRooksAllowed = d || (FreeBlackRooks(board) <= 0 && board.m_nWhiteRooks == 1);
    int figure = -1, pinned = -1, fallbackFigure = -1, fallbackPinned = -1;
    for (int s = 0; s < 64 && figure < 0; ++s) {
        const BYTE man = board.m_aBoard[s];
        // A figure next to the king leaves no square between them for a pinned man.
        if ((man != WHITE_ROOK && man != WHITE_BISHOP) || KingDistance(s, king) <= 1)
            continue;
        if (man == WHITE_ROOK && bRooksAllowed && AreOnFileOrRank(s, king)) {
            const int p = FindPinnedOnWalk(board, s, king, BLACK_BISHOP, BLACK_KNIGHT);
            if (p < 0 || !IsKeyFigurePinSecure(board, s, p))
                continue;
            // A pin on an immobile bishop is held in reserve while the scan goes on; the first one
            // found is used if no other pin turns up.
            if (!IsBishopBetweenRankTwoPawns(board, p)) {
                figure = s, pinned = p;
            } else if (fallbackFigure < 0) {
                fallbackFigure = s, fallbackPinned = p;
            }
        } else if (man == WHITE_BISHOP && AreOnDiagonal(s, king)) {
            const int p = FindPinnedOnWalk(board, s, king, BLACK_ROOK, BLACK_KNIGHT);
            // A bishop's pin on a knight counts only when Black has no free rook, even if the pawn
            // condition holds.
            if (p >= 0 && IsKeyFigurePinSecure(board, s, p) && (board.m_aBoard[p] != BLACK_KNIGHT || FreeBlackRooks(board) <= 0))
                figure = s, pinned = p;
        }
    }
    if (figure < 0)
        figure = fallbackFigure, pinned = fallbackPinned;
    if (figure < 0)
        return false;
    board.m_dwSpecialHeuristics |= SH_KEYWHITEFIGURE;
    ctx->m_heuristicParams.SetKeyFigureSquare(static_cast<BYTE>(figure));
    ctx->m_heuristicParams.SetKeyFigurePinnedSquare(static_cast<BYTE>(pinned));
    ctx->m_heuristicParams.SetKeyFigureIsRook(board.m_aBoard[figure] == WHITE_ROOK);
    // Computed last, so that the flag and the key-figure fields are already in place.
    board.m_dwHeurParams = ComputeHeurParams(board);
    return true;
}

bool IsKeyFigurePinSecure(TChessboard& board, int figureSquare, int pinnedSquare)
{
    const int king = board.BlackKingSquare();
    if (figureSquare < 0 || figureSquare >= 64 || pinnedSquare < 0 || pinnedSquare >= 64 || king < 0)
        return false;
    // Applies to a pin along a file or rank when White has another rook or queen. It looks at the
    // king's two neighbours beside the line: for a pin on file 4 with the king on rank 6, files 3
    // and 5 of that rank. The pin fails if Black leaves one unguarded and White has the second
    // line piece for it.
    if (AreOnFileOrRank(figureSquare, pinnedSquare) && board.m_nWhiteRooks + board.m_nWhiteQueens > 1) {
        const bool bRankPin = SquareRank(figureSquare) == SquareRank(pinnedSquare);
        const int line = bRankPin ? SquareRank(pinnedSquare) : SquareFile(pinnedSquare);
        for (int next = line - 1; next <= line + 1; next += 2) {
            if (next < 0 || next > 7)
                continue;
            const int file = bRankPin ? SquareFile(king) : next;
            const int rank = bRankPin ? next : SquareRank(king);
            if (!IsGuardedByBlack(board, file, rank) && HasSecondWhiteLinePieceForSquare(board, file, rank))
                return false;
        }
    }
    return !CanBlackCaptureOnSquareWithoutMateInOne(board, SquareFile(figureSquare), SquareRank(figureSquare));
}

bool HasSecondWhiteLinePieceForSquare(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    // Queens are counted wherever they stand; only rooks are tested for reaching the square.
    if (board.m_nWhiteRooks == 0)
        return board.m_nWhiteQueens > 1;
    const int target = MakeSquare(file, rank);
    int rooks = 0;
    for (int s = 0; s < 64; ++s) {
        if (board.m_aBoard[s] != WHITE_ROOK || s == target)
            continue;
        if (AreOnFileOrRank(s, target)) {
            rooks += IsPathClear(board.m_aBoard, s, target);
            continue;
        }
        // A rook off the target's lines may reach it with one turn: from 0 to 28 the corners are
        // 24 and 4. The corner may be empty or hold a black man, but Black must not attack it, and
        // both legs must be clear. One good corner is enough, so a rook is counted once.
        for (const int corner : {MakeSquare(SquareFile(s), rank), MakeSquare(file, SquareRank(s))}) {
            if (!IsWhitePiece(board.m_aBoard[corner]) && IsPathClear(board.m_aBoard, s, corner) && IsPathClear(board.m_aBoard, corner, target) &&
                !board.IsSquareAttackedByBlack(SquareFile(corner), SquareRank(corner))) {
                ++rooks;
                break;
            }
        }
    }
    return board.m_nWhiteQueens + rooks > 1;
}

void FindKeyFigurePinOnBlackKing(const TChessboard& board, BYTE (&out)[2])
{
    out[0] = NO_SQUARE;
    out[1] = 0;
    const TSearchContext* ctx = board.m_pSearchContext;
    const int king = board.BlackKingSquare();
    if (ctx == nullptr || king < 0 || ctx->m_heuristicParams.KeyFigureSquare() >= 64)
        return;
    const int k = ctx->m_heuristicParams.KeyFigureSquare();
    // The kind is the one recorded when the figure was chosen, not read from the board now; the
    // ray walk checks for itself that such a man stands there.
    const bool bRook = ctx->m_heuristicParams.KeyFigureIsRook() != 0;
    if (!bRook && AreOnDiagonal(k, king)) {
        out[0] = FindPinOnRay(board, king, k, BLACK_ROOK, BLACK_KNIGHT, WHITE_BISHOP);
        return;
    }
    if (bRook && AreOnFileOrRank(k, king)) {
        out[0] = FindPinOnRay(board, king, k, BLACK_KNIGHT, BLACK_BISHOP, WHITE_ROOK);
        return;
    }
    // Reached with a rook figure only when the king is off its lines; the rook must still be on
    // its square and the king must have left with the very last move.
    if (bRook && board.m_aBoard[k] == WHITE_ROOK && DidBlackKingLeaveFigureLine(board, k)) {
        // The listing plays its tries on the context's child slots; the position itself stays as it is.
        TChessboard copy = board;
        TMove moves[kMaxMoves];
        if (ListWhiteMovesByRepetitionTest(copy, moves) != 0) {
            out[0] = static_cast<BYTE>(k);
            out[1] = 1;
        }
    }
}

bool FindKeyFigurePinOnBlackKing(const TChessboard& board)
{
    // Drops out[1], so a standing pin and the repetition case give the same yes.
    BYTE out[2];
    FindKeyFigurePinOnBlackKing(board, out);
    return out[0] != NO_SQUARE;
}
