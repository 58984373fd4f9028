// Whether a black bishop, rook or queen is still locked in by White: whether
// it can reach a square where it is safe, take a white man worth taking, or
// get along its lines past the white guards. The white men on which the
// blockade rests are gathered in the caller's guard list. Members declared in
// board/chessboard.h; the queen test moves the queen for a moment and puts
// her back.
#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "board/black_mobility.h"
#include "board/chessboard.h"
#include "board/position_restore.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "board/capture_values.h"
#include "engine/heuristics/predicates/black_confinement.h"
#include "engine/heuristics/predicates/capture_lists_rays.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"

namespace {

// The rook test walks its file down and up, then its rank left and right.
constexpr int kRookWalkSteps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

// The figure on `square` may move in the direction as far as a pin to its
// own king goes (edge squares the line cannot continue past are free).
bool IsDirectionOpenToPin(const TChessboard& b, int square, int df, int dr)
{
    const int f = SquareFile(square), r = SquareRank(square);
    return IsBlackMoveFreeOfPin(b, f, r, f + df, r + dr);
}

enum class TCapture : BYTE { kHeavyOnly = 0, kAnyFigure = 1 };

// A white man the black figure would take for good.
bool IsWorthTaking(BYTE man, TCapture capture)
{
    if (!IsWhitePiece(man))
        return false;
    if (capture == TCapture::kHeavyOnly)
        return man == WHITE_ROOK || man == WHITE_QUEEN;
    return PieceType(man) != TYPE_KING && PieceType(man) != TYPE_PAWN;
}

// Walks the lines of the given steps through s for the figure standing on o.
template <int N>
bool HasLineEscape(TChessboard& b, int s, int o, TCapture capture, TSquareList24& guards, const int (&steps)[N][2],
                   bool bCountSingles)
{
    int singles = 0;
    for (const auto& d : steps)
        for (int f = SquareFile(s) + d[0], r = SquareRank(s) + d[1]; OnBoard(f, r); f += d[0], r += d[1]) {
            const int t = MakeSquare(f, r);
            const BYTE man = b.m_aBoard[t];
            if (IsBlackPiece(man))
                break;
            if (man == PIECE_EMPTY && KingDistance(t, o) <= 1)
                continue;
            if (IsWorthTaking(man, capture))
                return true;
            BYTE bSingle = 0;
            if (PickCheapestWhiteAttacker(b, f, r, SquareFile(o), SquareRank(o), bSingle, guards))
                return true;
            singles += bSingle;
            if (bCountSingles && singles > 2)
                return true;
            if (man != PIECE_EMPTY)
                break;
        }
    return false;
}

// Walks the figure's lines from o (those a pin leaves open): a white officer on
// a line frees the figure, a black man ends the line, and every square a white
// man guards counts and must pass `holds` (given the square, the man on it and
// the step) for the figure to stay blocked.
template <int N, class THolds>
bool AreLinesHeldAround(TChessboard& b, int o, BYTE& counter, TSquareList24& guards, const int (&steps)[N][2],
                        THolds holds)
{
    const int file = SquareFile(o), rank = SquareRank(o);
    for (const auto& d : steps) {
        if (!IsDirectionOpenToPin(b, o, d[0], d[1]))
            continue;
        for (int f = file + d[0], r = rank + d[1]; OnBoard(f, r); f += d[0], r += d[1]) {
            const int t = MakeSquare(f, r);
            const BYTE man = b.m_aBoard[t];
            if (IsWhitePiece(man) && PieceType(man) != TYPE_KING && PieceType(man) != TYPE_PAWN)
                return false;
            if (IsBlackPiece(man))
                break;
            BYTE bSingle = 0;
            if (PickCheapestWhiteAttacker(b, f, r, file, rank, bSingle, guards)) {
                ++counter;
                if (!holds(t, man, d))
                    return false;
            }
            if (man != PIECE_EMPTY)
                break;
        }
    }
    return true;
}

// Black attacks the white pawn at most twice, no black pawn attacks it (below
// the seventh rank), and White holds it with a pawn, two men, or one man on a
// square Black does not attack.
bool IsWhitePawnFirmlyHeld(const TChessboard& b, int square)
{
    if (b.m_aBoard[square] != WHITE_PAWN)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    BYTE blacks[kMaxAttackListEntries];
    const int nBlack = b.ListBlackAttackersMarkPinnedWithXRays(f, r, blacks);
    if (nBlack > 2)
        return false;
    if (r < 6)
        for (int i = 0; i < nBlack; ++i)
            if (PieceType(b.m_aBoard[blacks[i] & 63]) == TYPE_PAWN)
                return false;
    BYTE whites[kMaxAttackListEntries];
    const int nWhite = b.ListWhiteAttackersMarkPinnedWithXRays(f, r, whites);
    for (int i = 0; i < nWhite; ++i)
        if (b.m_aBoard[whites[i] & 63] == WHITE_PAWN)
            return true;
    if (nWhite >= 2)
        return true;
    return nWhite == 1 && !b.IsSquareAttackedByBlack(SquareFile(whites[0] & 63), SquareRank(whites[0] & 63));
}

// Every neighbour of the given steps is off the board, holds a black man, or
// passes the extra test; the figure's own deep test is asked once, lazily.
template <int N, class Extra, class Deep>
bool AreNeighboursClosed(const TChessboard& b, int square, const int (&steps)[N][2], Extra&& extra, Deep&& deep)
{
    int deepAnswer = -1;
    for (const auto& d : steps) {
        const int f = SquareFile(square) + d[0], r = SquareRank(square) + d[1];
        if (!OnBoard(f, r) || IsBlackPiece(b.m_aBoard[MakeSquare(f, r)]) || extra(MakeSquare(f, r)))
            continue;
        if (deepAnswer < 0)
            deepAnswer = deep() ? 1 : 0;
        if (deepAnswer == 0)
            return false;
    }
    return true;
}

constexpr int kQueenSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

// The queen on q is asked for this square with White to move next to the black
// king: the square is no way out when, the queen standing on it, she does not
// check the white king and White mates in one.
bool IsQueenSquareAMateTrap(TChessboard& b, int q, int t)
{
    if (!HasChildSlot(b))
        return false;
    const TPositionRestore restore(b);
    b.m_aBoard[t] = BLACK_QUEEN;
    b.m_aBoard[q] = PIECE_EMPTY;
    const int king = b.WhiteKingSquare();
    const bool bChecks = king >= 0 && b.IsSquareAttackedByBlackExceptKing(SquareFile(king), SquareRank(king));
    return !bChecks && IsMateInOne(b);
}

} // namespace

