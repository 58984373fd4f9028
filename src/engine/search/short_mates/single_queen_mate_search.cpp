// The single-queen-mate search drives the black king toward a target square
// with White's lone queen: the ordering of White's moves by the target, the
// black node of that search with its reply filter, and the pawn test that
// says whether the method applies.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/solve_mode.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "problems/chess_problem.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/single_queen_mate_search.h"
#include "engine/search/nodes/black_reply_walk.h"

using enum TSearchResult;

namespace {

void SortBySignedKey(TMove* moves, int count)
{
    std::stable_sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.key < b.key; });
}

// The squares Black holds: the king's free neighbours, and, out of check,
// the squares its other men attack (and the checker's square when defended).
void CollectHeldSquares(const TChessboard& p, bool (&held)[64])
{
    std::fill(std::begin(held), std::end(held), false);
    const int king = p.BlackKingSquare();
    const bool bInCheck = p.m_chBlackKingChecker != NO_CHECKER;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(king) + df;
            const int r = SquareRank(king) + dr;
            if (!OnBoard(f, r) || (bInCheck && df == 0 && dr == 0))
                continue;
            held[MakeSquare(f, r)] = bInCheck ? !p.IsSquareAttackedByWhiteIgnoringSquare(f, r, king) : !p.IsSquareAttackedByWhite(f, r);
        }
    BYTE attacker = 0;
    if (!bInCheck) {
        for (int sq = 0; sq < 64; ++sq)
            held[sq] = held[sq] || p.FindUnpinnedBlackAttackerExceptKing(SquareFile(sq), SquareRank(sq), &attacker);
    } else if (p.m_chBlackKingChecker >= 0 && p.m_chBlackKingChecker < 64) {
        const int checker = p.m_chBlackKingChecker;
        held[checker] = held[checker] || p.FindUnpinnedBlackAttackerExceptKing(SquareFile(checker), SquareRank(checker), &attacker);
    }
}

// The corner the black king is driven to: none of its near squares held by
// Black, nearest to the king; NO_SQUARE when no corner qualifies.
BYTE ChooseTargetCorner(const TChessboard& p)
{
    bool held[64];
    CollectHeldSquares(p, held);
    const int king = p.BlackKingSquare();
    BYTE best = NO_SQUARE;
    for (int corner : {0, 56, 63, 7}) {
        bool bFree = true;
        for (int df = -2; df <= 2; ++df)
            for (int dr = -2; dr <= 2; ++dr) {
                const int f = SquareFile(corner) + df;
                const int r = SquareRank(corner) + dr;
                if (OnBoard(f, r) && held[MakeSquare(f, r)])
                    bFree = false;
            }
        if (bFree && (best == NO_SQUARE || KingDistance(corner, king) < KingDistance(best, king)))
            best = static_cast<BYTE>(corner);
    }
    return best;
}

// Second case: the key of a queen or king move, made on the child.
signed char CornerKey(TChessboard& p, const TMove& m, BYTE corner)
{
    TChessboard* child = PrepareChildSlot(p);
    TMove move = m;
    if (!MakeWhiteMove(*child, move))
        return 127;
    const int king = p.BlackKingSquare();
    if (KingDistance(m.to, king) == 1 && !child->IsSquareAttackedByWhite(SquareFile(m.to), SquareRank(m.to)))
        return 126;
    static const int kOffsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
    int worst = -1;
    for (const auto& o : kOffsets) {
        const int f = SquareFile(king) + o[0];
        const int r = SquareRank(king) + o[1];
        if (!OnBoard(f, r) || child->IsSquareAttackedByWhite(f, r))
            continue;
        const int distance = corner == NO_SQUARE ? 0 : std::abs(f - SquareFile(corner)) + std::abs(r - SquareRank(corner));
        worst = std::max(worst, distance);
    }
    return worst < 0 ? static_cast<signed char>(-128) : static_cast<signed char>(worst);
}

