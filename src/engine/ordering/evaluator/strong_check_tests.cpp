/*
 * Puts yes-or-no questions about Black's legal replies and stops at the first reply that gives the
 * wrong answer. Two of the tests play replies on a child slot and refuse when the position has
 * none. The rook-or-queen test plays nothing and only lifts the mover from the board for a moment.
 */
#include "engine/ordering/evaluator/strong_check_tests.h"

#include "board/attack_lists.h"
#include "board/black_checking_moves.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/black_reply_walk.h"
#include "engine/search/make_move_black.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/search_context.h"

namespace {

bool IsBlackRookOrQueen(BYTE man) { return man == BLACK_ROOK || man == BLACK_QUEEN; }

} // namespace

bool CanWhiteAlwaysCaptureBlackPiece(TChessboard& position, int square)
{
    if (!HasChildSlot(position) || square < 0 || square >= 64)
        return false;
    return AreAllRepliesAnswered(position, [square](TChessboard& after) {
        // The target follows the man: with square 35, a reply 35 to 27 is tested on 27, any other
        // reply on 35.
        const int target = after.m_LastMove.from == square ? after.m_LastMove.to : square;
        return CanWhiteCaptureOnSquare(after, SquareFile(target), SquareRank(target));
    });
}

bool DoAllBlackRepliesHangRookOrQueen(TChessboard& position)
{
    TMove replies[kMaxMoves + 1];
    const BYTE count = GenerateLegalBlackReplies(position, replies);
    const int king = position.BlackKingSquare();
    for (BYTE i = 0; i < count; ++i) {
        const int from = replies[i].from, to = replies[i].to;
        const BYTE man = position.m_aBoard[from];
        if (!IsBlackRookOrQueen(man) || from == to)
            return false;
        // Lifting the mover lets a black line piece behind it count as a guard. The man goes back
        // before any return, because this is the caller's board.
        position.m_aBoard[from] = PIECE_EMPTY;
        const bool bGuarded = position.IsSquareAttackedByBlackExceptKing(SquareFile(to), SquareRank(to));
        position.m_aBoard[from] = man;
        if (bGuarded)
            return false;
        BYTE attackers[kMaxAttackListEntries];
        // The king could take back on an adjacent square, so a single white attacker is not enough
        // there. Its square stays valid throughout, since no reply is played.
        if (king >= 0 && KingDistance(king, to) <= 1 &&
            position.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(to), SquareRank(to), attackers) < 2)
            return false;
    }
    return true;
}

bool DoAllBlackRepliesAllowMateOrCapture(TChessboard& position)
{
    if (!HasChildSlot(position))
        return false;
    TMove replies[kMaxMoves + 1];
    const BYTE count = GenerateLegalBlackReplies(position, replies);
    for (BYTE i = 0; i < count; ++i) {
        // Read from the unplayed position, where the man still stands on its starting square.
        const BYTE man = position.m_aBoard[replies[i].from];
        TChessboard* after = PrepareChildSlot(position);
        TMove reply = replies[i];
        const BYTE made = MakeBlackMove(*after, reply);
        if (made == 0)
            continue;
        if ((made & 0x80) != 0)
            return false;
        const int to = replies[i].to;
        if (man == BLACK_KING) {
            if (!IsMateInOne(*after))
                return false;
        } else if (!IsBlackRookOrQueen(man) || !CanWhiteCaptureOnSquare(*after, SquareFile(to), SquareRank(to))) {
            return false;
        }
    }
    // Also reached with no legal reply, in stalemate as well as mate.
    return true;
}

// STAND-IN: the pawn pattern around the key square is not built yet; until it
// is, the pattern never holds and the key-square lines keep their depth.
bool IsQueenAgainstRookKeyPattern(TChessboard&)
{
    return false;
}
