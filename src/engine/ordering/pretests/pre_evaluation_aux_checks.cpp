// Stateless squares, pawns, history and key-run tests of the white-move pre-evaluation.
#include "engine/ordering/pretests/pre_evaluation_aux_checks.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/man_kinds.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "board/capture_safety.h"
#include "board/pawn_races.h"
#include "board/small_patterns.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/ordering/preevaluation/passed_pawn_predicates.h"
#include "board/black_pawn_stoppers.h"
#include "engine/search/make_move/make_move_white.h"

// Answers yes/no, square and count questions about one position for the scoring of White's moves,
// mostly by walking files, ranks or lines of m_aBoard and keeping nothing between calls. Pin
// questions go through CanManBePinnedToKing first, so the position's own pin test is reached only
// when the geometry allows a pin. The history tests follow m_LastMove and the parent links, while
// the checking-move trial overwrites the next child slot. Squares are numbered rank by rank from
// a1 = 0, so 8 is one rank step, and square values of 64 or more mean no square.
int LeadingEqualKeyRun(const TMove* moves, int count)
{
    int run = 1;
    while (run < count && moves[run].key == moves[0].key)
        ++run;
    return run;
}

int LongestEqualKeyRun(const TMove* moves, int count)
{
    int longest = 1;
    // Only neighbours are compared, so equal keys count together only when adjacent: keys
    // 5,5,3,3,3 give runs 1,2,1,2,3 and the result 3.
    int run = 1;
    for (int i = 1; i < count; ++i) {
        run = moves[i].key == moves[i - 1].key ? run + 1 : 1;
        if (run > longest)
            longest = run;
    }
    return longest;
}

bool CanManBePinnedToKing(int man, int king)
{
    if (king < 0 || !AreAligned(man, king))
        return false;
    // An inner man that shares a line with the king may have an attacker behind it; whether one is
    // there is left to the real pin test.
    if (!IsEdgeSquare(man))
        return true;
    // Seen from the king, an edge man has board squares behind it only along that edge. A man on
    // a4 cannot be pinned to a king on d4, but can be to a king on a8.
    const int mf = SquareFile(man), mr = SquareRank(man), kf = SquareFile(king), kr = SquareRank(king);
    return (mf == kf && (mf == 0 || mf == 7)) || (mr == kr && (mr == 0 || mr == 7));
}

namespace {

bool IsPinnedToBlackKingAfterPreTest(const TChessboard& position, int square)
{
    // The order matters: the pre-test also rejects a missing king (negative square), so the pin
    // test is never asked without one.
    return CanManBePinnedToKing(square, position.BlackKingSquare()) &&
           position.IsPinnedToBlackKing(SquareFile(square), SquareRank(square));
}

bool IsPinnedToWhiteKingAfterPreTest(const TChessboard& position, int square)
{
    return CanManBePinnedToKing(square, position.WhiteKingSquare()) &&
           position.IsPinnedToWhiteKing(SquareFile(square), SquareRank(square));
}

// Along one coordinate: the squares between `from` and the square next to the
// king on that side are empty, and beyond `from`, away from the king, a white
// rook or queen stands on the line (men in between do not matter: the heavy
// piece backs the square once the way clears).
bool IsHeavyPieceBehindAlongLine(const TChessboard& p, int fixed, int from, int king, bool alongFile)
{
    const auto at = [&](int moving) {
        return p.m_aBoard[alongFile ? MakeSquare(fixed, moving) : MakeSquare(moving, fixed)];
    };
    // d points from the king towards `from`, so the two must differ; the caller checks this before
    // each call.
    const int d = from > king ? 1 : -1;
    // The scan starts two steps from the king, leaving out the square next to it. With the king on
    // rank index 7 and `from` on 4, only index 5 must be empty; the second loop then looks for the
    // heavy piece on 3 down to 0.
    for (int c = king + d + d; (d > 0 ? c < from : c > from); c += d)
        if (at(c) != PIECE_EMPTY)
            return false;
    for (int c = from + d; c >= 0 && c < 8; c += d)
        if (IsWhiteRookOrQueen(at(c)))
            return true;
    return false;
}

} // namespace

bool IsLegalCheckingMove(const TChessboard& board, const TMove& move)
{
    if (board.m_pSearchContext == nullptr)
        return false;
    TChessboard* child = PrepareChildSlot(board);
    TMove trial = move;
    // The checker field is read only after the move was accepted, because a refused move leaves no
    // position worth asking about.
    return MakeWhiteMove(*child, trial) && child->m_chBlackKingChecker != NO_CHECKER;
}

