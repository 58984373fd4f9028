// The edge rules, the closing rules and the quick-mode check of the automatic
// choice: for each, a position made for it where the rule fires and its near
// twin where it does not. The chess facts a case rests on (flight squares,
// mates, stalemates) are checked by the legal move generator here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/legality.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "engine/heuristics/selection/automatic_choice.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/heuristics/selection/edge_rules.h"
#include "engine/heuristics/selection/quick_mode_safety.h"

namespace {

// A position set up for the choice, the problem's quick mode on.
struct TRoot {
    matesearch::TSearchSetup setup;
    TRoot(const std::string& fen, int n)
    {
        EXPECT_TRUE(setup.SetUp(fen, n, 1)) << fen;
        setup.problem->Run().m_bPassWithoutHeuristics = 0;
    }
    TChessboard& P() { return setup.root; }
    TSearchContext& X() { return *setup.context; }
    DWORD Mask() const { return setup.root.m_dwSpecialHeuristics; }
};

// The rule groups of the full sequence up to and including the edge rules,
// on a context as a fresh choice leaves it.
struct TEdgeRun : TRoot {
    TFirstMoveMap filed;
    TChoiceRun run{filed};
    TEdgeRun(const std::string& fen, int n) : TRoot(fen, n)
    {
        X().m_placement.SetRoot(&P());
        run.values = ComputeChoiceValues(P());
        ApplyOpeningRules(P(), run);
        ApplyFullSequenceOpeningRules(P(), run);
        ApplyMaterialGuardRules(P(), run);
        ApplyEdgeRules(P(), run);
    }
};

// The black king's legal moves, counted by the legal move generator with
// Black to move in a copy.
int CountBlackKingMoves(const TChessboard& p)
{
    TChessboard b = p;
    --b.m_shPliesLeft;
    TMove moves[kMaxMoves];
    const int n = GenerateLegalBlackMoves(b, moves);
    int king = 0;
    for (int i = 0; i < n; ++i)
        king += moves[i].from == b.BlackKingSquare() ? 1 : 0;
    return king;
}

} // namespace

TEST(AutomaticChoiceEdgeRules, LinePieceControlOfTheKingZone)
{
    struct TCase {
        const char* fen;
        const char* square;
        bool bControls;
        const char* why;
    };
    // A white pawn on the target checks a king diagonally above it, so the
    // pawn rows have the king on e6, the target d7 above it.
    const TCase cases[] = {
        {"4k3/RNB5/8/8/8/8/8/K7 w - - 0 1", "a7", true, "a rook reaches d7 over occupied squares"},
        {"4k3/QN6/8/8/8/8/8/K7 w - - 0 1", "a7", false, "a queen is stopped by the man on b7"},
        {"4k3/Q7/8/8/8/8/8/K7 w - - 0 1", "a7", true, "a queen on a free rank"},
        {"8/R2P4/4k3/8/8/8/8/K7 w - - 0 1", "a7", false, "a white pawn on the target d7"},
        {"8/Q2P4/4k3/8/8/8/8/K7 w - - 0 1", "a7", false, "a white pawn on the target d7 stops the queen too"},
        {"4k3/3R4/8/8/8/8/8/K7 w - - 0 1", "d7", true, "a man next to the king"},
        {"4k3/8/8/8/8/8/8/R5K1 w - - 0 1", "a1", false, "far on both lines"},
        {"4k3/8/8/8/8/8/8/3Q2K1 w - - 0 1", "d1", true, "along the file to d7"},
    };
    for (const TCase& c : cases) {
        TRoot t(c.fen, 3);
        EXPECT_EQ(DoesLinePieceControlBlackKingZone(t.P(), Sq(c.square)), c.bControls) << c.fen << ": " << c.why;
    }

    TRoot t("4k3/RNB5/8/8/8/8/8/K2Q2r1 w - - 0 1", 3);
    TSquareList24 in, heavy, controlling;
    for (const char* s : {"b7", "a7", "d1", "g1", "a1"})
        in.AddUnique(static_cast<BYTE>(Sq(s)));
    FilterRookAndQueenSquares(t.P(), heavy, in);
    ASSERT_EQ(heavy.Count(), 3) << "rooks and queens of either colour, in the list's order";
    EXPECT_EQ(heavy[0], Sq("a7"));
    EXPECT_EQ(heavy[1], Sq("d1"));
    EXPECT_EQ(heavy[2], Sq("g1"));
    FilterLinePiecesControllingBlackKingZone(t.P(), controlling, heavy);
    ASSERT_EQ(controlling.Count(), 2);
    EXPECT_EQ(controlling[0], Sq("a7"));
    EXPECT_EQ(controlling[1], Sq("d1"));
}

