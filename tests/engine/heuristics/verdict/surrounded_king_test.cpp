// The surrounded-king heuristic: its square predicates, the black king's
// free-square count, the exceptions and the double-check test, and the
// section of the verdict on positions made for it and their near twins.
// Every expected answer is worked out by hand in the comment beside it.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "board/black_king_zone.h"
#include "board/legality.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/search/search_context.h"
#include "support/board_builder.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "engine/heuristics/king_zone/king_zone_predicates.h"
#include "engine/heuristics/selection/double_check_confinement.h"
#include "engine/heuristics/verdict/checker_capture_promotion.h"
#include "engine/heuristics/verdict/surrounded_king_count.h"
#include "engine/heuristics/verdict/surrounded_king_exceptions.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

using testboard::MakeBoard;

namespace {

constexpr std::int32_t kUntouched = INT_MIN;

// A position from FEN with its own search context (White to move unless the
// FEN says otherwise), five plies left.
struct TPosition {
    perft::TRoot root;
    explicit TPosition(const char* fen, WORD plies = 5) { EXPECT_TRUE(matesearch::SetUpWithPlies(root, fen, plies)) << fen; }
    // bUnreachable: a position no game reaches, set up unchecked.
    TPosition(const char* fen, bool bUnreachable)
    {
        EXPECT_TRUE(bUnreachable ? matesearch::SetUpWithPliesUnchecked(root, fen, 5)
                                 : matesearch::SetUpWithPlies(root, fen, 5))
            << fen;
    }
    TChessboard& board() { return root.board; }
};

// A line of two plies from a root with White to move: White's move, Black's
// reply; the verdict judges the position after the reply.
struct TLine {
    perft::TRoot root;
    TChessboard* afterWhite = nullptr;
    TChessboard* afterBlack = nullptr;

    TLine(const char* fen, const char* whiteMove, const char* blackReply, WORD plies = 7)
    {
        EXPECT_TRUE(matesearch::SetUpWithPlies(root, fen, plies)) << fen;
        root.board.m_pSearchContext->m_placement.SetRoot(&root.board);
        afterWhite = PrepareChildSlot(root.board);
        TMove w = matesearch::ParseCoordinates(whiteMove);
        EXPECT_TRUE(MakeWhiteMove(*afterWhite, w)) << fen << " " << whiteMove;
        afterBlack = PrepareChildSlot(*afterWhite);
        TMove b = matesearch::ParseCoordinates(blackReply);
        EXPECT_NE(SettleOwedBlackMoveCuts(*afterBlack, MakeBlackMove(*afterBlack, b)), BLACK_MOVE_REFUSED) << fen << " " << blackReply;
    }
};

} // namespace

TEST(SurroundedKingPredicates, XrayCoverSeesThroughWhiteMenOtherThanPawns)
{
    // d8 with Qd1, Nd2 and d3-d7 empty: one white man between, covered in both forms.
    for (const bool lists : {false, true}) {
        const TChessboard b = MakeBoard({{"d1", WHITE_QUEEN}, {"d2", WHITE_KNIGHT}, {"h1", WHITE_KING}, {"h8", BLACK_KING}}, lists);
        EXPECT_TRUE(IsSquareAttackedByWhiteWithXray(b, 3, 7)) << lists;
    }
    // A bishop added on d3: two men between. The scan passes any number of
    // white men (none a pawn or a rook or queen of the line); the lists allow one.
    const TChessboard scan = MakeBoard(
        {{"d1", WHITE_QUEEN}, {"d2", WHITE_KNIGHT}, {"d3", WHITE_BISHOP}, {"h1", WHITE_KING}, {"h8", BLACK_KING}}, false);
    const TChessboard listed = MakeBoard(
        {{"d1", WHITE_QUEEN}, {"d2", WHITE_KNIGHT}, {"d3", WHITE_BISHOP}, {"h1", WHITE_KING}, {"h8", BLACK_KING}}, true);
    EXPECT_TRUE(IsSquareAttackedByWhiteWithXray(scan, 3, 7));
    EXPECT_FALSE(IsSquareAttackedByWhiteWithXray(listed, 3, 7));
    // A white pawn between always blocks.
    for (const bool lists : {false, true}) {
        const TChessboard b = MakeBoard({{"d1", WHITE_QUEEN}, {"d4", WHITE_PAWN}, {"h1", WHITE_KING}, {"h8", BLACK_KING}}, lists);
        EXPECT_FALSE(IsSquareAttackedByWhiteWithXray(b, 3, 7)) << lists;
        // The pawn itself covers c5 and e5; the king g1..., h1 covers g2.
        EXPECT_TRUE(IsSquareAttackedByWhiteWithXray(b, 4, 4)) << lists;
        EXPECT_TRUE(IsSquareAttackedByWhiteWithXray(b, 6, 1)) << lists;
    }
}