bool IsFileBelowEmptyAndUnattacked(const TChessboard& board, int square)
{
    const int f = SquareFile(square);
    // From the first rank the loop has nothing to visit, so the answer is true.
    for (int r = SquareRank(square) - 1; r >= 0; --r)
        if (board.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY || board.IsSquareAttackedByWhite(f, r))
            return false;
    return true;
}

bool IsWhitePawnBelowWithOpenSides(const TChessboard& board, int file, int rank)
{
    if (rank < 1 || board.m_aBoard[MakeSquare(file, rank - 1)] != WHITE_PAWN)
        return false;
    // On the a- and h-files only the one existing neighbour file is tested.
    for (int side = -1; side <= 1; side += 2) {
        const int f = file + side;
        if (!OnBoard(f, rank))
            continue;
        // Two different ranks are read: a white man may not stand beside the pawn, nor a black man
        // beside the square above it.
        if (IsWhitePiece(board.m_aBoard[MakeSquare(f, rank - 1)]) || IsBlackPiece(board.m_aBoard[MakeSquare(f, rank)]))
            return false;
    }
    return true;
}

bool HasBlackPawnAboveOnFile(const TChessboard& board, int file, int rank)
{
    for (int r = rank + 1; r <= 6; ++r)
        if (IsBlackPawnByte(board.m_aBoard[MakeSquare(file, r)]))
            return true;
    return false;
}

bool HasBlockedBlackPawnOnFile(const TChessboard& board, int file)
{
    // Starts at rank index 2, so a pawn one step from promotion is never reported.
    for (int r = 2; r <= 7; ++r) {
        if (!IsBlackPawnByte(board.m_aBoard[MakeSquare(file, r)]) || board.m_aBoard[MakeSquare(file, r - 1)] == PIECE_EMPTY)
            continue;
        // A white man diagonally in front gives the pawn a capture, so it is not blocked: a pawn
        // on e5 facing a man on e4 is still free with a white man on d4. The search then goes on
        // to the next pawn of the file.
        const bool leftGuard = file > 0 && IsWhitePiece(board.m_aBoard[MakeSquare(file - 1, r - 1)]);
        const bool rightGuard = file < 7 && IsWhitePiece(board.m_aBoard[MakeSquare(file + 1, r - 1)]);
        if (!leftGuard && !rightGuard)
            return true;
    }
    return false;
}

int FindPawnBelowOnFile(const TChessboard& board, int file, int rank, bool& bPassedOther)
{
    for (int r = rank - 1; r >= 0; --r) {
        const BYTE p = board.m_aBoard[MakeSquare(file, r)];
        if (PieceType(p) == TYPE_PAWN)
            return r;
        if (p != PIECE_EMPTY)
            bPassedOther = true;
    }
    // No pawn can stand on the first rank, so 0 cannot be mistaken for a found pawn. By now
    // bPassedOther covers men all the way down to that rank.
    return 0;
}

BYTE FindBlackPieceOnLongDiagonal(const TChessboard& board, int square)
{
    // The a8-h1 walk stops at b7: a man on a8 is left to the callers' own corner tests.
    const bool mainDiagonal = SquareFile(square) == SquareRank(square);
    // Any square off a1-h8 selects the other diagonal, even one that lies on neither. Both walks
    // start on the first rank, so the lowest black man is returned.
    for (int i = 0; i < (mainDiagonal ? 8 : 7); ++i) {
        const int s = mainDiagonal ? MakeSquare(i, i) : MakeSquare(7 - i, i);
        if (IsBlackPiece(board.m_aBoard[s]))
            return static_cast<BYTE>(s);
    }
    return NO_SQUARE;
}

bool IsSquareBackedByWhiteHeavyPiece(const TChessboard& board, int file, int rank)
{
    if (board.m_byBlackKingFile == NO_SQUARE)
        return false;
    const int kf = board.m_byBlackKingFile, kr = board.m_byBlackKingRank;
    // The line tested is the square's own file, which may be the king's or the one beside it.
    // Equal ranks are excluded because the walk needs a direction away from the king.
    if (std::abs(file - kf) <= 1 && rank != kr && IsHeavyPieceBehindAlongLine(board, file, rank, kr, true))
        return true;
    if (std::abs(rank - kr) <= 1 && file != kf && IsHeavyPieceBehindAlongLine(board, rank, file, kf, false))
        return true;
    return false;
}