TEST(AutomaticChoiceEdgeRules, KingOnTheEdgeKeepsTheLooseEdge)
{
    // The black king on d8 (not a corner) with five flights and two minor
    // pieces free to move, White with minor pieces only and far ahead: the
    // edge heuristic, not strict, and no ring.
    TEdgeRun edge("3k4/7p/b7/8/2n5/8/P7/KBBNN3 w - - 0 1", 3);
    EXPECT_EQ(CountBlackKingMoves(edge.P()), 5);
    EXPECT_TRUE(edge.Mask() & SH_KEEPKINGONTHEEDGE);
    EXPECT_EQ(edge.X().m_heuristicParams.EdgeStrict(), 0);
    EXPECT_FALSE(edge.Mask() & (SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGWITHINEXTEDGE));

    // The twin: the king two steps from the edge, free, and not walled in.
    TEdgeRun free("8/7p/b2k4/8/2n5/8/P7/KBBNN3 w - - 0 1", 3);
    EXPECT_GE(CountBlackKingMoves(free.P()), 3);
    EXPECT_FALSE(free.Mask() & (SH_KEEPKINGONTHEEDGE | SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGWITHINEXTEDGE));
}

TEST(AutomaticChoiceEdgeRules, TwoQueensHoldAKingWithoutFlightsOnTheStrictEdge)
{
    // The black king on d5, boxed in by its own men, d4 taken by the queen on
    // a1: no flight. With a second queen the strict edge holds it; with one
    // queen no edge rule fires and the king is to be surrounded instead.
    TEdgeRun two("7K/8/2ppp3/2nkn3/2p1p3/8/8/Q6Q w - - 0 1", 7);
    EXPECT_EQ(CountBlackKingMoves(two.P()), 0);
    EXPECT_TRUE(two.Mask() & SH_KEEPKINGONTHEEDGE);
    EXPECT_EQ(two.X().m_heuristicParams.EdgeStrict(), 1);
    EXPECT_FALSE(two.Mask() & SH_ASSERTBLACKKINGSURROUNDED);
    EXPECT_FALSE(two.run.bNoStrictEdgeYet);

    TEdgeRun one("7K/8/2ppp3/2nkn3/2p1p3/8/8/Q7 w - - 0 1", 7);
    EXPECT_EQ(CountBlackKingMoves(one.P()), 0);
    EXPECT_FALSE(one.Mask() & SH_KEEPKINGONTHEEDGE);
    EXPECT_TRUE(one.Mask() & SH_ASSERTBLACKKINGSURROUNDED);
    EXPECT_TRUE(one.run.bNoStrictEdgeYet);
}

TEST(AutomaticChoiceEdgeRules, PromotionBeforeTheMaterial)
{
    // Queen, king and a pawn on b7 against two rooks: the kings three steps
    // apart and Black ahead, so the pawn is to promote first and only
    // SH_DONTLOSEANYFIGURES stays of the five bits, in its mode with pawns.
    const DWORD five = SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_SAVEQUEENROOK |
                       SH_DONTLETBLACKQUEENCHECKTWICE | SH_ASSERTBLACKKINGSURROUNDED;
    TEdgeRun promote("2r1r3/1P3ppp/6k1/8/3K4/8/8/7Q w - - 0 1", 3);
    EXPECT_EQ(promote.Mask() & (five | SH_DONTLOSEANYFIGURES), SH_DONTLOSEANYFIGURES);
    EXPECT_EQ(promote.X().m_heuristicParams.LostFiguresMode(), 2);
    EXPECT_TRUE(promote.run.bPromotionFirst);
    EXPECT_EQ(promote.setup.problem->Run().m_bPassWithoutHeuristics, 1) << "the closing pass runs";

    // The twin: the pawn one rank lower.
    TEdgeRun later("2r1r3/5ppp/1P4k1/8/3K4/8/8/7Q w - - 0 1", 3);
    EXPECT_FALSE(later.run.bPromotionFirst);
    EXPECT_NE(later.X().m_heuristicParams.LostFiguresMode(), 2);
    EXPECT_EQ(later.setup.problem->Run().m_bPassWithoutHeuristics, 0);
}

