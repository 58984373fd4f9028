// Can the white king walk to the black king while Black keeps a rook or a
// queen, at once or after a few forcing moves each leaving Black a single
// sensible reply? And three small looks at the squares around the black king
// (declared in engine/heuristics/routes/white_king_routes.h). Every probe plays
// its moves on children in the search context's slots; the position itself is
// left as it was.
#include <cstdlib>

#include "board/attack_lists_marked.h"
#include "board/locked_positions.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/promotion_guards.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/routes/king_routes.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "board/capture_values.h"
#include "board/piece_mobility.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "board/chessboard.h"
#include "engine/heuristics/routes/white_king_routes.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/ordering/preevaluation/board_routines.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/register_probing_mates.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// Some listed blocking figure can move: the king's route would meet it.
bool CanAnyListedFigureMove(const TChessboard& b)
{
    // Without a search context there is no list, so the count stays 0 and the answer is false.
    const TSearchContext* ctx = b.m_pSearchContext;
    const int n = ctx == nullptr ? 0 : (ctx->m_unblockState.BlockingFigureCount() < 8 ? ctx->m_unblockState.BlockingFigureCount() : 8);
    for (int i = 0; i < n; ++i) {
        const BYTE s = b.m_aBlockingFigureSquares[i];
        // The board's array is read up to the context's count, capped at eight; an entry of 64 or
        // more is no square and must not reach the move test.
        if (s < 64 && CanBlackPieceMoveLegally(b, SquareFile(s), SquareRank(s)))
            return true;
    }
    return false;
}

// Builds a table of the squares the white king may cross and asks FindKingRoute for a path to the
// black king's square. Both kings must be on the board, which the caller checks first.
bool HasRouteToBlackKing(TChessboard& b)
{
    const TSearchContext* ctx = b.m_pSearchContext;
    const int bk = b.BlackKingSquare(), wk = b.WhiteKingSquare();
    BYTE passable[64] = {};
    for (int s = 0; s < 64; ++s) {
        const BYTE man = b.m_aBoard[s];
        // White's own men close their squares, while a square with a black man stays a candidate,
        // since the king may take it.
        if (IsWhitePiece(man) && man != WHITE_KING)
            continue;
        // The target is opened before the attack test, because black men may well guard their
        // king's square and the route has to end there.
        if (s == bk) {
            passable[s] = 1;
            continue;
        }
        if (ctx != nullptr && ctx->m_preEvaluationState.BarredWhiteKingSquares().Contains(static_cast<BYTE>(s)))
            continue;
        // The black king's own guard is left out of the attack test; otherwise the squares around
        // it would be closed and no route could reach it. An attacked square stays open too when a
        // white pawn can promote on it.
        if (!b.IsSquareAttackedByBlackExceptKing(SquareFile(s), SquareRank(s)) || CanWhitePawnPromoteOnSquare(b, s))
            passable[s] = 1;
    }
    BYTE route[kMaxKingRoute];
    const BYTE length =
        FindKingRoute(b, SquareFile(wk), SquareRank(wk), SquareFile(bk), SquareRank(bk), passable, route, 0, nullptr, kNoKingRoute);
    // Both kNoKingRoute (255) and kKingRouteInterrupted (254) lie above 64 and fail the length
    // test, so an interrupted search counts as no route. The first step is read only after a
    // length of at least 2 is known.
    return IsKingRouteLength(length) && length >= 2 && route[1] < 64;
}

// Lowers the plies on the board itself for the one query and raises them again before returning,
// so nothing may return between the two changes.
bool HasBlackCheckWithOnePlyLess(TChessboard& b)
{
    if (b.m_shPliesLeft == 0)
        return false;
    --b.m_shPliesLeft;
    const bool check = HasBlackCheckingMove(b);
    ++b.m_shPliesLeft;
    return check;
}

// PieceType gives no colour, hence the second test for a black man. One pawn beside the black king
// with a safe move is enough.
bool HasPawnBesideKingSafeMove(TChessboard& b)
{
    const int k = b.BlackKingSquare();
    return AnyNeighbour(SquareFile(k), SquareRank(k), [&](int f, int r) {
        const int s = MakeSquare(f, r);
        return PieceType(b.m_aBoard[s]) == TYPE_PAWN && IsBlackPiece(b.m_aBoard[s]) && HasBlackPieceSafeMoveFromSquare(b, s);
    });
}

