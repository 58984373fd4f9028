// The after-reply steps of Black's reply ordering on hand-made positions and
// their near twins: White's leading pawn, White's ready promotion, the king
// edge, the lone figure and the men en prise. Expected changes worked out by
// hand from the position before and after the reply.
#include <gtest/gtest.h>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "support/reply_section_bench.h"

namespace {

using namespace replybench;

constexpr WORD kPawnPlay = kStatusLowMaterial;

// White's leading pawn (the position marked for pawn play).
constexpr TScoreCase kLeadingPawnCases[] = {
    {"8/8/8/8/3kP3/8/8/K6R b - - 0 1", 40, kPawnPlay, 0, "d4e4", {-10, 0}, "the only white pawn taken"},
    {"8/8/8/8/3kP3/8/8/K6R b - - 0 1", 40, 0, 0, "d4e4", {0, 0}, "not marked for pawn play"},
    {"8/8/8/3kP3/8/8/P7/K6R b - - 0 1", 40, kPawnPlay, 0, "d5e5", {0, 0}, "one of two pawns taken on the fifth rank"},
    {"k3r3/4P3/8/8/8/8/P7/K6R b - - 0 1", 40, kPawnPlay, 0, "e8e7", {-5, 0}, "seventh-rank pawn taken from the stop square"},
    {"k3r3/4P3/2N5/8/8/8/P7/K6R b - - 0 1", 40, kPawnPlay, 0, "e8e7", {0, 0}, "taken from the stop square onto an attacked square"},
    {"k7/3rP3/2N5/8/8/8/P7/K6R b - - 0 1", 40, kPawnPlay, 0, "d7e7", {-11, -2},
     "taken from the side, attacked or not; it also stops White's ready promotion"},
    {"8/7k/8/8/4P3/8/8/KR6 b - - 0 1", 40, kPawnPlay, 0, "h7g7", {0, -1}, "the king one step nearer the stop square"},
    {"8/7k/8/8/4P3/8/8/KR6 b - - 0 1", 40, kPawnPlay, 0, "h7h8", {0, 0}, "the king no nearer"},
    {"7k/8/7n/8/4P3/8/8/KR6 b - - 0 1", 40, kPawnPlay, 0, "h6g4", {0, -9}, "the knight nearer and on the stop square"},
    {"7k/8/7n/8/4P3/8/8/KR6 b - - 0 1", 40, kPawnPlay, 0, "h6f5", {0, 0}, "nearer, but onto a square the pawn attacks"},
    {"7k/q7/8/8/4P3/8/8/1R5K b - - 0 1", 40, kPawnPlay, 0, "a7e7", {0, -12}, "the queen newly holds pawn and stop square"},
    {"7k/q7/2N5/8/4P3/8/8/1R5K b - - 0 1", 40, kPawnPlay, 0, "a7e7", {0, 0}, "the same onto a square a white knight attacks"},
    {"7k/8/8/2r5/4P3/8/8/KR6 b - - 0 1", 40, kPawnPlay, 0, "c5c7", {0, 8}, "the guard of the stop square given up"},
    // The survey reads the stop square with the pawn in place, the step with it lifted.
    {"7k/8/8/4P3/8/1K6/8/4r1N1 b - - 0 1", 40, kPawnPlay, 0, "e1e3", {0, -8}, "a rook behind the pawn holds the stop square"},
};

TEST(AfterReplySteps, LeadingWhitePawn) { replybench::ExpectScoreChanges<TFull>(ordering::RunAfterReplySteps<TFull>, kLeadingPawnCases); }

constexpr DWORD kAllReliefHeuristics = SH_SAVEQUEENROOK | SH_DONTLETPROMOTEDQUEENMOVE;

// White's ready promotion (the e7 pawn promotes safely before the reply).
constexpr TScoreCase kPromotionCases[] = {
    {"6k1/r3P3/8/8/8/8/8/1K5R b - - 0 1", 40, 0, 0, "a7e7", {-8, -2}, "the pawn taken: relief, one white figure, no queen"},
    {"6k1/r3P3/8/8/8/8/8/1K5R b - - 0 1", 18, 0, 0, "a7e7", {-8, 0}, "fewer than 19 plies: no fine fall"},
    {"6k1/r3P3/8/8/8/8/8/1KR4R b - - 0 1", 40, 0, 0, "a7e7", {-6, -2}, "two white figures"},
    {"6k1/r3P3/8/8/8/8/8/1KR4R b - - 0 1", 40, kStatusNoPromotablePawn, 0, "a7e7", {-8, -2}, "status 0x2"},
    {"6k1/r3P3/8/8/8/8/8/1K5R b - - 0 1", 40, kStatusNoPromotablePawn, kAllReliefHeuristics, "a7e7", {-18, -2}, "every relief"},
    {"6k1/r3P3/8/8/8/8/8/1K5R b - - 0 1", 40, 0, 0, "g8g7", {0, 0}, "the promotion still works"},
    {"4n1k1/r3P3/8/8/8/8/8/1K5R b - - 0 1", 40, 0, 0, "g8g7", {0, 0}, "no promotion ready before the reply"},
};

TEST(AfterReplySteps, WhitePromotionStopped) { replybench::ExpectScoreChanges<TFull>(ordering::RunAfterReplySteps<TFull>, kPromotionCases); }

// The king-edge step, also run by the reduced members.
constexpr TScoreCase kEdgeCases[] = {
    {"6k1/5n2/8/8/8/8/8/K6R b - - 0 1", 40, 0, SH_KEEPKINGONTHEEDGE, "f7d6", {-1, 0}, "a ring-1 square next to the edge king vacated"},
    {"6k1/5n2/8/8/8/8/8/K6R b - - 0 1", 40, 0, SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE, "f7d6", {-1, 0}, "both: the edge rule"},
    {"6k1/5n2/8/8/8/8/8/K6R b - - 0 1", 40, 0, 0, "f7d6", {0, 0}, "no edge heuristic"},
    {"5nk1/8/8/8/8/8/8/K6R b - - 0 1", 40, 0, SH_KEEPKINGONTHEEDGE, "f8d7", {0, 0}, "an edge square vacated"},
    {"8/6k1/5n2/8/8/8/8/K6R b - - 0 1", 40, 0, SH_KEEPKINGWITHINEXTEDGE, "f6d5", {-1, 0}, "ring 2 next to a ring-1 king"},
    {"8/6k1/5n2/8/8/8/8/K6R b - - 0 1", 40, 0, SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE, "f6d5", {0, 0},
     "both flags: a ring-1 king gets nothing"},
};

TEST(AfterReplySteps, KingEdgeStepInEveryMember)
{
    replybench::ExpectScoreChanges<TFull>(ordering::RunAfterReplySteps<TFull>, kEdgeCases);
    for (const TScoreCase& c : kEdgeCases) {
        TReplyBench bench(c.fen, c.plies, c.status, c.heuristics);
        EXPECT_EQ(bench.Score<TReduced>(ordering::RunAfterReplySteps<TReduced>, c.reply), c.expected)
            << c.why << ": " << c.fen << " " << c.reply;
    }
}

// Black's lone figure, hanging before the reply (20 plies: not near the horizon).
constexpr TScoreCase kLoneFigureCases[] = {
    {"6k1/8/8/8/3r4/8/1B5P/K7 b - - 0 1", 20, 0, 0, "d4d7", {-3, 0}, "the rook moved to a free square"},
    {"6k1/8/8/8/3b4/8/1B5P/K7 b - - 0 1", 20, 0, 0, "d4e3", {-3, 0}, "a bishop counts 3 without queens and rooks"},
    {"6k1/8/8/8/3b4/8/1B5P/K6R b - - 0 1", 20, 0, 0, "d4e3", {-2, 0}, "with a white rook it counts 2"},
    {"6k1/8/4p3/8/3r4/5N2/7P/K7 b - - 0 1", 20, 0, 0, "e6e5", {-2, 0}, "covered, a knight still attacks: the smaller class"},
    {"6k1/8/4p3/8/3r4/2P2N2/7P/K7 b - - 0 1", 20, 0, 0, "e6e5", {0, 0}, "covered, but a pawn attacks"},
    {"6k1/8/4p3/8/3r4/5N2/7P/K7 b - - 0 1", 20, 0, 0, "g8h8", {0, 0}, "still hanging"},
};

TEST(AfterReplySteps, LoneFigure) { replybench::ExpectScoreChanges<TFull>(ordering::RunAfterReplySteps<TFull>, kLoneFigureCases); }

TEST(AfterReplySteps, TheReducedMembersSkipTheMaterialStep)
{
    TReplyBench bench("6k1/8/8/8/3r4/8/1B5P/K7 b - - 0 1", 20);
    EXPECT_EQ(bench.Score<TReduced>(ordering::RunAfterReplySteps<TReduced>, "d4d7"), (TScoreChange{0, 0}));
}

// Men en prise far from the horizon (the en-prise list is taken from 34 plies on).
constexpr TScoreCase kEnPriseCases[] = {
    // The rook on d4 hangs to the white rook (flag 0): covered by the reply, or left.
    {"6k1/2n5/8/8/3r3R/8/7P/K7 b - - 0 1", 40, 0, 0, "c7e6", {-3, 0}, "the hanging rook covered"},
    {"6k1/2n5/8/8/3r3R/8/7P/K7 b - - 0 1", 40, 0, 0, "c7a6", {3, 0}, "the hanging rook left"},
    {"6k1/2n5/8/8/3r3R/8/7P/K7 b - - 0 1", 32, 0, 0, "c7a6", {0, 0}, "32 plies: no en-prise list"},
    // The knight leaves the bishop's diagonal to the queen with the rook still hanging (v 3, best 4),
    // covering rook and queen (v -3, best 4 - 2), or covering the rook only (v -3, best 4).
    {"6k1/4q3/8/8/1n1r3R/B7/8/7K b - - 0 1", 40, 0, 0, "b4a6", {4, 0}, "the larger of 3 and 4"},
    {"6k1/4q3/8/8/1n1r3R/B7/8/7K b - - 0 1", 40, 0, 0, "b4c6", {-1, 0}, "-3 + 2"},
    {"6k1/4q3/8/8/1n1r3R/B7/8/7K b - - 0 1", 40, 0, 0, "b4c2", {4, 0}, "4 outweighs the 3 saved"},
};

TEST(AfterReplySteps, MenEnPrise) { replybench::ExpectScoreChanges<TFull>(ordering::RunAfterReplySteps<TFull>, kEnPriseCases); }

} // namespace