TEST(AutomaticChoiceClosingRules, FirstMoveRule)
{
    struct TCase {
        std::map<std::int32_t, int> filed; // key -> number of moves
        const char* fen;
        bool bFires;
        const char* why;
    };
    const char* even = "4k3/pppp4/8/8/8/8/PPPP4/4K1N1 w - - 0 1";
    const char* behind = "r3k3/pppp4/q7/8/8/8/PPPP4/4K1N1 w - - 0 1";
    const TCase cases[] = {
        {{{2, 1}, {20, 3}}, even, true, "k0 = 20, t = 4: one move scores within 0..4"},
        {{{3, 1}, {9, 4}}, even, false, "k0 = 9, t = 1: none within 0..1"},
        {{{3, 1}, {9, 4}}, behind, true, "none within 0..1, but Black has 14 more and at least 15"},
        {{{-1, 2}}, even, false, "k0 = -1, t = 0: nothing in 0..0"},
    };
    for (const TCase& c : cases) {
        TRoot t(c.fen, 3);
        TFirstMoveMap filed;
        for (const auto& [key, count] : c.filed)
            for (int i = 0; i < count; ++i)
                filed[key].push_back(matesearch::ParseCoordinates("g1f3"));
        TChoiceRun run(filed);
        run.values = ComputeChoiceValues(t.P());
        ApplyClosingRulesToFirstMoveRule(t.P(), run);
        EXPECT_EQ((run.result & kStatusFirstMoveRule) != 0, c.bFires) << c.fen << ": " << c.why;
    }
}

TEST(AutomaticChoiceClosingRules, KeyRookOnTheKingsEdgeLineHoldsTheEdge)
{
    struct TCase {
        const char* fen;
        const char* key;
        bool bEdge;
        const char* why;
    };
    const TCase cases[] = {
        {"8/8/8/k7/p7/2K5/8/R7 w - - 0 1", "a1", true, "the key rook on the a-file of the black king"},
        {"8/8/8/k7/p7/2K5/8/1R6 w - - 0 1", "b1", false, "the key rook one file off the king's edge file"},
        {"8/8/8/1k6/1p6/2K5/8/1R6 w - - 0 1", "b1", false, "on the king's file, but not an edge file"},
    };
    for (const TCase& c : cases) {
        TRoot t(c.fen, 3);
        t.X().m_heuristicParams.SetKeyFigureSquare(static_cast<BYTE>(Sq(c.key)));
        t.P().m_dwSpecialHeuristics = SH_KEYWHITEFIGURE | SH_ASSERTBLACKKINGSURROUNDED | SH_DONTRECEDEBLACKKING;
        TFirstMoveMap filed;
        TChoiceRun run(filed);
        run.values = ComputeChoiceValues(t.P());
        ApplyClosingRulesToFirstMoveRule(t.P(), run);
        EXPECT_EQ((t.Mask() & SH_KEEPKINGONTHEEDGE) != 0, c.bEdge) << c.fen << ": " << c.why;
        EXPECT_EQ((t.Mask() & SH_ASSERTBLACKKINGSURROUNDED) != 0, !c.bEdge) << c.fen << ": " << c.why;
        EXPECT_EQ((t.Mask() & SH_DONTRECEDEBLACKKING) != 0, c.bEdge)
            << c.fen << ": the surrounded king drops the do-not-recede heuristic";
    }
}

