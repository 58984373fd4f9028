// The tail pass of Black's reply ordering on a back-rank position: Black's
// Rb8-b1 mates, so every deeper search of that reply finds Black escaping;
// the other replies are quiet and leave White its answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/special_heuristics.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/ordering/black_replies/tail_pass.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/reply_section_probe.h"

namespace {

constexpr const char* kBackRank = "1r5k/6pp/8/8/8/8/6PP/N6K b - - 0 1";
// A heuristic that says nothing about these positions: the pass runs under it unchanged.
constexpr DWORD kQuietHeuristic = SH_DONTLETPROMOTEDQUEENMOVE;

struct TTailSetup {
    matesearch::TSearchSetup setup;
    ordering::TOrderingCall call;
    std::vector<TMove> moves;

    TTailSetup(WORD plies, WORD pliesAtStart, DWORD mask, BYTE passMode, std::initializer_list<const char*> replies)
    {
        EXPECT_TRUE(ordering_probe::SetUpBlackToMove(setup, kBackRank, plies, mask, pliesAtStart));
        setup.root.m_byPassMode = passMode;
        for (const char* r : replies)
            moves.push_back(matesearch::ParseCoordinates(r));
        ordering::SurveyCall<ordering::TVerifyNoLogFull>(setup.root, call);
    }

    int Run(int kept) { return ordering::RunTailPass<false, false>(setup.root, call, kept, moves.data()); }
    // The reply the pass played last (the next-ply slot keeps it).
    std::string LastPlayed() const { return matesearch::MoveCoordinates(setup.context->ChildSlot(setup.root.m_shPliesLeft)->m_LastMove); }
};

TEST(TailPass, WithoutHeuristicsOrInTheClosingPassTheKeptCountStands)
{
    TTailSetup closing(14, 15, kQuietHeuristic, 2, {"g7g6", "b8b1", "h7h6"});
    EXPECT_EQ(closing.Run(3), 3);
    TTailSetup noMask(14, 15, 0, 1, {"g7g6", "b8b1", "h7h6"});
    EXPECT_EQ(noMask.Run(3), 3);
}

TEST(TailPass, TheFirstTriesRunUnderTheSeaSnakeAsWithoutIt)
{
    // SH_SEASNAKE bars only the second searches: the first tries find the
    // escape of ...b8b1 as they do without it.
    TTailSetup plain(14, 15, kQuietHeuristic, 1, {"g7g6", "b8b1", "h7h6"});
    TTailSetup seaSnake(14, 15, kQuietHeuristic | SH_SEASNAKE, 1, {"g7g6", "b8b1", "h7h6"});
    EXPECT_EQ(plain.Run(3), -2);
    EXPECT_EQ(plain.LastPlayed(), "b8b1");
    EXPECT_EQ(seaSnake.Run(3), -2);
    EXPECT_EQ(seaSnake.LastPlayed(), "b8b1");
}

TEST(TailPass, AnEscapeEndsTheCallBeforeTheNextReplyIsPlayed)
{
    TTailSetup tail(14, 15, kQuietHeuristic, 1, {"g7g6", "h7h6", "b8b1", "h7h5"});
    EXPECT_EQ(tail.Run(4), -2);
    EXPECT_EQ(tail.LastPlayed(), "b8b1");
}

TEST(TailPass, TheFirstTriesPassOverTheFirstReply)
{
    // The mating reply first: the first tries skip it. After the try of
    // ...h7h6 (to 4 plies) the second searches run from 6 to 6 and so start
    // at the second entry; alone, the reply is searched from 2 to 6.
    TTailSetup first(14, 15, kQuietHeuristic, 1, {"b8b1", "h7h6"});
    EXPECT_EQ(first.Run(2), 2);
    TTailSetup alone(14, 15, kQuietHeuristic, 1, {"b8b1"});
    EXPECT_EQ(alone.Run(1), -2);
    TTailSetup quiet(14, 15, kQuietHeuristic, 1, {"h7h6"});
    EXPECT_EQ(quiet.Run(1), 1);
}

TEST(TailPass, TheLastDepthIsSixBelowTwentyOnePlies)
{
    struct TCase {
        WORD plies;
        DWORD mask;
        int lastDepth;
    };
    for (const TCase c : {TCase{20, kQuietHeuristic, 6}, TCase{22, kQuietHeuristic, 8}}) {
        TTailSetup tail(c.plies, static_cast<WORD>(c.plies + 1), c.mask, 1, {"g7g6", "h7h6"});
        EXPECT_EQ(tail.Run(2), 2) << c.plies;
        EXPECT_EQ(tail.call.tailPassLastDepth, c.lastDepth) << c.plies;
    }
}

TEST(TailPass, TheFirstTryDepthFollowsTheProblemsDepth)
{
    struct TCase {
        WORD plies;        // of the position, Black to move
        WORD pliesAtStart;
        BYTE restricted;
        int bound;         // -1: no search
        const char* why;
    };
    const TCase cases[] = {
        {14, 15, 0, 4, "c = 2 from 15 plies on"},
        {12, 17, 0, 2, "far below the start: c falls back to 1"},
        {32, 33, 0, 8, "a long problem's first reply: four plies more"},
        {30, 33, 0, 6, "within six plies of its start: two more"},
        {32, 33, 1, 4, "the restricted mode caps it"},
        {14, 11, 0, -1, "fewer than 12 plies at the start: no search"},
        {8, 15, 0, -1, "fewer than 10 plies left: no search"},
    };
    for (const TCase& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(ordering_probe::SetUpBlackToMove(setup, kBackRank, c.plies, kQuietHeuristic,
                                                     std::max<WORD>(c.pliesAtStart, c.plies)));
        setup.root.m_shPliesAtStart = c.pliesAtStart;
        setup.root.m_byPassMode = 1;
        setup.problem->Run().m_bRestrictedMode = c.restricted;
        setup.context->m_nesting.NoteDeepeningBound(99);
        TChessboard* reply = matesearch::Play(setup.root, "h7h6");
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(TryIncreasingDepthMateForOrdering(*reply), 0) << c.why;
        EXPECT_EQ(setup.context->m_nesting.LastDeepeningBound(), c.bound < 0 ? 99 : c.bound) << c.why;
    }
}

// A stop ends the call with 3 and passes the replies' result word up all the
// same, as the black node does when it returns (only a reorder served above
// the searches leaves the words alone).
TEST(TailPass, AStoppedSearchEndsTheCallPassingTheResultWordUp)
{
    TTailSetup tail(14, 15, kQuietHeuristic, 1, {"g7g6", "h7h6"});
    WORD* R = tail.setup.context->m_plyMoves.RepetitionWordsInPlace();
    R[14] = 111;
    R[13] = 222;
    tail.setup.problem->Run().m_schedulerState.StopAll();
    EXPECT_EQ(tail.Run(2), -3);
    EXPECT_NE(R[14], 111);
    EXPECT_EQ(R[14], R[13]);
}

} // namespace