TEST(SurroundedKingPredicates, CornerPatternsAndHeldLines)
{
    const BYTE cornerAndTwo[] = {Sq("h8"), Sq("g8"), Sq("h7")};
    const BYTE cornerAndOne[] = {Sq("h8"), Sq("g8")};
    const BYTE noCorner[] = {Sq("g8"), Sq("h7"), Sq("g7")};
    const BYTE cornerOneAndEdge[] = {Sq("a1"), Sq("b1"), Sq("c1")};
    EXPECT_TRUE(IsCornerPatternAmongSquares(cornerAndTwo, 3));
    EXPECT_FALSE(IsCornerPatternAmongSquares(cornerAndOne, 2));
    EXPECT_FALSE(IsCornerPatternAmongSquares(noCorner, 3));
    EXPECT_TRUE(IsCornerPatternAmongSquares(cornerOneAndEdge, 3)); // b1 near the corner, c1 an edge square beside it

    // Black king d8, white rook a6, nothing else on the 6th rank: the rank is held.
    const TChessboard b = MakeBoard({{"d8", BLACK_KING}, {"a6", WHITE_ROOK}, {"h1", WHITE_KING}});
    EXPECT_TRUE(IsRankHeldByWhiteRookOrQueen(b, 5));
    EXPECT_FALSE(IsRankHeldByWhiteRookOrQueen(b, 4));
    EXPECT_TRUE(IsFileHeldByWhiteRookOrQueen(b, 0)); // from a8 down the a-file the rook is first
    EXPECT_FALSE(IsFileHeldByWhiteRookOrQueen(b, 8));
    // A black pawn on c6 stands first on the way left from d6.
    const TChessboard blocked = MakeBoard({{"d8", BLACK_KING}, {"a6", WHITE_ROOK}, {"c6", BLACK_PAWN}, {"h1", WHITE_KING}});
    EXPECT_FALSE(IsRankHeldByWhiteRookOrQueen(blocked, 5));
}

TEST(SurroundedKingPredicates, QueenOrRookTwoBesideTheKing)
{
    // Black king e5. A rook on g1 reaches g5 along the g-file (g2-g4 empty).
    EXPECT_TRUE(IsWhiteQueenAlignedWithBlackKing(MakeBoard({{"e5", BLACK_KING}, {"g1", WHITE_ROOK}, {"a1", WHITE_KING}})));
    // A pawn on g3 blocks the file.
    EXPECT_FALSE(IsWhiteQueenAlignedWithBlackKing(MakeBoard({{"e5", BLACK_KING}, {"g1", WHITE_ROOK}, {"g3", WHITE_PAWN}, {"a1", WHITE_KING}})
                     ));
    // A queen on a7 reaches e7 along the 7th rank (b7-d7 empty).
    EXPECT_TRUE(IsWhiteQueenAlignedWithBlackKing(MakeBoard({{"e5", BLACK_KING}, {"a7", WHITE_QUEEN}, {"a1", WHITE_KING}})));
    // A queen on h8: three files and ranks away.
    EXPECT_FALSE(IsWhiteQueenAlignedWithBlackKing(MakeBoard({{"e5", BLACK_KING}, {"h8", WHITE_QUEEN}, {"a1", WHITE_KING}})));
    // Black Ke8 Pc7 Pd7, a queen on c6: the c-file is closed at c7, but the
    // sixth rank leads to e6 (d6 empty).
    EXPECT_TRUE(IsWhiteQueenAlignedWithBlackKing(MakeBoard({{"e8", BLACK_KING}, {"c7", BLACK_PAWN}, {"d7", BLACK_PAWN},
                                                           {"c6", WHITE_QUEEN}, {"a1", WHITE_ROOK}, {"h1", WHITE_KING}})));
    EXPECT_FALSE(IsWhiteQueenAlignedWithBlackKing(MakeBoard({{"e8", BLACK_KING}, {"c7", BLACK_PAWN}, {"d6", BLACK_PAWN},
                                                            {"c6", WHITE_QUEEN}, {"h1", WHITE_KING}})))
        << "both lines closed";
}

