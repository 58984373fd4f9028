/*
 * Plays moves and passes on child positions to count the black figures or moves that are still of
 * use to Black, and to test whether every black reply lets White promote or mate. The counts work
 * with Black to move; with White to move they run after a White pass, or, for one man's safe moves
 * when White is in check, after the evasions. The reply tests share one walker that stops at the
 * first reply failing the test. The promotion search sends each white candidate through that
 * walker, and the trial of a black figure's moves asks the promotion search in turn.
 */
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/heuristics/mobility/mobility_counts.h"

#include <cstdint>

#include "board/attack_lists_marked.h"
#include "board/check_info.h"
#include "board/man_kinds.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "board/capture_safety.h"
#include "board/pawn_races.h"
#include "board/piece_mobility.h"
#include "board/small_patterns.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/heuristics/predicates/white_threat_lists.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/heuristics/mobility/immobility_state.h"

namespace {

// Plays each of Black's replies on the next node; visit(child) answers whether
// the walk goes on. Returns the number of legal replies, -1 when a reply ended
// the line.
template <class Visit>
int CountBlackRepliesVisited(TChessboard& b, Visit&& visit)
{
    if (!HasChildSlot(b))
        return 0;
    int legal = 0;
    const TReplyWalkOutcome outcome = ForEachBlackReply(b, [&](TChessboard& child) {
        ++legal;
        return static_cast<bool>(visit(child));
    });
    // A walk that visit stopped still returns legal, which then counts the replies up to and
    // including the one that stopped it. Only a cut-off gives -1.
    return outcome == TReplyWalkOutcome::CutOff ? -1 : legal;
}

// Every legal black reply passes the test; no reply passes exactly in check.
template <class Test>
bool DoAllBlackRepliesPass(TChessboard& b, Test&& test)
{
    if (b.IsWhiteToMove())
        return false;
    bool bAll = true;
    // bAll holds the answer for the last reply visited. A false answer ends the walk, so no later
    // reply can turn it back to true.
    const int legal = CountBlackRepliesVisited(b, [&](TChessboard& child) { return bAll = test(child); });
    if (legal < 0)
        return false;
    // In the promotion search this makes a candidate that mates count as forcing, while one that
    // stalemates does not.
    if (legal == 0)
        return b.m_chBlackKingChecker != NO_CHECKER;
    return bAll;
}

bool HasLegalMove(const TChessboard& b, int square, bool bWhite)
{
    TMove moves[kMaxMovesPerMan];
    if (bWhite)
        return b.FilterLegalWhiteMoves(moves, b.GenerateWhitePieceMoves(square, moves)) != 0;
    return b.FilterLegalBlackMoves(moves, b.GenerateBlackPieceMoves(square, moves)) != 0;
}

// The black figures with a legal move, stopping at cap; the square of the last
// one found is kept in the search context.
BYTE CountMobileBlackFiguresStoppingAt(TChessboard& position, BYTE cap)
{
    TChessboard* b = &position;
    if (position.IsWhiteToMove()) {
        b = MakeWhitePassOnChildCopy(position);
        if (b == nullptr)
            return 0;
    }
    // After a pass White made in check the checking figures count without a
    // move test: both of a double check, as the useful-move count reads it.
    const std::uint64_t checkers = CheckersBeforePass(*b, true);
    BYTE count = 0;
    for (int s = 0; s < 64 && count < cap; ++s) {
        if (!IsBlackOfficer(b->m_aBoard[s]) || (!HoldsSquare(checkers, s) && !HasLegalMove(*b, s, false)))
            continue;
        // Squares are scanned upwards and each find overwrites the one before. With mobile figures
        // on 10 and 30, a cap of 1 leaves 10 noted and a cap of 2 leaves 30. When no figure is
        // found, nothing is noted here, so callers should read the square only after a count above
        // zero.
        b->m_pSearchContext->m_immobilityState.NoteMobileBlackFigure(static_cast<signed char>(s));
        ++count;
    }
    return count;
}

// The king steps that leave White without an uncapturable black check.
bool CanWhiteKingStepOutOfChecks(TChessboard& b)
{
    const int wk = b.WhiteKingSquare();
    if (wk < 0 || !HasChildSlot(b))
        return false;
    TMove moves[kMaxMovesPerMan];
    // Only the king's own moves are generated. A check that another white man could block or
    // answer by a capture still leaves the king without a way out here.
    const BYTE n = b.GenerateWhitePieceMoves(wk, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(b);
        TMove m = moves[i];
        if (MakeWhiteMove(*child, m) && HasBlackUncapturableCheck(*child) == 0)
            return true;
    }
    return false;
}

// Useful: some move allows neither a mate in one nor a forced promotion, and the moved man cannot
// be taken. Doubtful: the best move found only loses the man, or a move was cut off. None: there
// is no legal move, or each one allows the mate or the promotion.
enum class TFigureTrial { Useful, Doubtful, None };

TFigureTrial TryBlackFigure(TChessboard& b, int s)
{
    TMove moves[kMaxMovesPerMan];
    const BYTE n = b.FilterLegalBlackMoves(moves, b.GenerateBlackPieceMoves(s, moves));
    bool bLosing = false;
    // Answering true means the move fails and the walk goes on; false stops it at a good move,
    // which the walk reports as Refuted. Mate and promotion are tested first, so bLosing is set
    // only by moves whose sole fault is that the man can be taken.
    const TReplyWalkOutcome outcome = ForEachBlackReply(b, moves, n, [&bLosing](TChessboard& child) {
        if (IsMateInOne(child) || CanWhiteForcePromotion(child))
            return true;
        if (!IsLastMovedPieceCapturable(child))
            return false;
        bLosing = true;
        return true;
    });
    if (outcome == TReplyWalkOutcome::CutOff)
        return TFigureTrial::Doubtful;
    if (outcome == TReplyWalkOutcome::Refuted)
        return TFigureTrial::Useful;
    return bLosing ? TFigureTrial::Doubtful : TFigureTrial::None;
}

// After a pass made in check no move of a black figure is tried: the white
// king could be taken. The checking figures count, and so does every other
// figure with a legal move.
BYTE CountBlackFiguresWithUsefulMovesToMove(TChessboard& b)
{
    const std::uint64_t checkers = CheckersBeforePass(b, true);
    BYTE count = 0;
    bool bDoubtfulSeen = false;
    for (int s = 0; s < 64 && count <= 126; ++s) {
        if (!IsBlackOfficer(b.m_aBoard[s]))
            continue;
        if (HoldsSquare(checkers, s)) {
            ++count;
            continue;
        }
        if (!HasLegalMove(b, s, false))
            continue;
        if (checkers != 0) {
            ++count;
            continue;
        }
        switch (TryBlackFigure(b, s)) {
        case TFigureTrial::Useful: ++count; break;
        case TFigureTrial::Doubtful:
            // The first doubtful figure is left out and each later one counts. One useful and
            // three doubtful figures give 1 + 2 = 3, and a single doubtful figure alone gives 0.
            count += bDoubtfulSeen ? 1 : 0;
            bDoubtfulSeen = true;
            break;
        case TFigureTrial::None: break;
        }
    }
    return count;
}

// Appends the move unless the list holds it already or is full.
void AddUnlessListed(TMove* list, BYTE& count, const TMove& m)
{
    for (BYTE i = 0; i < count; ++i)
        if (IsSameMove(list[i], m))
            return;
    if (count < kMaxCountedMoves)
        list[count++] = m;
}

// White's candidates for forcing a promotion: the pawn moves from the sixth
// rank, the checks and threats, and (with two plies or more) the captures that
// are legal and give no check.
BYTE CollectPromotionCandidates(TChessboard& b, TMove* list)
{
    BYTE count = 0;
    TMove moves[kMaxMovesPerMan];
    // Squares 40 to 47 are the sixth rank. These moves are listed without a legality test;
    // CanWhiteForcePromotion drops the illegal ones when MakeWhiteMove refuses them.
    for (int s = 40; s < 48; ++s) {
        if (b.m_aBoard[s] != WHITE_PAWN)
            continue;
        const BYTE n = b.GenerateWhitePieceMoves(s, moves);
        for (BYTE i = 0; i < n && count < kMaxCountedMoves; ++i)
            list[count++] = moves[i];
    }
    count = AddWhiteChecksAndThreatsToList(b, count, list);
    if (b.m_shPliesLeft < 2)
        return count;
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(b.m_aBoard[s]))
            continue;
        const BYTE n = b.GenerateWhitePieceCaptures(s, moves);
        for (BYTE i = 0; i < n; ++i) {
            TChessboard* child = PrepareChildSlot(b);
            TMove m = moves[i];
            // The child serves only to test legality and check. MakeWhiteMove works on the copy m,
            // and the list gets the generated move.
            if (MakeWhiteMove(*child, m) && child->m_chBlackKingChecker == NO_CHECKER)
                AddUnlessListed(list, count, moves[i]);
        }
    }
    return count;
}

} // namespace

