// White's moves filtered by a tablebase answer: the keys selected, the
// values taken over, and answers that belong to another position ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ordering/pretests/tablebase_answer_filter.h"
#include "support/mate_search_setup.h"

namespace {

// The key defaults to 0, and the moves put into the list under test always take that default. A
// non-zero key in a result was therefore taken over from the map.
TMove Move(const char* text, signed char key = 0)
{
    TMove move = matesearch::ParseCoordinates(text);
    move.key = key;
    return move;
}

// Each text carries the key after a colon, so one vector comparison covers which moves were kept,
// their order and the values they took over.
std::vector<std::string> Texts(const TMove* moves, int count)
{
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(matesearch::MoveCoordinates(moves[i]) + ":" + std::to_string(moves[i].key));
    return texts;
}

} // namespace

TEST(TablebaseAnswerFilter, KeepsTheWinsWithinThePliesLeft)
{
    struct Case {
        const char* fen;
        std::vector<const char*> moves;
        TWhiteMoveScoreMap map;
        std::vector<std::string> kept;
        bool bDecisive;
        const char* why;
    };
    // The map is keyed by score, and the limit is the 5 plies of the setup. In the second row the
    // score 5 stays and gives b2b4 its key 7, the score 6 goes with b2b3, and a1a2 goes because no
    // selected score names it. In the first row the only score is 0, so nothing is removed and the
    // keys 3 and 4 are not taken over.
    const Case cases[] = {
        {"7k/8/8/8/8/8/1P6/K7 w - - 0 1", {"a1a2", "b2b3", "b2b4"}, {{0, {Move("a1a2", 3), Move("b2b3", 4)}}},
         {"a1a2:0", "b2b3:0", "b2b4:0"}, false, "only draws: the list stays whole"},
        {"7k/8/8/8/8/8/1P6/K7 w - - 0 1", {"a1a2", "b2b3", "b2b4"}, {{5, {Move("b2b4", 7)}}, {6, {Move("b2b3", 8)}}},
         {"b2b4:7"}, true, "a win in the plies left stays, one in a ply more goes"},
        {"7k/8/8/8/8/8/1P6/K7 w - - 0 1", {"a1a2", "b2b3", "b2b4"},
         {{kTablebaseScoreUnknown, {Move("a1a2", 2)}}, {3, {Move("b2b3", 5)}}, {6, {Move("b2b3", 9)}}},
         {"a1a2:2", "b2b3:5"}, true, "unknown moves stay; a move also filed too deep keeps its selected value"},
        {"7k/8/8/8/8/8/1P6/K7 w - - 0 1", {"a1a2", "b2b3"}, {{1, {Move("a1a2", 1)}}, {3, {Move("a1a2", 4)}}},
         {"a1a2:4"}, true, "filed twice: the last selected score's value"},
        {"7k/8/8/8/8/8/1P6/K7 w - - 0 1", {"b2b3"}, {{kTablebaseWinNoDistance, {Move("a1a2", 1)}}}, {}, false,
         "every listed move removed"},
        {"7k/1P6/8/8/8/8/8/K7 w - - 0 1", {"b7b8q", "b7b8r", "a1a2"}, {{3, {Move("b7b8r", 6)}}}, {"b7b8r:6"}, true,
         "promotions to different pieces are different moves"},
        {"7k/8/8/8/8/8/1P6/K7 w - - 0 1", {"a1a2", "b2b3"}, {{3, {Move("a1a2", 1), Move("e2e4", 1)}}},
         {"a1a2:0", "b2b3:0"}, true, "an answer naming a move this position lacks is another position's"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 5)) << c.fen;
        TMove moves[kMaxMoves];
        int count = 0;
        for (const char* text : c.moves)
            moves[count++] = Move(text);
        // The filter works in place: the moves kept stand at the front of the array and the
        // returned count replaces the old one. Entries beyond it must not be read.
        count = FilterWhiteMovesByTablebaseAnswer(s.root, moves, count, c.map);
        EXPECT_EQ(Texts(moves, count), c.kept) << c.fen << ": " << c.why;
        // This question sees only the map, not the position or the filtered list. So the last row
        // is decisive although the filter leaves its list whole, and the row without a distance is
        // not, although its list ends up empty.
        EXPECT_EQ(HasDecisiveTablebaseScore(c.map), c.bDecisive) << c.fen << ": " << c.why;
    }
}

TEST(TablebaseAnswerFilter, AnswersBelongToTheirPositionAndSide)
{
    matesearch::TPositionSetup white, black;
    ASSERT_TRUE(white.SetUpWithPlies("7k/8/8/8/8/8/1P6/K7 w - - 0 1", 5));
    // The board is the same as White's, and only the side to move and the plies differ. The king
    // step a1a2 fits the men in both, so the refusal below rests on the side to move.
    ASSERT_TRUE(black.SetUpWithPlies("7k/8/8/8/8/8/1P6/K7 b - - 0 1", 4));
    const TWhiteMoveScoreMap map = {{3, {Move("a1a2")}}};
    EXPECT_TRUE(IsTablebaseAnswerForPosition(white.root, map));
    EXPECT_FALSE(IsTablebaseAnswerForPosition(black.root, map)) << "Black to move: not White's answer";
    EXPECT_FALSE(IsTablebaseAnswerForPosition(white.root, {{3, {Move("b2b5")}}})) << "no such move";
}