TEST(SurroundedKingPredicates, RingAndWeightedCounts)
{
    // h4 with g3 and g5 held by Black: g4, h3 and h5 free, h3 and h5 on the
    // edge: 3 - 2 / 2 = 2.
    const TChessboard b =
        MakeBoard({{"a8", BLACK_KING}, {"g3", BLACK_PAWN}, {"g5", BLACK_PAWN}, {"a1", WHITE_KING}});
    EXPECT_EQ(CountWeightedFreeSquaresAround(b, 7, 3), 2);
    // Black king h8 with a white rook on f1: the ring f6, f7, f8 is covered
    // by the rook, g6 and h6 are free.
    const TChessboard ring = MakeBoard({{"h8", BLACK_KING}, {"f1", WHITE_ROOK}, {"a1", WHITE_KING}});
    EXPECT_EQ(CountFreeRingSquaresUpToThree(ring), 2);
    // Without the rook the count stops at 3.
    EXPECT_EQ(CountFreeRingSquaresUpToThree(MakeBoard({{"h8", BLACK_KING}, {"a1", WHITE_KING}})), 3);
}

// The man lifted for the count attacks nothing: the rook on h7 lifted, the
// black king on g8 has its five neighbours free. The position comes back.
TEST(SurroundedKingPredicates, SafeSquaresWithoutAManSeeNoAttackFromItsSquare)
{
    TPosition p("6k1/7R/8/8/8/8/8/K7 b - - 0 1", WORD{6});
    const TChessboard before = p.board();
    EXPECT_EQ(CountSafeSquaresForBlackKingAroundWithoutPiece(p.board(), 6, 7, Sq("h7")), 5);
    EXPECT_EQ(std::memcmp(p.board().m_aBoard, before.m_aBoard, 64), 0);
    EXPECT_EQ(p.board().m_nWhiteRooks, before.m_nWhiteRooks);
    EXPECT_EQ(p.board().m_aWhiteRookSquares[0], Sq("h7"));
}

TEST(SurroundedKingPredicates, GuardsOfTheKingZone)
{
    // Black king e8, black rook a7 guards d7, e7, f7 (three squares next to
    // the king), the pawn on h7 guards g6 only (not next to the king).
    const TChessboard b = MakeBoard({{"e8", BLACK_KING}, {"a7", BLACK_ROOK}, {"h7", BLACK_PAWN}, {"a1", WHITE_KING}});
    EXPECT_EQ(CountBlackPieceGuardsOfKingZone(b), 3);
    EXPECT_TRUE(IsBlackKingZoneGuardedByPiece(b));
    const TChessboard pawnOnly = MakeBoard({{"e8", BLACK_KING}, {"e6", BLACK_PAWN}, {"a1", WHITE_KING}});
    EXPECT_EQ(CountBlackPieceGuardsOfKingZone(pawnOnly), 0);
    EXPECT_FALSE(IsBlackKingZoneGuardedByPiece(pawnOnly));
}

