// Check, unmasking, pin and pin-refutation tests of the route filter.
#include "engine/heuristics/predicates/route_filter_checks.h"

#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/material_counts.h"
#include "board/movegen_partial.h"
#include "board/position_flags.h"
#include "board/position_restore.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/white_move_checks.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"

namespace {

// A pin-refuting look needs this many plies left: the route filter and the
// refutation call each other two plies deeper each time.
constexpr WORD kPinRefutationPlies = 14;

constexpr int kBlackKingSquareE8 = 60;
constexpr int kCornerA8 = 56;
constexpr int kCornerH8 = 63;

// White's force is thin: one officer, or two without queen and rook.
bool IsWhiteForceThin(const TChessboard& p)
{
    const int w = WhiteOfficers(p);
    return w == 1 || (w == 2 && p.m_nWhiteQueens + p.m_nWhiteRooks == 0);
}

bool HasKeepOnEdgeMaterial(const TChessboard& p)
{
    if ((p.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) == 0 || BlackOfficers(p) == 0)
        return false;
    int low = 0;
    for (int s = 0; s < 24; ++s)
        low += (p.m_aBoard[s] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN ? 1 : 0;
    return low >= 3;
}

bool IsLastMovePawnOrCapture(const TChessboard& position)
{
    const TChessboard* before = position.m_pParent;
    const TMove& move = position.m_LastMove;
    if (before == nullptr)
        return true;
    const BYTE mover = before->m_aBoard[move.from];
    if (PieceType(mover) == TYPE_PAWN)
        return true;
    return move.from != move.to && before->m_aBoard[move.to] != PIECE_EMPTY;
}

// Black's castling rights as the board and the moves back to the root show
// them: 0 when a move went to e8, else 2 for the a8 rook and 1 for the h8 rook.
int BlackCastlingRights(const TChessboard& position, const TChessboard* root)
{
    bool bA8 = true, bH8 = true;
    for (const TChessboard* p = &position; p != nullptr && p != root && p->m_pParent != nullptr; p = p->m_pParent) {
        if (p->m_LastMove.to == kBlackKingSquareE8)
            return 0;
        bA8 = bA8 && p->m_LastMove.to != kCornerA8;
        bH8 = bH8 && p->m_LastMove.to != kCornerH8;
    }
    const bool bRootA8 = root != nullptr && root->m_aBoard[kCornerA8] == BLACK_ROOK;
    const bool bRootH8 = root != nullptr && root->m_aBoard[kCornerH8] == BLACK_ROOK;
    int rights = 0;
    if (bA8 && bRootA8 && position.m_aBoard[kCornerA8] == BLACK_ROOK)
        rights += 2;
    if (bH8 && bRootH8 && position.m_aBoard[kCornerH8] == BLACK_ROOK)
        rights += 1;
    return rights;
}

bool MayCastle(const TChessboard& p)
{
    return p.m_aBoard[kBlackKingSquareE8] == BLACK_KING &&
           (p.m_aBoard[kCornerA8] == BLACK_ROOK || p.m_aBoard[kCornerH8] == BLACK_ROOK);
}

// The position after the pinning move repeats an earlier one of its line
// (two plies apart, over reversible moves only) whose plies left make the
// repetition count.
bool RepeatsEarlierPositionOverReversibleMoves(const TChessboard& after)
{
    const TSearchContext* ctx = after.m_pSearchContext;
    const TChessboard* root = ctx != nullptr ? ctx->m_placement.Root() : nullptr;
    // The plies of the current solve (a later position's or a defence search's own), not the stipulation.
    const WORD stipulated = after.m_pProblem != nullptr ? after.m_pProblem->m_shStartPlies : after.m_shPliesAtStart;
    const TChessboard* p = &after;
    for (int plies = 1;; ++plies) {
        if (IsLastMovePawnOrCapture(*p))
            return false;
        p = p->m_pParent;
        if (p == nullptr)
            return false;
        if (plies < 4 || plies % 2 != 0)
            continue;
        if (std::memcmp(p->m_aBoard, after.m_aBoard, sizeof after.m_aBoard) != 0)
            continue;
        if (MayCastle(after) && MayCastle(*p) && root != nullptr && root->m_aBoard[kBlackKingSquareE8] == BLACK_KING) {
            const int earlier = BlackCastlingRights(*p, root);
            if (earlier != 0 && earlier != BlackCastlingRights(after, root))
                continue;
        }
        return p->m_shPliesLeft != 0 && p->m_shPliesLeft <= stipulated &&
               (p->m_shPliesLeft & 1) == (after.m_shPliesLeft & 1);
    }
}

// With two flights or more, a king step next to the route square (onto a
// square that held no black man before White's move, `before`, and that White
// does not attack with the man lifted) after which White's route moves are
// none or only of key 1.
bool DoesKingStepEscapeRoute(const TChessboard& before, TChessboard& after, int man, int route)
{
    if (after.m_chBlackKingChecker != NO_CHECKER)
        return false;
    const int king = after.BlackKingSquare();
    if (king < 0 || CountBlackKingFlightSquaresLifted(after) < 2)
        return false;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(king) + df, r = SquareRank(king) + dr;
            if ((df == 0 && dr == 0) || !OnBoard(f, r))
                continue;
            const int to = MakeSquare(f, r);
            if (IsBlackPiece(before.m_aBoard[to]) || KingDistance(to, route) != 1)
                continue;
            bool bAttacked = false;
            {
                const TSquareLift lift(after, man);
                bAttacked = after.IsSquareAttackedByWhiteScanningLines(f, r);
            }
            if (bAttacked || !HasChildSlot(after))
                continue;
            TChessboard* step = PrepareChildSlot(after);
            TMove kingStep;
            kingStep.from = static_cast<BYTE>(king);
            kingStep.to = static_cast<BYTE>(to);
            const BYTE made = SettleOwedBlackMoveCuts(*step, MakeBlackMove(*step, kingStep));
            if (made == BLACK_MOVE_REFUSED)
                continue;
            if (IsMoveCutOff(made))
                return true;
            TMove routeMoves[kMaxMoves];
            const BYTE n = FilterWhiteMovesAlongRoute(*step, SquareFile(man), SquareRank(man), SquareFile(route),
                                                      SquareRank(route), routeMoves);
            if (n == 0 || (routeMoves[0].key == 1 && routeMoves[n - 1].key == 1))
                return true;
        }
    return false;
}

} // namespace