bool HasMobileBlackFigure(TChessboard& board) { return CountMobileBlackFiguresStoppingAt(board, 1) != 0; }

BYTE CountMobileBlackFiguresUpToTwo(TChessboard& position) { return CountMobileBlackFiguresStoppingAt(position, 2); }

bool IsWhiteKingExposedToUncapturableChecks(TChessboard& board)
{
    if (!HasChildSlot(board))
        return false;
    if (board.IsWhiteToMove()) {
        if (board.m_chWhiteKingChecker == NO_CHECKER && HasBlackUncapturableCheck(board) == 0)
            return false;
        return !CanWhiteKingStepOutOfChecks(board);
    }
    // Black cannot pass while in check, so the question is answered with false.
    if (board.m_chBlackKingChecker != NO_CHECKER)
        return false;
    TChessboard* pass = MakeBlackPassOnChildCopy(board);
    if (pass == nullptr || (pass->m_chWhiteKingChecker == NO_CHECKER && HasBlackUncapturableCheck(*pass) == 0))
        return false;
    return !CanWhiteKingStepOutOfChecks(*pass);
}

BYTE CountSafeMovesOfBlackManBlackToMove(TChessboard& position, int square)
{
    if (!HasChildSlot(position) || square < 0 || square > 63 || !IsBlackPiece(position.m_aBoard[square]))
        return 0;
    TMove moves[kMaxMovesPerMan];
    const BYTE n = position.GenerateBlackPieceMoves(square, moves);
    BYTE count = 0;
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(position);
        TMove m = moves[i];
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, m));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        // A move reported as BLACK_MOVE_MATE_IMPOSSIBLE counts at once, without the capture, queen
        // and mate tests. Any other move must come through all three.
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE || (!IsLastMovedPieceCapturable(*child) && !IsCapturableBlackQueenOnLastFromDiagonal(*child) &&
                            !IsMateInOne(*child)))
            ++count;
    }
    return count;
}

