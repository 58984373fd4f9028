#include "engine/search/ffm_hand_off.h"

#include <gtest/gtest.h>

namespace {

using enum TSearchResult;

// A level that started no worker is told by the hand-off's kind alone; every
// other answer is the level's result for the node, kept as it came.
TEST(LevelHandOff, OnlyTheKindTellsALevelThatStartedNoWorker)
{
    EXPECT_FALSE(TFFMHandOff::NotStarted().IsAnswered());
    EXPECT_EQ(TFFMHandOff::NotStarted().kind, TFFMHandOffKind::NotStarted);
    for (const TSearchResult r : {SEARCH_NO_MATE, SEARCH_MATE, SEARCH_INTERRUPTED, SEARCH_FORCING_DEPTH_END,
                                  SEARCH_REPETITION, SEARCH_DOUBTFUL}) {
        const TFFMHandOff handOff = TFFMHandOff::Answered(r);
        EXPECT_TRUE(handOff.IsAnswered()) << int{ResultCode(r)};
        EXPECT_EQ(handOff.kind, TFFMHandOffKind::Answered) << int{ResultCode(r)};
        EXPECT_EQ(handOff.result, r);
        EXPECT_NE(handOff, TFFMHandOff::NotStarted()) << int{ResultCode(r)};
    }
}

} // namespace
