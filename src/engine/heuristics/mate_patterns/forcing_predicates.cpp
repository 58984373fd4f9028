// Does White threaten a short mate if Black passes (declared in engine/heuristics/mate_patterns/forcing_predicates.h)?
// The passes and the shortened copy live in
// the search context's child slots; the position is left as it was.
#include "board/side_moves.h"
#include "board/capture_safety.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/search/search_context.h"
#include "engine/heuristics/mate_patterns/forcing_predicates.h"
#include "engine/heuristics/mobility/mobility_counts.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/nodes/white_move_walk.h"

bool IsMateInTwoAfterBlackPass(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_chBlackKingChecker != NO_CHECKER || board.m_shPliesLeft == 0 || board.IsWhiteToMove())
        return false;
    TChessboard* passed = PrepareChildSlot(board);
    if (MakeBlackNullMoveInPlace(*passed) == BLACK_MOVE_REFUSED)
        return false;
    if (passed->m_shPliesLeft == 1)
        return IsMateInOne(*passed);
    if (passed->m_shPliesLeft <= 3)
        return IsMateInTwo(*passed);
    // Only three plies deep, whatever the plies left; the pass is left out of the chain.
    TChessboard* shortened = PrepareChildSlot(*passed);
    shortened->m_shPliesLeft = 3;
    shortened->m_pParent = &board;
    return IsMateInTwo(*shortened);
}

namespace {

void PlaceWhiteKing(TChessboard& b, int from, int to)
{
    b.m_aBoard[from] = PIECE_EMPTY;
    b.m_aBoard[to] = WHITE_KING;
    b.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(to));
    b.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(to));
    b.m_chBlackKingChecker =
        static_cast<signed char>(b.CollectWhiteAttackersOfSquare(b.m_byBlackKingFile, b.m_byBlackKingRank));
}

// Steps the white king to a neighbour at least minDistance from x, not
// attacked by Black; one after which Black has no check White cannot answer
// by a capture is preferred, else the first such neighbour is taken.
bool RelocateWhiteKing(TChessboard& b, int file, int rank, int minDistance)
{
    const int w = b.WhiteKingSquare();
    if (w < 0 || !OnBoard(file, rank) || b.BlackKingSquare() < 0)
        return false;
    const int x = MakeSquare(file, rank);
    if (KingDistance(w, x) >= minDistance)
        return true;
    const signed char checker = b.m_chBlackKingChecker;
    BYTE candidates[8];
    int n = 0;
    b.m_aBoard[w] = PIECE_EMPTY;
    AnyNeighbour(SquareFile(w), SquareRank(w), [&](int f, int r) {
        const int m = MakeSquare(f, r);
        if (m != x && b.m_aBoard[m] == PIECE_EMPTY && KingDistance(m, x) >= minDistance && !b.IsSquareAttackedByBlack(f, r))
            candidates[n++] = static_cast<BYTE>(m);
        return false;
    });
    b.m_aBoard[w] = WHITE_KING;
    for (int i = 0; i < n; ++i) {
        PlaceWhiteKing(b, w, candidates[i]);
        if (HasBlackUncapturableCheck(b) == 0)
            return true;
        PlaceWhiteKing(b, candidates[i], w);
        b.m_chBlackKingChecker = checker;
    }
    if (n == 0)
        return false;
    PlaceWhiteKing(b, w, candidates[0]);
    return true;
}

} // namespace

bool MoveWhiteKingAwayFromSquare(TChessboard& board, int file, int rank) { return RelocateWhiteKing(board, file, rank, 2); }

bool StepWhiteKingToSafeSquare(TChessboard& board, int file, int rank) { return RelocateWhiteKing(board, file, rank, 1); }

bool FindWhiteCaptureForcingMate(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || !board.IsWhiteToMove() || board.m_shPliesLeft == 0)
        return false;
    TMove captures[kMaxMoves];
    const BYTE n = static_cast<BYTE>(AppendWhiteCapturesInOrder(board, captures, 0));
    const TMove* list = captures;
    return ForEachWhiteMove(board, list, n, [&](TChessboard& child, TMove&, int i) {
        if (!IsMovedWhiteManSafe(child) || !DoAllBlackRepliesAllowMateInFour(child))
            return false;
        board.m_pSearchContext->m_notedMoves.RecordPatternMate(captures[i]);
        return true;
    }) == TWhiteWalkOutcome::Found;
}