TEST(AutomaticChoiceClosingRules, SavingEveryFigureReplacesSavingQueenAndRook)
{
    TRoot t("8/pp6/k7/8/8/2K5/8/1R6 w - - 0 1", 3);
    TFirstMoveMap filed;
    filed[0].push_back(matesearch::ParseCoordinates("b1b2"));
    TChoiceRun run(filed);
    run.values = ComputeChoiceValues(t.P());
    t.P().m_dwSpecialHeuristics = SH_DONTLOSEANYFIGURES | SH_SAVEQUEENROOK;
    t.setup.problem->Run().m_bPassWithoutHeuristics = 1;
    ApplyRestOfClosingRules(t.P(), run);
    EXPECT_TRUE(t.Mask() & SH_DONTLOSEANYFIGURES);
    EXPECT_FALSE(t.Mask() & SH_SAVEQUEENROOK);
    EXPECT_EQ(t.P().m_dwHeurParams, ComputeHeurParams(t.P()));
}

TEST(AutomaticChoiceClosingRules, SingleQueenMateDropsTheConflictingHeuristics)
{
    // Whatever the rules chose before, the single-queen mate leaves neither
    // the edge, the register reduction nor the FindForcedMate passes.
    TRoot t("7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", 3);
    TFirstMoveMap filed;
    filed[0].push_back(matesearch::ParseCoordinates("b1b2"));
    TChoiceRun run(filed);
    run.values = ComputeChoiceValues(t.P());
    t.P().m_dwSpecialHeuristics = SH_SINGLEQUEENMATE | SH_KEEPKINGONTHEEDGE | SH_REDUCTIONTOGLOBREGPOS | SH_FINDFORCEDMATE;
    t.setup.problem->Run().m_bPassWithoutHeuristics = 1;
    ApplyRestOfClosingRules(t.P(), run);
    EXPECT_TRUE(t.Mask() & SH_SINGLEQUEENMATE);
    EXPECT_FALSE(t.Mask() & (SH_KEEPKINGONTHEEDGE | SH_REDUCTIONTOGLOBREGPOS | SH_FINDFORCEDMATE));
}

TEST(QuickModeSafety, SeaSnakeForcesTheClosingPassUnlessBlackHasPawnTempi)
{
    // With the Sea snake chosen the closing pass runs, unless a black pawn
    // free to step down has two of its own behind it on its file.
    TRoot snake("k7/8/8/8/8/8/2p5/K2R4 w - - 0 1", 7);
    snake.P().m_dwSpecialHeuristics = SH_SEASNAKE;
    EXPECT_EQ(CheckQuickModeAgainstZugzwang(snake.P(), 0, nullptr), 1);
    EXPECT_EQ(snake.setup.problem->Run().m_bPassWithoutHeuristics, 1);

    TRoot tempi("k7/8/2p5/2p5/2p5/8/8/K2R4 w - - 0 1", 7);
    tempi.P().m_dwSpecialHeuristics = SH_SEASNAKE;
    EXPECT_EQ(CheckQuickModeAgainstZugzwang(tempi.P(), 0, nullptr), 0);
    EXPECT_EQ(tempi.setup.problem->Run().m_bPassWithoutHeuristics, 0);

    // Pawns marked as barred from advancing are black pawns of the file all the
    // same: the front pawn c4 or the two behind it, marked, still stop the check.
    for (const char* marked : {"c4", "c5"}) {
        TRoot file("k7/8/2p5/2p5/2p5/8/8/K2R4 w - - 0 1", 7);
        file.P().m_dwSpecialHeuristics = SH_SEASNAKE;
        file.P().m_aBoard[Sq(marked)] = static_cast<BYTE>(BLACK_PAWN | BLACK_PAWN_NO_PUSH);
        file.P().m_aBoard[Sq("c6")] = static_cast<BYTE>(BLACK_PAWN | BLACK_PAWN_NO_PUSH);
        EXPECT_EQ(CheckQuickModeAgainstZugzwang(file.P(), 0, nullptr), 0) << marked;
        EXPECT_EQ(file.setup.problem->Run().m_bPassWithoutHeuristics, 0) << marked;
    }

    // With 12 plies left the check answers 0 and changes nothing.
    TRoot shallow("k7/8/8/8/8/8/2p5/K2R4 w - - 0 1", 7);
    shallow.P().m_shPliesLeft = 12;
    shallow.P().m_dwSpecialHeuristics = SH_SEASNAKE;
    EXPECT_EQ(CheckQuickModeAgainstZugzwang(shallow.P(), 0, nullptr), 0);
    EXPECT_EQ(shallow.setup.problem->Run().m_bPassWithoutHeuristics, 0);
}

