#include "engine/heuristics/verdict/small_verdict_predicates.h"

#include "board/attacks.h"
#include "board/move_list.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/mate_patterns/sub_position_solver.h"
#include "engine/heuristics/verdict/forced_line_searches.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/short_mates/register_probing_mates.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/heur_params.h"
#include "platform/invariant_check.h"
#include "problems/chess_problem.h"

namespace {

// Black's last move and this many black moves before it are looked at.
constexpr int kPromotionLookBack = 33;

bool HasMoveHistory(const TChessboard& board)
{
    return board.m_pProblem != nullptr && board.m_pProblem->Run().Mode().m_bHasMoveHistory != 0;
}

// White has no narrow mate in three (on a copy cut to five plies when more
// are left) after the reply.
bool DefendsAgainstNarrowMate(TChessboard& after)
{
    if (after.m_shPliesLeft <= 1)
        return true;
    TChessboard& probe = *MakeCappedCopy(after, 5);
    return !HasMateInThreeNarrowWithRegisterProbe(probe);
}

} // namespace

bool IsPromotedBlackPieceWithinLimit(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    if (board.m_shPliesLeft == board.m_shPliesAtStart && (board.m_pParent == nullptr || !HasMoveHistory(board)))
        return false;
    int s = square;
    if (board.m_LastMove.to == s) {
        s = board.m_LastMove.from;
        // Any black pawn, marked or not: a marked pawn that takes onto the first rank promotes too.
        if (board.m_pParent != nullptr && IsBlackPawnOn(*board.m_pParent, s))
            return true;
    }
    const TChessboard* current = &board;
    for (int step = 1; step <= kPromotionLookBack; ++step) {
        const TChessboard* n = current->m_pParent;
        const TChessboard* g = n != nullptr ? n->m_pParent : nullptr;
        if (g == nullptr)
            return false;
        if (g->m_LastMove.to == s) {
            s = g->m_LastMove.from;
            if (g->m_pParent != nullptr && IsBlackPawnOn(*g->m_pParent, s)) // a marked pawn promotes too
                return true;
        }
        current = g;
    }
    return false;
}

bool CanWhitePawnPromoteAgainstBareKing(const TChessboard& board)
{
    const int pieces = board.m_nWhiteQueens + board.m_nWhiteRooks + board.m_nWhiteBishops + board.m_nWhiteKnights;
    if (board.m_nWhitePawns == 0 || pieces < 2)
        return false;
    if (board.m_nBlackQueens + board.m_nBlackRooks + board.m_nBlackBishops + board.m_nBlackKnights + board.m_nBlackPawns != 0)
        return false;
    const int movesLeft = (board.m_shPliesLeft + 1) / 2;
    for (int s = 0; s < 64; ++s)
        if (board.m_aBoard[s] == WHITE_PAWN && movesLeft >= 7 - SquareRank(s))
            return true;
    return false;
}

BYTE ClassifyBlackReplyCount(TChessboard& board, TNoReplyShort noReply)
{
    TMove moves[kMaxMoves];
    int count = 0;
    if (board.m_chBlackKingChecker != NO_CHECKER) {
        count = board.FilterLegalBlackMoves(moves, board.GenerateBlackMovesOutOfCheck(moves));
    } else {
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(board.m_aBoard[s]))
                continue;
            TMove own[kMaxMovesPerMan];
            const BYTE n = board.FilterLegalBlackMoves(own, board.GenerateBlackPieceMoves(s, own));
            for (BYTE i = 0; i < n; ++i, ++count)
                if (count < 2)
                    moves[count] = own[i];
            if (count > 2)
                return 0;
        }
    }
    if (count == 1)
        return 1;
    // No move: mated is short of replies; stalemated only for the caller that
    // asks so (the save-queen/rook retake test after White's pass).
    if (count == 0)
        return board.m_chBlackKingChecker != NO_CHECKER || noReply == TNoReplyShort::Always ? 1 : 0;
    if (count != 2 || BlackKingEdgeDistance(board) != 0)
        return 0;
    // Both moves by black pawns, marked or not: the rule counts every pawn alike.
    if (!IsBlackPawnByte(board.m_aBoard[moves[0].from]) || !IsBlackPawnByte(board.m_aBoard[moves[1].from]))
        return 0;
    return board.CanBlackKingMove(board.m_byBlackKingFile, board.m_byBlackKingRank) ? 0 : 2;
}

bool HasBlackReplyMakingMateDoubtful(TChessboard& board)
{
    // Only a reply that is played can spoil the mate: with no legal reply (mate or stalemate) the answer is no.
    return !IsUnrefuted(ForEachBlackReply(board, [](TChessboard& after) {
        return !verdict::RaisesDoubt(IsMateDoubtful(after)) && SearchMateWithIncreasingDepth(after, 2, 2, true) == 0;
    }));
}

bool FindSingleBlackDefence(TChessboard& board, TMove& out)
{
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(board, replies);
    bool bFound = false;
    const TMove* list = replies;
    const TReplyWalkOutcome outcome = ForEachBlackReply(board, list, count, [&](TChessboard& after, TMove&, int i) {
        if (IsMateInOne(after) || !DefendsAgainstNarrowMate(after) || HasMateByChecksWithForcedReplies(after, 7))
            return true;
        out = replies[i];
        if (bFound)
            return false;
        bFound = true;
        return true;
    });
    return IsUnrefuted(outcome) && bFound;
}

namespace {

// Takes SH_FINDFORCEDMATE off the position for a scope, with the packed
// parameters recomputed, and puts the mask and the parameters back as they
// were when the scope ends (an exception included).
class TWithoutForcedMateSearch {
public:
    explicit TWithoutForcedMateSearch(TChessboard& board)
        : m_board(board), m_dwMask(board.m_dwSpecialHeuristics), m_dwParams(board.m_dwHeurParams)
    {
        board.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_FINDFORCEDMATE);
        RecomputeHeurParams(board);
    }
    ~TWithoutForcedMateSearch()
    {
        m_board.m_dwSpecialHeuristics = m_dwMask;
        m_board.m_dwHeurParams = m_dwParams;
    }
    TWithoutForcedMateSearch(const TWithoutForcedMateSearch&) = delete;
    TWithoutForcedMateSearch& operator=(const TWithoutForcedMateSearch&) = delete;

private:
    TChessboard& m_board;
    DWORD m_dwMask;
    DWORD m_dwParams;
};

} // namespace

BYTE HasBlackReplySpoilingMateCore(TChessboard& board)
{
    TQ_CHECK(!board.IsWhiteToMove());
    // The same test of every reply as the verdict's own.
    return HasBlackReplyMakingMateDoubtful(board) ? 1 : 0;
}

BYTE HasBlackReplySpoilingMate(TChessboard& board)
{
    if (!(board.m_dwSpecialHeuristics & SH_FINDFORCEDMATE))
        return HasBlackReplySpoilingMateCore(board);
    const TWithoutForcedMateSearch without(board);
    return HasBlackReplySpoilingMateCore(board);
}
