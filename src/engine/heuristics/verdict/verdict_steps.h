// The steps of the verdict (verdict.cpp runs them in their fixed order): the
// sections of the heuristics, the rules that hold for every mask, and the
// board counts they share.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/search/reply_verdict_hook.h"

namespace verdict {

// How a step ended: it passed, fired (the reply is doubtful or refuted), or
// settled the reply as good. `reason` is what the twin with reasons records
// when a step fires: the heuristic's bit, or the rule's negative number.
struct TStepOutcome {
    enum class TKind : BYTE { Pass, Fires, Good } kind = TKind::Pass;
    verdict::TAnswer answer = verdict::TAnswer::NotDoubtful;
    std::int32_t reason = 0;
    // A passing step whose sub-search could decide only by excusing replies:
    // unless a later step decides, the verdict answers undecided.
    bool bUndecided = false;

    static constexpr TStepOutcome Pass() { return {}; }
    static constexpr TStepOutcome Good() { return {TKind::Good, verdict::TAnswer::NotDoubtful, 0}; }
    static constexpr TStepOutcome Fires(verdict::TAnswer answer, std::int32_t reason) { return {TKind::Fires, answer, reason}; }
};

// The SH_3MOVESTOMATE pre-section (three_moves_to_mate.cpp), and the fewest
// white moves to a promotion it weighs (0xFFFF without a white pawn; two
// more behind a black pawn that no neighbouring black pawn can leave).
TStepOutcome JudgeThreeMovesToMate(TChessboard& position);
WORD CountWhiteMovesToPromotion(const TChessboard& position);

// The SH_DONTLETFIGUREUNBLOCK section (blocking_figure_section.cpp); it may
// mark the reply's record and leave the reply undecided.
TStepOutcome JudgeDontLetFigureUnblock(TChessboard& position, TMove* reply);

// The SH_CAPTUREKNIGHT section (capture_knight_section.cpp), and the square
// on which the man now on `square` stood where the line began (captures and
// the oldest position's own last move aside).
TStepOutcome JudgeCaptureKnight(TChessboard& position);
int TraceSquareToRoot(const TChessboard& position, int square);

// Forced lines of checks, each answered by a single reply that avoids a mate
// in one (forced_line_searches.cpp); true when White forces mate within the
// plies (at most the plies left). The first follows only checks that pass
// the cheap square tests and begins with a mate-in-one test (the same
// without that test, at most seven plies, is
// HasMateByChecksWithForcedReplies); the second follows every
// check and looks for a mate in one after each single reply.
bool IsDoubtfulDontLetFigureUnblockD(TChessboard& position, int depth);
bool HasMateByChecksWithSingleReplies(TChessboard& position, int depth);
// Forced checks within seven plies as the blocking-figure section wants them:
// no mate-in-one test first; a capturing check that the square tests reject
// is tried last when it leaves the black king at most one flight square, and
// then a reply that takes the checker does not end the line.
bool IsDoubtfulDontLetFigureUnblockA(TChessboard& position);
// A white move onto the square after which every reply allows a mate in one.
bool HasMateInTwoByMoveToSquare(TChessboard& position, int square);

// The SH_ASSERTBLACKKINGSURROUNDED section (surrounded_king_section.cpp).
TStepOutcome JudgeSurroundedKing(TChessboard& position);

// The SH_SAVEQUEEN/ROOK section (save_queen_rook_section.cpp); marks the
// reply for the black make-move when White has a way back within a deadline.
TStepOutcome JudgeSaveQueenRook(TChessboard& position, TMove* reply);

// The SH_DONTLETPROMOTEDQUEENMOVE and SH_DONTLETPROMOTEDFIGUREMOVE sections
// (promoted_figure_sections.cpp). A promoted queen's move under either
// records the first one's bit.
TStepOutcome JudgePromotedQueenMove(TChessboard& position, TMove* reply);
TStepOutcome JudgePromotedFigureMove(TChessboard& position, TMove* reply);

// The SH_KEYWHITEFIGURE section (key_white_figure_section.cpp), and its
// exchange test: White's man on a takes on b, Black's man on c takes back;
// true when that does not help White (no mate in one after it).
TStepOutcome JudgeKeyWhiteFigure(TChessboard& position);
bool IsDoubtfulKeyWhiteFigureA(TChessboard& position, int a, int b, int c);

// The sections of SH_KEYLINE and SH_KEYDIAGONAL (key_line_sections.cpp).
TStepOutcome JudgeKeyLine(TChessboard& position);
TStepOutcome JudgeKeyDiagonal(TChessboard& position);

// The SH_DONTLETBLACKQUEENCHECKTWICE section (queen_checks_section.cpp) and
// its tests: the seventh-rank net of queen and pawn round the black king on
// h7 (or a7) and White's winning the black queen that just moved (both
// declared in the predicates' hook header); the black queen's fourth check in
// a row.
TStepOutcome JudgeDontLetBlackQueenCheckTwice(TChessboard& position);
bool HasBlackQueenCheckedFourTimes(const TChessboard& position);

// The SH_DONTLOSEANYFIGURES section (lost_figures_section.cpp); it may mark
// the reply with kReplyExamineMark. The quicker-mate tries of depth 11 (A)
// and 9 (B), with the black king kept on the edge meanwhile: 1 a mate found.
TStepOutcome JudgeDontLoseAnyFigures(TChessboard& position, TMove* reply);
BYTE IsDoubtfulDontLoseAnyFiguresA(TChessboard& position);
BYTE IsDoubtfulDontLoseAnyFiguresB(TChessboard& position);

// The SH_ZUGZWANGTRIANGLES / SH_REDUCTIONTOGLOBREGPOS section
// (reduction_section.cpp): the reduction by idle black pawns and the lookup
// of the reduced position (true: no mate in time; it changes the position);
// whether one white move stalemates Black; whether the reply, below the root,
// took a man the reduced position's data hold fixed (a square of the
// single-queen-mate stay list that the second list does not give as capturable).
TStepOutcome JudgeReduction(TChessboard& position);
bool IsBlackPawnNextToBlackKing(const TChessboard& position);
bool IsMateImpossibleByReducedPosition(TChessboard& position);
bool DoesCaptureTakeFixedMan(const TChessboard& position);
bool CanWhiteStalemateInOne(TChessboard& position);

// The late sections: SH_DONTLEAVEMAINDIAGONAL (main_diagonal_section.cpp),
// SH_SEASNAKE (sea_snake_section.cpp), SH_SWEEPINGWHITEROOK
// (sweeping_rook_section.cpp) and SH_ONECOLORPLAYPOSSIBLE
// (one_colour_section.cpp); the first diagonal neighbour of the square next
// to the black king (NO_SQUARE none); the reply's man came from a black
// promotion on the first rank.
TStepOutcome JudgeDontLeaveMainDiagonal(TChessboard& position);
TStepOutcome JudgeSeaSnake(TChessboard& position);
TStepOutcome JudgeSweepingWhiteRook(TChessboard& position);
TStepOutcome JudgeOneColourPlay(TChessboard& position);
BYTE FindDiagonalNeighbourNextToBlackKing(const TChessboard& position, int square);
bool IsLastBlackMoverPromotedPawn(const TChessboard& position);

// The rules for every mask (every_mask_rules.cpp).
TStepOutcome ApplyEveryMaskRules(TChessboard& position);

// The sections of SH_AREKINGSNEAR and SH_KEEPKINGNEARCORNER (kings_near_sections.cpp).
TStepOutcome JudgeKingsNear(TChessboard& position);
TStepOutcome JudgeKingNearCorner(TChessboard& position);
// White's pawns decide although the kings are far apart.
bool IsDoubtfulAreKingsNear(TChessboard& position);

// A white pawn stands on the squares 55 down to 56 - 8 * moves (rank 2
// at the lowest): it may promote within that many moves.
bool HasWhitePawnWithinRanksOfPromotion(const TChessboard& position, int moves);

// Counts around the black king in the box of half-width r + 1 (clipped to
// the board), as the rules for every mask use them.
bool HasBlackManAroundBlackKing(const TChessboard& position, int r);
int CountBlackPawnsInKingBox(const TChessboard& position, int r);
// A lower rank bound of index 2 is lowered to 1: a pawn on its second rank
// still steps two.
int CountWhitePawnsAroundBlackKing(const TChessboard& position, int r);
int CountBlackNonPawnMenNextToBlackKing(const TChessboard& position);
int CountBlackPawnsWithinTwoOfBlackKing(const TChessboard& position);
// Every black officer hemmed in by its own men.
bool AreBlackPiecesLocallyBlocked(const TChessboard& position);
// Every square the black queen on the square may go to is lost to White.
bool IsBlackQueenTrapped(const TChessboard& position, int queen);

// The SH_KEEPKINGONTHEEDGE and SH_KEEPKINGWITHINEXTEDGE sections
// (keep_king_on_edge_section.cpp, keep_king_within_ext_edge_section.cpp);
// either may mark the reply's record for a deferred check.
TStepOutcome JudgeKeepKingOnTheEdge(TChessboard& position, TMove* reply);
TStepOutcome JudgeKeepKingWithinExtEdge(TChessboard& position, TMove* reply);

// What the two edge sections share (keep_king_on_edge_section.cpp).
// Black figures lost minus white figures lost since the start of the solve.
int FigureBalance(const TChessboard& position);
// The black man White's last move took, or PIECE_EMPTY.
BYTE PieceTakenByLastWhiteMove(const TChessboard& position);
// White's last move took a black man (not a pawn that stood there four plies
// up) early in the search, or without Black having taken a white man (a
// figure, when asked) just before: the king's move answers that capture.
bool PassesAsCaptureOfCapturer(const TChessboard& position, bool bFigureCapturesOnly);
// The black man that moved blocked White's check and only the checker bears on it.
bool PassesAsInterposition(const TChessboard& position);
// The deferred check of a marked line is due: its plies left are below the
// context's deferral ply, which the black make-move of the marked reply set
// (D moves after the position the reply was made from).
bool IsDeferredCheckDue(const TChessboard& position);
// The deferred check: due (fires) or running (passes) on a marked line;
// otherwise the reply is marked for a deferral (passes), or fires when the
// balance cannot change any more.
TStepOutcome JudgeDeferral(const TChessboard& position, TMove* reply);
// What a capped sub-search of the edge sections found. One called off (its
// thread is to stop) proved nothing: its "no mate" is no refutation.
enum class TCappedSearch : BYTE { Mate, NoMate, CalledOff };
// The search run on the position itself, or on a copy in the child slot with
// the plies lowered to depth; a mate in one with one ply left.
TCappedSearch RunCappedMateSearch(TChessboard& position, int depth, bool (*search)(TChessboard&));
// The sub-searches the edge sections run that way: a mate in two by a check,
// in two by the checking scheme, in three, the narrow mate in three, and a
// mate within nine plies (the register-probing and register searches).
bool MateInTwoByCheck(TChessboard& position);
bool MateInTwo(TChessboard& position);
bool MateInThree(TChessboard& position);
bool NarrowMateInThree(TChessboard& position);
bool MateWithinNinePlies(TChessboard& position);
TStepOutcome GoodWhenMate(bool bMate);
// The tails that take every answer but a plain "no mate" as a mate: a
// search called off settles the reply as good too.
TStepOutcome GoodUnlessNoMate(TCappedSearch found);
// White to move: a seventh-rank pawn promotes safely at once; or, not in
// check and with a later move left, some sixth-rank pawn gets through; or,
// in check, a pawn promotes unstoppably (advanced_pawn_relaxation.cpp).
bool CanWhitePawnGetThroughNow(TChessboard& position);

} // namespace verdict
