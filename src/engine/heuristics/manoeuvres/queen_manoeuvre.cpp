/*
 * Proves a queen manoeuvre by two alternating levels that share one plies count, reduced by one
 * per move. An odd count goes to the white level, where one successful queen move or tempo pass is
 * enough; an even count goes to the black level, where each reply not passed over must lose. A
 * move is entered in the tree level before its subtree is searched, because the deeper call fills
 * that entry, and is taken out again if the search fails. Positions are built on the next nodes,
 * so a level without a free slot proves nothing.
 */
#include "engine/heuristics/manoeuvres/queen_manoeuvre.h"

#include <cstring>

#include "board/attacks.h"
#include "board/locked_positions.h"
#include "board/move_list.h"
#include "board/position_restore.h"
#include "board/legality.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/ordering/pretests/queen_manoeuvre_search.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "engine/search/node_hooks.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"

namespace {

constexpr signed char kSortedFromPlies = 11;

// Compares raw bytes, so the men must agree in every bit; side to move, check and plies left play
// no part.
bool SameSquares(const TChessboard& a, const TChessboard& b) { return std::memcmp(a.m_aBoard, b.m_aBoard, 64) == 0; }

// Replies the search passes over without looking: a man leaving the eighth
// rank above a white pawn, and a quiet pawn move far from the black king.
bool IsReplyPassedOver(const TChessboard& b, const TMove& reply)
{
    // Ranks count from 0, so from is 56 to 63 here and from - 8 stays on the board: a man on 60 is
    // tested against a pawn on 52.
    if (SquareRank(reply.from) == 7 && b.m_aBoard[reply.from - 8] == WHITE_PAWN)
        return true;
    // Both ends of the pawn move must be at distance 3 or more from the king. In check no pawn
    // move is passed over on this ground, since it may be the answer to the check.
    const int king = b.BlackKingSquare();
    return IsBlackPawnByte(b.m_aBoard[reply.from]) && b.m_chBlackKingChecker == NO_CHECKER && king >= 0 &&
           KingDistance(reply.from, king) > 2 && KingDistance(reply.to, king) > 2;
}

} // namespace

bool DoesQueenManoeuvreReplyLoseQuickly(TChessboard& after, int plies)
{
    if (IsMateInOne(after))
        return true;
    // plies still includes the reply just made. At 4, three plies remain, as many as a mate in two
    // takes; at 2 a single one remains, and the mate in one above was the whole test.
    if (plies <= 3)
        return false;
    if (after.m_shPliesLeft == 3)
        return IsMateInTwo(after);
    // A copy cut to three plies must stand below the position: with fewer
    // plies left it would be raised instead, and its test's moves would be
    // made over the slots of the position itself and of its parent.
    if (after.m_shPliesLeft < 3 || !HasChildSlot(after))
        return false;
    // The copy stands for the same position, not for a move made from it, so it takes over the
    // parent of after.
    TChessboard* cut = PrepareChildSlot(after);
    cut->m_shPliesLeft = 3;
    cut->m_pParent = after.m_pParent;
    return IsMateInTwo(*cut);
}

bool AnswerEveryQueenManoeuvreReply(TChessboard& b, const TMove* replies, int count, int plies, TMoveTreeLevel& level,
                                    const TChessboard& target, bool bKingLine, bool bNextTempo)
{
    if (!HasChildSlot(b))
        return false;
    for (int i = 0; i < count; ++i) {
        if (IsReplyPassedOver(b, replies[i]))
            continue;
        // Read from b before the reply is made. A null reply also carries a from square, so
        // without the IsNull test a king standing there would seem to have moved.
        const bool bKingMove = b.m_aBoard[replies[i].from] == BLACK_KING && !replies[i].IsNull();
        TChessboard* after = PrepareChildSlot(b);
        TMove reply = replies[i];
        const BYTE made = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, reply));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        // A cut-off or a doubtful mate fails the whole level, unlike an illegal reply, which is
        // merely skipped.
        if (IsMoveCutOff(made) || verdict::RaisesDoubt(IsMateDoubtful(*after)))
            return false;
        // A reply that loses quickly is settled here and gets no entry in the tree.
        if (DoesQueenManoeuvreReplyLoseQuickly(*after, plies))
            continue;
        TMoveTreeLevel& below = level.AddMove(replies[i]);
        // The king line lasts as long as Black's replies are king moves; after any other reply it
        // stays off for the rest of that line.
        if (!SearchQueenManoeuvreAgainstAllReplies(*after, static_cast<signed char>(plies - 1), below, target,
                                                   bKingLine && bKingMove, bNextTempo)) {
            level.RemoveMove(replies[i]);
            return false;
        }
    }
    return true;
}

