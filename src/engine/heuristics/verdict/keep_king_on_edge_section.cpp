// The SH_KEEPKINGONTHEEDGE section: the black king must stay where it is
// (strict form, with or without exceptions) or on the edge of the board
// (non-strict form). A reply that breaks the rule is doubtful unless a short
// sub-search shows a quick mate, or an exception applies: relaxation by
// captured figures or an advanced pawn, or a deferral of the check by some
// moves. The deferral's deadline is the context's deferral ply: the verdict
// writes it when it marks a reply and the black make-move of the marked reply
// writes it again, and a marked line's check falls due below it.
#include <algorithm>
#include <cstdlib>

#include "board/black_king_zone.h"
#include "board/move_list.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/search/scheduler_requests.h"
#include "engine/heuristics/mate_patterns/register_backed_mates.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/reply_verdict_hook.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/capture_safety.h"
#include "board/small_patterns.h"
#include "board/square_attack_moves.h"
#include "engine/heuristics/mate_patterns/sub_position_solver.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/predicates/short_mate_subsearches.h"
#include "engine/search/repetition_listing.h"
#include "engine/heuristics/verdict/advanced_pawn_relaxation.h"
#include "engine/heuristics/verdict/unblock_section_predicates.h"
#include "engine/heuristics/verdict/keep_king_on_edge_predicates.h"
#include "engine/heuristics/verdict/keep_king_on_edge_section.h"
#include "engine/heuristics/routes/white_king_routes.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/short_mates/register_probing_mates.h"

