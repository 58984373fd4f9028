// Small probes the searches run around a node: does every black reply allow a
// mate in one, a cheap ordering of White's candidates by one trial move each,
// and the bounded mate search run at growing bounds.
#include <algorithm>
#include <cstdlib>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

namespace {

// Replies held by the probes: every black move plus the one-colour pass.
constexpr int kMaxProbeReplies = 248;

// Black's replies in the order the probes try them: every man in square order
// (and the pass under a one-colour restriction), or the answers to a check.
int GenerateProbeReplies(const TChessboard& position, TMove* replies)
{
    TMove buffer[kMaxMoves + 1];
    const int count = std::min(GenerateBlackReplies(position, buffer), kMaxProbeReplies);
    std::copy(buffer, buffer + count, replies);
    return count;
}

bool AllRepliesAllowMateInOne(TChessboard& position)
{
    TMove replies[kMaxProbeReplies];
    const int count = GenerateProbeReplies(position, replies);
    bool bReplyMade = false;
    for (int i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(position);
        const BYTE made = child->MakeBlackMove(replies[i], false);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made != 1 || !child->IsMateInOne())
            return false;
        bReplyMade = true;
    }
    return bReplyMade || position.m_chBlackKingChecker != NO_CHECKER;
}

bool IsNextTo(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) <= 1 && std::abs(SquareRank(a) - SquareRank(b)) <= 1;
}

// Can Black take the white man that has just arrived on `to` (Black to move)?
bool CanBlackTakeArrivedMan(TChessboard& position, int to)
{
    const int king = position.BlackKingSquare();
    const int file = SquareFile(to);
    const int rank = SquareRank(to);
    const signed char checker = position.m_chBlackKingChecker;
    if (checker == NO_CHECKER || checker == to) {
        if (king >= 0 && IsNextTo(king, to) && !position.IsSquareAttackedByWhite(file, rank))
            return true;
        BYTE attacker = 0;
        return position.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker);
    }
    // Another man gives check: only the king can take, and only a man White
    // does not cover once the king has left its square.
    if (king < 0 || !IsNextTo(king, to))
        return false;
    const BYTE kingByte = position.m_aBoard[king];
    position.m_aBoard[king] = PIECE_EMPTY;
    const bool bCovered = position.IsSquareAttackedByWhiteScanningLines(file, rank);
    position.m_aBoard[king] = kingByte;
    return !bCovered;
}

} // namespace

bool TChessboard::DoAllBlackMovesAllowMateInOne() { return AllRepliesAllowMateInOne(*this); }

// The searches over precalculated data keep their own copy of the routine.
bool TChessboard::DoAllBlackMovesAllowMateInOneInRegisterSearch() { return AllRepliesAllowMateInOne(*this); }

BYTE TChessboard::PreScoreAndSortWhiteMoves(BYTE count, TMove* moves)
{
    if (count == 0)
        return 0;
    BYTE legal = 0;
    for (int i = 0; i < count; ++i) {
        TMove& move = moves[i];
        TChessboard* child = PrepareChildSlot(*this);
        TMove trial = move;
        if (!child->MakeWhiteMove(trial)) {
            move.key = 127;
            continue;
        }
        ++legal;
        int key = 0;
        if (child->m_chBlackKingChecker != NO_CHECKER)
            key = -8;
        else if (child->IsMateInOneAfterBlackPass())
            key = -4;
        const int to = move.to;
        if (move.Promotion() == TYPE_QUEEN) {
            if (!CanBlackTakeArrivedMan(*child, to))
                key -= 4;
        } else if (child->m_aBoard[to] >= WHITE_BISHOP && IsWhitePiece(child->m_aBoard[to])) {
            if (CanBlackTakeArrivedMan(*child, to))
                key += 2;
        }
        if (child->GetBestBlackPromotionGain() != 0)
            key += 4;
        move.key = static_cast<signed char>(key);
    }
    std::sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.key < b.key; });
    return legal;
}

BYTE TChessboard::SearchMateWithIncreasingDepth(WORD firstBound, WORD lastBound, bool bSkipWhenMateInOne)
{
    TSearchContext* ctx = m_pSearchContext;
    if (ctx == nullptr || ctx->m_nQuickerMateNesting != 0)
        return 0;
    if (bSkipWhenMateInOne && IsMateInOne())
        return 0;
    if (ctx->m_nDeepeningNesting == 0)
        ctx->m_pDeepeningBoard = this;
    ++ctx->m_nDeepeningNesting;
    BYTE result = 0;
    for (unsigned bound = firstBound; bound <= lastBound; bound += 2) {
        if (bound == 6) {
            bool bQuick;
            if (m_shPliesLeft <= 1) {
                bQuick = IsMateInOne();
            } else if (m_shPliesLeft <= 3) {
                bQuick = IsMateInTwo();
            } else {
                // A copy of its own: the child slots stay free for the test's moves.
                TChessboard copy = *this;
                copy.m_shPliesLeft = 3;
                bQuick = copy.IsMateInTwo();
            }
            if (bQuick)
                break;
        }
        const BYTE r = FindWhiteMateToDepth(static_cast<WORD>(bound));
        if (r != 0) {
            result = r;
            break;
        }
    }
    --ctx->m_nDeepeningNesting;
    return result;
}

// The depth-limited verification search at the bound: 0 when Black found no
// escape, 1 a doubtful escape, 2 an escape, 3 a repetition or request above.
// The search needs a ply left below every move it makes, so the bound is kept
// under the plies left; with one ply left only a mate in one can be shown.
BYTE TChessboard::FindWhiteMateToDepth(WORD bound)
{
    if (m_pSearchContext == nullptr || m_shPliesLeft == 0 || m_shPliesLeft >= TSearchContext::kPlies)
        return VERIFY_ESCAPE;
    if (m_shPliesLeft == 1)
        return IsMateInOne() ? VERIFY_NO_ESCAPE : VERIFY_ESCAPE;
    const WORD d = std::clamp<WORD>(bound, 1, static_cast<WORD>(m_shPliesLeft - 1));
    return FindWhiteMateWithinDepth(d);
}