TEST(SurroundedKingCount, FreeSquaresWithTheLineCaseAndTheWeights)
{
    struct TCase {
        const char* fen;
        BYTE threshold;
        BYTE mode;
        bool weighted;
        BYTE expected;
        const char* why;
    } const cases[] = {
        {"4kb2/8/R7/8/8/8/8/7K w - - 0 1", 3, 0, false, 3,
         "king e8: d8, d7, e7, f7 free (f8 Black's); the row d7-f7 and the rook on a6 holding the 6th rank"},
        {"4kb2/8/R1p5/8/8/8/8/7K w - - 0 1", 3, 0, false, 3,
         "a black pawn on c6 cuts the rook off the 6th rank, but Ra7 takes up the row, a7 safe"},
        {"1b2kb2/8/R1p5/8/8/8/8/7K w - - 0 1", 3, 0, false, 4,
         "twin: the bishop on b8 guards a7, no piece takes up the row"},
        {"6R1/8/8/8/8/ppp5/1kp5/7K w - - 0 1", 3, 0, false, 3,
         "king b2: a1, b1, c1, a2 free, the middle b1 and all four on the edge"},
        {"6R1/8/8/8/8/ppp5/1k6/7K w - - 0 1", 3, 0, false, 5,
         "twin: c2 free as well, five squares"},
        {"4k3/8/8/8/8/8/8/K7 w - - 0 1", 5, 0, false, 5, "five free squares and T = 5: the count itself"},
        {"4k3/8/8/8/8/8/8/K7 w - - 0 1", 4, 0, false, 5, "one more than T, mode 0: the count"},
        {"4k3/8/8/8/8/8/8/K7 w - - 0 1", 4, 255, false, 5, "mode 255 and none of the conditions: the count"},
        {"n7/1kp5/ppp5/8/8/8/8/7K w - - 0 1", 2, 255, true, 2,
         "C: king b7, only a7, b8 and c8 free, all on the edge: 3 - 1"},
        {"n7/1kp5/ppp5/8/8/8/8/7K w - - 0 1", 2, 255, false, 3, "A: the same three squares count whole"},
    };
    for (const TCase& c : cases) {
        TPosition p(c.fen);
        const TChessboard before = p.board();
        const BYTE got = c.weighted ? IsDoubtfulAssertBlackKingSurroundedC(p.board(), c.threshold, c.mode)
                                    : IsDoubtfulAssertBlackKingSurroundedA(p.board(), c.threshold, c.mode);
        EXPECT_EQ(got, c.expected) << c.fen << ": " << c.why;
        EXPECT_EQ(std::memcmp(&before, &p.board(), sizeof before), 0) << c.fen << ": left as it was";
    }
}

TEST(SurroundedKingExceptions, WhiteReplacesACapturedKnightOnlyByAKnight)
{
    // Nf5-e7+ and Black takes the knight with the rook from e8. The knight on
    // c6 reaches e7 safely (the king on g8 is two files away).
    TLine replaced("4r1k1/8/2N5/5N2/8/8/8/K7 w - - 0 1", "f5e7", "e8e7");
    EXPECT_TRUE(CanWhiteReplaceCapturedMan(*replaced.afterBlack));
    // Twin: a bishop on d6 also takes on e7 safely, but cannot stand in for a knight.
    TLine bishop("4r1k1/8/3B4/5N2/8/8/8/K7 w - - 0 1", "f5e7", "e8e7");
    EXPECT_FALSE(CanWhiteReplaceCapturedMan(*bishop.afterBlack));
    // Twin: Black answers the check by a king move; nothing was taken.
    TLine stepped("4r1k1/8/2N5/5N2/8/8/8/K7 w - - 0 1", "f5e7", "g8h8");
    EXPECT_FALSE(CanWhiteReplaceCapturedMan(*stepped.afterBlack));
}

TEST(SurroundedKingExceptions, DiscoveredCheckKingSteps)
{
    // White king d4, black king g7, bishop b2 behind on the long diagonal:
    // the safe steps off the diagonal are c4, c5, d3, d5, e3, e4 (never c3 or e5).
    TPosition p("8/6k1/8/8/3K4/8/1B6/8 w - - 0 1");
    BYTE steps[8];
    const BYTE n = ListDiscoveredCheckKingSteps(p.board(), steps);
    const BYTE expected[] = {Sq("c4"), Sq("c5"), Sq("d3"), Sq("d5"), Sq("e3"), Sq("e4")};
    ASSERT_EQ(n, 6);
    EXPECT_EQ(std::memcmp(steps, expected, 6), 0);
    // A black rook on a5 covers c5 and d5.
    TPosition guarded("8/6k1/8/r7/3K4/8/1B6/8 w - - 0 1");
    EXPECT_EQ(ListDiscoveredCheckKingSteps(guarded.board(), steps), 4);
    // A rook behind the king uncovers nothing along a diagonal.
    TPosition rook("8/6k1/8/8/3K4/8/1R6/8 w - - 0 1");
    EXPECT_EQ(ListDiscoveredCheckKingSteps(rook.board(), steps), 0);
}