namespace {

bool SearchBlackLevel(TChessboard& b, signed char plies, TMoveTreeLevel& level, const TChessboard& target, bool bKingLine,
                      bool bTempo)
{
    if (plies <= 0)
        return false;
    TMove replies[kMaxMoves + 1];
    const BYTE count = GenerateLegalBlackReplies(b, replies);
    if (count == 0)
        return true;
    // Tempo is passed on only if Black had a single legal reply. With two or more it is off for
    // the whole subtree, since lower levels can only keep or clear it.
    return AnswerEveryQueenManoeuvreReply(b, replies, count, plies, level, target, bKingLine, bTempo && count == 1);
}

// White passes to keep the move with Black: only the partner search, in which
// Black moves only its king, is asked from there.
bool TryTempoPass(TChessboard& b, signed char plies, TMoveTreeLevel& level, int queen)
{
    // White cannot pass out of a check, and passing makes no sense while the queen would be lost.
    if (b.m_chWhiteKingChecker != NO_CHECKER || IsWhiteManLost(b, queen))
        return false;
    TChessboard* pass = MakeWhitePassOnChildCopy(b);
    if (pass == nullptr)
        return false;
    // An all-zero move marks the pass in the tree, and the same value is used to remove it.
    const TMove passEntry{0, 0, 0, 0};
    TMoveTreeLevel& below = level.AddMove(passEntry);
    if (SearchQueenManoeuvreToPosition(*pass, static_cast<WORD>(plies - 1), below, *pass, true, false))
        return true;
    level.RemoveMove(passEntry);
    return false;
}

// With one ply to go the queen's check leaves Black a single reply, and that
// reply brings about the target placement.
bool DoesCheckForceTarget(TChessboard& after, const TChessboard& target)
{
    // A quiet move is turned down even if it leaves one reply: the target must be forced by check.
    if (after.m_chBlackKingChecker == NO_CHECKER || !HasChildSlot(after))
        return false;
    TMove replies[kMaxMoves + 1];
    if (GenerateLegalBlackReplies(after, replies) != 1)
        return false;
    TChessboard* reply = PrepareChildSlot(after);
    TMove move = replies[0];
    return SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, move)) >= 1 && SameSquares(*reply, target);
}

} // namespace

bool SearchQueenManoeuvreWhiteLevel(TChessboard& b, int plies, TMoveTreeLevel& level, const TChessboard& target,
                                    bool bKingLine, bool bTempo)
{
    // Tested before anything else, so a placement already reached succeeds without a queen, a free
    // slot or a tree entry.
    if (SameSquares(b, target))
        return true;
    // The first queen found is the one that moves; a second white queen would stay where it is.
    const int queen = FindFirstSquareOf(b, WHITE_QUEEN);
    if (queen < 0 || !HasChildSlot(b))
        return false;
    if (bTempo && TryTempoPass(b, plies, level, queen))
        return true;
    TMove moves[kMaxMoves];
    int count = b.GenerateWhitePieceMoves(queen, moves);
    // The ordering sets the node's heuristics for its subtree; the position
    // gets its own back on every way out.
    const TPositionRestore restore(b);
    if (plies >= kSortedFromPlies) {
        const TWhiteMoveOrder order = SortWhiteMoves(b, count, moves, false);
        count = order.nToTry;
        // A tablebase win proves the level at once, and no queen move is entered for it.
        if (order.nTablebaseWins > 0)
            return true;
    }
    for (int i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(b);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move))
            continue;
        // The captured man is read from b, because on after the white queen already stands on that
        // square.
        if (b.m_aBoard[moves[i].to] == BLACK_QUEEN && !IsWhiteManLost(*after, moves[i].to))
            return true;
        if (plies == 1 && DoesCheckForceTarget(*after, target))
            return true;
        TMoveTreeLevel& below = level.AddMove(moves[i]);
        // With plies at 1 this call gets 0 and fails, so on the last ply a move can succeed only
        // through the two tests above.
        if (SearchQueenManoeuvreAgainstAllReplies(*after, static_cast<signed char>(plies - 1), below, target, bKingLine,
                                                  bTempo))
            return true;
        level.RemoveMove(moves[i]);
    }
    return false;
}

bool SearchQueenManoeuvreAgainstAllReplies(TChessboard& position, signed char plies, TMoveTreeLevel& level,
                                           const TChessboard& target, bool bKingLine, bool bTempo)
{
    if (plies <= 0 || position.m_pSearchContext == nullptr || IsSubSearchCalledOff(position))
        return false;
    if ((plies & 1) != 0)
        return SearchQueenManoeuvreWhiteLevel(position, plies, level, target, bKingLine, bTempo);
    return SearchBlackLevel(position, plies, level, target, bKingLine, bTempo);
}
