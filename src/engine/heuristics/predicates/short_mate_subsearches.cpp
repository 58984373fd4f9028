// Small forcing searches of the heuristic verdict: a white move that forces a
// short mate or wins a piece, every black reply allowing a short mate, and a
// minimax over captures and promotions for a material gain (members declared
// in board/chessboard.h). Every move is played on the context's child slots.
#include "board/piece_history.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/capture_values.h"
#include "board/chessboard.h"
#include "engine/heuristics/predicates/short_mate_subsearches.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/heuristics/predicates/pawn_race_outcomes.h"
#include "engine/heuristics/predicates/route_escape_checks.h"

namespace {

constexpr int kGainNeeded = 2;

// The short mate now: mate in one with one ply left, else a mate in two (on a
// copy cut to three plies below the position when deeper).
bool IsShortMateNow(TChessboard& b)
{
    const WORD plies = b.m_shPliesLeft;
    if (plies <= 1)
        return IsMateInOne(b);
    if (plies < 4)
        return IsMateInTwo(b);
    TChessboard* cut = b.m_pSearchContext->ChildSlot(plies);
    *cut = b;
    cut->m_shPliesLeft = 3;
    return IsMateInTwo(*cut);
}

bool DidBlackJustCapture(const TChessboard& b)
{
    return b.m_pParent != nullptr && !b.m_LastMove.IsNull() && b.m_pParent->m_aBoard[b.m_LastMove.to] != PIECE_EMPTY;
}

// The man whose quiet moves the Sea snake test lets pass: the pendulum man,
// else the first given square holding a black man.
int FindExemptSquare(const TChessboard& b, const BYTE* pair)
{
    if (b.m_dwSpecialHeuristics & SH_SEASNAKE) {
        return FindPendulumManSquare(b, b.m_pSearchContext->m_seaSnakeState.SeaSnake());
    }
    if (pair == nullptr)
        return NO_SQUARE;
    if (pair[0] < 64 && IsBlackPiece(b.m_aBoard[pair[0]]))
        return pair[0];
    return pair[1];
}

// A quiet black pawn step that leaves White's man below it on its file unthreatened.
bool IsHarmlessPawnStep(const TChessboard& before, const TChessboard& after, const TMove& move)
{
    if (PieceType(before.m_aBoard[move.from]) != TYPE_PAWN || move.Promotion() != 0 ||
        SquareFile(move.from) != SquareFile(move.to) || before.m_aBoard[move.to] != PIECE_EMPTY)
        return false;
    const int f = SquareFile(move.to);
    for (int r = 0; r < SquareRank(move.to); ++r)
        if (IsWhitePiece(after.m_aBoard[MakeSquare(f, r)]))
            return !DoesMovedBlackPawnThreatenWhitePiece(after);
    return false;
}

int PromotionValue(const TMove& move, BYTE colour)
{
    return move.Promotion() != 0 ? PieceValue(static_cast<BYTE>(colour | move.Promotion())) : 0;
}

bool AcceptsGain(TChessboard& after)
{
    return after.m_pSearchContext->m_materialGainTest.Accepts(after);
}

bool WhiteGains(TChessboard& b, WORD plies, int balance);
bool BlackHolds(TChessboard& b, WORD plies, int balance);

bool WhiteGains(TChessboard& b, WORD plies, int balance)
{
    if (!predicatesteps::HasChildSlot(b))
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(b, moves);
    for (BYTE i = 0; i < count; ++i) {
        const int gain = PieceValue(b.m_aBoard[moves[i].to]) + (moves[i].Promotion() != 0 ? PromotionValue(moves[i], COLOR_WHITE) - 2 : 0);
        TChessboard* child = PrepareChildSlot(b);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move))
            continue;
        if (balance + gain >= kGainNeeded) {
            const int back = std::max<int>(GetBestBlackPromotionValue(*child), GetBestBlackCaptureValue(*child));
            if (balance + gain - back >= kGainNeeded && AcceptsGain(*child))
                return true;
        }
        if (plies > 1 && !BlackHolds(*child, static_cast<WORD>(plies - 1), balance + gain))
            return true;
    }
    return false;
}

// Black to move: true when some reply keeps White from the gain (the opposite
// of White forcing it).
bool BlackHolds(TChessboard& b, WORD plies, int balance)
{
    if (!predicatesteps::HasChildSlot(b))
        return true;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(b, replies);
    const TMove* list = replies;
    return !AreRepliesAnswered(b, list, count, [&](TChessboard& child, TMove&, int i) {
        const BYTE taken = b.m_aBoard[replies[i].to];
        const int loss = taken == WHITE_PAWN && SquareRank(replies[i].to) == 6 ? 2 : PieceValue(taken);
        const int promo = replies[i].Promotion() != 0 ? PromotionValue(replies[i], COLOR_BLACK) - 1 : 0;
        return WhiteGains(child, static_cast<WORD>(plies - 1), balance - loss - promo);
    });
}

} // namespace

bool predicatesteps::IsShortMateOnCopy(TChessboard& copy) { return IsShortMateNow(copy); }

bool FindWhiteMoveForcingShortMate(TChessboard& board, WORD excludedMoveKey, TSquareList24* kingTargets, const BYTE* pair)
{
    if (!predicatesteps::HasChildSlot(board))
        return false;
    if (IsShortMateNow(board))
        return true;
    if (DidBlackJustCapture(board))
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(board, moves);
    bool bFound = false;
    for (BYTE i = 0; i < count; ++i) {
        const BYTE captured = board.m_aBoard[moves[i].to];
        const bool bKingMove = board.m_aBoard[moves[i].from] == WHITE_KING;
        TChessboard* child = PrepareChildSlot(board);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move))
            continue;
        if (PieceType(captured) > TYPE_PAWN && IsBlackPiece(captured) && DoAllBlackRepliesAllowShortMateSeaSnake(*child, pair))
            return true;
        if (HasBlackReplyEscapingShortMateExcept(*child, excludedMoveKey >> 8, excludedMoveKey & 0xFF))
            continue;
        if (kingTargets == nullptr)
            return true;
        bFound = true;
        if (bKingMove)
            kingTargets->AddUnique(moves[i].to);
    }
    return bFound;
}

bool DoAllBlackRepliesAllowShortMateSeaSnake(TChessboard& board, const BYTE* pair)
{
    if (!predicatesteps::HasChildSlot(board))
        return false;
    const int exempt = FindExemptSquare(board, pair);
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(board, replies);
    for (int i = 0; i < count; ++i) {
        const TMove& reply = replies[i];
        if (reply.from == exempt && board.m_aBoard[reply.to] == PIECE_EMPTY)
            continue;
        TChessboard* child = PrepareChildSlot(board);
        TMove move = reply;
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return false;
        if (IsHarmlessPawnStep(board, *child, reply))
            continue;
        if (!IsShortMateNow(*child))
            return false;
    }
    return true;
}

bool CanWhiteForceMaterialGainWithTest(TChessboard& board, WORD plies, int, std::int16_t balance)
{
    if (plies == 0)
        return false;
    if (plies & 1)
        return WhiteGains(board, plies, balance);
    return !BlackHolds(board, plies, balance);
}