namespace verdict {

// Counts from White's side: the result rises by one for each figure White gains or Black loses.
// The start counts hold the kings, the counts of p do not, and the two extra men cancel. With
// three white and two black figures at the start it gives (3 - 4) + (3 - 2) = 0; once White has
// won one it gives (3 - 4) + (3 - 1) = 1.
int FigureBalance(const TChessboard& p)
{
    // Men other than pawns at the start, kings included; without a problem
    // the search's root stands for the start.
    int whiteAtStart = 0, blackAtStart = 0;
    if (p.m_pProblem != nullptr) {
        whiteAtStart = p.m_pProblem->Run().m_census.whitePieces;
        blackAtStart = p.m_pProblem->Run().m_census.blackPieces;
    } else {
        // The officer counts leave out the king, so one is added per side to match the census form
        // used above.
        const TChessboard* root = p.GetSearchRoot();
        whiteAtStart = WhiteOfficers(*root) + 1;
        blackAtStart = BlackOfficers(*root) + 1;
    }
    return (WhiteOfficers(p) - whiteAtStart) + (blackAtStart - BlackOfficers(p));
}

// Expects p to be the position after a black reply. White's move is then the parent's last move,
// and what it took is read from the board one ply further up, on the target square. An en passant
// capture lands on an empty square and so gives PIECE_EMPTY, as does a line too short to look back
// on.
BYTE PieceTakenByLastWhiteMove(const TChessboard& p)
{
    const TChessboard* afterWhite = p.m_pParent;
    if (afterWhite == nullptr || afterWhite->m_pParent == nullptr)
        return PIECE_EMPTY;
    const BYTE taken = afterWhite->m_pParent->m_aBoard[afterWhite->m_LastMove.to];
    return IsBlackPiece(taken) ? taken : BYTE{PIECE_EMPTY};
}

// A reply passes here when White has just taken a man and that capture was not White's answer to a
// capture by Black. The look back goes over p's ancestors: White's capture, Black's move before
// it, then White's move before that.
bool PassesAsCaptureOfCapturer(const TChessboard& p, bool bFigureCapturesOnly)
{
    const BYTE taken = PieceTakenByLastWhiteMove(p);
    if (taken == PIECE_EMPTY)
        return false;
    // Four plies up: the position before White's previous move.
    const TChessboard* beforeWhite = p.m_pParent->m_pParent;
    const TChessboard* beforeBlack = beforeWhite->m_pParent;
    const TChessboard* fourUp = beforeBlack != nullptr ? beforeBlack->m_pParent : nullptr;
    const int square = p.m_pParent->m_LastMove.to;
    // A pawn that already stood on this square four plies up did not just arrive there, so taking
    // it excuses nothing.
    if (PieceType(taken) == TYPE_PAWN && fourUp != nullptr && fourUp->m_aBoard[square] == taken)
        return false;
    // Within the first two plies played, or without a board before Black's previous move, there is
    // no earlier black capture to weigh, so White's capture is enough.
    if (p.m_shPliesAtStart - p.m_shPliesLeft <= 2 || beforeBlack == nullptr)
        return true;
    const TMove& blackMove = beforeWhite->m_LastMove;
    const BYTE blackTook = beforeBlack->m_aBoard[blackMove.to];
    // Black's previous move took a white man, so White's capture only evens things out. With
    // bFigureCapturesOnly set, a pawn taken by Black is not held against the pass. A null move
    // took nothing, whatever stands on its target square.
    const bool bRecapture = IsWhitePiece(blackTook) && !blackMove.IsNull() &&
                            (!bFigureCapturesOnly || PieceType(blackTook) >= TYPE_BISHOP);
    return !bRecapture;
}

// The comparison is strict, so the position that has exactly the deadline's plies left is still
// tolerated; the one after it is not.
bool IsDeferredCheckDue(const TChessboard& p)
{
    return p.m_shPliesLeft < p.m_pSearchContext->m_heuristicParams.BandDeferCompanion();
}

// A line that already carries the mark is judged by its deadline alone. Otherwise the reply may
// open a deferral: it passes now, and later positions of the line come back here with the mark
// set.
TStepOutcome JudgeDeferral(const TChessboard& p, TMove* reply)
{
    if (HasMark(p, kMarkEdgeException))
        return IsDeferredCheckDue(p) ? TStepOutcome::Fires(kDoubtful, 0) : TStepOutcome::Pass();
    TSearchContext& context = *p.m_pSearchContext;
    const int moves = context.m_heuristicParams.BandDeferMoves();
    if (context.m_heuristicParams.BandSkipDeferCheck() != 0 && BlackOfficers(p) == 0) {
        // With no black figures left, the deferral is only worth granting if the white pawn found
        // can queen within it. For two moves the pawn must stand on rank index 5 or higher: from
        // there two steps reach index 7, from index 4 they do not.
        const BYTE pawn = FindLastWhitePawnSquare(p);
        if (pawn == NO_SQUARE || SquareRank(pawn) < 7 - moves)
            return TStepOutcome::Fires(kDoubtful, 0);
    }
    // Making the marked reply marks the new position, which starts the
    // deferral of this line.
    if (reply != nullptr) {
        reply->flags |= kReplyExceptionMark;
        // A deferred move costs two plies. With 13 plies left and three moves, the deadline is 13
        // - 6 = 7: positions with 11, 9 and 7 plies left pass, and the one with 5 is doubtful.
        const int due = static_cast<int>(p.m_shPliesLeft) - 2 * moves;
        // The floor of 1 matters because WORD is unsigned. With 5 plies left and three moves the
        // difference is -1, which would be stored as 65535 and make the check due at once.
        context.m_heuristicParams.SetBandDeferCompanion(static_cast<WORD>(std::max(due, 1)));
    }
    return TStepOutcome::Pass();
}

namespace {

// Limits the search by the plies-left field of the board it is handed. With one ply left only a
// mate in one fits, so the search passed in is not used at all.
bool RunCappedSearchOnce(TChessboard& p, int depth, bool (*search)(TChessboard&))
{
    if (p.m_shPliesLeft == 1)
        return IsMateInOne(p);
    if (p.m_shPliesLeft <= depth)
        return search(p);
    // The shorter count is set on a copy, because p keeps its own count for the judgements that
    // follow.
    TChessboard* copy = p.m_pSearchContext->ChildSlot(p.m_shPliesLeft);
    *copy = p;
    copy->m_shPliesLeft = static_cast<WORD>(depth);
    return search(*copy);
}

} // namespace

// Gives three answers so that callers can tell a proven "no mate" from a search that was stopped.
// A mate that was found stands even if a stop arrives meanwhile; only a "no" is checked against
// the stop afterwards.
TCappedSearch RunCappedMateSearch(TChessboard& p, int depth, bool (*search)(TChessboard&))
{
    if (IsSubSearchCalledOff(p))
        return TCappedSearch::CalledOff;
    if (RunCappedSearchOnce(p, depth, search))
        return TCappedSearch::Mate;
    // A search that gave up for a stop answers "no mate" without a proof.
    return IsSubSearchCalledOff(p) ? TCappedSearch::CalledOff : TCappedSearch::NoMate;
}

// These five wrappers give the searches one signature, so that RunCappedMateSearch can take them
// by pointer. The cap comes from the caller and follows from the mate's length: two white moves
// need 3 plies, three need 5.
bool MateInTwoByCheck(TChessboard& p) { return HasMateInTwoByCheckWithRegisterProbe(p); }
bool MateInTwo(TChessboard& p) { return IsMateInTwoByCheckWithSingleReply(p); }
bool MateInThree(TChessboard& p) { return IsMateInThreeByForcingContinuation(p); }
bool NarrowMateInThree(TChessboard& p) { return HasMateInThreeNarrowWithRegisterProbe(p); }
bool MateWithinNinePlies(TChessboard& p) { return SolveSubPositionWithRegister(p) != 0; }

TStepOutcome GoodWhenMate(bool bMate) { return bMate ? TStepOutcome::Good() : TStepOutcome::Fires(kDoubtful, 0); }

// A search that was called off counts as good here, since a reply may only be made doubtful on a
// finished search without a mate.
TStepOutcome GoodUnlessNoMate(TCappedSearch found)
{
    return found == TCappedSearch::NoMate ? TStepOutcome::Fires(kDoubtful, 0) : TStepOutcome::Good();
}

// Lets through a reply that blocks a check with a man Black does not support by anything but the
// king. It relies on its caller having ruled out king moves: what answers a check without taking
// the checker is then an interposition.
bool PassesAsInterposition(const TChessboard& p)
{
    const TChessboard* before = p.m_pParent;
    if (before == nullptr)
        return false;
    const int checker = before->m_chBlackKingChecker;
    const int to = p.m_LastMove.to;
    // The range test drops checker values that are not squares, such as no check at all. A reply
    // that takes the checker is no interposition, and a blocking man guarded by another black man
    // gets no pass.
    if (checker < 0 || checker >= 64 || to == checker ||
        p.IsSquareAttackedByBlackExceptKing(SquareFile(to), SquareRank(to)))
        return false;
    // Away from the king nothing guards the man, so it passes at once. Next to the king the king
    // guards it, and the rest of the method decides.
    if (KingDistance(to, p.BlackKingSquare()) != 1)
        return true;
    // The checker taken off on a copy: does another white man bear on the
    // interposed man?
    TChessboard probe = p;
    probe.m_aBoard[checker] = PIECE_EMPTY;
    // The square was emptied directly on the board array, so the piece lists of the copy no longer
    // match it and must not be used for the attack lookup.
    probe.m_bPieceSquaresValid = 0;
    BYTE attacker = 0;
    // If the checker was the only white man bearing on the block, the king can take back there and
    // the reply passes; a second white attacker denies it the pass.
    return !probe.FindWhiteAttackerMarkPinned(SquareFile(to), SquareRank(to), &attacker);
}

namespace {

constexpr DWORD kSweepingRook = SH_SWEEPINGWHITEROOK;

bool HasSweepingRook(const TChessboard& p) { return (p.m_dwSpecialHeuristics & kSweepingRook) != 0; }
bool IsLastMovePromotion(const TChessboard& p) { return p.m_LastMove.Promotion() != 0; }

// True for b2, b7, g2 and g7, the squares diagonally next to the board's corners.
bool IsSecondRingCorner(int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    return (f == 1 || f == 6) && (r == 1 || r == 6);
}

// ---- strict form, the black king moved ----

// The king left its square of the 8th rank to a white pawn below it that
// Black cannot stop: White guards the square, or brings a man to it.
bool PassesForPawnBelowKingsSquare(const TChessboard& p)
{
    const int from = p.m_LastMove.from;
    // The rank is tested first, which keeps from - 8 on the board: a king that left e8 (60) looks
    // at e7 (52).
    if (SquareRank(from) != 7 || p.m_aBoard[from - 8] != WHITE_PAWN)
        return false;
    const int f = SquareFile(from), r = SquareRank(from);
    // A black man other than the king still covers the queening square, so the pawn can be stopped
    // and the king had no need to give way.
    if (p.IsSquareAttackedByBlackExceptKing(f, r))
        return false;
    return p.IsSquareAttackedByWhite(f, r) || (BlackOfficers(p) <= 1 && CanWhiteReachSquareInTwoMoves(p, f, r));
}

// Compares with the material at the start: Black had a heavy piece and has none now, with one
// minor piece at most, while White is not down in either class. The classes are counted as sums,
// so a new queen makes up for a lost rook, but not for a lost bishop.
bool HasLostHeavyPieces(const TChessboard& p)
{
    const TSearchContext& c = *p.m_pSearchContext;
    return c.m_choiceState.BlackHeavyAtStart() >= 1 && p.m_nBlackQueens + p.m_nBlackRooks == 0 &&
           p.m_nBlackBishops + p.m_nBlackKnights <= 1 && WhiteHeavyPieces(p) >= c.m_choiceState.WhiteHeavyAtStart() &&
           p.m_nWhiteBishops + p.m_nWhiteKnights >= c.m_choiceState.WhiteMinorsAtStart();
}

// The king on the 8th rank behind a white pawn, without a flight: a
// neighbour on the rank whose black man White can win.
bool IsKingBehindPawnWithWinnableNeighbour(TChessboard& p)
{
    const int king = p.BlackKingSquare();
    if (SquareRank(king) != 7 || p.m_aBoard[king - 8] != WHITE_PAWN || CountBlackKingFlightSquaresLifted(p) != 0)
        return false;
    const int pawn = king - 8;
    for (const int df : {-1, 1}) {
        const int f = SquareFile(king) + df;
        if (!OnBoard(f, 7) || !IsBlackPiece(p.m_aBoard[MakeSquare(f, 7)]))
            continue;
        // The pawn itself hits both neighbours of the king's square, so its own square is ignored:
        // another white man must bear on the neighbour. The second test also empties the pawn's
        // square, on p itself, and puts the pawn back before it returns.
        if (p.IsSquareAttackedByWhiteIgnoringSquare(f, 7, pawn) && IsDoubtfulKeepKingOnTheEdgeB(p, f, 7, pawn))
            return true;
    }
    return false;
}

TStepOutcome JudgeMateInTwoByChecksTail(TChessboard& p)
{
    if (RunCappedMateSearch(p, 3, MateInTwoByCheck) != TCappedSearch::NoMate)
        return TStepOutcome::Good();
    // Five plies are the least the next try can use: the check and its single answer take two, and
    // the mate in two after them takes three.
    if (p.m_shPliesLeft < 5 || WhiteHeavyPieces(p) == 0 || p.m_nBlackQueens + p.m_nBlackRooks != 0)
        return TStepOutcome::Fires(kDoubtful, 0);
    if (IsDoubtfulKeepKingOnTheEdgeC(p))
        return TStepOutcome::Good();
    // Its mate in two after the single answer may have given up for a stop: no refutation then.
    return GoodUnlessNoMate(IsSubSearchCalledOff(p) ? TCappedSearch::CalledOff : TCappedSearch::NoMate);
}

// The tests run from cheap exceptions to ever dearer searches, and the first that applies decides.
// Passes come first, so a tolerated king move never costs a search.
TStepOutcome JudgeStrictKingMove(TChessboard& p)
{
    const TSearchContext& context = *p.m_pSearchContext;
    const int king = p.BlackKingSquare();
    const TChessboard* root = p.GetSearchRoot();
    if (context.m_heuristicParams.EdgeAlmostStrict() != 0 && DoesLastMoveTouchRootKingSquare(p))
        return TStepOutcome::Pass();
    // Both sides have just taken back their previous moves and the king is home again, so the line
    // has only marked time. The first reversal test also proves that the parent exists before it
    // is dereferenced.
    if (king == root->BlackKingSquare() && IsLastMoveReversal(p) && IsLastMoveReversal(*p.m_pParent))
        return TStepOutcome::Pass();
    if (PassesAsCaptureOfCapturer(p, (p.m_dwSpecialHeuristics & SH_SEASNAKE) != 0))
        return TStepOutcome::Pass();
    if (HasSweepingRook(p) && context.m_quickerMateState.QuickerMateNesting() != 0 && SquareRank(king) != 0 && p.m_nWhiteQueens != 0 &&
        BlackKingEdgeDistance(p) <= 1)
        return TStepOutcome::Pass();
    if (PassesForPawnBelowKingsSquare(p))
        return TStepOutcome::Pass();
    // After such a loss the rule is eased to the edge of the board: on it the king passes, off it
    // the reply stands or falls with a mate in one.
    if (HasLostHeavyPieces(p))
        return IsBlackKingOnEdge(p) ? TStepOutcome::Pass() : GoodWhenMate(IsMateInOne(p));
    if (IsMateInOne(p))
        return TStepOutcome::Good();
    // A strong promotion or a winnable neighbour of the boxed-in king promises a mate that the
    // shorter searches below could miss, so the nine-ply solver is used.
    if ((p.m_shPliesLeft > 1 && IsDoubtfulKeepKingOnTheEdgeA(p)) || IsKingBehindPawnWithWinnableNeighbour(p))
        return GoodUnlessNoMate(RunCappedMateSearch(p, 9, MateWithinNinePlies));
    // With neither a queen nor a pawn that can safely become one, only the searches by checks are
    // tried.
    if (p.m_nWhiteQueens == 0 && !CanWhitePawnPromoteSafelyAtOnce(p))
        return JudgeMateInTwoByChecksTail(p);
    // Five plies instead of three are spent when Black has no figures left, or when the kings face
    // each other at distance 2 with the black one on the edge.
    if (BlackOfficers(p) == 0 || (IsBlackKingOnEdge(p) && KingsDistance(p) == 2))
        return GoodUnlessNoMate(RunCappedMateSearch(p, 5, MateInThree));
    return GoodUnlessNoMate(RunCappedMateSearch(p, 3, MateInTwo));
}

// ---- strict form, another black man moved ----

TStepOutcome JudgeStrictOtherMove(TChessboard& p)
{
    const TSearchContext& context = *p.m_pSearchContext;
    // A man other than the king can only break the rule in the almost strict form, and only while
    // the king is away from its root square. The pawn-push predicate may run searches of its own,
    // so it stands last in the condition.
    if (context.m_heuristicParams.EdgeAlmostStrict() == 0 || p.BlackKingSquare() == p.GetSearchRoot()->BlackKingSquare() ||
        IsDoubtfulKeepKingOnTheEdgeD(p))
        return TStepOutcome::Pass();
    if ((p.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) != 0 && IsListedBlockingFigureSquare(p, p.m_LastMove.to) &&
        IsLastMovedPieceCapturable(p))
        return TStepOutcome::Pass();
    if (PassesAsInterposition(p))
        return TStepOutcome::Pass();
    if (IsMateInOne(p))
        return TStepOutcome::Good();
    // After White took Black's last free figure, the 13-ply quicker-mate
    // search: a mate settles the reply, an open answer lets it pass, and no
    // mate makes it doubtful below.
    bool bNoQuickerMate = false;
    // The predicate is asked of the parent, the position right after White's move, because it is
    // that move which must have taken the free figure.
    if (p.m_pParent != nullptr && IsDoubtfulDontLetFigureUnblockE(*p.m_pParent)) {
        switch (LookForQuickerMateDepth13Answer(p)) {
        case TQuickerMateAnswer::Mate: return TStepOutcome::Good();
        case TQuickerMateAnswer::Undecided: return TStepOutcome::Pass();
        case TQuickerMateAnswer::NoMate: bNoQuickerMate = true; break;
        }
    }
    // Still asked after the quicker-mate search found nothing: a fresh promotion that lets White
    // win material near the king passes in either case.
    if (IsLastMovePromotion(p) && CanWhiteWinMaterialNearBlackKing(p))
        return TStepOutcome::Pass();
    // A last search is only worth its cost with a white queen, the black king on the edge and the
    // kings at most two apart. A failed 13-ply search rules it out as well.
    if (bNoQuickerMate || p.m_nWhiteQueens == 0 || !IsBlackKingOnEdge(p) || KingsDistance(p) > 2)
        return TStepOutcome::Fires(kDoubtful, 0);
    return GoodWhenMate(HasMateInTwoByCheckingMove(p));
}

// ---- non-strict form ----

bool PassesBySweepingRookOrEdge(const TChessboard& p)
{
    const bool bSweeping = HasSweepingRook(p);
    // The edge alone is enough only when neither a sweeping rook nor a key rook is in play; those
    // two have stricter tests of their own in JudgeNonStrict.
    if (IsBlackKingOnEdge(p) && !bSweeping && p.m_pSearchContext->m_heuristicParams.KeyFigureIsRook() == 0)
        return true;
    return bSweeping && !HasBlackFigureBesidesNewPromotion(p) && WhiteOfficers(p) >= 1;
}

bool PassesByRelaxation(TChessboard& p)
{
    const TSearchContext& context = *p.m_pSearchContext;
    if (context.m_heuristicParams.BandExtendedEdgeOnly() != 0)
        return false;
    // Zero switches this relaxation off. Without the test, a balance of 0 would already meet a
    // limit of 0 and every level position would pass.
    if (context.m_heuristicParams.BandCaptureCount() != 0) {
        // A new black figure White takes at once does not count.
        const int to = p.m_LastMove.to;
        const int f = SquareFile(to), r = SquareRank(to);
        // A promoted man that White attacks and Black does not guard is as good as lost, yet it
        // still counts as a black figure. If White has won one figure and Black then promotes, the
        // balance falls back to 0; the added 1 restores it, and a limit of 1 is met.
        const bool bLostPromotion =
            IsLastMovePromotion(p) && p.IsSquareAttackedByWhite(f, r) && !p.IsSquareAttackedByBlack(f, r);
        if (FigureBalance(p) + (bLostPromotion ? 1 : 0) >= context.m_heuristicParams.BandCaptureCount())
            return true;
    }
    return context.m_heuristicParams.BandAdvancedPawnTrigger() != 0 && HasPawnForEdgeRelaxation(p);
}

enum class TRingWalk { Passes, GoOn };

// Black without figures, its king on the second ring: a free inner square
// next to it that White can seal off in one move, or none at all.
TRingWalk WalkSecondRing(TChessboard& p)
{
    const int king = p.BlackKingSquare();
    const bool bFound = AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        return f >= 1 && f <= 6 && r >= 1 && r <= 6 && !IsBlackPiece(p.m_aBoard[MakeSquare(f, r)]) &&
               !p.IsSquareAttackedByWhite(f, r);
    });
    // No free square towards the centre means the king can only stay on its ring or go back to the
    // edge, which is tolerated.
    if (!bFound)
        return TRingWalk::Passes;
    return p.m_shPliesLeft >= 7 && WhiteOfficers(p) >= 2 && CanWhiteSealBlackKingOnEdge(p) ? TRingWalk::Passes
                                                                                          : TRingWalk::GoOn;
}

