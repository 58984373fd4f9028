// The checking move after which Black can only take its last move back
// without repeating a position of the search.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/mate_search_setup.h"
#include "engine/search/repetition_listing.h"

namespace {

struct TLine {
    const char* fen;
    std::vector<const char*> moves; // played from the root, ending with Black's move
    WORD pliesAtStart;              // 0: the root's plies left
    // The number of moves the listing must return: 1 when the checking move is found, 0 when there
    // is none. With 0 the check field is null and the output array is not looked at.
    BYTE expected;
    const char* check;              // the move listed, when one is
    const char* why;
};

} // namespace

TEST(RepetitionListing, CheckForcingTakeBack)
{
    // The second and third rows play the same moves from the same position and differ only in the
    // plies at the start. A mate in 4 begins with 7 plies left, so 0 puts the root inside the
    // search and Kh7 repeats it. With 5, the search starts at the asked position, two plies later,
    // and the root no longer counts.
    const TLine lines[] = {
        {"8/7k/5K2/8/8/8/1P6/R7 w - - 0 1", {"b2b3", "h7h8"}, 0, 1, "a1a8", "Ra8+ leaves only Kh7, the take-back"},
        {"R7/7k/5K2/8/8/8/8/8 w - - 0 1", {"a8a1", "h7h8"}, 0, 0, nullptr,
         "Kh7 would bring back the root position: repetition"},
        {"R7/7k/5K2/8/8/8/8/8 w - - 0 1", {"a8a1", "h7h8"}, 5, 1, "a1a8",
         "the repeated position lies above the start of the search"},
        {"8/7k/5K2/8/8/8/rP6/R7 w - - 0 1", {"b2b3", "h7h8"}, 0, 0, nullptr,
         "Rxa8 answers the check without taking the king's move back"},
        {"7k/8/8/8/8/8/1P6/K7 w - - 0 1", {"b2b3", "h8g8"}, 0, 0, nullptr, "White has no check"},
    };
    for (const TLine& line : lines) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(line.fen, 4, 1, line.pliesAtStart)) << line.fen;
        TChessboard* position = &setup.root;
        for (const char* move : line.moves) {
            position = matesearch::Play(*position, move);
            ASSERT_NE(position, nullptr) << line.fen << " " << move;
        }
        TSearchContext& ctx = *setup.context;
        // A child goes into the slot numbered by its parent's plies left. With 5 left, a check
        // would be made in slot 5 and Black's answer in slot 4.
        TChessboard* first = ctx.ChildSlot(position->m_shPliesLeft);
        TChessboard* second = ctx.ChildSlot(static_cast<WORD>(position->m_shPliesLeft - 1));
        unsigned char before[2][sizeof(TChessboard)];
        std::memcpy(before[0], static_cast<const void*>(first), sizeof(TChessboard));
        std::memcpy(before[1], static_cast<const void*>(second), sizeof(TChessboard));
        const TChessboard asked = *position;

        TMove out[1] = {};
        EXPECT_EQ(ListWhiteMovesByRepetitionTest(*position, out), line.expected) << line.fen << ": " << line.why;
        if (line.check != nullptr) {
            EXPECT_EQ(matesearch::MoveCoordinates(out[0]), line.check) << line.fen;
        }
        // The listing must leave both slots and the asked position byte for byte as they were,
        // because a running search may still hold positions there.
        EXPECT_EQ(std::memcmp(before[0], static_cast<const void*>(first), sizeof(TChessboard)), 0) << line.fen;
        EXPECT_EQ(std::memcmp(before[1], static_cast<const void*>(second), sizeof(TChessboard)), 0) << line.fen;
        EXPECT_EQ(std::memcmp(static_cast<const void*>(&asked), position, sizeof asked), 0) << line.fen;
    }
}