// White can take the black queen on q in p (the position before White's move).
bool CanWhiteTakeQueen(TChessboard& p, int q)
{
    const int wk = p.WhiteKingSquare();
    const int qf = SquareFile(q), qr = SquareRank(q);
    auto kingTakes = [&]() {
        if (KingDistance(wk, q) != 1)
            return false;
        // The king is lifted so that a black line through his old square shows. With a black rook
        // on a1, the king on b1 and the queen on c1, the rook guards c1 only once b1 is empty. He
        // is put back before the result is used.
        p.m_aBoard[wk] = PIECE_EMPTY;
        const bool attacked = p.IsSquareAttackedByBlack(qf, qr);
        p.m_aBoard[wk] = WHITE_KING;
        return !attacked;
    };
    const signed char checker = p.m_chWhiteKingChecker;
    // Another man may take the queen only when White is not in check or the queen is the sole
    // checker. In any other check, a double one included, only the king's own capture is tried.
    if (checker == NO_CHECKER || checker == q) {
        BYTE found = 0;
        return kingTakes() || p.FindUnpinnedWhiteAttackerExceptKing(qf, qr, &found);
    }
    return kingTakes();
}

// The threat a quiet or capturing white move makes, judged on the child c of p.
bool IsThreatening(TChessboard& p, TChessboard& c, const TMove& m, BYTE captured)
{
    // Quiet moves, passes, positions where White has no rook or queen, and positions with more
    // than four black officers get the mate-in-one test alone.
    const bool plain = captured == PIECE_EMPTY || m.IsNull() || p.m_nWhiteRooks + p.m_nWhiteQueens == 0 ||
                       p.m_nBlackQueens + p.m_nBlackRooks + p.m_nBlackBishops + p.m_nBlackKnights > 4;
    if (plain)
        return IsMateInOneThreat(c);
    // After a capture worth less than 4 while a black queen could have been taken instead, the
    // move counts only if it threatens mate in one.
    if (PieceValue(captured) < 4 && p.m_nBlackQueens > 0)
        for (int q = 0; q < 64; ++q)
            if (p.m_aBoard[q] == BLACK_QUEEN && CanWhiteTakeQueen(p, q))
                return IsMateInOneThreat(c);
    // A man that Black can take back must threaten mate at once; one that stands unchallenged is
    // judged by the test after a black pass.
    return CanBlackTakeOnSquare(c, m.to) ? IsMateInOneThreat(c) : IsMateThreatAfterBlackPass(c);
}

// A quiet squeeze: White ahead in material, the king's flights down to what
// the move took, nothing en prise, and Black left with moves only if it has flights.
bool IsSqueezing(TChessboard& p, TChessboard& c, const TMove& m, BYTE captured)
{
    if (c.m_shPliesLeft <= 2 || WhiteMaterial(c) <= BlackMaterial(c))
        return false;
    // The black king may keep one flight after the capture of an officer, or of a pawn when the
    // capturing square is the only guard of a black promotion. After a quiet move, a pass or
    // another pawn capture he may keep none.
    int allowed = 0;
    if (!m.IsNull() && captured != PIECE_EMPTY) {
        if (PieceType(captured) != TYPE_PAWN)
            allowed = 1;
        else if (IsOnlyGuardOfBlackPromotion(c, m.to))
            allowed = 1;
    }
    (void)p;
    const BYTE flights = CountBlackKingFlightSquaresLiftedInPlace(c);
    // With 0 flights Black must have no legal move at all; with 1 flight, where allowed, it must
    // have one.
    return flights <= allowed && FindWhitePieceEnPrise(c) == NO_SQUARE && HasBlackLegalMove(c) == (flights != 0);
}

// Black's replies as the single-reply finders try them: acceptable(child, move)
// says whether a reply counts. True with exactly one counted, written to out.
template <class Accept>
bool FindOnlyCountedReply(TChessboard& b, TMove& out, Accept&& accept)
{
    if (b.m_pSearchContext == nullptr || b.m_shPliesLeft == 0 || b.IsWhiteToMove())
        return false;
    TMove replies[kMaxMoves + 1];
    const int n = GenerateBlackReplies(b, replies);
    int counted = 0;
    const TMove* list = replies;
    const TReplyWalkOutcome outcome = ForEachBlackReply(b, list, n, [&](TChessboard& child, TMove&, int i) {
        if (!accept(child, replies[i]))
            return true;
        // Returning true continues the walk and false ends it, so the second counted reply stops
        // the search at once.
        if (++counted > 1)
            return false;
        out = replies[i];
        return true;
    });
    // No counted reply gives false just as two do. The out move may have been written even then,
    // so callers may use it only after true.
    return IsUnrefuted(outcome) && counted == 1;
}

} // namespace