struct TEdgeTest {
    bool bViolation = false;
    // Set only when TestEdge gets as far as the corner test. JudgeQuickMates reads it as a reason
    // to try the mate in two.
    bool bCorner = false;
};

bool WasOnEdgeTwoPliesUp(const TChessboard& p)
{
    const TChessboard* twoUp = p.m_pParent != nullptr ? p.m_pParent->m_pParent : nullptr;
    return twoUp != nullptr && IsBlackKingOnEdge(*twoUp);
}

TEdgeTest TestEdge(const TChessboard& p)
{
    TEdgeTest test;
    if (IsBlackKingOnEdge(p))
        return test;
    const TSearchContext& context = *p.m_pSearchContext;
    const BYTE taken = PieceTakenByLastWhiteMove(p);
    // White has just won a figure, so the king may be off the edge for the moment; a pawn does not
    // buy this.
    if (taken != PIECE_EMPTY && PieceType(taken) != TYPE_PAWN)
        return test;
    if (context.m_heuristicParams.EdgeCornerIncluded() == 0 && HasStatus(p, kStatusNoPromotablePawn)) {
        test.bViolation = true;
        return test;
    }
    test.bCorner = IsSecondRingCorner(p.BlackKingSquare());
    // Away from the four corner squares the king breaks the rule. On one of them it is excused
    // outright if the parameter counts the corner as edge; otherwise the queen and the net below
    // decide.
    if (!test.bCorner || context.m_heuristicParams.EdgeCornerIncluded() != 0) {
        test.bViolation = !test.bCorner;
        return test;
    }
    if (p.m_nWhiteQueens == 0) {
        // Without a white queen the king may step from the edge onto a corner square, but not
        // linger: the reply is excused only if the king stood on the edge before White's last
        // move.
        test.bViolation = !WasOnEdgeTwoPliesUp(p);
        return test;
    }
    const int heavyNear = CountWhiteHeavyPiecesNearBlackKing(p);
    // The king counts as held with three heavy pieces near it, or with two of them and two minor
    // pieces, for example queen, rook, bishop and knight.
    const bool bNet =
        (WhiteHeavyPieces(p) >= 3 && heavyNear >= 3) || (heavyNear == 2 && CountWhiteMinorPiecesNearBlackKing(p) >= 2);
    test.bViolation = !bNet;
    return test;
}

