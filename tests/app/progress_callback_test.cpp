// The heuristics the progress panel shows for a reported position inside a
// quicker-mate test: the climb two plies at a time to a position whose
// context has no nesting mark.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "app/progress_callback.h"
#include "board/chessboard.h"
#include "engine/search/search_context.h"

TEST(ShownHeuristicsMask, ClimbsTwoPliesAtATimeOutOfTheQuickerMateTest)
{
    TChessboard owner;
    auto plain = std::make_unique<TSearchContext>(&owner);
    auto nested = std::make_unique<TSearchContext>(&owner);
    nested->m_quickerMateState.EnterQuickerMateTest(nullptr, 0);
    // A line of six positions, each with its own mask: line[0] the first.
    std::array<TChessboard, 6> line;
    for (std::size_t i = 0; i < line.size(); ++i) {
        line[i].m_dwSpecialHeuristics = 0x100u + static_cast<std::uint32_t>(i);
        line[i].m_pParent = i == 0 ? nullptr : &line[i - 1];
    }
    struct Case {
        int firstNested; // line[firstNested..] searched with the nesting mark
        std::size_t reported;
        std::uint32_t shown;
    };
    const Case cases[] = {
        {6, 5, 0x105}, // no mark anywhere: the position's own mask
        {2, 5, 0x101}, // 5 -> 3 (marked) -> 1 (unmarked)
        {2, 4, 0x100}, // 4 -> 2 (marked) -> 0 (unmarked)
        {0, 5, 0x101}, // every position marked: the climb ends at 1, which has no grandparent
        {0, 4, 0x100},
        {5, 5, 0x103}, // the grandparent is the first unmarked one
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < line.size(); ++i)
            line[i].m_pSearchContext = static_cast<int>(i) >= c.firstNested ? nested.get() : plain.get();
        EXPECT_EQ(GetShownHeuristicsMask(line[c.reported]), c.shown) << c.firstNested << " " << c.reported;
    }
}
