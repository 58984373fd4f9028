// Auxiliary sub-searches (declared in engine/heuristics/auxiliary_searches/auxiliary_pending_services.h).
#include "engine/heuristics/auxiliary_searches/auxiliary_pending_services.h"

#include <algorithm>
#include <cstdlib>

#include "board/move_list.h"
#include "board/position_flags.h"
#include "engine/heuristics/verdict/forced_line_searches.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/short_mates/register_probing_mates.h"
#include "engine/search/search_context.h"

namespace {

// The narrow mate in three, searched at most five plies deep: on the position
// itself when it has no more, else on a copy in its child slot cut to five.
bool HasNarrowMateWithinFivePlies(TChessboard& position)
{
    if (position.m_shPliesLeft <= 5)
        return HasMateInThreeNarrowWithRegisterProbe(position);
    if (!HasChildSlot(position))
        return false;
    TChessboard* cut = position.m_pSearchContext->ChildSlot(position.m_shPliesLeft);
    *cut = position;
    cut->m_shPliesLeft = 5;
    return HasMateInThreeNarrowWithRegisterProbe(*cut);
}

// After Black's reply (White to move): none of White's quick mates works.
bool IsDefenceAgainstQuickMate(TChessboard& afterReply)
{
    if (IsMateInOne(afterReply))
        return false;
    if (afterReply.m_shPliesLeft <= 1)
        return true;
    if (HasNarrowMateWithinFivePlies(afterReply))
        return false;
    // The mate by checks within seven plies is the one the single-reply test of
    // the forced-mate roots asks as well: a line of checks each leaving Black a
    // single reply that avoids mate in one. The looser test of the scoring
    // rules, which takes a safe check on the last ply for a mate, would count
    // replies as answered that are not.
    return !HasMateByChecksWithForcedReplies(afterReply, 7);
}

// Black's replies as the test tries them: the evasions in check, else every
// man's moves from a1 to h8 and the pass under one-colour play.
int CollectBlackReplies(const TChessboard& board, TMove* list)
{
    if (board.m_chBlackKingChecker != NO_CHECKER)
        return board.GenerateBlackMovesOutOfCheck(list);
    TMove moves[kMaxMoves];
    int count = 0;
    for (int square = 0; square < 64; ++square) {
        if (!IsBlackPiece(board.m_aBoard[square]))
            continue;
        const int n = std::min<int>(board.GenerateBlackPieceMoves(square, moves), kMaxMoves - count);
        std::copy(moves, moves + n, list + count);
        count += n;
    }
    const int king = board.BlackKingSquare();
    if (IsOneColourPlay(board) && king >= 0 && count < kMaxMoves) {
        TMove pass;
        pass.from = pass.to = static_cast<BYTE>(king);
        list[count++] = pass;
    }
    return count;
}

} // namespace

// The main search run once at min(plies left, 9) with the deepening's
// bookkeeping; the position, the context and the node counter are put back.
bool LookForMateAtDepth9(TChessboard& board) { return LookForQuickerMateFixedDepth9(board); }

bool HasBlackSingleDefenceAgainstQuickMate(TChessboard& board, TMove& out)
{
    if (!HasChildSlot(board))
        return false;
    TMove replies[kMaxMoves];
    const int count = CollectBlackReplies(board, replies);
    int defences = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(board);
        TMove reply = replies[i];
        const TMakeMoveResult made = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, reply));
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return false;
        if (made == BLACK_MOVE_REFUSED || !IsDefenceAgainstQuickMate(*after))
            continue;
        if (++defences > 1)
            return false;
        out = replies[i];
    }
    return defences == 1;
}

BYTE GetPathObstacleWeight(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    const int df = (toFile > fromFile) - (toFile < fromFile);
    const int dr = (toRank > fromRank) - (toRank < fromRank);
    const int files = std::abs(toFile - fromFile), ranks = std::abs(toRank - fromRank);
    // Only squares of one line have a path between them.
    if ((df == 0 && dr == 0) || (files != 0 && ranks != 0 && files != ranks))
        return 0;
    int weight = 0;
    for (int f = fromFile + df, r = fromRank + dr; f != toFile || r != toRank; f += df, r += dr) {
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        if (man == PIECE_EMPTY)
            continue;
        if (IsBlackPiece(man)) {
            weight += board.IsSquareAttackedByBlack(f, r) ? 8 : 1;
        } else if (man == WHITE_PAWN) {
            // A white pawn stuck behind a black man with nothing to take.
            const bool blocked = r < 7 && IsBlackPiece(board.m_aBoard[MakeSquare(f, r + 1)]);
            const bool capture = (f > 0 && r < 7 && IsBlackPiece(board.m_aBoard[MakeSquare(f - 1, r + 1)])) ||
                                 (f < 7 && r < 7 && IsBlackPiece(board.m_aBoard[MakeSquare(f + 1, r + 1)]));
            weight += blocked && !capture ? 8 : 1;
        } else {
            weight += 1;
        }
    }
    return static_cast<BYTE>(std::min(weight, 255));
}