// The key rook keeps the black king on its edge line while many plies are left.
bool BreaksKeyRookLine(TChessboard& p)
{
    const TSearchContext& context = *p.m_pSearchContext;
    // The special-heuristic flags are read from the placement's owner where there is one, and from
    // p otherwise.
    const TChessboard* owner = context.m_placement.Owner() != nullptr ? context.m_placement.Owner() : &p;
    const int key = context.m_heuristicParams.KeyFigureSquare();
    // The rule holds only in the first half of the line and not right after a white capture. With
    // 15 plies at the start, half is 7: a position with 9 plies left is still tested, one with 7
    // is not.
    if ((owner->m_dwSpecialHeuristics & SH_KEYWHITEFIGURE) == 0 || context.m_heuristicParams.KeyFigureIsRook() == 0 || key >= 64 ||
        p.m_shPliesLeft <= p.m_shPliesAtStart / 2 || PieceTakenByLastWhiteMove(p) != PIECE_EMPTY)
        return false;
    const int kf = SquareFile(key), kr = SquareRank(key);
    const bool bOnKeyFile = (kf == 0 || kf == 7) && p.m_byBlackKingFile == kf;
    const bool bOnKeyRank = (kr == 0 || kr == 7) && p.m_byBlackKingRank == kr;
    if (bOnKeyFile || bOnKeyRank)
        return false;
    // The king is on the edge but not on the rook's line. Any move listed by the repetition test
    // excuses this.
    if (IsBlackKingOnEdge(p)) {
        TMove checks[kMaxMoves];
        if (ListWhiteMovesByRepetitionTest(p, checks) != 0)
            return false;
    }
    return true;
}