// Runs the cheaper counts and gates first and the route search near the end. With a nonzero flag,
// as SearchSafeWhiteKingRoute passes it, the answer is false unless the board has
// SH_DONTLETFIGUREUNBLOCK set.
bool HasSafeWhiteKingRouteAgainstHeavyPieces(TChessboard& board, BYTE flag)
{
    const bool unblock = (board.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) != 0;
    if (board.m_pSearchContext == nullptr || board.WhiteKingSquare() < 0 || board.BlackKingSquare() < 0)
        return false;
    // The kings must be at least 4 apart; at 3 or less the test does not apply.
    if (board.m_nBlackRooks + board.m_nBlackQueens == 0 || (flag != 0 && !unblock) || KingsDistance(board) <= 3)
        return false;
    if (board.CanBlackKingMove(board.m_byBlackKingFile, board.m_byBlackKingRank) == 0 || !HasWhiteSafeCheck(board))
        return false;
    // Under the unblock heuristic some listed blocking figure must still be able to move.
    if (unblock && (board.m_pSearchContext->m_unblockState.BlockingFigureCount() == 0 || !CanAnyListedFigureMove(board)))
        return false;
    BYTE locked = CountWhitePiecesLockedByBlockedPawns(board);
    // The blocked pawn on the second rank is a fallback: it counts as one locked man only when the
    // first count found none.
    if (locked == 0)
        locked = IsProtectedBlackPawnBlockedOnSecondRank(board) ? 1 : 0;
    // Four white officers with two locked leave 2 and pass; four with one locked leave 3 and fail.
    // More locked than officers wraps in the BYTE, for example 1 - 2 to 255, and fails as well.
    if (static_cast<BYTE>(WhiteOfficers(board) - locked) > 2 || CountSafelyMobileBlackOfficers(board) > 1)
        return false;
    return HasRouteToBlackKing(board) && !HasBlackCheckWithOnePlyLess(board) && !HasPawnBesideKingSafeMove(board);
}

// Tries pairs of a white move and Black's only counted reply, then tests the position reached. Up
// to depth + 1 pairs are played; the starting position itself is not tested here, so a caller must
// ask about it separately.
bool SearchSafeWhiteKingRoute(TChessboard& board, BYTE depth)
{
    if (board.m_shPliesLeft <= 3 || board.m_pSearchContext == nullptr || !board.IsWhiteToMove())
        return false;
    TMove moves[kMaxMoves];
    // The last two levels, depth 1 and 0, try checks only; higher levels try the wider set of
    // forcing moves. The reply finder below changes at the same depth.
    const BYTE n = depth <= 1 ? board.GenerateWhiteCheckingMoves(moves) : GenerateKingRouteForcingMoves(board, 0, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        TMove m = moves[i];
        if (!MakeWhiteMove(*child, m))
            continue;
        TMove reply{};
        const bool single = depth <= 1 ? FindOnlyBlackReplyNearMate(*child, reply) : FindOnlyBlackReplyAvoidingShortMate(*child, reply);
        if (!single)
            continue;
        // The grandchild is prepared only after the reply is known, because the reply finder plays
        // its own trials on children of the same child.
        TChessboard* grandchild = PrepareChildSlot(*child);
        const BYTE made = SettleOwedBlackMoveCuts(*grandchild, MakeBlackMove(*grandchild, reply));
        // A reply that is refused or cut off proves nothing about the route, so the next white
        // move is tried.
        if (made == BLACK_MOVE_REFUSED || IsMoveCutOff(made))
            continue;
        // The depth test must come before the recursion: 0 - 1 would wrap to 255 in the BYTE and
        // the search would go on.
        if (HasSafeWhiteKingRouteAgainstHeavyPieces(*grandchild, 1) ||
            (depth != 0 && SearchSafeWhiteKingRoute(*grandchild, static_cast<BYTE>(depth - 1))))
            return true;
    }
    return false;
}

