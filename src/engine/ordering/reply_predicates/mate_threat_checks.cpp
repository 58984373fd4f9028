// White's mate-in-two-or-threat test and the king-shelter threat tests of
// Black's reply ordering (declared in mate_threat_checks.h).
#include "engine/ordering/reply_predicates/mate_threat_checks.h"

#include "board/attack_lists.h"
#include "board/capture_safety.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_attack_moves.h"
#include "board/square_geometry.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// Every black answer to White's check on `afterCheck` allows a mate in one
// (none at all: mate). A reply that leaves White no mate by material refutes.
bool DoesEveryAnswerAllowMateInOne(TChessboard& afterCheck)
{
    TMove replies[kMaxMoves];
    // Only a position with Black in check may come here, since the list holds evasions alone; the
    // caller tests the checker first.
    const BYTE count = afterCheck.GenerateBlackMovesOutOfCheck(replies);
    return IsUnrefuted(ForEachBlackReply(afterCheck, replies, count, [](TChessboard& reply) { return IsMateInOne(reply); }));
}

// A direct attacker among the listed ones could take on s along the line to the king.
bool HasBlackAttackerAlongPinLine(const TChessboard& b, const BYTE* attackers, BYTE count, int s, int king)
{
    const bool bOnKingFile = SquareFile(s) == SquareFile(king);
    for (BYTE i = 0; i < count; ++i) {
        // Entries from 64 up carry a mark above the square number, so they are not direct
        // attackers and cannot take first.
        if (attackers[i] >= 64)
            continue;
        const BYTE man = b.m_aBoard[attackers[i]];
        if (man == BLACK_QUEEN || (!bOnKingFile && man == BLACK_BISHOP) || (bOnKingFile && man == BLACK_ROOK))
            return true;
    }
    return false;
}

// The conditions on one shelter man s, in their order (the strict one after
// the moved man's cover).
bool IsShelterManLost(TChessboard& b, int s, int king, int moved, bool bStrict)
{
    const int sf = SquareFile(s), sr = SquareRank(s);
    const int mf = SquareFile(moved), mr = SquareRank(moved);
    // A pawn that can still move along the line to its king is not stuck, pinned or not.
    if (b.m_aBoard[s] == WHITE_PAWN && CanWhitePawnMoveAlongKingLine(b, s))
        return false;
    if (!b.IsWhitePieceFrozenByPin(sf, sr) || !DoesPieceAttackSquare(b, s, moved))
        return false;
    BYTE found = 0;
    // One unpinned cover besides the king is enough to refute. The square written to `found` is
    // not read, here or below.
    if (b.FindUnpinnedWhiteAttackerExceptKing(sf, sr, &found))
        return false;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = b.ListUnpinnedBlackAttackersWithXRays(sf, sr, attackers);
    // Black needs two attackers, x-rays included, and no unpinned white man other than the king
    // may be able to take the moved man.
    if (n < 2 || b.FindUnpinnedWhiteAttackerExceptKing(mf, mr, &found))
        return false;
    // A king next to the moved man could take it, unless another black man covers that square.
    if (KingDistance(king, moved) == 1 && b.FindBlackAttackerMarkPinned(mf, mr, &found) == 0)
        return false;
    if (bStrict && !HasBlackAttackerAlongPinLine(b, attackers, n, s, king))
        return false;
    int second = -1;
    for (BYTE i = 0; i < n; ++i)
        if ((attackers[i] & 63) != moved)
            second = attackers[i] & 63;
    // With just two attackers, White's attack on the second one breaks the double attack. With
    // three or more another attacker remains, so this is not asked.
    if (second < 0 || (n <= 2 && b.IsSquareAttackedByWhite(SquareFile(second), SquareRank(second))))
        return false;
    // These two questions generate White's moves or checks, so they wait until the cheaper
    // conditions have held.
    return !HasWhiteMoveAttackingSquare(b, sf, sr) && !HasWhiteSafeCheck(b);
}

BYTE ThreatenedShelterValue(TChessboard& b, bool bStrict)
{
    const int king = b.WhiteKingSquare();
    const int moved = b.m_LastMove.to;
    if (king < 0 || moved > 63)
        return 0;
    BYTE value = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(king) + df, r = SquareRank(king) + dr;
            if ((df == 0 && dr == 0) || !OnBoard(f, r))
                continue;
            const int s = MakeSquare(f, r);
            const BYTE man = b.m_aBoard[s];
            // The value is compared first, so the long test runs only for a man that would raise
            // the result. After a lost knight (3) a bishop (3) is skipped, but a rook (5) is still
            // tried.
            if (IsWhitePiece(man) && PieceValue(man) > value && IsShelterManLost(b, s, king, moved, bStrict))
                value = static_cast<BYTE>(PieceValue(man));
        }
    return value;
}

} // namespace

bool HasWhiteMateInTwoOrMateThreat(TChessboard& position)
{
    // Without a child slot there is no room to try a move. False then means not found, not that
    // White has no threat.
    if (position.m_shPliesLeft == 1 || !HasChildSlot(position))
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(position, moves);
    return ForEachWhiteMove(position, moves, count, [](TChessboard& after) {
        // A move that gives check is judged by all of Black's evasions, a quiet one by what White
        // would threaten if Black passed.
        return after.m_chBlackKingChecker != NO_CHECKER ? DoesEveryAnswerAllowMateInOne(after) : IsMateInOneThreat(after);
    }) == TWhiteWalkOutcome::Found;
}

BYTE GetThreatenedWhitePieceValueNearWhiteKing(TChessboard& position) { return ThreatenedShelterValue(position, false); }

BYTE GetThreatenedWhitePieceValueNearWhiteKingStrict(TChessboard& position)
{
    return ThreatenedShelterValue(position, true);
}
