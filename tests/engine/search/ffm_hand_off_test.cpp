#include "engine/search/ffm_hand_off.h"

#include <gtest/gtest.h>

namespace {

using enum TSearchResult;

// The level's driver tells a level that started no worker by its own code;
// every other answer is the level's result for the node, kept as it came.
TEST(FFMHandOff, OnlyTheDriversNoThreadCodeMeansTheNodeSearchesItself)
{
    EXPECT_EQ(TFFMHandOff::FromLevel(SEARCH_NO_THREAD_STARTED), TFFMHandOff::NotStarted());
    EXPECT_FALSE(TFFMHandOff::FromLevel(SEARCH_NO_THREAD_STARTED).IsAnswered());
    for (const TSearchResult r : {SEARCH_NO_MATE, SEARCH_MATE, SEARCH_INTERRUPTED, SEARCH_FORCING_DEPTH_END,
                                  SEARCH_REPETITION, SEARCH_DOUBTFUL}) {
        const TFFMHandOff handOff = TFFMHandOff::FromLevel(r);
        EXPECT_TRUE(handOff.IsAnswered()) << int{ResultCode(r)};
        EXPECT_EQ(handOff.kind, TFFMHandOffKind::Answered) << int{ResultCode(r)};
        EXPECT_EQ(handOff.result, r);
    }
}

// The white node's result code of a level and the typed hand-off say the same.
TEST(LevelHandOff, TheWhiteNodesCodeAndTheHandOffTellTheSame)
{
    EXPECT_EQ(TLevelHandOff::NotStarted().AsNodeResult(), SEARCH_NO_THREAD_STARTED);
    for (const TSearchResult r : {SEARCH_NO_MATE, SEARCH_MATE, SEARCH_INTERRUPTED, SEARCH_FORCING_DEPTH_END,
                                  SEARCH_REPETITION, SEARCH_DOUBTFUL}) {
        EXPECT_EQ(TLevelHandOff::Answered(r).AsNodeResult(), r) << int{ResultCode(r)};
        EXPECT_EQ(TLevelHandOff::FromLevel(TLevelHandOff::Answered(r).AsNodeResult()), TLevelHandOff::Answered(r));
    }
}

} // namespace