// A corner belongs to two lines: a1 shares one with a8 and another with h1, but none with h8. Two
// squares on an inner file, such as d1 and d8, share none.
bool ShareEdgeLine(int a, int b)
{
    const int fa = SquareFile(a), ra = SquareRank(a);
    return (fa == SquareFile(b) && (fa == 0 || fa == 7)) || (ra == SquareRank(b) && (ra == 0 || ra == 7));
}

// 1: pass; 0: the flag stays; 2: the flag is set.
int JudgeSweepingRookEdge(const TChessboard& p)
{
    const TChessboard* root = p.GetSearchRoot();
    if (BlackKingEdgeDistance(*root) != 0 || !IsBlackKingOnEdge(p))
        return 0;
    if (ShareEdgeLine(root->BlackKingSquare(), p.BlackKingSquare()))
        return 1;
    // The king has changed to another edge line. That breaks the rule unless White has just taken
    // a man.
    return PieceTakenByLastWhiteMove(p) == PIECE_EMPTY ? 2 : 0;
}

// Black's queen, its only figure but one at most, stands attacked.
bool IsBlackQueenEnPrise(const TChessboard& p)
{
    if (p.m_nBlackQueens != 1 || BlackOfficers(p) > 2 || WhiteHeavyPieces(p) == 0)
        return false;
    for (int s = 0; s < 64; ++s)
        if (p.m_aBoard[s] == BLACK_QUEEN)
            return p.IsSquareAttackedByWhite(SquareFile(s), SquareRank(s));
    return false;
}