bool PickCheapestWhiteAttacker(const TChessboard& board, int file, int rank, int figureFile, int figureRank, BYTE& bSingleAttacker,
                               TSquareList24& guards)
{
    if (!OnBoard(file, rank) || !OnBoard(figureFile, figureRank))
        return false;
    const int figure = MakeSquare(figureFile, figureRank);
    BYTE attackers[kMaxAttackListEntries];
    const int n = board.ListWhiteAttackersMarkPinnedWithXRays(file, rank, attackers);
    if (n == 0)
        return true;
    const BYTE entry = PickCheapestUsableAttacker(board, n, attackers, figure);
    if (entry == NO_SQUARE)
        return true;
    // The entry may carry the pin mark (a pinned man that moves along its pin line).
    const BYTE cheapest = static_cast<BYTE>(entry & 63);
    if (board.m_aBoard[cheapest] == WHITE_PAWN) {
        guards.AddUnique(cheapest);
        bSingleAttacker = 0;
        return false;
    }
    bSingleAttacker = n == 1 ? 1 : 0;
    BYTE defenders[kMaxAttackListEntries];
    const int d = board.ListBlackAttackersMarkPinnedWithXRays(file, rank, defenders);
    if (d >= 2)
        return true;
    if (d == 1)
        return (defenders[0] & 63) != figure;
    guards.AddUnique(cheapest);
    return false;
}

bool HasRookLineEscape(TChessboard& board, int square, int figureSquare, BYTE bAnyCapture, TSquareList24& guards)
{
    if (square < 0 || square > 63 || figureSquare < 0 || figureSquare > 63)
        return false;
    return HasLineEscape(board, square, figureSquare, static_cast<TCapture>(bAnyCapture != 0), guards, kRookWalkSteps, false);
}

