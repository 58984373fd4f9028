// The short forced-mate probe of the automatic choice's opening rules: it
// finds a mate in one at once, finds nothing without material, puts the
// position back, ends soon after a stop and is asked only on White's turn.
// Answers are worked out by hand in the comments beside them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/chessboard.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/selection/short_forced_mate_probe.h"
#include "engine/search/search_context.h"
#include "platform/invariant_check.h"
#include "support/mate_search_setup.h"
#include "support/scripted_requests.h"

namespace {

struct TRoot : matesearch::TSearchSetup {
    explicit TRoot(const std::string& fen, int n = 3)
    {
        EXPECT_TRUE(SetUp(fen, n, 1)) << fen;
        if (fen.find(" b ") != std::string::npos)
            root.m_shPliesLeft = root.m_shPliesAtStart = problem->m_shStartPlies = static_cast<WORD>(2 * n);
    }
};

} // namespace

TEST(ShortForcedMateProbe, FindsTheMateAndPutsThePositionBack)
{
    // No white man but the king: nothing to find at any depth.
    TRoot bare("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(ProbeShortForcedMate(bare.root, 0, 0));
    EXPECT_FALSE(ProbeShortForcedMate(bare.root, 1, 1));
    // A mate in one is found at the outer level at once.
    TRoot mate("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    EXPECT_TRUE(ProbeShortForcedMate(mate.root, 0, 1));
    // Qb6 stalemates; the lone queen with the king on h1 has no mate that soon.
    TRoot stalemate("k7/8/8/2Q5/8/8/8/7K w - - 0 1");
    const TChessboard before = stalemate.root;
    EXPECT_FALSE(ProbeShortForcedMate(stalemate.root, 1, 1));
    // The outer probe puts the position back, SH_ASSERTBLACKKINGSURROUNDED gone again.
    EXPECT_EQ(std::memcmp(&before, &stalemate.root, sizeof before), 0);
    EXPECT_EQ(stalemate.root.m_dwSpecialHeuristics & SH_ASSERTBLACKKINGSURROUNDED, 0u);
}

// The probe from an opening position with sixteen moves to go runs a
// seven-ply search at every node of a five-move tree: minutes of work. A stop
// that comes while it runs ends it within a few more polls of its searches,
// and it then finds no mate.
TEST(ShortForcedMateProbe, EndsSoonAfterAStop)
{
    TRoot opening("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1", 16);
    for (std::size_t at : {std::size_t{0}, std::size_t{2000}}) {
        opening.problem->Run().m_schedulerState.SetNormal();
        scriptedrequests::TStopAtPoll stop(opening.problem->Run().m_schedulerState, at);
        EXPECT_FALSE(ProbeShortForcedMate(opening.root, 5, 1)) << "stopped at poll " << at;
        ASSERT_TRUE(stop.Landed()) << "the probe ended before poll " << at;
        EXPECT_LE(stop.PollsAfterTheStop(), 64u) << "stopped at poll " << at;
    }
}

// White's mate is probed only on White's turn: on Black's (here in check
// from the rook, which White's rook could otherwise take the king from) the
// caller is at fault, and the checked builds stop on it.
TEST(ShortForcedMateProbe, OnBlacksTurnIsAFault)
{
    if constexpr (!platform::kInvariantsChecked)
        GTEST_SKIP() << "the invariant is checked in the checked builds only";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TRoot blackToMove("k7/8/8/8/8/8/8/R5K1 b - - 0 1");
    EXPECT_DEATH(ProbeShortForcedMate(blackToMove.root, 0, 1), "invariant broken");
    EXPECT_DEATH(ProbeShortForcedMate(blackToMove.root, 1, 1), "invariant broken");
}