BYTE ListWhiteKingMovesUnmaskingLine(const TChessboard& position, int file, int rank, TMove* out)
{
    const int king = position.WhiteKingSquare();
    if (king < 0 || !OnBoard(file, rank))
        return 0;
    const int square = MakeSquare(file, rank);
    if (square == king || !AreAligned(king, square) || !IsPathClear(position.m_aBoard, king, square))
        return 0;
    const int fileStep = Sign(SquareFile(king) - file), rankStep = Sign(SquareRank(king) - rank);
    const BYTE lineMask = fileStep == 0 || rankStep == 0 ? (COLOR_WHITE | TYPE_ROOK) : (COLOR_WHITE | TYPE_BISHOP);
    BYTE behind = PIECE_EMPTY;
    for (int f = SquareFile(king) + fileStep, r = SquareRank(king) + rankStep; OnBoard(f, r) && behind == PIECE_EMPTY;
         f += fileStep, r += rankStep)
        behind = position.m_aBoard[MakeSquare(f, r)];
    if ((behind & lineMask) != lineMask || !IsWhitePiece(behind))
        return 0;
    BYTE count = 0;
    const TChessboard lifted = CopyWithSquareEmptied(position, king);
    AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        const int to = MakeSquare(f, r);
        const int sf = Sign(f - SquareFile(king)), sr = Sign(r - SquareRank(king));
        const bool bOnLine = (sf == fileStep && sr == rankStep) || (sf == -fileStep && sr == -rankStep);
        // A step onto a white man would be played as a capture of White's own man.
        if (bOnLine || IsWhitePiece(lifted.m_aBoard[to]) || lifted.IsSquareAttackedByBlack(f, r))
            return false;
        TMove& step = out[count++];
        step.from = static_cast<BYTE>(king);
        step.to = static_cast<BYTE>(to);
        step.flags = 0;
        step.key = 0;
        return false;
    });
    return count;
}

bool IsPinningMoveRefuted(TChessboard& position, const TMove& move, int s, int t)
{
    const int k = position.BlackKingSquare();
    if (position.m_shPliesLeft < kPinRefutationPlies || k < 0 || s < 0 || s >= 64 || t < 0 || t >= 64)
        return false;
    if (KingDistance(s, k) != 1 || KingDistance(t, k) >= 2)
        return false;
    if (!IsWhiteForceThin(position) && !HasKeepOnEdgeMaterial(position))
        return false;
    const bool bDiscovers = IsEnPassantShape(position, move) ? position.DoesWhitePawnMoveDiscoverCheck(move)
                                                             : DoesWhiteMoveUncoverCheck(position, move);
    if (bDiscovers || !HasChildSlot(position))
        return false;
    TChessboard* after = PrepareChildSlot(position);
    TMove played = move;
    if (!MakeWhiteMove(*after, played))
        return true;
    if (RepeatsEarlierPositionOverReversibleMoves(*after))
        return true;
    return DoesKingStepEscapeRoute(position, *after, s, t);
}
