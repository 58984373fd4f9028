// The rules of the automatic choice that open it, choose by material and guard
// White's material: for each, a position made for it where it fires and its
// near twin where it does not, with the chosen mask and parameters.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "engine/heuristics/selection/automatic_choice.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/selection/choice_by_material.h"
#include "engine/heuristics/selection/material_guard_rules.h"

namespace {

struct TChoice {
    matesearch::TSearchSetup setup;
    WORD result = 0;
    TChoice(const std::string& fen, int n)
    {
        EXPECT_TRUE(setup.SetUp(fen, n, 1)) << fen;
        TFirstMoveMap filed;
        filed[0].push_back(matesearch::ParseCoordinates("a1b1"));
        result = ChooseSpecialHeuristics(setup.root, filed);
    }
    DWORD Mask() const { return setup.root.m_dwSpecialHeuristics; }
    TSearchContext& X() { return *setup.context; }
};

struct TMaskCase {
    const char* fen;
    int n;
    DWORD bits;   // the bits the rule sets
    bool bFires;
    const char* why;
};

void CheckMasks(const TMaskCase* begin, const TMaskCase* end)
{
    for (const TMaskCase* c = begin; c != end; ++c) {
        TChoice t(c->fen, c->n);
        EXPECT_EQ((t.Mask() & c->bits) == c->bits, c->bFires) << c->fen << ": " << c->why;
        EXPECT_TRUE(t.Mask() & SH_3MOVESTOMATE) << c->fen << ": every choice keeps the three-moves-to-mate heuristic";
        EXPECT_EQ(t.setup.root.m_dwHeurParams, ComputeHeurParams(t.setup.root)) << c->fen;
    }
}

} // namespace

TEST(AutomaticChoiceRules, OpeningRules)
{
    const TMaskCase cases[] = {
        {"krb5/8/8/7p/8/8/8/3Q2K1 w - - 0 1", 3, SH_REDUCTIONTOGLOBREGPOS, true,
         "queen against rook, bishop and pawn with the black king on the edge: the register can finish it"},
        {"kr6/8/8/7p/8/8/8/3Q2K1 w - - 0 1", 3, SH_REDUCTIONTOGLOBREGPOS, false, "without the bishop it cannot"},
    };
    CheckMasks(std::begin(cases), std::end(cases));

    // A lone bishop marks the result word for the short quicker-mate deepening.
    EXPECT_TRUE(TChoice("7k/8/8/8/8/8/8/KB6 w - - 0 1", 3).result & kStatusShortQuickerMate);
    EXPECT_FALSE(TChoice("7k/8/8/8/8/8/8/KN6 w - - 0 1", 3).result & kStatusShortQuickerMate);
}

TEST(AutomaticChoiceRules, ExtendedEdgeCountOfQueenAgainstRook)
{
    // Eight men and more go through the full sequence. A queen against a rook
    // and two knights lets the dynamic relaxation count on three black men;
    // against a queen and a rook nothing is set.
    TChoice knights("7k/1r4pp/8/8/2nn4/8/8/K2Q4 w - - 0 1", 3);
    EXPECT_EQ(knights.X().m_heuristicParams.BandCaptureCount(), 3);
    EXPECT_EQ(knights.X().m_heuristicParams.BandDeferMoves(), 0);
    TChoice queen("7k/1r3ppp/8/8/8/8/8/K2Q3q w - - 0 1", 3);
    EXPECT_EQ(queen.X().m_heuristicParams.BandCaptureCount(), 0);
    // With fewer men the choice by material decides: a queen against a lone rook.
    TChoice rook("7k/7r/8/8/8/8/8/K2Q4 w - - 0 1", 3);
    EXPECT_EQ(rook.X().m_heuristicParams.BandCaptureCount(), 1);
    EXPECT_EQ(rook.X().m_heuristicParams.BandDeferMoves(), 0);
}