// Keeps the generated order and writes the forcing moves to out, which needs room for as many
// moves as the generator can yield. The second parameter is not used.
BYTE GenerateKingRouteForcingMoves(TChessboard& board, BYTE, TMove* out)
{
    if (out == nullptr || board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || !board.IsWhiteToMove())
        return 0;
    TMove moves[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(board, moves);
    BYTE kept = 0;
    const TMove* list = moves;
    ForEachWhiteMove(board, list, n, [&](TChessboard& child, TMove&, int i) {
        // The board still stands before the move, so the target square shows the captured man. A
        // null move has no target to read.
        const BYTE captured = moves[i].IsNull() ? static_cast<BYTE>(PIECE_EMPTY) : board.m_aBoard[moves[i].to];
        // The tests run from the stored check byte to the costlier threat and squeeze probes, and
        // stop at the first that holds.
        const bool forcing = child.m_chBlackKingChecker != NO_CHECKER || HasBlackExactlyOneLegalMove(child) ||
                             IsThreatening(board, child, moves[i], captured) || IsSqueezing(board, child, moves[i], captured);
        if (forcing)
            out[kept++] = moves[i];
        // In this walk false means go on to the next move, the opposite of the reply walk in
        // FindOnlyCountedReply.
        return false;
    });
    return kept;
}

// A reply counts when it allows neither mate in one nor, with more than one ply left, the narrow
// mate in three. With no plies left nothing can be searched and the reply counts.
bool FindOnlyBlackReplyAvoidingShortMate(TChessboard& board, TMove& out)
{
    return FindOnlyCountedReply(board, out, [&](TChessboard& child, const TMove&) {
        if (child.m_shPliesLeft == 0)
            return true;
        if (IsMateInOne(child))
            return false;
        if (child.m_shPliesLeft <= 1)
            return true;
        TChessboard* narrow = &child;
        // The mate search gets at most five plies: a child with 9 left is copied and cut to 5, one
        // with 4 is searched as it is. The copy takes the board as its parent because it stands in
        // for the child, not for a position below it.
        if (child.m_shPliesLeft > 5) {
            narrow = PrepareChildSlot(child);
            narrow->m_shPliesLeft = 5;
            narrow->m_pParent = &board;
        }
        return !HasMateInThreeNarrowWithRegisterProbe(*narrow);
    });
}

// Refuses at once when the black king has more than one flight.
bool FindOnlyBlackReplyNearMate(TChessboard& board, TMove& out)
{
    if (board.BlackKingSquare() < 0 || CountBlackKingFlightSquaresLiftedInPlace(board) > 1)
        return false;
    const signed char checker = board.m_chBlackKingChecker;
    return FindOnlyCountedReply(board, out, [&](TChessboard& child, const TMove& m) {
        // Mate in one is held only against a reply to check that neither takes the checker nor
        // moves the king, such as an interposition. All other replies count untested, so two of
        // them already make the answer false.
        return checker == NO_CHECKER || m.to == checker || child.m_aBoard[m.to] == BLACK_KING || child.m_shPliesLeft == 0 ||
               !IsMateInOne(child);
    });
}

BYTE CountSafelyMobileBlackOfficers(TChessboard& board)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr || board.m_shPliesLeft == 0)
        return 0;
    // The count needs Black to move, so White passes on a child copy and the function calls itself
    // once on that copy; a pass that fails gives 0.
    if (board.IsWhiteToMove()) {
        TChessboard* passed = MakeWhitePassOnChildCopy(board);
        return passed == nullptr ? 0 : CountSafelyMobileBlackOfficers(*passed);
    }
    // True when White has just passed while in check, so the checking man still attacks the king
    // and is counted below without trying his moves.
    const bool pass = board.m_LastMove.IsNull() && board.m_pParent != nullptr && board.m_pParent->m_chWhiteKingChecker >= 0;
    const bool unblock = (board.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) != 0;
    const int listed = ctx->m_unblockState.BlockingFigureCount() < 8 ? ctx->m_unblockState.BlockingFigureCount() : 8;
    BYTE count = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (man != BLACK_QUEEN && man != BLACK_ROOK && man != BLACK_BISHOP && man != BLACK_KNIGHT)
            continue;
        int entry = -1;
        for (int i = 0; unblock && i < listed && entry < 0; ++i)
            if (board.m_aBlockingFigureSquares[i] == s)
                entry = i;
        if (entry >= 0) {
            // A listed blocking figure is not tried by moves: it adds 1 if the context watches it,
            // else 0. The index found in the board's list is used in the context's list, so the
            // two must keep the same order.
            count += ctx->m_immobilityState.WatchedBlackFigures().Contains(ctx->m_unblockState.BlockingFigureSquares()[entry]);
            continue;
        }
        // The checker byte of a double check (64) is no square: both checkers are then tried by their moves.
        if (pass && s == board.m_pParent->m_chWhiteKingChecker) {
            ++count;
            continue;
        }
        TMove moves[kMaxMovesPerMan];
        const BYTE n = board.GenerateBlackPieceMoves(s, moves);
        // A move that stands and is useful (a cut-off one is).
        const TReplyWalkOutcome outcome = ForEachBlackReply(board, moves, n, [](TChessboard& child) {
            // True means White has an answer, mate in one or the capture of the moved man, and the
            // walk goes on. The first move without such an answer, or with no plies left to judge
            // it, ends the walk and the man counts once.
            return child.m_shPliesLeft != 0 && (IsMateInOne(child) || IsLastMovedPieceCapturable(child));
        });
        if (!IsUnrefuted(outcome))
            ++count;
    }
    return count;
}
