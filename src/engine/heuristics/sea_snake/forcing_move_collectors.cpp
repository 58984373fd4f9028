// Forcing-move collectors and the mate after a black promotion.
#include "engine/heuristics/sea_snake/forcing_move_collectors.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/sea_snake/kept_replies.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/ordering/shared/ordering_moves.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// Searches a few plies ahead from a position with White to move, playing each trial move on a
// child slot and Black's answers one slot deeper. The two collectors share one template and differ
// only in the mate test this enum picks at compile time; they go through the whole move list. The
// promotion search stops at the first winning move and stores its verdict. The threat search lets
// Black pass instead of trying replies. Without a search context or a child slot none of these
// walks starts.
enum class TReplyTest { MateInTwo, QuickerMate };

// Black gave back the square it just left with another man and is now short
// of moves.
bool IsReturnWithoutMoves(TChessboard& after)
{
    // With one ply or none left there is no room for the mobility test, so the reply gets no
    // credit here and has to pass the ordinary mate test.
    if (after.m_shPliesLeft <= 1)
        return false;
    return (after.m_dwSpecialHeuristics & SH_SEASNAKE) ? !HasBlackPieceMoveEscapingShortMate(after)
                                                       : !HasBlackPieceMoveAvoidingMateInOne(after);
}

template <TReplyTest Test>
bool IsReplyMatedByTest(TChessboard& after)
{
    if constexpr (Test == TReplyTest::QuickerMate)
        return LookForQuickerMateComputedDepth(after);
    else
        return DoesWhiteMateWithinMoves(after, 2);
}

// Every black reply to the white move (played in *afterWhite) is met; also
// true when Black has no reply at all.
template <TReplyTest Test>
bool AreAllRepliesMet(TChessboard& afterWhite, int a, int b)
{
    // The squares a and b are the origin and destination of Black's move before White's. If Black
    // last played a8-a7, a is a8 and b is a7, so the reply a7-a8 is the swing back.
    TMove replies[kMaxMoves];
    const BYTE count = ordering::GenerateBlackTrialMoves(afterWhite, replies);
    return IsUnrefuted(ForEachBlackReply(afterWhite, replies, count, [a, b](TChessboard& after, TMove& reply) {
        // A swing back is judged by repetition alone: it never reaches the mate test, and one that
        // repeats an earlier position refutes the white move.
        if (reply.from == b && reply.to == a)
            return !RepeatsEarlierPosition(after);
        // Failing this test is not yet a refutation, because the reply still goes on to the mate
        // test below.
        if (reply.to == a && IsReturnWithoutMoves(after))
            return true;
        return IsReplyMatedByTest<Test>(after);
    }));
}

template <TReplyTest Test>
BYTE CollectForcingWhiteMoves(TChessboard& board, TMove* out)
{
    if (board.m_pSearchContext == nullptr || !HasChildSlot(board))
        return 0;
    // Read from the board before the walk, since in the child positions the last move is White's.
    const int a = board.m_LastMove.from, b = board.m_LastMove.to;
    TMove moves[kMaxMoves];
    const BYTE count = ordering::GenerateWhiteTrialMoves(board, moves);
    BYTE n = 0;
    const TMove* list = moves;
    ForEachWhiteMove(board, list, count, [&](TChessboard& afterWhite, TMove&, int i) {
        if (HasChildSlot(afterWhite) && AreAllRepliesMet<Test>(afterWhite, a, b))
            out[n++] = moves[i];
        // Returning true would end the walk at the first hit; false keeps it going so that the
        // remaining moves are tested as well.
        return false;
    });
    return n;
}

// The verdict of the seven plies is stored under the short searches' store
// rules; a position without a parent is not stored.
void StorePromotionVerdict(TChessboard& board, bool bMate)
{
    if (board.m_pParent != nullptr)
        shortmates::StoreVerdict(board, 7, bMate);
}

// Black could take the white man just moved to the square at once.
bool CanBlackTakeMovedMan(TChessboard& after, int square)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    const int king = after.BlackKingSquare();
    // The king can take only on a square no white man covers, and it is tested apart because the
    // attacker search below leaves the king out.
    if (king >= 0 && KingDistance(king, square) == 1 && !after.IsSquareAttackedByWhite(file, rank))
        return true;
    BYTE taker = 0;
    return after.FindUnpinnedBlackAttackerExceptKing(file, rank, &taker);
}

