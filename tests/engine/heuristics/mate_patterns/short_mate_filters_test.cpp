// The single-escape check and its reply filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/heuristics/mate_patterns/short_mate_filters.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "engine/search/make_move/make_move_black.h"

// Runs hand-made tables through the single-escape check and the reply filter, with a fresh
// position set up for each row. The check is judged by its expected answer and by a byte
// comparison of the root before and after the call. The filter is judged by a replay: every legal
// black reply is played into a child position, the brute force says whether White mates from
// there, and the replies without such a mate must match the filter's output one by one.
TEST(ShortMateFilters, CheckWithSingleEscape)
{
    struct Case {
        const char* fen;
        WORD plies;
        const char* reply;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, "a1a2", true, "Ra8 mates, whatever the reply asked about"},
        {"7k/8/5K2/8/8/8/8/R7 w - - 0 1", 3, "h8h7", true, "Ra8+ leaves only Kh7, and no mate in one follows"},
        {"7k/8/5K2/8/8/8/8/R7 w - - 0 1", 3, "h8g8", true, "Rh1+ leaves only Kg8"},
        {"7k/8/5K2/8/8/8/8/R7 w - - 0 1", 3, "h8g7", false, "no check leaves Kg7 as the single escape"},
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", 3, "h8h7", false, "after Ra8+ both Kh7 and Kg7 escape"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        const TChessboard before = setup.root;
        const TMove reply = matesearch::ParseCoordinates(c.reply);
        EXPECT_EQ(HasCheckingMoveWithSingleEscape(setup.root, reply.from, reply.to), c.bExpected)
            << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}

// The filter keeps exactly the replies after which White has no mate within
// three moves (as many as the plies allow), confirmed by brute force.
TEST(ShortMateFilters, FilterKeepsRepliesWithoutShortMate)
{
    struct Case {
        const char* fen;
        WORD plies;
    };
    const Case cases[] = {
        {"7k/8/5K2/8/8/8/8/7R b - - 0 1", 4},
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 b - - 0 1", 4},
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 b - - 0 1", 6},
        {"k7/2Q5/8/8/8/8/8/6K1 b - - 0 1", 2},
        {"2k5/8/2K5/8/8/8/8/7R b - - 0 1", 4},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        TMove replies[kMaxMoves] = {};
        const BYTE count = GenerateLegalBlackMoves(setup.root, replies);
        TMove kept[kMaxMoves] = {};
        // The filter works in place on kept, so replies still holds the full list, in generation
        // order, for the replay below.
        std::copy(replies, replies + count, kept);
        const BYTE n = FilterBlackRepliesWithoutShortMate(setup.root, kept, count);
        // Black's reply costs one ply, and White's moves are half of the rest, rounded up: 4 plies
        // give (3 + 1) / 2 = 2 moves, 6 give 3 and 2 give 1.
        const int depth = std::min(3, (c.plies - 1 + 1) / 2);
        BYTE expected = 0;
        for (BYTE i = 0; i < count; ++i) {
            TChessboard* after = PrepareChildSlot(setup.root);
            TMove reply = replies[i];
            ASSERT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, reply)), BLACK_MOVE_REFUSED);
            if (bruteforce::WhiteMatesIn(*after, depth))
                continue;
            // expected is also the index of the next survivor in kept, so the order is tested
            // along with the content. The bound comes first because entries from n on are no
            // longer part of the answer.
            ASSERT_LT(expected, n) << c.fen << ": reply " << matesearch::MoveCoordinates(replies[i]) << " dropped";
            EXPECT_TRUE(IsSameMove(kept[expected], replies[i])) << c.fen;
            ++expected;
        }
        // Extra replies left at the end of kept would pass the loop unnoticed; only the final
        // count shows them.
        EXPECT_EQ(n, expected) << c.fen;
    }
}
