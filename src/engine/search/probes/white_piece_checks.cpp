// Can one white man (or any white man) give check, and give it without being
// taken at once? The members of TChessboard here (declared in
// board/chessboard.h) share one routine: they list the checking moves, play
// each on a child in the search context's slot and differ only in which men
// they ask about and what they demand of a candidate. The position itself is
// never changed.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/capture_safety.h"
#include "board/checking_moves.h"
#include "board/chessboard.h"
#include "board/line_predicates.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "problems/chess_problem.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"

namespace {

// The square argument that stands for every white man.
constexpr int kAnyWhiteMan = 64;

enum class TCheckDemand {
    Safe,          // true at the first candidate Black cannot take
    DefenceSearch, // the same, a check repeating the line skipped (its first equal position decides)
    Checking,      // true at the first legal candidate that checks
    Counted,       // the number of candidates Black cannot take
    Listed,        // every candidate of the defence-search form, written out
};

} // namespace

namespace {

BYTE RunCheckingMoves(TChessboard& b, int square, TCheckDemand demand, TMove* listed = nullptr);

// Black to move: the question is asked of the position after Black's pass.
BYTE AfterBlackPass(TChessboard& b, int square, TCheckDemand demand)
{
    if (b.m_chBlackKingChecker != NO_CHECKER || b.m_shPliesLeft == 0)
        return 0; // no pass out of check (callers do not ask), nor with no ply left to pass with
    TChessboard* passed = PrepareChildSlot(b);
    if (MakeBlackNullMoveInPlace(*passed) == BLACK_MOVE_REFUSED)
        return 0;
    return RunCheckingMoves(*passed, square, demand == TCheckDemand::DefenceSearch ? TCheckDemand::Safe : demand);
}

BYTE RunCheckingMoves(TChessboard& b, int square, TCheckDemand demand, TMove* listed)
{
    if (square < 0 || square > kAnyWhiteMan || b.m_pSearchContext == nullptr)
        return 0;
    if (!b.IsWhiteToMove())
        return demand == TCheckDemand::Listed ? 0 : AfterBlackPass(b, square, demand);
    if (square != kAnyWhiteMan && !IsWhitePiece(b.m_aBoard[square]))
        return 0;
    TMove candidates[kMaxMoves];
    // Each candidate once: an en passant capture uncovering a line is one move
    // to try, whatever number of sliders stands on the line.
    const BYTE n = GenerateWhiteCheckingMovesListingEnPassantOnce(b, candidates);
    BYTE count = 0;
    for (BYTE i = 0; i < n; ++i) {
        TMove move = candidates[i];
        if (square != kAnyWhiteMan && move.from != square)
            continue;
        if (demand != TCheckDemand::Checking && IsWhiteKingStep(b, move) && !IsDiscoveringKingStep(b, move))
            continue;
        TChessboard* child = PrepareChildSlot(b);
        if (!MakeWhiteMove(*child, move))
            continue;
        if (demand == TCheckDemand::Checking) {
            if (child->m_chBlackKingChecker != NO_CHECKER)
                return 1;
            continue;
        }
        const bool bSkipsRepeats = demand == TCheckDemand::DefenceSearch || demand == TCheckDemand::Listed;
        // The walk ends at the search's root: a solve from a later position counts its start plies
        // from there, so no position before the root could pass the start-plies test anyway.
        if (bSkipsRepeats && RepeatsFirstEarlierEqualPosition(*child))
            continue;
        if (!IsMovedWhiteManSafe(*child))
            continue;
        if (demand == TCheckDemand::Listed)
            listed[count] = candidates[i];
        else if (demand != TCheckDemand::Counted)
            return 1;
        ++count;
    }
    return count;
}

} // namespace

bool HasWhitePieceSafeMove(TChessboard& board, int square, BYTE)
{
    return RunCheckingMoves(board, square, TCheckDemand::Safe) != 0;
}

bool HasWhitePieceSafeMoveForDefenceSearch(TChessboard& board, int square)
{
    return RunCheckingMoves(board, square, TCheckDemand::DefenceSearch) != 0;
}

bool HasWhitePieceCheckingMove(TChessboard& board, int square)
{
    return RunCheckingMoves(board, square, TCheckDemand::Checking) != 0;
}

BYTE HasWhitePieceSafeMoveForRelaxation(TChessboard& board, int square)
{
    return RunCheckingMoves(board, square, TCheckDemand::Counted);
}

bool HasWhiteSafeCheck(TChessboard& board) { return RunCheckingMoves(board, kAnyWhiteMan, TCheckDemand::Safe) != 0; }

bool HasNonRepeatingWhiteSafeCheck(TChessboard& board)
{
    return RunCheckingMoves(board, kAnyWhiteMan, TCheckDemand::DefenceSearch) != 0;
}

BYTE ListNonRepeatingWhiteSafeChecks(TChessboard& board, TMove* out)
{
    return RunCheckingMoves(board, kAnyWhiteMan, TCheckDemand::Listed, out);
}
