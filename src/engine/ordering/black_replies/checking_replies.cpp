// A black reply that gives check far from the horizon: White's attack often
// collapses here. The reply refutes when it mates, when every white answer
// is met by a mate at once, or, very far out, when every answer allows Black
// a mate in two. Cheap tests of the king's room and of taking the checker
// come first.
#include "engine/ordering/black_replies/checking_replies.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/square_geometry.h"
#include "engine/ordering/white_answers/white_answer_quick_predicates.h"
#include "engine/ordering/white_answers/white_check_answers.h"

namespace ordering {
namespace {

constexpr WORD kMateAfterAnswerPlies = 17;
constexpr WORD kMateInTwoPlies = 29;
constexpr int kRoomyKing = 3;
constexpr int kCrampedKing = 2;

// White takes the single checker at once: the king an unguarded one next to
// it, a free man, or a pawn en passant a checking pawn's double step.
bool CanWhiteTakeChecker(TChessboard& reply)
{
    const int c = reply.m_chWhiteKingChecker;
    const int k = reply.WhiteKingSquare();
    const int cf = SquareFile(c), cr = SquareRank(c);
    if (KingDistance(k, c) <= 1 && !reply.IsSquareAttackedByBlackWithSquareEmptied(cf, cr, k))
        return true;
    BYTE attacker[kMaxAttackListEntries];
    if (reply.FindUnpinnedWhiteAttackerExceptKing(cf, cr, attacker))
        return true;
    if (!IsBlackPawnByte(reply.m_aBoard[c]) || cr != 4 || reply.m_LastMove.to != c || reply.m_LastMove.from != c + 16)
        return false;
    for (const int pf : {cf - 1, cf + 1}) {
        const int s = MakeSquare(pf, 4);
        if (pf >= 0 && pf < 8 && reply.m_aBoard[s] == WHITE_PAWN &&
            reply.DoesWhiteEnPassantExposeKing(TMove{static_cast<BYTE>(s), static_cast<BYTE>(MakeSquare(cf, 5)), 0, 0}) == 0)
            return true;
    }
    return false;
}

// The cheap tests say White is comfortable after the check.
bool IsWhiteComfortable(const TChessboard& position, TChessboard& reply, const TMove& move)
{
    const int c = reply.m_chWhiteKingChecker;
    if (c == DOUBLE_CHECK)
        return false;
    const bool bCloseQueen = reply.m_aBoard[c] == BLACK_QUEEN && KingDistance(c, reply.WhiteKingSquare()) <= 2;
    if (!bCloseQueen && CountWhiteKingFreeSquares(position) > kRoomyKing)
        return true;
    const bool bCaptured = !move.IsNull() && position.m_aBoard[move.to] != PIECE_EMPTY;
    return !bCaptured && CanWhiteTakeChecker(reply);
}

} // namespace

namespace {

// The tests in their order; `onRefuted` answers whether a failed test ends the
// block (true) or the block goes on as if it had passed. After a failed
// unparried-checks test the quick-mate test is not made.
template <class OnRefuted>
bool RunCheckTests(const TChessboard& position, TChessboard& reply, const TMove& move, OnRefuted onRefuted)
{
    // The reporting members keep their twin's mate test: a check that only a king step answers is no refutation, and reporting it would have the root skip it.
    // The logging member without verification keeps it too, rather than refuting such a check: writing the analysis log must not change what the search answers.
    if (!CanWhiteAnswerCheck(reply) && onRefuted())
        return true;
    if (position.m_shPliesLeft < kMateAfterAnswerPlies || IsWhiteComfortable(position, reply, move))
        return false;
    if (!HasWhiteMoveSafeFromUnparriedChecks(reply))
        return onRefuted();
    return position.m_shPliesLeft >= kMateInTwoPlies && CountWhiteKingFreeSquares(position) <= kCrampedKing &&
           !HasWhiteMoveFailingQuickMateTest(reply) && onRefuted();
}

} // namespace

bool DoesCheckingReplyRefute(const TChessboard& position, TChessboard& reply, const TMove& move)
{
    return RunCheckTests(position, reply, move, [] { return true; });
}

void ReportCheckingReplyRefutations(const TChessboard& position, TChessboard& reply, const TMove& move,
                                    const std::function<void()>& report)
{
    RunCheckTests(position, reply, move, [&] {
        report();
        return false;
    });
}

} // namespace ordering
