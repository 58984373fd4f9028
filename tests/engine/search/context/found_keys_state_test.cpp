// The found keys and their flag are private (no code outside the record can
// write them, which the compiler checks here, also through the read of the
// keys), and the keys are kept in the order found until forgotten.
#include <gtest/gtest.h>

#include <vector>

#include "engine/search/context/found_keys_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TFoundKeysState, m_vKeyMovesFound);
TQ_RECORD_HAS_FIELD(TFoundKeysState, m_bKeyMovesFlag);

namespace {

template <class T>
concept WritesKeysField = requires(T& t) { t.m_vKeyMovesFound.clear(); };
template <class T>
concept WritesFlagField = requires(T& t) { t.m_bKeyMovesFlag = 1; };
template <class T>
concept WritesKeysThroughTheirRead = requires(T& t) { t.Keys().clear(); };
template <class T>
concept ReadsKeys = requires(const T& t) { t.Keys().size(); };

static_assert(!WritesKeysField<TFoundKeysState>);
static_assert(!WritesFlagField<TFoundKeysState>);
static_assert(!WritesKeysThroughTheirRead<TFoundKeysState>);
static_assert(ReadsKeys<TFoundKeysState>);

TEST(FoundKeysState, KeysAreKeptInTheOrderFoundUntilForgotten)
{
    TFoundKeysState keys;
    EXPECT_FALSE(keys.HasKeys());
    EXPECT_EQ(keys.Flag(), 0);
    const TMove first{12, 28, 0, 0};
    const TMove second{6, 21, 0, 0};
    keys.AddKey(first);
    keys.AddKeyUnlessListed(second);
    ASSERT_EQ(keys.Keys().size(), 2u);
    EXPECT_TRUE(IsSameMove(keys.Keys()[0], first));
    EXPECT_TRUE(IsSameMove(keys.Keys()[1], second));
    const TFoundKeysState saved = keys;
    keys.ForgetKeys();
    EXPECT_FALSE(keys.HasKeys());
    EXPECT_EQ(saved.Keys().size(), 2u);
    keys = saved;
    keys.Release();
    EXPECT_FALSE(keys.HasKeys());
}

} // namespace