// Third case: the key of a queen move toward the square behind the king, seen
// from the target. (zf, zr) is that square clamped to the board; bZFileOn and
// bZRankOn tell whether its file and rank were on the board before the clamp
// (off when the king stands on the edge that faces away from the target).
signed char TargetKey(const TChessboard& p, const TMove& m, BYTE target, int df, int dr, int zf, int zr, bool bZFileOn,
                      bool bZRankOn, bool bZAttacked)
{
    const int kf = p.m_byBlackKingFile;
    const int kr = p.m_byBlackKingRank;
    const int a = std::abs(df) >= std::abs(dr) ? 2 : 1;
    const int b = a == 2 ? 1 : 2;
    const int wf = SquareFile(m.to);
    const int wr = SquareRank(m.to);
    const int F = std::abs(wf - zf);
    const int R = std::abs(wr - zr);
    int key = static_cast<BYTE>(4 * std::max(F, R) + a * F + b * R);
    if (key == 0 && !bZAttacked)
        key = 30;
    if (Sign(wf - kf) != Sign(kf - SquareFile(target)) && !(!bZFileOn && wf == kf))
        key += kf == SquareFile(target) ? 1 : 15;
    if (Sign(wr - kr) != Sign(kr - SquareRank(target)) && !(!bZRankOn && wr == kr))
        key += kr == SquareRank(target) ? 1 : 15;
    if ((wf == kf && bZFileOn) || (wr == kr && bZRankOn))
        key += 15;
    return static_cast<signed char>(static_cast<BYTE>(key));
}

// The earlier position four plies up or further (two at a time, over
// reversible moves) that the child repeats within the limit.
bool RepeatsWithinLimit(const TChessboard& child, WORD limit)
{
    const WORD k = WalkToEarlierEqualPosition(child, limit);
    return k != 0;
}

} // namespace

bool OrderWhiteMovesForSingleQueenMate(TChessboard& board, BYTE count, TMove* moves, BYTE target)
{
    if (board.m_nWhiteQueens != 1) {
        if (board.m_nWhitePawns == 0)
            return false;
        for (int i = 0; i < count; ++i) {
            const bool bPawn = PieceType(board.m_aBoard[moves[i].from]) == TYPE_PAWN;
            moves[i].key = bPawn ? (moves[i].to - moves[i].from < 15 ? 1 : 0) : 32;
        }
        SortBySignedKey(moves, count);
        return false;
    }
    const TSearchContext* X = board.m_pSearchContext;
    if (X != nullptr && X->m_singleQueenState.PatternMode() != 0) {
        const BYTE corner = ChooseTargetCorner(board);
        for (int i = 0; i < count; ++i)
            moves[i].key = CornerKey(board, moves[i], corner);
        SortBySignedKey(moves, count);
        return false;
    }
    const int king = board.BlackKingSquare();
    if (target == king && IsMateInOne(board))
        return true;
    if (target >= 64)
        return false;
    const int df = board.m_byBlackKingFile - SquareFile(target);
    const int dr = board.m_byBlackKingRank - SquareRank(target);
    const int rawZf = board.m_byBlackKingFile + Sign(df);
    const int rawZr = board.m_byBlackKingRank + Sign(dr);
    const bool bZFileOn = rawZf >= 0 && rawZf < 8;
    const bool bZRankOn = rawZr >= 0 && rawZr < 8;
    const int zf = std::clamp(rawZf, 0, 7);
    const int zr = std::clamp(rawZr, 0, 7);
    // The square behind the king, attacked with the queen lifted.
    TChessboard lifted = board;
    if (board.m_byWhiteQueenSquare < 64)
        lifted.m_aBoard[board.m_byWhiteQueenSquare] = PIECE_EMPTY;
    const bool bZAttacked = lifted.IsSquareAttackedByWhite(zf, zr);
    for (int i = 0; i < count; ++i)
        moves[i].key = TargetKey(board, moves[i], target, df, dr, zf, zr, bZFileOn, bZRankOn, bZAttacked);
    SortBySignedKey(moves, count);
    return false;
}

int OrderBlackRepliesForSingleQueenMate(TChessboard& board, int count, TMove* replies, BYTE target)
{
    if (board.m_nWhiteQueens != 1 && board.m_nWhitePawns == 0)
        return -1;
    const TSearchContext* X = board.m_pSearchContext;
    // The problem's start plies bound the repetition test, as everywhere else.
    const WORD limit = board.m_pProblem != nullptr ? board.m_pProblem->m_shStartPlies : board.m_shPliesAtStart;
    int legal = 0;
    for (int i = 0; i < count; ++i) {
        TMove& reply = replies[i];
        TChessboard* child = PrepareChildSlot(board);
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, reply, false));
        if (IsMoveCutOff(made))
            return -1;
        if (made == BLACK_MOVE_REFUSED) {
            reply.key = static_cast<signed char>(0xFF);
            continue;
        }
        if (RepeatsWithinLimit(*child, limit))
            return -1;
        const BYTE man = PieceType(board.m_aBoard[reply.from]);
        if (man != TYPE_KING && !(man == TYPE_PAWN && X != nullptr && X->m_singleQueenState.PatternMode() != 0))
            return -1;
        const int F = target < 64 ? std::abs(SquareFile(reply.to) - SquareFile(target)) : 0;
        const int R = target < 64 ? std::abs(SquareRank(reply.to) - SquareRank(target)) : 0;
        const int M = target == NO_SQUARE || R >= F ? R : F;
        reply.key = static_cast<signed char>(static_cast<BYTE>(-((F + R) * 8 + M) - 2));
        ++legal;
    }
    // Unsigned order: the replies farthest from the target first, illegal ones last.
    std::stable_sort(replies, replies + count,
                     [](const TMove& a, const TMove& b) { return static_cast<BYTE>(a.key) < static_cast<BYTE>(b.key); });
    return legal;
}