TEST(QuickModeSafety, LoneBlackOfficerForcesTheClosingPass)
{
    // A lone black bishop with no pawn behind it can lose tempi at will: the
    // closing pass runs. With a black pawn to move as well, and White free to
    // wait, nothing forces it.
    TRoot lone("k7/8/8/8/4b3/8/PP6/K5R1 w - - 0 1", 7);
    EXPECT_EQ(CheckQuickModeAgainstZugzwang(lone.P(), 0, nullptr), 1);
    EXPECT_EQ(lone.setup.problem->Run().m_bPassWithoutHeuristics, 1);

    TRoot pawn("k7/8/7p/8/4b3/8/PP6/K5R1 w - - 0 1", 7);
    EXPECT_EQ(CheckQuickModeAgainstZugzwang(pawn.P(), 0, nullptr), 0);
    EXPECT_EQ(pawn.setup.problem->Run().m_bPassWithoutHeuristics, 0);
    TSquareList24 black;
    EXPECT_EQ(CountBlackMenWithLegalMove(pawn.P(), &black), 2) << "king and bishop: a pawn counts with captures only";
    EXPECT_FALSE(black.Contains(static_cast<BYTE>(Sq("h6"))));
}

TEST(QuickModeSafety, LoneWhiteMan)
{
    // A lone white pawn ends the zugzwang check at once; a lone knight makes
    // the lone-man check force the closing pass, unless the unblock list is on.
    TRoot pawn("k7/p7/8/8/8/8/4P3/K7 w - - 0 1", 7);
    EXPECT_EQ(CheckQuickModeAgainstZugzwang(pawn.P(), 0, nullptr), 0);
    EXPECT_EQ(pawn.setup.problem->Run().m_bPassWithoutHeuristics, 0);

    TRoot knight("k7/p7/8/8/8/8/4N3/K7 w - - 0 1", 7);
    EXPECT_EQ(CheckQuickModeForLoneWhiteMan(knight.P()), 1);
    EXPECT_EQ(knight.setup.problem->Run().m_bPassWithoutHeuristics, 1);

    TRoot blocked("k7/p7/8/8/8/8/4N3/K7 w - - 0 1", 7);
    blocked.P().m_dwSpecialHeuristics = SH_DONTLETFIGUREUNBLOCK;
    EXPECT_EQ(CheckQuickModeForLoneWhiteMan(blocked.P()), 0);
    TRoot two("k7/p7/8/8/8/8/3BN3/K7 w - - 0 1", 7);
    EXPECT_EQ(CheckQuickModeForLoneWhiteMan(two.P()), 0);
    EXPECT_EQ(two.setup.problem->Run().m_bPassWithoutHeuristics, 0);
}

TEST(QuickModeSafety, LeavesKingMaskAndParametersAsTheyWere)
{
    for (const char* fen : {"k7/8/1K6/8/8/8/8/2R5 w - - 0 1", "7k/5K2/8/5b2/8/8/8/4N3 w - - 0 1",
                            "r6k/6pp/8/8/8/8/PP6/K5R1 w - - 0 1"}) {
        TRoot t(fen, 7);
        t.P().m_dwSpecialHeuristics = SH_KEYWHITEFIGURE | SH_KEEPKINGONTHEEDGE;
        t.P().m_dwHeurParams = ComputeHeurParams(t.P());
        const TChessboard before = t.P();
        CheckQuickModeAgainstZugzwang(t.P(), 0, nullptr);
        EXPECT_EQ(t.P().WhiteKingSquare(), before.WhiteKingSquare()) << fen;
        EXPECT_EQ(std::memcmp(t.P().m_aBoard, before.m_aBoard, 64), 0) << fen;
        EXPECT_EQ(t.Mask(), before.m_dwSpecialHeuristics) << fen;
        EXPECT_EQ(t.P().m_dwHeurParams, before.m_dwHeurParams) << fen;
    }
}