bool IsDeferralOn(const THeuristicParameterState& params)
{
    return params.BandDeferMoves() != 0 && params.BandCaptureCount() != 0 && params.BandExtendedEdgeOnly() == 0;
}

TStepOutcome JudgeQuickMates(TChessboard& p, bool bCorner)
{
    if (WhiteOfficers(p) >= 2 &&
        (bCorner || CountBlackKingFreeSquaresUpToTwo(p) <= 1 || HasWhiteDiscoveredCheckPiece(p)) &&
        HasMateInTwoByCheckingMove(p))
        return TStepOutcome::Good();
    // A white king at distance 2 takes flight squares away much as a heavy piece would and is
    // counted as one: queen, rook and king together reach the three required.
    if (WhiteHeavyPieces(p) + (KingsDistance(p) == 2 ? 1 : 0) >= 3 && CountBlackKingFreeSquaresUpToTwo(p) <= 1) {
        switch (RunCappedMateSearch(p, 5, NarrowMateInThree)) {
        case TCappedSearch::Mate: return TStepOutcome::Good();
        // A stop leaves the mate unproven either way, so the reply passes and is not called
        // doubtful.
        case TCappedSearch::CalledOff: return TStepOutcome::Pass();
        case TCappedSearch::NoMate: break;
        }
    }
    return TStepOutcome::Fires(kDoubtful, 0);
}