TSearchResult FindBlackDefenceForSingleQueenMate(TChessboard& board, BYTE flag)
{
    TSearchContext* X = board.m_pSearchContext;
    if (X == nullptr || board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlies)
        return SEARCH_NO_MATE;
    const WORD p = board.m_shPliesLeft;
    const BYTE index = X->m_singleQueenState.TargetIndex() < 4 ? X->m_singleQueenState.TargetIndex() : 0;
    const BYTE target = X->m_singleQueenState.Target(index);
    TMove replies[kMaxMoves + 1];
    int count = GenerateBlackReplies(board, replies);
    if (p >= 4) {
        count = OrderBlackRepliesForSingleQueenMate(board, count, replies, target);
        if (count < 0)
            return SEARCH_NO_MATE;
    }
    X->m_plyMoves.ListMoves(p, replies, static_cast<BYTE>(std::min(count, 255)));
    TSearchResult refuted = SEARCH_MATE;
    const TReplyWalkOutcome outcome = ForEachBlackReply(board, replies, count, [&](TChessboard& child, TMove&, int j) {
        X->m_plyMoves.NoteCurrentMove(p, static_cast<BYTE>(j));
        if ((target != NO_SQUARE || X->m_singleQueenState.PatternMode() == 0) && target < 64 &&
            child.m_shPliesLeft / 2 < KingDistance(child.BlackKingSquare(), target)) {
            refuted = SEARCH_DOUBTFUL;
            return false;
        }
        refuted = FindWhiteMateForSingleQueenMate(child, flag);
        return static_cast<signed char>(refuted) >= 1;
    });
    if (outcome == TReplyWalkOutcome::Refuted)
        return refuted;
    return LeavesNoEscape(outcome, board) ? SEARCH_MATE : SEARCH_NO_MATE;
}

namespace {

// The flag the white nodes hand down: 1 + the target square in use, or 0xFF
// when the pattern has no target; 0 means not set yet.
constexpr BYTE kNoTargetFlag = 0xFF;

BYTE TargetFlagOf(const TSingleQueenMateState& singleQueen)
{
    const BYTE index = singleQueen.TargetIndex() < 4 ? singleQueen.TargetIndex() : 0;
    const BYTE target = singleQueen.Target(index);
    return target < 64 ? static_cast<BYTE>(target + 1) : kNoTargetFlag;
}

BYTE TargetOfFlag(BYTE flag) { return flag >= 1 && flag <= 64 ? static_cast<BYTE>(flag - 1) : NO_SQUARE; }

// The white nodes one root try may visit. The pattern search keeps no table of
// what it has seen, so a target it cannot reach could cost a whole tree; past
// the budget the try gives up (the main search then decides the problem).
constexpr std::uint32_t kWhiteNodeBudgetPerTry = 1u << 16;
thread_local std::uint32_t t_nWhiteNodesLeft = 0;
thread_local bool t_bBudgetActive = false;

struct TWhiteNodeBudget {
    TWhiteNodeBudget() : bOuter(!t_bBudgetActive)
    {
        if (bOuter) {
            t_bBudgetActive = true;
            t_nWhiteNodesLeft = kWhiteNodeBudgetPerTry;
        }
    }
    ~TWhiteNodeBudget()
    {
        if (bOuter)
            t_bBudgetActive = false;
    }
    TWhiteNodeBudget(const TWhiteNodeBudget&) = delete;
    TWhiteNodeBudget& operator=(const TWhiteNodeBudget&) = delete;
    const bool bOuter;
};

// Counts a white node against the budget of the running root try; false when it is spent.
bool TakeWhiteNodeFromBudget()
{
    if (!t_bBudgetActive)
        return true;
    if (t_nWhiteNodesLeft == 0)
        return false;
    --t_nWhiteNodesLeft;
    return true;
}

bool IsPatternSearchStopped(const TChessboard& board)
{
    const TSearchContext* X = board.m_pSearchContext;
    return X->m_pause.IsAborted() ||
           (board.m_pProblem != nullptr && IsStopForBranch(board.m_pProblem->Run().m_schedulerState, X));
}

// White's legal moves ordered toward the target, stored for the ply; true
// when the ordering already found the mate in one on the target.
bool PrepareWhiteMoves(TChessboard& board, TMove (&moves)[kMaxMoves], BYTE& count, BYTE target)
{
    TSearchContext* X = board.m_pSearchContext;
    count = GenerateLegalWhiteMoves(board, moves);
    if (OrderWhiteMovesForSingleQueenMate(board, count, moves, target))
        return true;
    X->m_plyMoves.ListMoves(board.m_shPliesLeft, moves, count);
    return false;
}

// White's move i played on the child; the black node's answer, or 0 for a
// move the make-move refuses.
TSearchResult AnswerOfBlackNode(TChessboard& board, const TMove* moves, BYTE i, BYTE flag)
{
    TSearchContext* X = board.m_pSearchContext;
    TChessboard* child = PrepareChildSlot(board);
    TMove move = moves[i];
    if (!MakeWhiteMove(*child, move))
        return SEARCH_NO_MATE;
    X->m_plyMoves.NoteCurrentMove(board.m_shPliesLeft, i);
    return FindBlackDefenceForSingleQueenMate(*child, flag);
}

bool CanRunPatternNode(const TChessboard& board)
{
    return board.m_pSearchContext != nullptr && board.m_shPliesLeft > 0 && board.m_shPliesLeft < TSearchContext::kPlies &&
           board.IsWhiteToMove();
}

} // namespace