TEST(AutomaticChoiceRules, ChoiceByMaterial)
{
    const TMaskCase cases[] = {
        {"8/8/3k4/8/8/2n5/8/K6R w - - 0 1", 3, SH_CAPTUREKNIGHT, true, "a lone rook against a knight and a free king"},
        {"8/8/3k4/8/8/2n5/P7/K6R w - - 0 1", 3, SH_CAPTUREKNIGHT, false, "a white pawn beside the rook"},
        {"7k/8/8/8/8/8/8/KBB5 w - - 0 1", 3, SH_AREKINGSNEAR, true, "two bishops and no pawns: bring the kings near"},
        {"7k/6p1/8/8/3B4/8/8/KB6 w - - 0 1", 6, SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL, true,
         "two bishops, the cornered king, one bishop on its long diagonal"},
        {"7k/6p1/8/8/8/3B4/8/KB6 w - - 0 1", 6, SH_DONTLEAVEMAINDIAGONAL, false, "neither bishop on a long diagonal"},
    };
    CheckMasks(std::begin(cases), std::end(cases));

    TChoice knight("8/8/3k4/8/8/2n5/8/K6R w - - 0 1", 3);
    EXPECT_EQ(knight.X().m_heuristicParams.BandCaptureCount(), 1);
    EXPECT_EQ(knight.X().m_heuristicParams.BandDeferMoves(), 3);
    EXPECT_EQ(knight.X().m_choiceState.CaptureKnightMode(), 0);
    EXPECT_TRUE(knight.result & kStatusChosenByMaterial);
    EXPECT_TRUE(HasStatus(knight.setup.root, kStatusChosenByMaterial));

    // Two white knights alone: every black figure joins the unblock list (in
    // square order, h1 before a8) and neither edge heuristic stays.
    TChoice knights("n6k/8/8/8/8/8/8/KNN4n w - - 0 1", 3);
    EXPECT_TRUE(knights.Mask() & SH_DONTLETFIGUREUNBLOCK);
    EXPECT_FALSE(knights.Mask() & (SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE));
    ASSERT_EQ(knights.X().m_unblockState.BlockingFigureCount(), 2);
    EXPECT_EQ(knights.setup.root.m_aBlockingFigureSquares[0], Sq("h1"));
    EXPECT_EQ(knights.setup.root.m_aBlockingFigureSquares[1], Sq("a8"));
    EXPECT_EQ(knights.X().m_unblockState.UnblockPartialDrop(), 1);
}

TEST(AutomaticChoiceRules, EarlyClassificationNeverMarksTheFewMenBranch)
{
    // Mode 0 (the early classification of the full sequence) leaves the status
    // bit of the few-men branch alone; mode 1 sets it and answers it.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/pp5p/3k4/8/3K4/8/P7/1NB3N1 w - - 0 1", 3, 1));
    setup.root.m_wStatus = 0;
    EXPECT_TRUE(ChooseHeuristicsByMaterial(setup.root, 0, false, nullptr) & kStatusChosenByMaterial);
    EXPECT_FALSE(HasStatus(setup.root, kStatusChosenByMaterial));
    ChooseHeuristicsByMaterial(setup.root, 1, false, nullptr);
    EXPECT_TRUE(HasStatus(setup.root, kStatusChosenByMaterial));
}

// Two black pawns side by side with no white pawn near their files and no
// white man below them down to the first rank mark the result word and the
// pair's left file; a white man on the first rank of either file stands in
// the way.
TEST(AutomaticChoiceRules, BlackPassedPawnPairNeedsItsFilesFreeDownToTheFirstRank)
{
    struct Case {
        const char* fen;
        bool bPair;
        const char* why;
    };
    const Case cases[] = {
        {"6k1/8/8/8/8/pp6/8/2B3K1 w - - 0 1", true, "pawns a3 and b3, files a and b free below them"},
        {"6k1/8/8/8/8/pp6/8/1B4K1 w - - 0 1", false, "a white bishop on b1 stands below the b-pawn"},
        {"6k1/8/8/8/8/pp6/8/N5K1 w - - 0 1", false, "a white knight on a1 stands below the a-pawn"},
        {"6k1/8/8/8/8/pp6/1B6/6K1 w - - 0 1", false, "a white bishop on b2"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 4, 1)) << c.fen;
        setup.context->m_choiceState.SetBlackPawnPairFile(255);
        const WORD result = ChooseHeuristicsByMaterial(setup.root, 1, false, nullptr);
        EXPECT_EQ((result & kStatusBlackPassedPawnPair) != 0, c.bPair) << c.fen << ": " << c.why;
        if (c.bPair) {
            EXPECT_EQ(setup.context->m_choiceState.BlackPawnPairFile(), 0) << c.fen;
        }
    }
}