TEST(SurroundedKingExceptions, QuietKingApproachBoxesTheKingIn)
{
    // Rg1-g2, Kh7-h8; White: Kf5 three from h8. Kf6 leaves h8 only h7,
    // the square the king came from, which White does not cover; Kg6 leaves
    // none (g8, g7 by the rook, h7 by the king). Black has no check.
    TLine boxed("8/7k/8/5K2/8/8/8/6R1 w - - 0 1", "g1g2", "h7h8");
    TChessboard& p = *boxed.afterBlack;
    const TChessboard before = p;
    EXPECT_TRUE(IsDoubtfulAssertBlackKingSurroundedD(p));
    EXPECT_EQ(std::memcmp(&before, &p, sizeof before), 0);
    // Twin: a black rook on a7 checks the king on f6 or g6 (Ra6+, or Rf7+ and Rg7+).
    TLine checked("8/r6k/8/5K2/8/8/8/6R1 w - - 0 1", "g1g2", "h7h8");
    const TChessboard beforeChecked = *checked.afterBlack;
    EXPECT_FALSE(IsDoubtfulAssertBlackKingSurroundedD(*checked.afterBlack));
    EXPECT_EQ(std::memcmp(&beforeChecked, checked.afterBlack, sizeof beforeChecked), 0);
}

TEST(SurroundedKingExceptions, SafeQueenCaptureOnALineOutOfTheKing)
{
    // Black king e8, knight e5 first on the e-file, queen e1: Qxe5 is safe.
    for (const char* fen : {"4k3/8/8/4n3/8/8/8/K3Q3 w - - 0 1"}) {
        TPosition p(fen);
        EXPECT_EQ(FindSafeQueenCaptureOnKingLine(p.board()), Sq("e5")) << fen;
        EXPECT_EQ(FindSafeQueenCaptureOnKingLineByScan(p.board()), Sq("e5")) << fen;
    }
    // Twin: a pawn on e7 stands first on the file; the knight behind it is ignored.
    TPosition p("4k3/4p3/8/4n3/8/8/8/K3Q3 w - - 0 1");
    EXPECT_EQ(FindSafeQueenCaptureOnKingLine(p.board()), NO_SQUARE);
    EXPECT_EQ(FindSafeQueenCaptureOnKingLineByScan(p.board()), NO_SQUARE);
    // Twin: a black rook on h1 pins the queen to its king along the 1st rank.
    TPosition guarded("4k3/8/8/4n3/8/8/8/K3Q2r w - - 0 1");
    EXPECT_EQ(FindSafeQueenCaptureOnKingLine(guarded.board()), NO_SQUARE);
}

TEST(SurroundedKingExceptions, CaptureOfTheCheckerWithForcedPromotion)
{
    // The knight on d3 checks Ke1; Rxd3 and whatever Black does, a7-a8 promotes.
    TPosition p("7k/P7/8/8/8/3n4/8/3RK3 w - - 0 1");
    const TChessboard before = p.board();
    EXPECT_TRUE(CanWhiteTakeCheckerAndForcePromotion(p.board(), Sq("d3")));
    EXPECT_EQ(std::memcmp(&before, &p.board(), sizeof before), 0);
    // Twin: the pawn on a6 is not on the 7th rank.
    TPosition far("7k/8/P7/8/8/3n4/8/3RK3 w - - 0 1");
    EXPECT_FALSE(CanWhiteTakeCheckerAndForcePromotion(far.board(), Sq("d3")));
    // Twin: with a white queen on f7 Rxd3 stalemates the king on h8 (g8, g7,
    // h7 covered): no reply is no success.
    TPosition stalemate("7k/P4Q2/8/8/8/3n4/8/3RK3 w - - 0 1");
    EXPECT_FALSE(CanWhiteTakeCheckerAndForcePromotion(stalemate.board(), Sq("d3")));
}

