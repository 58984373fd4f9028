// The capture, material and endgame rule groups of the scoring pass: one
// move on a position set up so that only the rule under test applies, its
// scores after the group compared with what the rule gives, read by hand.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "board/position_flags.h"
#include "engine/ordering/preevaluation/preevaluation_setup.h"
#include "engine/ordering/preevaluation/scoring_pass.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"

namespace {

using TGroup = void (*)(TScoringPass&, TScoringMove&);

struct TScoredMove {
    int coarse = 0;
    int fine = 0;
    int captureValue = 0;
};

// The node's set-up and findings worked out as the pass does, the move
// opened, `adjust` applied to it, then the group run.
TScoredMove ScoreWithGroup(const char* fen, const char* text, TGroup group,
                           const std::function<void(TChessboard&)>& prepare = {},
                           const std::function<void(TScoringMove&)>& adjust = {})
{
    matesearch::TSearchSetup setup;
    EXPECT_TRUE(setup.SetUp(fen, 4, 2)) << fen;
    if (prepare)
        prepare(setup.root);
    std::vector<TMove> moves = {matesearch::ParseCoordinates(text)};
    TWhiteMoveSortCall call(setup.root, 1, moves.data(), false);
    SetUpWhiteMovePreEvaluation(call);
    TScoringPass pass(call);
    FindPawnRaceAndTargetFindings(call.node, call.setUp, pass.found);
    FindPromotionAndPawnStructureFindings(pass);
    FindCheckMaterialAndKingFindings(pass);
    TScoringMove mv;
    EXPECT_TRUE(OpenScoringMove(pass, mv, 0)) << fen << " " << text;
    if (adjust)
        adjust(mv);
    group(pass, mv);
    return {mv.coarse, mv.fine, mv.captureValue};
}

TEST(ScoringPassMaterialRules, ClassAndCaptureValueMakeTheMaterialTerm)
{
    const struct {
        const char* fen;
        const char* move;
        int lastMoveClass, captureValue;
        int coarse;
    } cases[] = {
        // Class 3 without a capture: + 3.
        {"7k/8/8/8/8/8/8/KR6 w - - 0 1", "b1b2", 3, 0, 3},
        // Class 3 and a knight taken (3) with no promotion near: the value
        // drops to 1, + 2.
        {"6k1/p7/8/8/8/8/8/Kn5R w - - 0 1", "h1b1", 3, 3, 2},
        // Black is left his king while White keeps a queen besides the rook:
        // the value becomes class + 1, so - 1.
        {"6k1/8/8/8/Q7/8/8/Kn5R w - - 0 1", "h1b1", 3, 3, -1},
        // The pawn takes Black's last man and becomes a queen: the moved man is
        // the pawn, so the new queen is a queen besides it: class + 1, - 1.
        // (The black king cannot take the new queen, so no reply is a draw that
        // the registers would answer before the rules run.)
        {"n2k4/1P6/2K5/8/8/8/8/8 w - - 0 1", "b7a8q", 3, 3, -1},
    };
    for (const auto& c : cases) {
        const TScoredMove s = ScoreWithGroup(c.fen, c.move, ApplyMaterialScoringRules, {}, [&](TScoringMove& mv) {
            mv.lastMoveClass = static_cast<signed char>(c.lastMoveClass);
            mv.captureValue = c.captureValue;
        });
        EXPECT_EQ(s.coarse, c.coarse) << c.fen << " " << c.move;
    }
}

TEST(ScoringPassMaterialRules, HangingAndSavedMenMoveTheCoarseScore)
{
    const struct {
        const char* fen;
        const char* move;
        int coarse;
    } cases[] = {
        // The rook stops guarding the queen the black queen attacks: + 9.
        {"3q4/7k/8/8/3Q4/8/8/3R3K w - - 0 1", "d1a1", 9},
        // The moved man itself is left out: its loss is the class's business.
        {"8/7k/8/8/8/6p1/1Q6/KR6 w - - 0 1", "b2f2", 0},
        // The rook the g3 pawn attacks goes to safety: - 5.
        {"6k1/8/8/8/8/6p1/7R/K7 w - - 0 1", "h2a2", -5},
    };
    for (const auto& c : cases) {
        const TScoredMove s = ScoreWithGroup(c.fen, c.move, ApplyMaterialScoringRules, {},
                                             [](TScoringMove& mv) { mv.lastMoveClass = 0; });
        EXPECT_EQ(s.coarse, c.coarse) << c.fen << " " << c.move;
    }
}

TEST(ScoringPassCaptureRules, BlackPawnAndFigureCaptures)
{
    const auto colourPlay = [](TChessboard& b) { SetOneColourMode(b, ONE_COLOUR_LIGHT_SQUARES); };
    const struct {
        const char* fen;
        const char* move;
        bool bOneColour;
        int coarse, fine;
    } cases[] = {
        // The pawn on d6 blocks the d5 passer: taken by a pawn, the coarse
        // score is set to - 2.
        {"7k/8/3p4/2PP4/8/8/8/K7 w - - 0 1", "c5d6", false, -2, 0},
        // Under one-colour play a figure's capture of a pawn costs 10 on the
        // fine score, a pawn's does not (the pawn's capture clears its own
        // road to b8 instead: coarse - 3).
        {"7k/8/8/1p6/8/8/8/KR6 w - - 0 1", "b1b5", true, 0, -10},
        {"7k/8/8/1p6/P7/8/8/K7 w - - 0 1", "a4b5", true, -3, 0},
        // Black's last figure taken: fine - 2.
        {"7k/8/8/1n6/8/8/8/KR6 w - - 0 1", "b1b5", false, 0, -2},
    };
    for (const auto& c : cases) {
        const TScoredMove s = ScoreWithGroup(c.fen, c.move, ApplyCaptureScoringRules,
                                             c.bOneColour ? std::function<void(TChessboard&)>(colourPlay) : nullptr);
        EXPECT_EQ(s.coarse, c.coarse) << c.fen << " " << c.move;
        EXPECT_EQ(s.fine, c.fine) << c.fen << " " << c.move;
    }
}

TEST(ScoringPassEndgameRules, RookAndQueenApproachTheBlackKing)
{
    const struct {
        const char* fen;
        const char* move;
        int fine;
    } cases[] = {
        // Three squares nearer (Manhattan) for a rook with no racing pawn:
        // doubled, - 6; seven nearer: 7 + 4.
        {"7k/8/8/8/8/8/8/K5R1 w - - 0 1", "g1g4", -6},
        {"7k/8/8/8/8/1K6/8/R7 w - - 0 1", "a1a8", -11},
        // A queen gains no doubling: a1-g8 is 13, a7-g8 7.
        {"6k1/8/8/8/8/1K6/8/Q7 w - - 0 1", "a1a7", -6},
    };
    for (const auto& c : cases) {
        const TScoredMove s = ScoreWithGroup(c.fen, c.move, ApplyEndgameScoringRules);
        EXPECT_EQ(s.fine, c.fine) << c.fen << " " << c.move;
    }
}

TEST(ScoringPassEndgameRules, TakingTheCheckerNextToTheBlackKing)
{
    // The test square (the rook's from file, the rank of its to file) is b5,
    // which the b3 pawn shuts off from the rook: the checker's value comes off.
    const struct {
        const char* fen;
        int coarse;
    } cases[] = {
        {"8/8/8/8/8/1p3k2/1R2r3/4K3 w - - 0 1", -5},
        {"8/8/8/8/8/1p3k2/1R2q3/4K3 w - - 0 1", -9},
    };
    for (const auto& c : cases) {
        const TScoredMove s = ScoreWithGroup(c.fen, "b2e2", ApplyEndgameScoringRules);
        EXPECT_EQ(s.coarse, c.coarse) << c.fen;
    }
}

TEST(ScoringPassEndgameRules, QuietMoveOntoTheLooseBlackFigure)
{
    const struct {
        const char* fen;
        const char* move;
        int coarse, fine;
    } cases[] = {
        // The knight stands loose far from its king: attacking it anew - 7,
        // attacking it again - 1 (the rook's approach rule adds its own fine term).
        {"7k/8/8/8/3n4/8/8/KR6 w - - 0 1", "b1b4", -7, -6},
        {"7k/8/8/8/3n4/8/8/K2R4 w - - 0 1", "d1d2", -1, -2},
    };
    for (const auto& c : cases) {
        const TScoredMove s = ScoreWithGroup(c.fen, c.move, ApplyEndgameScoringRules, {},
                                             [](TScoringMove& mv) { mv.lastMoveClass = 0; });
        EXPECT_EQ(s.coarse, c.coarse) << c.fen << " " << c.move;
        EXPECT_EQ(s.fine, c.fine) << c.fen << " " << c.move;
    }
}

} // namespace