TEST(QuickModeSafety, QuietEscapeFromMateInOne)
{
    // Black to move. Mated: no escape. Stalemated: the escape of not moving.
    // A free king that White cannot mate next move: an escape.
    struct TCase {
        const char* fen;
        bool bEscape;
        const char* why;
    };
    const TCase cases[] = {
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", false, "checkmated"},
        {"k7/8/1QK5/8/8/8/8/8 b - - 0 1", true, "stalemated"},
        {"8/8/3k4/8/8/8/8/K6R b - - 0 1", true, "a free king"},
    };
    for (const TCase& c : cases) {
        TRoot t(c.fen, 3);
        t.P().m_shPliesLeft = 4;
        TMove moves[kMaxMoves];
        const int legal = GenerateLegalBlackMoves(t.P(), moves);
        if (std::string(c.why) != "a free king") {
            EXPECT_EQ(legal, 0) << c.fen;
        }
        EXPECT_EQ(HasBlackQuietEscapeFromMateInOne(t.P()), c.bEscape) << c.fen << ": " << c.why;
    }
}

TEST(QuickModeSafety, TheChoiceForcesTheClosingPassForALoneKnight)
{
    // Eight men and more take the full rule sequence, whose end guards the
    // quick mode: a lone knight cannot be trusted to the heuristics alone,
    // two knights can.
    for (const auto& [fen, bForced] : {std::pair{"8/ppppp3/8/8/8/k7/8/K1N5 w - - 0 1", true},
                                      std::pair{"8/ppppp3/8/8/8/k7/8/K1NN4 w - - 0 1", false}}) {
        TRoot t(fen, 7);
        TFirstMoveMap filed;
        filed[0].push_back(matesearch::ParseCoordinates("a1b1"));
        ChooseSpecialHeuristics(t.P(), filed);
        EXPECT_EQ(t.setup.problem->Run().m_bPassWithoutHeuristics, bForced ? 1 : 0) << fen;
    }
}

TEST(QuickModeSafety, PawnRammingAProtectedPawnIsNoTempo)
{
    // The white pawn's only move rams a black pawn that White's knight
    // attacks. Protected by a black pawn behind it (from the start rank as
    // well), the rammed pawn cannot be won and the push leaves no capture:
    // no tempo. Unprotected, the push is a tempo.
    struct TCase {
        const char* fen;
        const char* pawn;
        bool bTempo;
        const char* why;
    };
    const TCase cases[] = {
        {"k7/3p4/4p3/2N5/4P3/8/8/7K w - - 0 1", "e4", false, "e6 protected from d7, the start rank"},
        {"k7/8/3p4/4p3/2N5/4P3/8/7K w - - 0 1", "e3", false, "e5 protected from d6"},
        {"k7/8/8/4p3/2N5/4P3/8/7K w - - 0 1", "e3", true, "e5 unprotected and attacked by the knight"},
        {"k7/8/4p3/2N5/4P3/8/8/7K w - - 0 1", "e4", true, "e6 unprotected and attacked by the knight"},
    };
    for (const TCase& c : cases) {
        TRoot t(c.fen, 7);
        TSquareList65 white;
        CountWhiteMenWithSafeTempoMove(t.P(), white);
        EXPECT_EQ(white.Contains(static_cast<BYTE>(Sq(c.pawn))), c.bTempo) << c.fen << ": " << c.why;
        EXPECT_TRUE(white.Contains(static_cast<BYTE>(Sq("c5"))) || white.Contains(static_cast<BYTE>(Sq("c4")))) << c.fen;
    }
}