TSearchResult FindWhiteMateForSingleQueenMate(TChessboard& board, BYTE flag)
{
    if (!CanRunPatternNode(board) || IsPatternSearchStopped(board) || !TakeWhiteNodeFromBudget())
        return SEARCH_NO_MATE;
    if (flag == 0)
        flag = TargetFlagOf(board.m_pSearchContext->m_singleQueenState);
    if (board.m_shPliesLeft == 1)
        return IsMateInOne(board) ? SEARCH_MATE : SEARCH_NO_MATE;
    TMove moves[kMaxMoves];
    BYTE count = 0;
    if (PrepareWhiteMoves(board, moves, count, TargetOfFlag(flag)))
        return SEARCH_MATE;
    for (BYTE i = 0; i < count; ++i)
        if (AnswerOfBlackNode(board, moves, i, flag) == SEARCH_MATE)
            return SEARCH_MATE;
    return SEARCH_NO_MATE;
}

TSearchResult SearchSingleQueenMate(TChessboard& board, BYTE candidate)
{
    if (!CanRunPatternNode(board) || board.m_shPliesLeft < 3 || candidate > 3)
        return SEARCH_NO_MATE;
    TSearchContext* X = board.m_pSearchContext;
    const TWhiteNodeBudget budget;
    X->m_singleQueenState.SelectTarget(candidate);
    X->m_foundKeys.ForgetKeys();
    const BYTE flag = TargetFlagOf(X->m_singleQueenState);
    TMove moves[kMaxMoves];
    BYTE count = 0;
    (void)PrepareWhiteMoves(board, moves, count, TargetOfFlag(flag));
    const bool bFirstKeyOnly =
        board.m_pProblem != nullptr && (board.m_pProblem->m_byLastSolveMode & SOLVEMODE_STOP_AT_FIRST_KEY) != 0;
    for (BYTE i = 0; i < count; ++i) {
        if (IsPatternSearchStopped(board))
            break;
        if (AnswerOfBlackNode(board, moves, i, flag) != SEARCH_MATE)
            continue;
        X->m_foundKeys.AddKey(moves[i]);
        if (bFirstKeyOnly)
            break;
    }
    X->m_plyMoves.ForgetMoves(board.m_shPliesLeft);
    return !X->m_foundKeys.HasKeys() ? SEARCH_NO_MATE : SEARCH_MATE;
}

bool AreAllBlackPawnsImmobile(const TChessboard& board)
{
    for (int sq = 8; sq < 64; ++sq) {
        const BYTE man = board.m_aBoard[sq];
        if (!IsBlackPiece(man) || PieceType(man) != TYPE_PAWN)
            continue;
        if (board.m_aBoard[sq - 8] == PIECE_EMPTY)
            return false;
        if (SquareRank(sq) >= 2)
            for (int df : {-1, 1}) {
                const int f = SquareFile(sq) + df;
                if (OnBoard(f, SquareRank(sq) - 1) && board.m_aBoard[MakeSquare(f, SquareRank(sq) - 1)] == WHITE_PAWN)
                    return false;
            }
    }
    return true;
}