TEST(SurroundedKingDoubleCheck, KnightUncoveringTheRook)
{
    struct TCase {
        const char* fen;
        bool expected;
        const char* why;
        bool bUnreachable = false; // a position no game reaches, set up unchecked
    } const cases[] = {
        {"4k3/3p4/8/8/4N3/8/8/K3R3 w - - 0 1", true,
         "Nd6 double check: d8 and f8 left (e7 by the rook, f7 by the knight, d7 Black's)"},
        {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", false,
         "twin: Nd6 leaves d8, f8, d7 and Nf6 leaves d8, f8, f7: three each"},
        {"4k3/8/8/8/4N3/8/8/K7 w - - 0 1", false, "no line piece behind the knight"},
        {"4k3/3p4/8/8/4N3/8/8/K3Q3 w - - 0 1", true,
         "the queen on the e-file behind the knight (looked at on her file with the lists too): Nd6 leaves d8, f8"},
        // A queen between a rook and the king on an open line checks the king
        // herself, so no game reaches these two with White to move: they ask
        // how the test treats a queen in front of the rook, set up unchecked.
        {"3rk3/3p4/8/8/4Q3/8/8/K3R3 w - - 0 1", true,
         "the queen in front of the rook: Qg6 double check leaves only f8", true},
        {"3rk3/3p4/8/8/4Q3/8/8/K7 w - - 0 1", false, "twin: no rook behind the queen", true},
        {"4k3/3p4/8/8/8/4B3/8/K3R3 w - - 0 1", false,
         "a bishop on e3, a dark square under the king on the light e8, can never check"},
        {"4k3/3p4/8/8/4B3/8/8/K3R3 w - - 0 1", true,
         "a bishop on e4 (light, as e8): Bg6 double check leaves d8 and f8 (f7 by the bishop)"},
    };
    for (const TCase& c : cases)
        for (const bool lists : {true, false}) {
            TPosition p(c.fen, c.bUnreachable);
            p.board().m_bPieceSquaresValid = lists ? p.board().m_bPieceSquaresValid : 0;
            const TChessboard before = p.board();
            EXPECT_EQ(IsDoubtfulAssertBlackKingSurroundedB(p.board(), 0), c.expected) << c.fen << ": " << c.why;
            EXPECT_EQ(std::memcmp(&before, &p.board(), sizeof before), 0) << c.fen;
        }
}

namespace {

// The section through both verdicts, on the position after a two-ply line.
struct TSectionCase {
    const char* fen;   // White to move at the root, seven plies left
    const char* white; // White's move
    const char* black; // Black's reply
    BYTE strict;       // the strict form
    WORD status;       // status bits of the position judged
    verdict::TAnswer answer;
    std::int32_t reason;
    const char* why;
};

void JudgeSection(const TSectionCase& c)
{
    TLine line(c.fen, c.white, c.black);
    TChessboard& p = *line.afterBlack;
    p.m_dwSpecialHeuristics = SH_ASSERTBLACKKINGSURROUNDED;
    p.m_wStatus = c.status;
    TSearchContext& context = *p.m_pSearchContext;
    context.m_heuristicParams.SetSurroundedStrict(c.strict);
    for (int i = 0; i < 2; ++i)
        context.m_nesting.EnterVerdict();
    const TChessboard before = p;
    EXPECT_EQ(IsMateDoubtful(p), c.answer) << c.fen << ": " << c.why;
    context.m_analysisLog.NoteDoubtfulReason(kUntouched);
    EXPECT_EQ(IsMateDoubtfulWithReason(p), c.answer) << c.fen;
    EXPECT_EQ(context.m_analysisLog.DoubtfulReason(), c.reason) << c.fen << ": " << c.why;
    EXPECT_EQ(context.m_nesting.VerdictNesting(), 2) << c.fen;
    EXPECT_EQ(std::memcmp(&before, &p, sizeof before), 0) << c.fen << ": left as it was";
}

constexpr std::int32_t kSurrounded = static_cast<std::int32_t>(SH_ASSERTBLACKKINGSURROUNDED);

} // namespace