bool HasBishopLineEscape(TChessboard& board, int square, int figureSquare, BYTE bAnyCapture, TSquareList24& guards)
{
    if (square < 0 || square > 63 || figureSquare < 0 || figureSquare > 63)
        return false;
    return HasLineEscape(board, square, figureSquare, static_cast<TCapture>(bAnyCapture != 0), guards, kDiagonalNeighbourSteps, true);
}

bool IsBlackQueenStillBlocked(TChessboard& board, int file, int rank, TSquareList24& visited, TSquareList24& guards)
{
    if (!OnBoard(file, rank) || board.m_aBoard[MakeSquare(file, rank)] != BLACK_QUEEN)
        return false;
    const int q = MakeSquare(file, rank);
    visited.AddUnique(static_cast<BYTE>(q));
    const int blackKing = board.BlackKingSquare();
    const bool bMateTrapsMatter = board.IsWhiteToMove() && blackKing >= 0 && KingDistance(q, blackKing) == 1 &&
                                  board.m_chWhiteKingChecker == NO_CHECKER;
    for (const auto& d : kQueenSteps) {
        if (!IsDirectionOpenToPin(board, q, d[0], d[1]))
            continue;
        bool bFirst = true;
        for (int f = file + d[0], r = rank + d[1]; OnBoard(f, r); f += d[0], r += d[1], bFirst = false) {
            const int t = MakeSquare(f, r);
            const BYTE man = board.m_aBoard[t];
            if (man == WHITE_ROOK || man == WHITE_QUEEN)
                return false;
            if (IsWhitePiece(man)) {
                BYTE black[kMaxAttackListEntries];
                const int n = board.ListUnpinnedBlackAttackers(f, r, black);
                for (int i = 0; i < n; ++i)
                    if (PieceValue(board.m_aBoard[black[i] & 63]) < 9)
                        return false;
            }
            if (IsBlackPiece(man))
                break;
            BYTE bSingle = 0;
            if (!PickCheapestWhiteAttacker(board, f, r, file, rank, bSingle, guards)) {
                if (man != PIECE_EMPTY)
                    break;
                continue;
            }
            if (man == PIECE_EMPTY && bMateTrapsMatter && IsQueenSquareAMateTrap(board, q, t))
                continue;
            visited.AddUnique(static_cast<BYTE>(t));
            if (!bFirst || HasRookLineEscape(board, t, q, 0, guards) || HasBishopLineEscape(board, t, q, 0, guards))
                return false;
            if (man != PIECE_EMPTY)
                break;
        }
    }
    return true;
}

bool IsBlackBishopStillBlocked(TChessboard& board, int file, int rank, BYTE& counter, TSquareList24& guards, BYTE bAnyCapture)
{
    counter = 1;
    if (!OnBoard(file, rank))
        return false;
    const int o = MakeSquare(file, rank);
    if (HasBishopLineEscape(board, o, o, bAnyCapture, guards))
        return false;
    // A guarded square on a diagonal holds the bishop only next to it, and only
    // while no line through it lets the bishop out.
    return AreLinesHeldAround(board, o, counter, guards, kDiagonalNeighbourSteps, [&](int t, int, const int*) {
        return KingDistance(t, o) <= 1 && !HasBishopLineEscape(board, t, o, bAnyCapture, guards);
    });
}

bool IsBlackRookStillBlocked(TChessboard& board, int file, int rank, BYTE& counter, TSquareList24& guards)
{
    counter = 1;
    if (!OnBoard(file, rank))
        return false;
    const int o = MakeSquare(file, rank);
    if (HasRookLineEscape(board, o, o, 1, guards))
        return false;
    // Across the rook's line both ways, and on along it, from a guarded square.
    return AreLinesHeldAround(board, o, counter, guards, kRookWalkSteps, [&](int t, int, const int* d) {
        const int scans[3][2] = {{d[1], d[0]}, {-d[1], -d[0]}, {d[0], d[1]}};
        return !HasLineEscape(board, t, o, TCapture::kHeavyOnly, guards, scans, false);
    });
}

