// Can White, who has a queen, win the black rook (or mate) within a few moves?
// Deepened one level at a time so that the shortest line is found, and its
// first move is left in the search context for the evaluation pass.
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "engine/ordering/candidate_move_services.h"
#include "engine/ordering/pretests/queen_rook_win_search.h"
#include "engine/heuristics/key_square_lines.h"
#include "engine/search/make_move_white.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/null_move_probes.h"

namespace {

// A pause or stop addressed to this thread ends the search at once: the search
// is an estimate and must not hold the thread.
bool IsQueenWinSearchCalledOff(const TChessboard& p)
{
    if (p.m_pProblem == nullptr)
        return false;
    const TSchedulerState& state = p.m_pProblem->m_schedulerState;
    const auto request = state.State();
    return (request == SCHEDULER_PAUSE || request >= SCHEDULER_STOP) && IsAddressedToBranch(state, p.m_pSearchContext);
}

BYTE GenerateQueenWinCandidates(const TChessboard& p, TMove (&moves)[kMaxMoves])
{
    if (p.m_chWhiteKingChecker != NO_CHECKER)
        return p.GenerateWhiteMovesOutOfCheck(moves);
    int n = 0;
    for (int s = 0; s < 64 && n + kMaxMovesPerMan <= kMaxMoves; ++s)
        if (IsWhitePiece(p.m_aBoard[s]))
            n += p.GenerateWhitePieceMoves(s, moves + n);
    return static_cast<BYTE>(n);
}

// The rook is taken and White keeps a queen Black cannot take at once.
bool WinsRookOutright(const TChessboard& after)
{
    if (after.m_nWhiteQueens >= 2)
        return true;
    if (after.m_nWhiteQueens == 0)
        return false;
    const int queen = FindFirstSquareOf(after, WHITE_QUEEN);
    return queen >= 0 && !CanBlackTakeOnSquare(after, queen);
}

bool CanWinRookAtOnce(TChessboard& p)
{
    if (p.m_nBlackQueens != 0 || p.m_nBlackRooks > 1)
        return false;
    if (p.m_nBlackRooks == 0)
        return true;
    const int rook = FindFirstSquareOf(p, BLACK_ROOK);
    return (rook >= 0 && CanWhiteCaptureOnSquare(p, SquareFile(rook), SquareRank(rook))) || IsMateInOne(p);
}

} // namespace

bool CanQueenWinBlackRook(TChessboard& board, WORD depth)
{
    if (board.m_nWhiteQueens == 0 || board.m_pSearchContext == nullptr || IsQueenWinSearchCalledOff(board))
        return false;
    if (depth <= 1)
        return CanWinRookAtOnce(board);
    TMove moves[kMaxMoves];
    BYTE n = GenerateQueenWinCandidates(board, moves);
    if (depth > 3)
        n = OrderWhiteMovesByCheck(board, moves, n);
    for (int i = 0; i < n; ++i) {
        TChessboard* after = PrepareChildSlot(board);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move))
            continue;
        const bool tookRook = board.m_aBoard[move.to] == BLACK_ROOK;
        bool won = tookRook && WinsRookOutright(*after);
        if (!won) {
            const bool check = after->m_chBlackKingChecker != NO_CHECKER;
            won = (check || IsMateInOneThreat(*after)) && DoAllBlackRepliesLeadToGoal(*after, depth);
        }
        if (IsQueenWinSearchCalledOff(board))
            return false;
        if (won) {
            board.m_pSearchContext->m_moveQueenWinOfRook = moves[i];
            return true;
        }
    }
    return false;
}

WORD FindQueenWinOfBlackRook(TChessboard& board, TMove& firstMove, WORD maxDepth)
{
    if (board.m_pSearchContext == nullptr)
        return 0;
    for (WORD d = 1; d <= maxDepth; ++d) {
        // A win at depth 1 plays no move: the slot must not hand on an older line's move.
        board.m_pSearchContext->m_moveQueenWinOfRook = TMove{};
        if (CanQueenWinBlackRook(board, d)) {
            firstMove = board.m_pSearchContext->m_moveQueenWinOfRook;
            return d;
        }
        if (IsQueenWinSearchCalledOff(board))
            return 0;
    }
    return 0;
}