TStepOutcome JudgeNonStrict(TChessboard& p, TMove* reply)
{
    if (PassesBySweepingRookOrEdge(p) || PassesByRelaxation(p))
        return TStepOutcome::Pass();
    if (BlackOfficers(p) == 0 && WhiteOfficers(p) >= 1 && FigureBalance(p) > 0 && BlackKingEdgeDistance(p) == 1 &&
        WalkSecondRing(p) == TRingWalk::Passes)
        return TStepOutcome::Pass();
    TEdgeTest edge = TestEdge(p);
    // The general edge test found nothing wrong, but a key rook or a sweeping rook asks for more
    // than any edge square. They can only add a violation, except that a shared edge line passes
    // at once.
    if (!edge.bViolation) {
        if (BreaksKeyRookLine(p))
            edge.bViolation = true;
        else if (HasSweepingRook(p)) {
            const int sweeping = JudgeSweepingRookEdge(p);
            if (sweeping == 1)
                return TStepOutcome::Pass();
            edge.bViolation = sweeping == 2;
        }
    }
    if (!edge.bViolation || IsBlackQueenEnPrise(p))
        return TStepOutcome::Pass();
    // Deferral takes the place of the mate searches. The mark is tested as well, so a line that
    // was once deferred stays bound to its deadline.
    if (HasMark(p, kMarkEdgeException) || IsDeferralOn(p.m_pSearchContext->m_heuristicParams))
        return JudgeDeferral(p, reply);
    return JudgeQuickMates(p, edge.bCorner);
}

} // namespace

// Expects the position after Black's reply, with White to move. The strict form gives way to the
// non-strict one when the line carries the relaxing mark or the custom forced-mate mode is on.
// Only the non-strict form uses the reply pointer, to mark a deferred reply.
TStepOutcome JudgeKeepKingOnTheEdge(TChessboard& p, TMove* reply)
{
    const TSearchContext& context = *p.m_pSearchContext;
    const bool bFFMCustom = (p.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) != 0 && context.m_forcedMateState.ForcedMateCustomMode() != 0;
    const bool bStrict = context.m_heuristicParams.EdgeStrict() != 0 && !HasMark(p, kMarkStrictEdgeRelaxed) && !bFFMCustom;
    if (!bStrict)
        return JudgeNonStrict(p, reply);
    return p.m_aBoard[p.m_LastMove.to] == BLACK_KING ? JudgeStrictKingMove(p) : JudgeStrictOtherMove(p);
}

} // namespace verdict

// A single black figure is discounted only if Black's latest move created it by promotion. Two or
// more cannot all be new, and at the start of the line no move has been played that could have
// promoted.
bool HasBlackFigureBesidesNewPromotion(const TChessboard& board)
{
    const int figures = BlackOfficers(board);
    if (figures == 0)
        return false;
    if (figures > 1 || board.m_shPliesLeft == board.m_shPliesAtStart)
        return true;
    // Black's latest move is this board's own last move when White is to move, and the parent's
    // when Black is.
    if (board.IsWhiteToMove())
        return board.m_LastMove.Promotion() == 0;
    return board.m_pParent == nullptr || board.m_pParent->m_LastMove.Promotion() == 0;
}

// Compares with the same side's previous move, which is the last move of the board two plies up.
// Kg8-h8 followed by Kh8-g8 is a reversal.
bool IsLastMoveReversal(const TChessboard& board)
{
    if (board.m_pParent == nullptr || board.m_pParent->m_pParent == nullptr)
        return false;
    const TMove& before = board.m_pParent->m_pParent->m_LastMove;
    return board.m_LastMove.from == before.to && board.m_LastMove.to == before.from;
}