TEST(SurroundedKingSection, FiresOnARoomyKingAndNotOnItsTwins)
{
    const TSectionCase cases[] = {
        // Full form. Qa1-a2, Kd5-e5: d4, d6, e4, f4, f5, f6 free (d5 and e6
        // on the queen's diagonal); threshold 3; no exception: no capture, no
        // pawn, the kings four apart, queen and rook only: fire.
        {"8/8/8/3k4/8/8/8/Q5RK w - - 0 1", "a1a2", "d5e5", 0, 0, verdict::kDoubtful, kSurrounded,
         "six free squares, nothing to hope for"},
        // Twin: White's move took a rook on a2 (capture history: pass).
        {"8/8/8/3k4/8/8/r7/Q5RK w - - 0 1", "a1a2", "d5e5", 0, 0, verdict::kNotDoubtful, kUntouched,
         "White just won a rook"},
        // Strict form: flights of e5 as above, six, and no mate in one: fire.
        {"8/8/8/3k4/8/8/8/Q5RK w - - 0 1", "a1a2", "d5e5", 1, 0, verdict::kDoubtful, kSurrounded,
         "strict: six flights, no mate in one"},
        // Strict twin: Ra1-a7, Kc8-b8: a8 (the a-file) and b7, c7 (the 7th rank)
        // covered; c8 and a7 (the unguarded rook) left: two flights.
        {"2k5/8/8/8/7Q/8/8/R6K w - - 0 1", "a1a7", "c8b8", 1, 0, verdict::kNotDoubtful, kUntouched,
         "strict: two flights"},
        // Reduced form (chosen by material): A(3, 0) counts six: fire.
        {"8/8/8/3k4/8/8/8/Q5RK w - - 0 1", "a1a2", "d5e5", 0, kStatusChosenByMaterial, verdict::kDoubtful, kSurrounded,
         "reduced: six free squares, no double check"},
        // Qa1xa2+ took a pawn, Kd5-e5. Black has no figure, White three
        // (queen, knights a8 and h7): the threshold is 5 after a capture, the
        // kings four apart. Free: d4, d6, e4, f4, f5 (d5, e6 by the queen, f6
        // by the knight): five, not above 5.
        {"N7/7N/8/3k4/8/8/p7/Q6K w - - 0 1", "a1a2", "d5e5", 0, 0, verdict::kNotDoubtful, kUntouched,
         "five free squares, threshold 5 after a capture"},
        // Twin: no pawn to take, the threshold is 4; nothing else helps
        // White (no supported queen square next to the king).
        {"N7/7N/8/3k4/8/8/8/Q6K w - - 0 1", "a1a2", "d5e5", 0, 0, verdict::kDoubtful, kSurrounded,
         "five free squares, threshold 4"},
        // A white pawn on e7 promotes with check on the e-file (e6 empty) and
        // nothing black can take on e8 (capture history off: status 0x20).
        {"8/4P3/8/3k4/8/8/8/Q5RK w - - 0 1", "a1a2", "d5e5", 0, kStatusEarlyMultithreading, verdict::kNotDoubtful,
         kUntouched, "a pawn promotes next to the king"},
        // Twin: the pawn on e6 is not on the 7th rank.
        {"8/8/4P3/3k4/8/8/8/Q5RK w - - 0 1", "a1a2", "d5e5", 0, kStatusEarlyMultithreading, verdict::kDoubtful,
         kSurrounded, "the pawn is a rank short"},
        // Reduced twin: the bare-king mark lets every reply pass.
        {"8/8/8/3k4/8/8/8/Q5RK w - - 0 1", "a1a2", "d5e5", 0,
         static_cast<WORD>(kStatusChosenByMaterial | kStatusBareBlackKing), verdict::kNotDoubtful, kUntouched,
         "reduced with the bare-king mark: pass"},
    };
    for (const TSectionCase& c : cases)
        JudgeSection(c);
}

TEST(SurroundedKingSection, SkippedUnderACustomFindForcedMate)
{
    // The fire position of the table above with SH_FINDFORCEDMATE set as well:
    // without the -Custom flag the section fires, with it it is skipped.
    for (const BYTE custom : {0, 1}) {
        TLine line("8/8/8/3k4/8/8/8/Q5RK w - - 0 1", "a1a2", "d5e5");
        TChessboard& p = *line.afterBlack;
        p.m_dwSpecialHeuristics = SH_ASSERTBLACKKINGSURROUNDED | SH_FINDFORCEDMATE;
        p.m_pSearchContext->m_forcedMateState.SetForcedMateCustomMode(custom);
        p.m_pSearchContext->m_analysisLog.NoteDoubtfulReason(kUntouched);
        const verdict::TAnswer answer = IsMateDoubtfulWithReason(p);
        EXPECT_EQ(answer, custom != 0 ? verdict::kNotDoubtful : verdict::kDoubtful) << int(custom);
        EXPECT_EQ(p.m_pSearchContext->m_analysisLog.DoubtfulReason(), custom != 0 ? kUntouched : kSurrounded) << int(custom);
    }
}

