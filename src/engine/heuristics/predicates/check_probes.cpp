// Tactical probes of the heuristic rules: Black's checks White cannot answer
// by a capture, White's checks onto squares Black does not control, a white
// man coming next to the black king with support, a short forced mate by a
// small search of its own, and whether an attack with few pieces is worth the
// forcing passes (declared in engine/heuristics/predicates/check_probes.h). Moves are played on
// the search context's child slots; the position itself is left as it was.
#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/line_predicates.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "board/locked_positions.h"
#include "engine/heuristics/predicates/check_probes.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

bool HasChildSlotFor(const TChessboard& b)
{
    return b.m_pSearchContext != nullptr && b.m_shPliesLeft != 0 && b.m_shPliesLeft < TSearchContextBlock::kPlies;
}

// The black man on the square is defended by another black man.
bool IsDefendedByListedBlackAttacker(const TChessboard& b, int square)
{
    BYTE found[kMaxAttackListEntries];
    return b.FindBlackAttackerMarkPinned(SquareFile(square), SquareRank(square), found) != 0;
}

// After Black's check in child: White cannot meet it by taking the checker.
bool IsCheckUncapturable(const TChessboard& child, const TMove& move)
{
    const signed char checker = child.m_chWhiteKingChecker;
    const int wk = child.WhiteKingSquare();
    if (checker == NO_CHECKER || wk < 0)
        return false;
    if (checker == DOUBLE_CHECK)
        return KingDistance(move.to, wk) > 1 || IsDefendedByListedBlackAttacker(child, move.to);
    BYTE found = 0;
    if (child.FindUnpinnedWhiteAttackerExceptKing(SquareFile(checker), SquareRank(checker), &found))
        return false;
    return KingDistance(checker, wk) > 1 || IsDefendedByListedBlackAttacker(child, checker);
}

// The man on `from` may move along the line to `to` and nothing stands between.
bool CanReachAlongLine(const TChessboard& b, int from, int to)
{
    return AreAligned(from, to) && !IsWhiteMoveBlockedByPin(b, from, to) && IsPathClear(b.m_aBoard, from, to);
}

// With the man lifted from `from`: no unpinned black man but the king guards the
// square, and another white man (the king included) attacks it.
bool IsSupportedArrival(const TChessboard& b, int from, int square)
{
    TChessboard copy = b;
    const BYTE man = copy.m_aBoard[from];
    copy.m_aBoard[from] = PIECE_EMPTY;
    LowerCountOfLiftedMan(copy, from, man);
    BYTE found[kMaxAttackListEntries];
    const int f = SquareFile(square), r = SquareRank(square);
    if (copy.FindUnpinnedBlackAttackerExceptKing(f, r, found))
        return false;
    return copy.FindWhiteAttackerMarkPinned(f, r, found);
}

} // namespace

BYTE CountBlackUncapturableChecks(TChessboard& board)
{
    if (!HasChildSlotFor(board))
        return 0;
    if (board.IsWhiteToMove()) {
        if (board.m_chWhiteKingChecker != NO_CHECKER)
            return 1;
        TChessboard* passed = MakeWhitePassOnChildCopy(board);
        return passed != nullptr && !passed->IsWhiteToMove() ? CountBlackUncapturableChecks(*passed) : 0;
    }
    TMove moves[kMaxMoves];
    const BYTE n = board.GenerateBlackCheckingMoves(moves);
    BYTE count = 0;
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        TMove move = moves[i];
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            ++count;
        if (IsCheckUncapturable(*child, moves[i]))
            ++count;
    }
    return count;
}

bool HasWhiteCheckToUnattackedSquare(TChessboard& board)
{
    if (!HasChildSlotFor(board))
        return false;
    if (!board.IsWhiteToMove()) {
        // Black cannot pass out of check; the answer is then no.
        if (board.m_chBlackKingChecker != NO_CHECKER)
            return false;
        TChessboard* passed = MakeBlackPassOnChildCopy(board);
        return passed != nullptr && passed->IsWhiteToMove() && HasWhiteCheckToUnattackedSquare(*passed);
    }
    TMove moves[kMaxMoves];
    const BYTE n = board.FilterLegalWhiteMoves(moves, board.GenerateWhiteCheckingMoves(moves));
    for (BYTE i = 0; i < n; ++i) {
        const TMove& move = moves[i];
        if (board.m_aBoard[move.from] == WHITE_KING && KingDistance(move.from, move.to) == 1 && !IsDiscoveringKingStep(board, move))
            continue;
        TChessboard copy = board;
        copy.m_aBoard[move.from] = PIECE_EMPTY;
        if (!copy.IsSquareAttackedByBlack(SquareFile(move.to), SquareRank(move.to)))
            return true;
    }
    return false;
}

bool AnalyseCaptureOnSquare(TChessboard& board, int square)
{
    const int bk = board.BlackKingSquare();
    if (square < 0 || square >= 64 || bk < 0 || !IsWhitePiece(board.m_aBoard[square]) || board.m_chWhiteKingChecker == DOUBLE_CHECK)
        return false;
    if (board.m_chWhiteKingChecker != NO_CHECKER) {
        const int t = board.m_chWhiteKingChecker;
        return KingDistance(t, bk) == 1 && CanReachAlongLine(board, square, t) && IsSupportedArrival(board, square, t);
    }
    return AnyNeighbour(SquareFile(bk), SquareRank(bk), [&](int f, int r) {
        const int s = MakeSquare(f, r);
        return !IsWhitePiece(board.m_aBoard[s]) && CanReachAlongLine(board, square, s) && IsSupportedArrival(board, square, s);
    });
}

bool IsWhiteAttackWorthForcing(TChessboard& board, std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE flights)
{
    if (BlackKingEdgeDistance(board) == 0 || flights > 3 || whiteMaterial > blackMaterial)
        return false;
    const int pieces = board.m_nWhiteKnights + board.m_nWhiteBishops + board.m_nWhiteRooks + board.m_nWhiteQueens;
    if (pieces - CountWhitePiecesLockedByBlockedPawns(board) > 2)
        return false;
    if (flights >= 2) {
        int locked = 0;
        for (int square = 0; square < 64; ++square) {
            const BYTE man = board.m_aBoard[square];
            if ((man == WHITE_BISHOP && IsWhiteBishopLockedIn(board, square)) || (man == WHITE_ROOK && IsWhiteRookLockedIn(board, square)) ||
                (man == WHITE_KNIGHT && IsWhiteKnightLockedIn(board, square)))
                ++locked;
        }
        if (pieces - locked + (KingsDistance(board) <= 2 ? 1 : 0) <= 1)
            return false;
    }
    return pieces > 1 || CountWhitePawnsNearBlackKing(board) != 0;
}