// The result is a true count only with Black to move or after a White pass. With White in check it
// is just 0 or 1, so callers should not compare its size across positions.
BYTE CountSafeMovesOfBlackMan(TChessboard& board, int square)
{
    if (!board.IsWhiteToMove())
        return CountSafeMovesOfBlackManBlackToMove(board, square);
    if (board.m_chWhiteKingChecker == NO_CHECKER) {
        TChessboard* pass = MakeWhitePassOnChildCopy(board);
        return pass != nullptr ? CountSafeMovesOfBlackManBlackToMove(*pass, square) : 0;
    }
    if (!HasChildSlot(board))
        return 0;
    TMove evasions[kMaxMoves];
    const BYTE n = board.GenerateWhiteMovesOutOfCheck(evasions);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        TMove m = evasions[i];
        if (!MakeWhiteMove(*child, m))
            continue;
        // One evasion that takes the man, or leaves it without a safe move, settles the answer as
        // 0. If the man keeps five safe moves after every legal evasion the result is still 1, and
        // it is also 1 when White has no legal evasion.
        if (evasions[i].to == square || CountSafeMovesOfBlackManBlackToMove(*child, square) == 0)
            return 0;
    }
    return 1;
}

BYTE CountBlackFiguresWithUsefulMoves(TChessboard& board)
{
    if (!board.IsWhiteToMove())
        return CountBlackFiguresWithUsefulMovesToMove(board);
    TChessboard* pass = MakeWhitePassOnChildCopy(board);
    return pass != nullptr ? CountBlackFiguresWithUsefulMovesToMove(*pass) : 0;
}

bool CanWhiteForcePromotion(TChessboard& position)
{
    // An immediate promotion is looked for first because it needs no child slot; everything below
    // plays moves on children.
    if (HasWhitePromotionMove(position))
        return true;
    if (!HasChildSlot(position))
        return false;
    TMove candidates[kMaxMoves];
    const BYTE count = CollectPromotionCandidates(position, candidates);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(position);
        TMove m = candidates[i];
        if (MakeWhiteMove(*child, m) && DoAllBlackRepliesAllowWhitePromotion(*child))
            return true;
    }
    return false;
}

bool DoAllBlackRepliesAllowWhitePromotion(TChessboard& position)
{
    return DoAllBlackRepliesPass(position, [](TChessboard& child) { return HasWhitePromotionMove(child); });
}

bool DoAllBlackRepliesAllowMateInFour(TChessboard& board)
{
    // The plies are tested before the mate search, so a reply that leaves none fails and the whole
    // answer is false at the horizon.
    return DoAllBlackRepliesPass(board, [](TChessboard& child) { return child.m_shPliesLeft > 0 && IsMateInFour(child); });
}