// A white pawn's double step to the fourth rank that a black pawn beside it
// may take en passant.
bool CanBlackToMoveTakeMovedPawnEnPassant(TChessboard& after, const TMove& move)
{
    // White's turn goes with an odd number of plies left (a mate in four takes 7), so an odd count
    // here means that Black is not to move.
    if (after.m_aBoard[move.to] != WHITE_PAWN || SquareRank(move.from) != 1 || SquareRank(move.to) != 3 ||
        (after.m_shPliesLeft & 1) != 0)
        return false;
    for (const int side : {-1, 1}) {
        const int f = SquareFile(move.to) + side;
        // The file test stops a wrap round the board edge: for a pawn on h4, the next index is a5,
        // which is not beside it.
        if (f < 0 || f > 7 || !IsBlackPawnByte(after.m_aBoard[move.to + side]))
            continue;
        // The capture lands behind the pawn: after e2-e4 (square 28) a black pawn on f4 (29) goes
        // to e3 (20).
        const TMove capture{static_cast<BYTE>(move.to + side), static_cast<BYTE>(move.to - 8), 0, 0};
        if (!after.DoesBlackEnPassantExposeKing(capture))
            return true;
    }
    return false;
}

bool IsInArray(const TMove* moves, BYTE count, const TMove& move)
{
    return std::any_of(moves, moves + count, [&](const TMove& m) { return IsSameMove(m, move); });
}

} // namespace

BYTE CollectWhiteMovesForcingMateOrRepetition(TChessboard& board, TMove* out)
{
    return CollectForcingWhiteMoves<TReplyTest::MateInTwo>(board, out);
}

BYTE CollectWhiteMovesForcingQuickMate(TChessboard& board, TMove* out)
{
    return CollectForcingWhiteMoves<TReplyTest::QuickerMate>(board, out);
}

bool FindMateAfterBlackPromotion(TChessboard& board)
{
    // Below seven plies the four-move search does not fit, so the shorter search answers alone and
    // nothing is stored here.
    if (board.m_shPliesLeft < 7)
        return IsMateInThree(board);
    if (board.m_pSearchContext == nullptr || !HasChildSlot(board))
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = ordering::GenerateWhiteTrialMoves(board, moves);
    bool bCutShort = false;
    const TMove* list = moves;
    const TWhiteWalkOutcome outcome = ForEachWhiteMove(board, list, count, [&](TChessboard& afterWhite, TMove&, int i) {
        if (!HasChildSlot(afterWhite))
            return false;
        // White's move, Black's reply and a mate in three add up to 1 + 1 + 5 = 7 plies, the depth
        // the verdict is stored under.
        const TKeptRepliesAnswer answer = AnswerKeptReplies<ordering::NoVerify>(
            afterWhite, [](TChessboard& after, const TMove&) { return IsMateInThree(after); });
        if (answer == TKeptRepliesAnswer::CutShort)
            bCutShort = true;
        if (answer != TKeptRepliesAnswer::AllMet)
            return false;
        StorePromotionVerdict(board, true);
        board.m_pSearchContext->m_notedMoves.RecordPatternMate(moves[i]);
        return true;
    });
    if (outcome == TWhiteWalkOutcome::Found)
        return true;
    // A move whose reply list was cut short may still mate, so a stored denial would claim more
    // than the walk has shown.
    if (!bCutShort)
        StorePromotionVerdict(board, false);
    return false;
}

BYTE AddRookMovesThreateningMateInOne(TChessboard& board, int square, BYTE count, TMove* moves)
{
    if (board.m_pSearchContext == nullptr || !HasChildSlot(board) || square < 0 || square >= 64)
        return count;
    TMove own[kMaxMovesPerMan + 8];
    const BYTE generated = board.GenerateWhitePieceMoves(square, own);
    // The second condition stops adding once the array holds kMaxCountedMoves, counting the moves
    // the caller brought along.
    for (BYTE i = 0; i < generated && count < kMaxCountedMoves; ++i) {
        TChessboard* after = PrepareChildSlot(board);
        TMove move = own[i];
        // A move that gives check is dropped, since Black cannot pass while in check and the
        // threat test below would mean nothing.
        if (!MakeWhiteMove(*after, move) || after->m_chBlackKingChecker != NO_CHECKER)
            continue;
        if (CanBlackTakeMovedMan(*after, own[i].to) || CanBlackToMoveTakeMovedPawnEnPassant(*after, own[i]))
            continue;
        // The pass is played on a copy, and White then has two moves to mate.
        TChessboard* pass = MakeBlackPassOnChildCopy(*after);
        if (pass == nullptr || !DoesWhiteMateWithinMoves(*pass, 2))
            continue;
        if (!IsInArray(moves, count, own[i]))
            moves[count++] = own[i];
    }
    return count;
}