TEST(AutomaticChoiceRules, MaterialGuardRules)
{
    const TMaskCase cases[] = {
        {"8/5ppp/4k3/8/8/8/PPP5/K2Q4 w - - 0 1", 3, SH_SAVEQUEENROOK, true, "a lone queen attacks"},
        {"8/5ppp/4k3/8/8/8/PPP5/K2Q3R w - - 0 1", 3, SH_SAVEQUEENROOK, false, "queen and rook"},
        // a7 needs five moves (double step) and one more: six, half of 13 plies.
        {"7k/p5pp/8/8/8/8/PP6/K6R w - - 0 1", 7, SH_DONTLETPROMOTEDFIGUREMOVE, true, "a black pawn promotes in time against a lone rook"},
        {"7k/p5pp/8/8/8/8/PP6/K6R w - - 0 1", 6, SH_DONTLETPROMOTEDFIGUREMOVE | SH_DONTLETPROMOTEDQUEENMOVE, false,
         "with 11 plies it does not"},
        {"8/pp5p/3k4/8/3K4/8/P7/1NB3N1 w - - 0 1", 3, SH_DONTRECEDEBLACKKING, true, "minor pieces, the kings two apart"},
        {"8/pp5p/3k4/8/8/3K4/P7/1NB3N1 w - - 0 1", 3, SH_DONTRECEDEBLACKKING, false, "the kings three apart"},
    };
    CheckMasks(std::begin(cases), std::end(cases));
}

TEST(AutomaticChoiceRules, BlackPawnPromotesInTime)
{
    const struct {
        const char* fen;
        WORD plies;
        bool bInTime;
    } cases[] = {
        {"7k/p7/8/8/8/8/8/K7 w - - 0 1", 13, true},  // 5 moves from a7, and one more: 6 <= 6
        {"7k/p7/8/8/8/8/8/K7 w - - 0 1", 11, false}, // 6 > 5
        {"7k/8/8/8/8/1p6/8/K7 w - - 0 1", 5, false}, // b3: 2 + 1 > 2
        {"7k/8/8/8/8/1p6/8/K7 w - - 0 1", 7, true},  // 3 <= 3
        {"7k/8/p7/8/8/8/2p5/K7 w - - 0 1", 5, true}, // c2 decides: 1 + 1 <= 2 (a6 alone would not)
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", 99, false},  // no pawn
    };
    for (const auto& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 1, 1));
        setup.root.m_shPliesLeft = c.plies;
        EXPECT_EQ(CanBlackPawnPromoteInTime(setup.root), c.bInTime) << c.fen << " " << c.plies;
    }
    // A pawn marked as one that may not advance straight is a black pawn all
    // the same (it promotes by a capture): the c2 pawn, marked, still decides.
    matesearch::TSearchSetup marked;
    ASSERT_TRUE(marked.SetUp("7k/8/p7/8/8/8/2p5/K7 w - - 0 1", 1, 1));
    marked.root.m_aBoard[10] = static_cast<BYTE>(BLACK_PAWN | BLACK_PAWN_NO_PUSH);
    marked.root.m_shPliesLeft = 5;
    EXPECT_TRUE(CanBlackPawnPromoteInTime(marked.root));
}

