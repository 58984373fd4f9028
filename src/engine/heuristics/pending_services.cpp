// Services of the heuristic predicates, sub-searches and evaluators that the
// immobility search, the reach probes, the blockade tests and the white-king
// routes call (members of TChessboard declared in board/chessboard.h). Each
// body is a STAND-IN until its owner is built: it answers the plain question
// its callers state, and says where it stops short. None changes the position.
#include <algorithm>
#include <iterator>

#include "board/attack_lists_marked.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/position_flags.h"
#include "engine/heuristics/king_routes.h"
#include "board/sea_snake_records.h"
#include "engine/heuristics/predicates/black_move_trials.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/capture_safety.h"
#include "engine/heuristics/pending_services.h"
#include "engine/search/make_move_white.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/mate_in_one_probes.h"
#include "engine/search/mate_in_two.h"
#include "engine/search/quicker_mate.h"

namespace {

// White mates within the plies left, looked at no deeper than three plies.
bool IsShortWhiteMate(TChessboard& b)
{
    if (b.m_pSearchContext == nullptr || b.m_shPliesLeft == 0 || !b.IsWhiteToMove())
        return false;
    if (IsMateInOne(b))
        return true;
    return b.m_shPliesLeft >= 3 && IsMateInTwo(b);
}

} // namespace

// STAND-IN: a mate within the plies left, looked at no deeper than three plies;
// the mating move is not recorded.
bool SolveSubPositionShort(TChessboard& board) { return IsShortWhiteMate(board); }
bool SolveSubPosition(TChessboard& board) { return IsShortWhiteMate(board); }

// Services of the auxiliary searches that the edge sections of the verdict
// call; each is a STAND-IN until its owner is built.

// STAND-IN: the defender rules without the en passant capture of a pawn
// that has just stepped two squares.
bool CanWhiteRemoveSquareDefender(TChessboard& board, int file, int rank)
{
    BYTE defenders[kMaxMarkedAttackEntries];
    const BYTE count = board.ListUnpinnedBlackAttackersExceptKingWithXRays(file, rank, defenders);
    if (count == 0)
        return true;
    if (count > 1)
        return false;
    const int defender = defenders[0] & 63;
    const int df = SquareFile(defender), dr = SquareRank(defender);
    const int checker = board.m_chWhiteKingChecker;
    const bool bOtherChecker = checker != NO_CHECKER && checker != defender;
    const int king = board.WhiteKingSquare();
    if (king >= 0 && KingDistance(king, defender) == 1) {
        board.m_aBoard[king] = PIECE_EMPTY;
        const bool bGuarded = board.IsSquareAttackedByBlack(df, dr);
        board.m_aBoard[king] = WHITE_KING;
        if (!bGuarded)
            return true;
    }
    BYTE attacker = 0;
    return !bOtherChecker && board.FindUnpinnedWhiteAttackerExceptKing(df, dr, &attacker);
}

// STAND-IN: the first legal white check after which Black has at most one
// legal reply, by playing every reply.
bool FindWhiteCheckWithSingleReply(TChessboard& board, TMove& out)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0)
        return false;
    TMove checks[kMaxMoves];
    const BYTE count = board.GenerateWhiteCheckingMoves(checks);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(board);
        TMove check = checks[i];
        if (!MakeWhiteMove(*after, check) || after->m_chBlackKingChecker == NO_CHECKER)
            continue;
        TMove replies[kMaxMoves];
        if (::GenerateLegalBlackMoves(*after, replies) <= 1) {
            out = checks[i];
            return true;
        }
    }
    return false;
}

// STAND-IN: Black's legal answers to the check other than king moves and
// captures of the checker.
BYTE ListBlackInterpositions(const TChessboard& board, int checker, int king, TMove* out)
{
    TMove evasions[kMaxMoves];
    const BYTE count = board.FilterLegalBlackMoves(evasions, board.GenerateBlackMovesOutOfCheck(evasions));
    BYTE listed = 0;
    for (BYTE i = 0; i < count; ++i)
        if (evasions[i].from != king && evasions[i].to != checker)
            out[listed++] = evasions[i];
    return listed;
}