bool WasMovePlayableTwoPliesEarlier(const TChessboard& board, const TMove& move)
{
    const int from = move.from, to = move.to;
    if (from >= 64 || to >= 64 || IsWhitePiece(board.m_aBoard[to]) || !IsWhitePiece(board.m_aBoard[from]))
        return false;
    // Squares that share no line, as in a knight move, have no path to test. Whether the man can
    // move in this way at all is not asked, so the move must already suit it.
    if (AreAligned(from, to) && !IsPathClear(board.m_aBoard, from, to))
        return false;
    if (board.m_aBoard[from] == WHITE_KING)
        return !board.IsSquareAttackedByBlack(SquareFile(to), SquareRank(to));
    const int king = board.WhiteKingSquare();
    if (king < 0 || !AreAligned(from, king))
        return true;
    // The move keeps to the line through the king when the two direction vectors are parallel.
    const int kdf = SquareFile(king) - SquareFile(from), kdr = SquareRank(king) - SquareRank(from);
    const int mdf = SquareFile(to) - SquareFile(from), mdr = SquareRank(to) - SquareRank(from);
    // King e1, man e4, move to e6: (0,-3) and (0,2) give 0 = 0, so even a pinned man may go.
    // Moving to g6 gives 0 against -6, and the pin decides.
    if (kdf * mdr == kdr * mdf)
        return true;
    return !IsPinnedToWhiteKingAfterPreTest(board, from);
}

BYTE FindLastMovedBlackFigureSquare(const TChessboard& board)
{
    const TChessboard* g = &board;
    for (int look = 0; look <= 9; ++look) {
        // Stops at the node where the search began, or where the parent chain ends.
        if (g == nullptr || g->m_shPliesLeft >= g->m_shPliesAtStart)
            return NO_SQUARE;
        const int to = g->m_LastMove.to;
        if (to < 64) {
            const BYTE piece = g->m_aBoard[to];
            const BYTE type = PieceType(piece);
            // Pawn and king moves are passed over. The newest figure move settles the answer: if
            // that square no longer holds the same kind of man on the current board, older moves
            // are not tried.
            if (IsBlackPiece(piece) && (type == TYPE_BISHOP || type == TYPE_ROOK || type == TYPE_QUEEN ||
                                        type == TYPE_KNIGHT))
                return board.m_aBoard[to] == piece ? static_cast<BYTE>(to) : NO_SQUARE;
        }
        // Two plies back the same side has just moved, so each step lands on another move of that
        // side.
        g = g->m_pParent != nullptr ? g->m_pParent->m_pParent : nullptr;
    }
    return NO_SQUARE;
}

bool IsLastCaptureSafeNearBlackKing(const TChessboard& board)
{
    const int q = board.m_LastMove.to;
    const int king = board.BlackKingSquare();
    // A man on the target square in the parent position marks the last move as a capture. The null
    // and range tests come first because they guard that lookup.
    if (board.m_pParent == nullptr || q >= 64 || king < 0 || board.m_LastMove.IsNull() ||
        board.m_pParent->m_aBoard[q] == PIECE_EMPTY || KingDistance(q, king) > 3)
        return false;
    return !CanBlackTakeOnSquare(board, q);
}

BYTE FindRunawayBlackPawn(const TChessboard& board)
{
    BYTE result = NO_SQUARE;
    // Covers rank indices 1 to 3 from the bottom up, so the first pawn accepted is the one nearest
    // to promotion, and on equal ranks the one nearest the a-file.
    for (int s = 8; s < 32; ++s) {
        if (!IsBlackPawnByte(board.m_aBoard[s]))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        const BYTE below = board.m_aBoard[s - 8];
        if (IsWhitePiece(below)) {
            // A queen in front ends the whole search, even with a pawn already found; another
            // white man only rules out this pawn.
            if (below == WHITE_QUEEN)
                return NO_SQUARE;
            continue;
        }
        // Further pawns on the found pawn's rank are still examined, since they can turn the
        // answer into none.
        if (result != NO_SQUARE && r > SquareRank(result))
            return result;
        if (HasWhitePawnInBox(board, f > 0 ? f - 1 : 0, 0, f < 7 ? f + 1 : 7, r - 1)) {
            // A white pawn here attacks the black pawn itself, which ends the search; one
            // elsewhere in the box only drops this pawn.
            const bool leftCapturer = f > 0 && board.m_aBoard[MakeSquare(f - 1, r - 1)] == WHITE_PAWN;
            const bool rightCapturer = f < 7 && board.m_aBoard[MakeSquare(f + 1, r - 1)] == WHITE_PAWN;
            if (leftCapturer || rightCapturer)
                return NO_SQUARE;
            continue;
        }
        const int wk = board.WhiteKingSquare();
        // A pawn on rank index 3 needs the white king at least 5 steps away.
        if (wk >= 0 && KingDistance(wk, s) > r + 1) {
            if (board.IsSquareAttackedByBlack(f, r - 1))
                return NO_SQUARE;
            if (result == NO_SQUARE)
                result = static_cast<BYTE>(s);
        }
    }
    return result;
}