TEST(AutomaticChoiceRules, KingSurroundingsAndBishopCages)
{
    matesearch::TSearchSetup free, crowded;
    ASSERT_TRUE(free.SetUp("7k/8/8/8/8/8/8/K7 w - - 0 1", 2, 1));
    ASSERT_TRUE(crowded.SetUp("6nk/8/8/8/8/8/8/K7 w - - 0 1", 2, 1));
    EXPECT_TRUE(IsBlackKingLooselySurrounded(free.root));
    EXPECT_FALSE(IsBlackKingLooselySurrounded(crowded.root)) << "a cornered king with a man beside it";

    const struct {
        const char* fen;
        bool bCaged;
        int pawns;
        const char* why;
    } cases[] = {
        // Bishop a4: b3 and b5 are black pawns, each blocked by a white pawn
        // below it, with nothing beside them or diagonally below them.
        {"7k/8/8/1p6/bP6/1p6/1P6/K7 w - - 0 1", true, 2, "both diagonal neighbours are blocked pawns"},
        {"7k/8/8/1p6/b7/1p6/1P6/K7 w - - 0 1", false, 0, "b5 has no white pawn below it"},
        {"7k/8/8/8/bP6/1p6/1P6/K7 w - - 0 1", false, 0, "b5 is empty but b4 beside it is not"},
    };
    for (const auto& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 2, 1));
        TSquareList24 pawns;
        TSquareList65 region;
        EXPECT_EQ(IsBlackBishopConfinedByPawnChains(setup.root, 0, 3, pawns, region), c.bCaged) << c.fen << ": " << c.why;
        if (c.bCaged) {
            EXPECT_EQ(pawns.Count(), c.pawns);
            EXPECT_TRUE(pawns.Contains(static_cast<BYTE>(Sq("b3"))) && pawns.Contains(static_cast<BYTE>(Sq("b5"))));
            EXPECT_EQ(region.Count(), 1);
        }
    }
}

// A region of more than one square: the bishop d7 reaches a6 c6 e6 g6 b7 f7
// h7 a8 c8 e8 g8 (the rank-5 squares of its colour hold black pawns, each
// blocked by a white pawn with nothing beside or diagonally below it), so it
// is confined; the walk does not take its own square for a wall. A marked
// pawn on d5 is no link of the chain.
TEST(AutomaticChoiceRules, ABishopConfinedInAWideRegion)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/3b4/8/1p1p1p1p/1P1P1P1P/8/8/k6K w - - 0 1", 2, 1));
    TSquareList24 pawns;
    TSquareList65 region;
    EXPECT_TRUE(IsBlackBishopConfinedByPawnChains(setup.root, 3, 6, pawns, region));
    EXPECT_EQ(pawns.Count(), 4);
    for (const char* pawn : {"b5", "d5", "f5", "h5"})
        EXPECT_TRUE(pawns.Contains(static_cast<BYTE>(Sq(pawn)))) << pawn;
    EXPECT_EQ(region.Count(), 12);

    setup.root.m_aBoard[Sq("d5")] = static_cast<BYTE>(BLACK_PAWN | BLACK_PAWN_NO_PUSH);
    TSquareList24 pawns2;
    TSquareList65 region2;
    EXPECT_FALSE(IsBlackBishopConfinedByPawnChains(setup.root, 3, 6, pawns2, region2));
}

namespace {

// Whatever Black plays (White passing first), the pawn on b7 queens unless
// the black king stands next to it and takes it.
TEST(AutomaticChoice, PawnPromotionForcedAgainstEveryBlackMove)
{
    struct Case {
        const char* fen;
        bool expected;
        const char* why;
    } cases[] = {
        {"7k/1P6/8/8/8/8/8/K7 w - - 0 1", true, "the black king is too far"},
        {"8/kP6/8/8/8/8/8/K7 w - - 0 1", false, "Kxb7"},
        {"6k1/8/8/8/8/8/8/K6R w - - 0 1", false, "no white pawn"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 7)) << c.fen;
        EXPECT_EQ(IsPawnPromotionForcedAgainstEveryBlackMove(root.board), c.expected) << c.fen << ": " << c.why;
    }
}

} // namespace

