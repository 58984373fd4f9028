// Scoring of Black's replies in short forced lines, and the refutation test,
// on positions checked by hand (Black to move).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/mate_search_setup.h"
#include "engine/heuristics/predicates/black_reply_scoring.h"
#include "engine/search/make_move/make_move_black.h"

namespace {

using matesearch::TSearchSetup;

// The side to move comes from the FEN, not from this helper, so each position passed in must name
// Black.
bool SetUpBlackToMove(TSearchSetup& setup, const std::string& fen)
{
    if (!setup.SetUp(fen, 6, 1))
        return false;
    // Ten plies that begin with Black's reply end on a white move. Just the remaining plies are
    // replaced; m_shPliesAtStart keeps what SetUp gave it.
    setup.root.m_shPliesLeft = 10;
    return true;
}

// Keeps the order of the texts, which the sorting tests rely on; the scorer then writes keys and
// reorders inside this vector.
std::vector<TMove> Moves(std::initializer_list<const char*> texts)
{
    std::vector<TMove> moves;
    for (const char* t : texts)
        moves.push_back(matesearch::ParseCoordinates(t));
    return moves;
}

} // namespace

TEST(BlackReplyScoring, KeysOfSingleReplies)
{
    struct Case {
        const char* fen;
        const char* reply;
        int key;
        const char* why;
    };
    // Lower keys mean replies more dangerous to White. The first two rows make the same capture,
    // but with the white king on e3 instead of h1 it also gives check, which takes the key from -5
    // to -6.
    const Case cases[] = {
        {"7k/8/8/2p5/3R4/8/8/3Q3K b - - 0 1", "c5d4", -5, "a pawn takes a rook"},
        {"7k/8/8/2p5/3R4/4K3/8/3Q4 b - - 0 1", "c5d4", -6, "the same capture checks; Qxd4 parries"},
        {"7k/Q7/8/8/8/1b6/8/7K b - - 0 1", "b3d5", -128, "Bd5+ can be met only by a king move"},
        {"k7/8/8/8/8/8/7Q/K7 b - - 0 1", "a8b7", -8, "the king leaves the edge"},
        {"7k/8/1n6/8/4P3/8/8/K5Q1 b - - 0 1", "b6d5", 1, "the knight steps where the e4 pawn takes"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpBlackToMove(setup, c.fen)) << c.fen;
        const TChessboard before = setup.root;
        std::vector<TMove> moves = Moves({c.reply});
        EXPECT_EQ(ScoreAndSortBlackReplies(setup.root, 1, moves.data()), 1) << c.why;
        EXPECT_EQ(moves[0].key, c.key) << c.why;
        EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0) << c.why;
    }
}

TEST(BlackReplyScoring, RefutationStopsTheScoringAndLeavesTheOrder)
{
    // g7-g6 is harmless; b2-b1=Q cannot be taken and White has no mate in one.
    TSearchSetup setup;
    ASSERT_TRUE(SetUpBlackToMove(setup, "5k2/2Q3p1/8/8/8/7K/1p6/8 b - - 0 1"));
    std::vector<TMove> moves = Moves({"g7g6", "b2b1q"});
    // 255 is a signal that some reply refutes, not a count. The list stays as it was passed, so
    // the refuting move is still second and moves[0] must not be read as the refutation.
    EXPECT_EQ(ScoreAndSortBlackReplies(setup.root, 2, moves.data()), 255);
    EXPECT_EQ(matesearch::MoveCoordinates(moves[0]), "g7g6");
    EXPECT_EQ(matesearch::MoveCoordinates(moves[1]), "b2b1q");
}

TEST(BlackReplyScoring, IllegalRepliesSortLastAndCountNothing)
{
    // The king on h8 may go nowhere: the queen on g6 covers g8, g7 and h7.
    TSearchSetup setup;
    ASSERT_TRUE(SetUpBlackToMove(setup, "7k/8/6Q1/8/8/8/8/K7 b - - 0 1"));
    std::vector<TMove> moves = Moves({"h8g8", "h8g7", "h8h7"});
    // The result counts legal replies, not list entries. Black is not in check here, so 0 by
    // itself does not mean mate.
    EXPECT_EQ(ScoreAndSortBlackReplies(setup.root, 3, moves.data()), 0);
    for (const TMove& m : moves)
        EXPECT_EQ(m.key, 127);
}

TEST(BlackReplyScoring, SortsTheMostDangerousFirst)
{
    // Kb7 leaves the edge (-8), a6 is quiet (0), Nd5 goes where e4 takes (+1).
    TSearchSetup setup;
    ASSERT_TRUE(SetUpBlackToMove(setup, "k7/8/pn6/8/4P3/8/8/K5Q1 b - - 0 1"));
    // Passed in exactly the reverse of the expected order (+1, 0, -8), so the test cannot pass
    // unless the scorer really sorts by ascending key.
    std::vector<TMove> moves = Moves({"b6d5", "a6a5", "a8b7"});
    EXPECT_EQ(ScoreAndSortBlackReplies(setup.root, 3, moves.data()), 3);
    EXPECT_EQ(matesearch::MoveCoordinates(moves[0]), "a8b7");
    EXPECT_EQ(matesearch::MoveCoordinates(moves[1]), "a6a5");
    EXPECT_EQ(matesearch::MoveCoordinates(moves[2]), "b6d5");
}

TEST(BlackReplyScoring, WithoutAWhiteQueenEveryLegalReplyRefutes)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpBlackToMove(setup, "k7/8/8/8/3R4/8/8/2K5 b - - 0 1"));
    // A king step that neither captures nor checks, so the 255 comes from the missing queen and
    // not from the strength of the reply.
    std::vector<TMove> moves = Moves({"a8b8"});
    EXPECT_EQ(ScoreAndSortBlackReplies(setup.root, 1, moves.data()), 255);
}

TEST(BlackReplyScoring, RefutationAfterTheReply)
{
    struct Case {
        const char* fen;
        const char* reply;
        bool refutes;
        const char* why;
    };
    // In the second row the queen on d4 reaches a1 along the diagonal, which she cannot do from
    // c4; the black king stands on g8 there because she would check him on h8. The last two
    // replies give no check, so a reply can refute without one.
    const Case cases[] = {
        {"7k/8/8/8/2Q5/8/r7/7K b - - 0 1", "a2a1", true, "nothing takes the checking rook"},
        {"6k1/8/8/8/3Q4/8/r7/7K b - - 0 1", "a2a1", false, "Qxa1 takes the checking rook"},
        {"7k/8/8/8/8/8/r7/6K1 b - - 0 1", "h8g8", true, "no white queen"},
        {"k7/8/8/8/8/8/2Q3K1/r7 b - - 0 1", "a8b8", true, "the lone rook far from the white king cannot be taken"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpBlackToMove(setup, c.fen)) << c.fen;
        // The predicate judges the position after the reply, so the move is made on a child board
        // first, unlike in the scoring tests, which pass the root and a move list.
        TChessboard* after = PrepareChildSlot(setup.root);
        TMove reply = matesearch::ParseCoordinates(c.reply);
        // A refused move would leave no valid position to judge, so the test stops here before
        // asking about refutation.
        ASSERT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, reply)), BLACK_MOVE_REFUSED) << c.why;
        EXPECT_EQ(DoesBlackReplyRefute(*after), c.refutes) << c.why;
    }
}