// The from square catches the king leaving its root square, the to square its return. The moving
// man is not checked, so a caller that means the king must know that the king moved.
bool DoesLastMoveTouchRootKingSquare(const TChessboard& board)
{
    const int rootKing = board.GetSearchRoot()->BlackKingSquare();
    return rootKing == board.m_LastMove.from || rootKing == board.m_LastMove.to;
}

// A result of 2 stands for two or more: the walk ends at the second free square, since callers
// only ask whether there is at most one.
BYTE CountBlackKingFreeSquaresUpToTwo(const TChessboard& board)
{
    BYTE count = 0;
    AnyNeighbour(board.m_byBlackKingFile, board.m_byBlackKingRank, [&](int f, int r) {
        if (!IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]) && !board.IsSquareAttackedByWhite(f, r))
            ++count;
        return count == 2;
    });
    return count;
}

bool HasWhiteDiscoveredCheckPiece(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        // Picks pieces that give no check from where they stand but can open a line by moving:
        // with the king on e8 and a rook on e1, a bishop on e4 qualifies. Queens and pawns are not
        // looked at.
        const bool bCandidate = man == WHITE_KNIGHT || (man == WHITE_BISHOP && AreOnFileOrRank(s, king)) ||
                                (man == WHITE_ROOK && AreOnDiagonal(s, king));
        if (bCandidate && IsOnPinLineToBlackKing(board, s))
            return true;
    }
    return false;
}

bool CanWhiteSealBlackKingOnEdge(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0)
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(board, moves);
    // Every move is tried, a stop standing or not: a one-move look with
    // attack tests only answers the position's fact, and a "no" cut short
    // would pass for one.
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(board);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move))
            continue;
        // Black's answer is not played. It is enough that, after White's move, each inner square
        // next to the king is attacked or held by a black man.
        const bool bInnerFlight = AnyNeighbour(after->m_byBlackKingFile, after->m_byBlackKingRank, [&](int f, int r) {
            return f >= 1 && f <= 6 && r >= 1 && r <= 6 && !IsBlackPiece(after->m_aBoard[MakeSquare(f, r)]) &&
                   !after->IsSquareAttackedByWhite(f, r);
        });
        if (!bInnerFlight)
            return true;
    }
    return false;
}

// Each piece counts once, however many squares of the king's zone it reaches.
BYTE CountWhiteHeavyPiecesNearBlackKing(const TChessboard& board)
{
    BYTE count = 0;
    for (const BYTE kind : {WHITE_QUEEN, WHITE_ROOK})
        for (int s = 0; s < 64; ++s)
            if (board.m_aBoard[s] == kind && DoesPieceReachBlackKingZone(board, s))
                ++count;
    return count;
}

BYTE CountWhiteMinorPiecesNearBlackKing(const TChessboard& board)
{
    BYTE count = 0;
    for (const BYTE kind : {WHITE_BISHOP, WHITE_KNIGHT})
        for (int s = 0; s < 64; ++s)
            if (board.m_aBoard[s] == kind && DoesPieceReachBlackKingZone(board, s))
                ++count;
    return count;
}

namespace {

// The gain counts when three white men other than pawns and the king bear on
// the black king's zone and no black figure can move.
bool IsGainNearBlackKing(TChessboard& after)
{
    return CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing(after) >= 3 && CountMobileBlackPieces(after) == 0;
}

// Installs a material-gain test for the length of a scope.
class TMaterialGainTestScope {
public:
    // Installing a test returns the one it replaces, which is kept so that nested scopes can
    // unwind in reverse order.
    TMaterialGainTestScope(TSearchContext& context, services::TMaterialGainTest test)
        : m_context(context), m_pfnSaved(context.m_materialGainTest.Install(test))
    {
    }
    ~TMaterialGainTestScope() { m_context.m_materialGainTest.Restore(m_pfnSaved); }
    // Copying is barred because a copy would restore the saved test a second time, perhaps over
    // one installed since.
    TMaterialGainTestScope(const TMaterialGainTestScope&) = delete;
    TMaterialGainTestScope& operator=(const TMaterialGainTestScope&) = delete;

private:
    TSearchContext& m_context;
    services::TMaterialGainTest m_pfnSaved;
};

} // namespace

// Three plies of captures and promotions with no stop test: its "no" is
// always the position's, never a search cut short.
bool CanWhiteWinMaterialNearBlackKing(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft < 5)
        return false;
    // The scope must stay alive until the search below has returned; its destructor then puts the
    // earlier test back.
    TMaterialGainTestScope scope(*board.m_pSearchContext, IsGainNearBlackKing);
    return CanWhiteForceMaterialGainWithTest(board, 3, 0, 0);
}