// A free diagonal neighbour (no black man; the black king only when it
// counts) frees the bishop unless a firmly held white pawn stands there or
// the deep test finds the bishop still locked in.
bool IsBlackBishopBoxedIn(TChessboard& board, int file, int rank, BYTE& counter, TSquareList24& guards, BYTE bKingCounts, BYTE,
                          BYTE bDeep, BYTE)
{
    if (!OnBoard(file, rank))
        return false;
    for (const auto& d : kDiagonalNeighbourSteps) {
        const int f = file + d[0], r = rank + d[1];
        if (!OnBoard(f, r))
            continue;
        const int t = MakeSquare(f, r);
        const BYTE man = board.m_aBoard[t];
        const bool bWall = IsBlackPiece(man) && !(man == BLACK_KING && bKingCounts == 0);
        if (bWall || IsWhitePawnFirmlyHeld(board, t))
            continue;
        // The deep test looks at the bishop as a whole: its answer holds for every free neighbour.
        return bDeep != 0 && IsBlackBishopStillBlocked(board, file, rank, counter, guards, 1);
    }
    return true;
}

bool IsBlackFigureStillBlocked(TChessboard& board, int square, BYTE bKingCounts, BYTE bDeep)
{
    if (square < 0 || square > 63)
        return false;
    const int file = SquareFile(square), rank = SquareRank(square);
    BYTE counter = 0;
    TSquareList24 guards;
    const auto isWall = [&](int t) {
        const BYTE man = board.m_aBoard[t];
        return IsBlackPiece(man) && !(man == BLACK_KING && bKingCounts == 0);
    };
    const auto neighboursClosed = [&](const auto& steps, auto&& deepTest) {
        int deepAnswer = -1;
        for (const auto& d : steps) {
            const int f = file + d[0], r = rank + d[1];
            if (!OnBoard(f, r) || isWall(MakeSquare(f, r)))
                continue;
            if (bDeep == 0)
                return false;
            if (deepAnswer < 0)
                deepAnswer = deepTest() ? 1 : 0;
            if (deepAnswer == 0)
                return false;
        }
        return true;
    };
    switch (board.m_aBoard[square]) {
    case BLACK_BISHOP: return IsBlackBishopBoxedIn(board, file, rank, counter, guards, bKingCounts, 0, bDeep, 1);
    case BLACK_ROOK:
        return neighboursClosed(kStraightNeighbourSteps, [&] { return IsBlackRookStillBlocked(board, file, rank, counter, guards); });
    case BLACK_QUEEN:
        return neighboursClosed(kQueenSteps, [&] {
            TSquareList24 visited;
            visited.AddUnique(static_cast<BYTE>(square));
            return IsBlackQueenStillBlocked(board, file, rank, visited, guards);
        });
    case BLACK_KNIGHT:
        for (const auto& j : kKnightJumpSteps) {
            const int f = file + j[0], r = rank + j[1];
            if (OnBoard(f, r) && !isWall(MakeSquare(f, r)))
                return false;
        }
        return true;
    default: return false;
    }
}

bool IsSquareAttackedByBlockedBlackFigure(TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    if ((board.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) != 0 && DoesUnpinnedListedFigureAttackSquare(board, square))
        return true;
    BYTE attackers[kMaxAttackListEntries];
    const int n = board.ListUnpinnedBlackAttackersExceptKing(SquareFile(square), SquareRank(square), attackers);
    for (int i = 0; i < n; ++i) {
        const int s = attackers[i] & 63;
        const int f = SquareFile(s), r = SquareRank(s);
        BYTE counter = 0;
        TSquareList24 guards;
        bool bLocked = false;
        switch (board.m_aBoard[s]) {
        case BLACK_BISHOP:
            bLocked = AreNeighboursClosed(
                board, s, kDiagonalNeighbourSteps, [&](int t) { return IsWhitePawnFirmlyHeld(board, t); },
                [&] { return IsBlackBishopStillBlocked(board, f, r, counter, guards, 1); });
            break;
        case BLACK_ROOK:
            bLocked = AreNeighboursClosed(
                board, s, kRookWalkSteps, [](int) { return false; },
                [&] { return IsBlackRookStillBlocked(board, f, r, counter, guards); });
            break;
        case BLACK_QUEEN:
            bLocked = AreNeighboursClosed(board, s, kQueenSteps, [](int) { return false; }, [&] {
                TSquareList24 visited;
                visited.AddUnique(static_cast<BYTE>(s));
                return IsBlackQueenStillBlocked(board, f, r, visited, guards);
            });
            break;
        case BLACK_KNIGHT: bLocked = AreKnightTargetsAllBlack(board, f, r, 1); break;
        default: break;
        }
        if (bLocked)
            return true;
    }
    return false;
}
