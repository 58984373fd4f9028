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

// STAND-IN: every line test passes (no white line is seen reaching the square).
bool TestSquareAndNeighboursForWhiteLines(TChessboard& board, int file, int rank, TSquareList24& l1, TSquareList24&,
                                          TSquareList24&, TSquareList24&)
{
    if (OnBoard(file, rank))
        l1.AddUnique(static_cast<BYTE>(MakeSquare(file, rank)));
    return true;
}

// STAND-IN: the flood never fails.
bool FloodSquaresReachableByBlackCaptures(TChessboard& board, int, int, TSquareList24&, TSquareList24&) { return true; }

// STAND-IN: the squares the man attacks in square order, those a pin to its
// own king forbids left out (a pinned man keeps the squares on the pin line).
void CollectSquaresAttackedByMan(const TChessboard& board, int square, TSquareList24& out)
{
    out.Clear();
    if (square < 0 || square >= 64 || board.m_aBoard[square] == PIECE_EMPTY)
        return;
    const BYTE man = board.m_aBoard[square];
    const int king = IsWhitePiece(man) ? board.WhiteKingSquare() : board.BlackKingSquare();
    bool pinned = false;
    if (man != WHITE_KING && man != BLACK_KING && king >= 0 && AreAligned(square, king))
        pinned = IsWhitePiece(man) ? board.IsPinnedToWhiteKing(SquareFile(square), SquareRank(square))
                                   : board.IsPinnedToBlackKing(SquareFile(square), SquareRank(square));
    for (int t = 0; t < 64 && !out.IsFull(); ++t) {
        if (t == square || !DoesPieceAttackSquare(board, t, square))
            continue;
        if (pinned && !(AreAligned(t, king) && LineStep(king, t) == LineStep(king, square)))
            continue;
        out.AddUnique(static_cast<BYTE>(t));
    }
}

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

// STAND-IN: a mate in one, or in two within the plies left.
bool HasMateInTwoAfterForcedLine(TChessboard& board) { return IsShortWhiteMate(board); }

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

// STAND-IN: the quicker-mate deepening within five plies, no register probe.
bool HasMateInThreeWithRegister(TChessboard& board) { return LookForQuickerMateDepth5(board); }


namespace {

// STAND-IN of the white-king square tests: the square is empty (or holds the
// white king) and Black does not attack it with the king lifted; no candidates,
// no verification search.
BYTE TestWhiteKingSquarePlain(TChessboard& b, int file, int rank)
{
    const int sq = MakeSquare(file, rank);
    const int wk = b.WhiteKingSquare();
    if (wk < 0 || (b.m_aBoard[sq] != PIECE_EMPTY && sq != wk))
        return kKingFieldBarred;
    TChessboard lifted = b;
    lifted.m_aBoard[wk] = PIECE_EMPTY;
    return lifted.IsSquareAttackedByBlack(file, rank) ? kKingFieldBarred : kKingFieldUsable;
}

void FillKingTablePlain(TChessboard& b, TSeaSnakeKingTable& table, const TSeaSnakeDescriptor& d)
{
    for (int sq = 0; sq < 64; ++sq)
        table.m_aVerdicts[sq] = sq == d.m_ucPendulumSquare2 || sq == d.m_ucPendulumSquare1
                                    ? kKingFieldClosed
                                    : TestWhiteKingSquarePlain(b, SquareFile(sq), SquareRank(sq));
}

} // namespace

BYTE TestWhiteKingSquareStage1(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor&, TSquareList24&, bool&)
{
    return TestWhiteKingSquarePlain(board, file, rank);
}
BYTE TestWhiteKingSquareStage2(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor&, TSquareList24&, bool&)
{
    return TestWhiteKingSquarePlain(board, file, rank);
}
BYTE TestWhiteKingSquareStage3(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor&, TSquareList24&, bool&)
{
    return TestWhiteKingSquarePlain(board, file, rank);
}
void BuildKingTableFallbackStage1(TChessboard& board, TSeaSnakeKingTable& table, const TSeaSnakeDescriptor& d)
{
    FillKingTablePlain(board, table, d);
}
void BuildKingTableFallbackStage2(TChessboard& board, TSeaSnakeKingTable& table, const TSeaSnakeDescriptor& d)
{
    FillKingTablePlain(board, table, d);
}
void BuildKingTableFallbackStage3(TChessboard& board, TSeaSnakeKingTable& table, const TSeaSnakeDescriptor& d)
{
    FillKingTablePlain(board, table, d);
}

// STAND-IN: the first square next to the approachable pendulum square, then
// next to the other one, that the white king may use by the square test above.
BYTE FindApproachSquareNearPendulum(TChessboard& board, int square2, int square1, const TSeaSnakeDescriptor& d)
{
    for (const int p : {square1, square2}) {
        if (p < 0 || p >= 64)
            continue;
        BYTE found = NO_SQUARE;
        AnyNeighbour(SquareFile(p), SquareRank(p), [&](int f, int r) {
            const int sq = MakeSquare(f, r);
            if (sq == d.m_ucPendulumSquare2 || sq == d.m_ucPendulumSquare1 ||
                TestWhiteKingSquarePlain(board, f, r) != kKingFieldUsable)
                return false;
            found = static_cast<BYTE>(sq);
            return true;
        });
        if (found != NO_SQUARE)
            return found;
    }
    return NO_SQUARE;
}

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