// STAND-IN: the fewest king steps over the allowed squares by a plain
// breadth-first walk; 255 when the target cannot be reached.
BYTE CountWhiteKingStepsToSquare(const TChessboard& board, int kingFile, int kingRank, int targetFile, int targetRank,
                                 const BYTE* allowed)
{
    if (!OnBoard(kingFile, kingRank) || !OnBoard(targetFile, targetRank))
        return 255;
    BYTE steps[64];
    std::fill(std::begin(steps), std::end(steps), BYTE{255});
    BYTE frontier[64];
    int head = 0, tail = 0;
    const int start = MakeSquare(kingFile, kingRank), target = MakeSquare(targetFile, targetRank);
    steps[start] = 0;
    frontier[tail++] = static_cast<BYTE>(start);
    while (head < tail) {
        const int s = frontier[head++];
        if (s == target)
            return steps[s];
        AnyNeighbour(SquareFile(s), SquareRank(s), [&](int f, int r) {
            const int n = MakeSquare(f, r);
            if (steps[n] == 255 && allowed[n] != 0) {
                steps[n] = static_cast<BYTE>(steps[s] + 1);
                frontier[tail++] = static_cast<BYTE>(n);
            }
            return false;
        });
    }
    return 255;
}

// STAND-IN: every pawn-path square counts as reachable, so the tests that
// follow (mates by checks) decide.
bool CanWhiteManReachPawnPath(const TChessboard& board, int, int) { return true; }

// STAND-IN: every black reply to the check allows a mate in one.
bool IsCheckFollowedByMate(TChessboard& board) { return DoAllBlackMovesAllowMateInOne(board); }

// STAND-IN: each square next to both squares can be entered by an unpinned
// white man, or taken by one when a black man stands there.
bool CanWhiteCoverSquaresBetween(const TChessboard& board, int file1, int rank1, int file2, int rank2)
{
    if (!OnBoard(file1, rank1) || !OnBoard(file2, rank2))
        return false;
    BYTE common[4];
    GetCommonNeighbourSquares(MakeSquare(file1, rank1), MakeSquare(file2, rank2), common);
    for (int i = 1; i <= common[0]; ++i) {
        const int f = SquareFile(common[i]), r = SquareRank(common[i]);
        BYTE found[2] = {};
        const bool bCovered = IsBlackPiece(board.m_aBoard[common[i]]) ? board.FindUnpinnedWhiteAttackerExceptKing(f, r, found)
                                                                : board.FindUnpinnedWhiteMoverToSquare(f, r, found);
        if (!bCovered)
            return false;
    }
    return true;
}

// STAND-IN: the quicker-mate deepening within nine plies, without looking
// the position up in the problem's stores first.
bool SolveSubPositionWithRegister(TChessboard& board) { return LookForQuickerMateDepth9(board); }


// STAND-IN: the black-reply ordering's test as its caller states it: Black to
// move (after a White pass when White is to move), the only black man with a
// legal move is a queen or a rook.
bool IsBlackHeavyPieceOnlyMobileMan(TChessboard& board)
{
    const TChessboard* b = board.IsWhiteToMove() ? MakeWhitePassOnChildCopy(board) : &board;
    if (b == nullptr)
        return false;
    int mobile = -1;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(b->m_aBoard[s]))
            continue;
        TMove moves[kMaxMovesPerMan];
        if (blacktrials::LegalMovesOfMan(*b, s, moves) == 0)
            continue;
        if (mobile >= 0)
            return false;
        mobile = s;
    }
    return mobile >= 0 && (PieceType(b->m_aBoard[mobile]) & TYPE_ROOK) != 0;
}


// STAND-IN: the forcing-move search of the move evaluators is not built; "no
// mate found" keeps every refutation the evaluator counted.
template <int Level>
BYTE FindMateFFMForMoveEvaluation(TChessboard& board, WORD)
{
    return 0;
}
template BYTE FindMateFFMForMoveEvaluation<2>(TChessboard&, WORD);
template BYTE FindMateFFMForMoveEvaluation<3>(TChessboard&, WORD);

