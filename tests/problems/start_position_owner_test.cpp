#include "problems/start_position_owner.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The owner tells the kind of the position it holds, without a flag beside
// it, and keeps it through moves (the problem's retired positions move).
TEST(StartPositionOwner, KnowsTheKindItHoldsThroughMovesAndReset)
{
    TStartPositionOwner none;
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_FALSE(none.IsMultithreaded());

    auto plain = std::make_unique<TChessboard>(nullptr);
    TChessboard* plainAt = plain.get();
    auto multi = std::make_unique<TMultithreadedChessboard>(4, 8);
    TMultithreadedChessboard* multiAt = multi.get();

    std::vector<TStartPositionOwner> owners;
    owners.emplace_back(std::move(plain));
    owners.emplace_back(std::move(multi));
    owners.emplace_back(); // moves the others when it grows
    EXPECT_EQ(owners[0].get(), plainAt);
    EXPECT_FALSE(owners[0].IsMultithreaded());
    EXPECT_EQ(owners[0].Multithreaded(), nullptr);
    EXPECT_EQ(owners[1].get(), static_cast<TChessboard*>(multiAt));
    EXPECT_EQ(owners[1].Multithreaded(), multiAt);
    EXPECT_EQ(owners[1].Multithreaded()->m_nThreads, 4);

    // The readers' plain pointer is the position itself.
    const TChessboard* read = owners[1];
    EXPECT_EQ(read, static_cast<TChessboard*>(multiAt));
    EXPECT_EQ(&*owners[0], plainAt);

    owners[1].reset();
    EXPECT_EQ(owners[1].get(), nullptr);
    EXPECT_FALSE(owners[1].IsMultithreaded());
}

} // namespace