namespace {

struct TFormTally {
    long judged = 0;
    long fired = 0;
};

// Both verdicts under the section alone in one form: the same answer, a
// reason exactly when positive (the section's bit when it fired), the
// position and the two before it unchanged, the nesting count restored.
void CompareForms(TChessboard& position, TFormTally (&tally)[3])
{
    const DWORD own = position.m_dwSpecialHeuristics;
    const WORD status = position.m_wStatus;
    TSearchContext& context = *position.m_pSearchContext;
    const TChessboard parent = *position.m_pParent;
    const TChessboard grand = *position.m_pParent->m_pParent;
    for (int form = 0; form < 3; ++form) {
        position.m_dwSpecialHeuristics = SH_ASSERTBLACKKINGSURROUNDED;
        position.m_wStatus = form == 1 ? kStatusChosenByMaterial : 0;
        context.m_heuristicParams.SetSurroundedStrict(form == 2 ? 1 : 0);
        const TChessboard before = position;
        const verdict::TAnswer plain = IsMateDoubtful(position);
        context.m_analysisLog.NoteDoubtfulReason(kUntouched);
        const verdict::TAnswer twin = IsMateDoubtfulWithReason(position);
        const std::string fen = position.GetFENString(false);
        EXPECT_EQ(twin, plain) << fen << " form " << form;
        const bool bMated = plain == verdict::kRefuted && context.m_analysisLog.DoubtfulReason() == kUntouched;
        const bool bPositive = plain == verdict::kDoubtful || plain == verdict::kRefuted;
        EXPECT_EQ(context.m_analysisLog.DoubtfulReason() != kUntouched, bPositive && !bMated) << fen << " form " << form;
        EXPECT_EQ(context.m_nesting.VerdictNesting(), 0) << fen;
        EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << fen << " form " << form;
        ++tally[form].judged;
        tally[form].fired += context.m_analysisLog.DoubtfulReason() == kSurrounded;
    }
    EXPECT_EQ(std::memcmp(&parent, position.m_pParent, sizeof parent), 0);
    EXPECT_EQ(std::memcmp(&grand, position.m_pParent->m_pParent, sizeof grand), 0);
    position.m_dwSpecialHeuristics = own;
    position.m_wStatus = status;
    context.m_heuristicParams.SetSurroundedStrict(0);
}

} // namespace

TEST(SurroundedKingSection, BothVerdictsAgreeOnTheThreeMoversInEveryForm)
{
    // Every reply position of the first two moves of each three-mover, five plies left.
    TFormTally tally[3];
    ASSERT_TRUE(matesearch::ForEachThreeMoverReplyPosition([&](TChessboard& position) { CompareForms(position, tally); }));
    for (int form = 0; form < 3; ++form) {
        std::printf("form %d: %ld verdicts, %ld fired by the section\n", form, tally[form].judged, tally[form].fired);
        EXPECT_GT(tally[form].fired, 100) << form;
        EXPECT_LT(tally[form].fired, tally[form].judged) << form;
    }
}

namespace {

// Brute force: White mates in at most two moves beginning with a check.
bool MatesInTwoBeginningWithCheck(const TChessboard& position)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(position, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(position);
        TMove move = moves[i];
        if (MakeWhiteMove(*child, move) && bruteforce::IsAttackedByWhite(*child, child->BlackKingSquare()) &&
            bruteforce::BlackLosesWithin(*child, 2))
            return true;
    }
    return false;
}

} // namespace

TEST(SurroundedKingSection, ThreeHeavyPiecesSettleByAQuickMateOrFire)
{
    // From the fixture's 2QK4/2P5/8/6R1/8/3k4/8/1R6 (mate in three), three
    // plies left after Black's reply: the king on c3 has room, White has a
    // queen and two rooks, so only a mate in two beginning with a check keeps
    // the reply, and then it is settled as good.
    struct TCase {
        const char* white;
        verdict::TAnswer answer;
        std::int32_t reason;
        bool mates;
    } const cases[] = {
        {"b1g1", verdict::kNotDoubtful, kUntouched, true}, // the rooks doubled on the g-file: settled
        {"d8e8", verdict::kDoubtful, kSurrounded, false},  // a king move instead: no quick mate, fire
    };
    for (const TCase& c : cases) {
        TLine line("2QK4/2P5/8/6R1/8/3k4/8/1R6 w - - 0 1", c.white, "d3c3", 5);
        TChessboard& p = *line.afterBlack;
        ASSERT_EQ(p.m_shPliesLeft, 3);
        // Chess truth first, from the brute force.
        EXPECT_EQ(MatesInTwoBeginningWithCheck(p), c.mates) << c.white;
        p.m_dwSpecialHeuristics = SH_ASSERTBLACKKINGSURROUNDED;
        EXPECT_EQ(IsMateDoubtful(p), c.answer) << c.white;
        p.m_pSearchContext->m_analysisLog.NoteDoubtfulReason(kUntouched);
        EXPECT_EQ(IsMateDoubtfulWithReason(p), c.answer) << c.white;
        EXPECT_EQ(p.m_pSearchContext->m_analysisLog.DoubtfulReason(), c.reason) << c.white;
    }
}