namespace {

// The passed white pawn's next step: a capture up-left, else up-right, else a push; -1 when it is stuck.
int NextWhitePawnStep(const TChessboard& p, int pawn)
{
    const int f = SquareFile(pawn);
    // Without the file tests the step would wrap round the board: from a4 (24), 24 + 7 is 31,
    // which is h4. The pawn must stand below the eighth rank.
    if (f > 0 && IsBlackPiece(p.m_aBoard[pawn + 7]))
        return pawn + 7;
    if (f < 7 && IsBlackPiece(p.m_aBoard[pawn + 9]))
        return pawn + 9;
    return p.m_aBoard[pawn + 8] == PIECE_EMPTY ? pawn + 8 : -1;
}

} // namespace

bool IsBlackPawnAheadInRace(TChessboard& board, int blackPawn)
{
    // t is the rank on which a white pawn is as many steps from promotion as the black one: a
    // black pawn on index 2 gives 5. Pawns below it are slower, so the loop starts there.
    const int t = 7 - SquareRank(blackPawn);
    const bool whiteHasFigure = board.m_nWhiteQueens + board.m_nWhiteRooks + board.m_nWhiteBishops + board.m_nWhiteKnights != 0;
    for (int s = MakeSquare(0, t); s < 56; ++s) {
        if (board.m_aBoard[s] != WHITE_PAWN || !IsPassedWhitePawnOutsideKingSquare(board, SquareFile(s), SquareRank(s)))
            continue;
        // A passed pawn above t needs fewer steps and wins the race outright; the tests below
        // concern pawns level with the black one.
        if (SquareRank(s) > t)
            return false;
        const int next = NextWhitePawnStep(board, s);
        if (next >= 0 && HasRunningBlackPawnOnPawnFile(board, s, next))
            return false;
        if (whiteHasFigure && CanWhitePieceStopBlackPawn(board, blackPawn))
            return false;
    }
    return true;
}

BYTE CountBlackPawnMovesFrom(const TChessboard& board, int file, int rank)
{
    const int s = MakeSquare(file, rank);
    const int king = board.BlackKingSquare();
    const bool pinned = IsPinnedToBlackKingAfterPreTest(board, s);
    // A step onto the last rank counts once for each promotion piece. A pawn on b2 with b1 empty
    // and a white man on a1 yields 4 + 4 = 8.
    const int perMove = rank == 1 ? 4 : 1;
    int count = 0;
    // A pinned pawn may still advance when its king is on the same file, because it stays on the
    // pin line.
    if (rank >= 1 && board.m_aBoard[s - 8] == PIECE_EMPTY && !(pinned && SquareFile(king) != file)) {
        count += perMove;
        if (rank == 6 && board.m_aBoard[s - 16] == PIECE_EMPTY)
            ++count;
    }
    for (int side = -1; side <= 1; side += 2) {
        const int f = file + side;
        if (rank < 1 || f < 0 || f > 7 || !IsWhitePiece(board.m_aBoard[MakeSquare(f, rank - 1)]))
            continue;
        const int step = -8 + side;
        const int towardKing = LineStep(s, king);
        // A pinned pawn may capture only along the line through its king, in either direction.
        if (!pinned || towardKing == step || towardKing == -step)
            count += perMove;
    }
    return static_cast<BYTE>(count);
}

BYTE CountBlackPawnMoves(const TChessboard& board)
{
    // In double check only the king can move.
    if (board.m_chBlackKingChecker == DOUBLE_CHECK)
        return 0;
    if (board.m_chBlackKingChecker == NO_CHECKER) {
        int count = 0;
        for (int s = 8; s < 64; ++s)
            if (IsBlackPawnByte(board.m_aBoard[s]))
                count += CountBlackPawnMovesFrom(board, SquareFile(s), SquareRank(s));
        // Eight pawns with at most 12 moves apiece make 96, so the sum fits a BYTE.
        return static_cast<BYTE>(count);
    }
    // A single check may be met only by capturing or blocking, which the per-pawn count does not
    // consider, so the legal replies are generated and those starting from a pawn are counted.
    TMove moves[kMaxMoves];
    const BYTE n = board.FilterLegalBlackMoves(moves, board.GenerateBlackMovesOutOfCheck(moves));
    int count = 0;
    for (int i = 0; i < n; ++i)
        count += IsBlackPawnByte(board.m_aBoard[moves[i].from]) ? 1 : 0;
    return static_cast<BYTE>(count);
}