TEST(QuickModeSafety, ManUnderABlackPawnBesideAListedFigureIsNoTempo)
{
    // The knight on e6 stands under the black pawn on e7, its start square,
    // and the listed rook on d7 stands beside that pawn: the knight is left
    // out although Nf8 is a safe move. The same knight without the listed
    // figure counts.
    TRoot listed("7k/3rp3/4N3/8/8/8/8/K7 w - - 0 1", 7);
    const BYTE rook[] = {static_cast<BYTE>(Sq("d7"))};
    SetDontLetFigureUnblockSquares(listed.P(), 1, rook);
    ASSERT_NE(listed.X().m_unblockState.BlockingFigureCount(), 0);
    TSquareList65 white;
    CountWhiteMenWithSafeTempoMove(listed.P(), white);
    EXPECT_FALSE(white.Contains(static_cast<BYTE>(Sq("e6"))));

    TRoot free("7k/3rp3/4N3/8/8/8/8/K7 w - - 0 1", 7);
    TSquareList65 freeWhite;
    CountWhiteMenWithSafeTempoMove(free.P(), freeWhite);
    EXPECT_TRUE(freeWhite.Contains(static_cast<BYTE>(Sq("e6"))));
}

// The pawn chain below an off-edge king: the front pawn safe, and one side
// pawn safe, the left one tried first and then the right one.
TEST(AutomaticChoiceEdgeRules, APawnChainNeedsOneSafeSidePawn)
{
    const struct {
        const char* fen;
        bool bChain;
        const char* why;
    } cases[] = {
        // Nc6 attacks d4 only (b4 d4 e5 a5 a7 b8 d8 e7): f4 stands safe.
        {"8/8/2n1k3/8/3PPP2/8/8/K7 w - - 0 1", true, "the left pawn attacked, the right one safe"},
        {"8/8/2n1k3/8/3PP3/8/8/K7 w - - 0 1", false, "the left pawn attacked, no right one"},
        {"8/8/4k3/8/4PP2/8/8/K7 w - - 0 1", true, "no left pawn, the right one safe"},
        {"8/8/4k3/8/3PPP2/8/8/K7 w - - 0 1", true, "both safe"},
        // Nc6 also attacks e5, not e4; Nd6 attacks e4 (b5 b7 c4 c8 e4 e8 f5 f7).
        {"8/8/3nk3/8/3PPP2/8/8/K7 w - - 0 1", false, "the front pawn attacked"},
    };
    for (const auto& c : cases) {
        TRoot t(c.fen, 3);
        EXPECT_EQ(HasSafePawnChainBelowKing(t.P()), c.bChain) << c.fen << ": " << c.why;
    }
}

// A Sea snake whose mate needs no pendulum man: the men on its two pendulum
// squares leave the unblock list, also when the choice has just found the Sea
// snake and the mask does not hold it yet.
TEST(AutomaticChoiceClosingRules, AMateWithoutThePendulumManFreesThePendulumSquares)
{
    for (const bool bInMask : {true, false}) {
        TRoot t("n6k/8/8/8/8/8/1n6/K6n w - - 0 1", 3);
        const BYTE listed[3] = {static_cast<BYTE>(Sq("a8")), static_cast<BYTE>(Sq("h1")), static_cast<BYTE>(Sq("b2"))};
        SetDontLetFigureUnblockSquares(t.P(), 3, listed);
        ASSERT_EQ(t.X().m_unblockState.BlockingFigureCount(), 3);
        TSeaSnakeDescriptor d;
        d.m_ucPendulumSquare2 = static_cast<BYTE>(Sq("h1"));
        d.m_ucPendulumSquare1 = static_cast<BYTE>(Sq("a8"));
        d.m_bMateWithoutPendulum = 1;
        t.X().m_seaSnakeState.AcceptSeaSnakeDescriptor(d);
        if (bInMask)
            t.P().m_dwSpecialHeuristics |= SH_SEASNAKE;
        ApplySeaSnakeDescriptorFlags(t.P(), !bInMask);
        EXPECT_EQ(t.X().m_unblockState.BlockingFigureCount(), 1) << (bInMask ? "in the mask" : "found by the choice");
        EXPECT_EQ(t.P().m_aBlockingFigureSquares[0], Sq("b2"));
        EXPECT_TRUE(t.Mask() & SH_DONTLETFIGUREUNBLOCK);
    }
}