TEST(AutomaticChoice, AFreshChoiceForgetsTheFormerSeaSnakeSets)
{
    // The moves and target sets a former Sea snake detection left in the
    // problem are emptied when the choice starts, in the few-men branch and in
    // the full sequence alike; neither position is a Sea snake.
    for (const auto& [fen, n] : {std::pair{"7k/8/8/8/8/8/8/KB6 w - - 0 1", 3},
                                 std::pair{"8/ppppp3/8/8/8/k7/8/K1N5 w - - 0 1", 7}}) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(fen, n, 1)) << fen;
        TChessProblem& problem = *setup.problem;
        const TMove former = matesearch::ParseCoordinates("a1a2");
        problem.SeaSnakeFirstMoves().insert(former);
        problem.SeaSnakeSecondMoves().insert(former);
        problem.SeaSnakeTargetSets()[12][20].AddUnique(28);
        TFirstMoveMap filed;
        filed[0].push_back(matesearch::ParseCoordinates("a1b1"));
        ChooseSpecialHeuristics(setup.root, filed);
        EXPECT_FALSE(setup.root.m_dwSpecialHeuristics & SH_SEASNAKE) << fen;
        EXPECT_TRUE(problem.SeaSnakeFirstMoves().empty()) << fen;
        EXPECT_TRUE(problem.SeaSnakeSecondMoves().empty()) << fen;
        EXPECT_TRUE(problem.SeaSnakeTargetSets().empty()) << fen;
    }
}

TEST(AutomaticChoiceRules, MainDiagonalRule)
{
    // Black: king h8 hemmed in by the white king on f7 and the pawn on g6,
    // his pawn g7 blocked, and the bishop on d4, the only man that can move.
    // White's only move onto d4, Bxd4, stalemates Black (g7 shuts the
    // diagonal): the white bishop keeps to the main diagonal, and the closing
    // pass without heuristics runs. Without the g7 pawn Bxd4 gives check and
    // the rule does not fire.
    struct TCase {
        const char* fen;
        bool bFires;
        const char* why;
    };
    const TCase cases[] = {
        {"7k/5Kp1/6P1/8/3b4/8/8/B7 w - - 0 1", true, "Bxd4 stalemates"},
        {"7k/5K2/6P1/8/3b4/8/8/B7 w - - 0 1", false, "Bxd4 gives check"},
    };
    for (const TCase& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 5, 1)) << c.fen;
        setup.problem->Run().m_bPassWithoutHeuristics = 0;
        TFirstMoveMap filed;
        filed[0].push_back(matesearch::ParseCoordinates("a1b2"));
        ChooseSpecialHeuristics(setup.root, filed);
        EXPECT_EQ((setup.root.m_dwSpecialHeuristics & SH_DONTLEAVEMAINDIAGONAL) != 0, c.bFires) << c.fen << ": " << c.why;
        if (c.bFires) {
            EXPECT_EQ(setup.context->m_heuristicParams.MainDiagonalSquare(), MakeSquare(3, 3)) << c.fen;
            EXPECT_EQ(setup.problem->Run().m_bPassWithoutHeuristics, 1) << c.fen;
        }
    }
}

// A trapped white queen is not counted by the rules after it: with the queen
// a5 trapped (its only move takes the checker e5, which the pawn d6 guards)
// the dark bishop c1 is White's one officer beside the a-pawn, whose corner
// a8 it never covers, and the wrong-bishop marker is set.
TEST(AutomaticChoiceRules, TrappedQueenLeavesTheWrongBishopAlone)
{
    const struct {
        const char* fen;
        bool bMarked;
        const char* why;
    } cases[] = {
        {"7k/8/3p4/Q3r3/8/8/P7/2B1K3 w - - 0 1", true, "the queen is trapped: the bishop is the one officer"},
        {"7k/8/8/Q3r3/8/8/P7/2B1K3 w - - 0 1", false, "the queen takes the free checker: two officers"},
    };
    for (const auto& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 4, 1)) << c.fen;
        setup.context->m_placement.SetRoot(&setup.root);
        TFirstMoveMap filed;
        TChoiceRun run{filed};
        run.values = ComputeChoiceValues(setup.root);
        ApplyOpeningRules(setup.root, run);
        EXPECT_EQ(setup.context->m_choiceState.WhiteQueenTrapped() != 0, c.bMarked) << c.why;
        EXPECT_EQ(HasMark(setup.root, kMarkWrongBishop), c.bMarked) << c.why;
    }
}
