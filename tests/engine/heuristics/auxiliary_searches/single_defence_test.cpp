// Black's single defence against White's quick mates, on positions where a
// plain minimax decides every reply: a reply after which White mates in one
// is no defence, one after which White has no mate within the three plies
// left is one (the quick tests can find no mate there either).
#include <gtest/gtest.h>

#include <string>

#include "engine/heuristics/auxiliary_searches/auxiliary_pending_services.h"
#include "engine/search/make_move/make_move_black.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"

namespace {

struct TCase {
    const char* fen; // Black to move, four plies left
    const char* single; // the one defence, or "" when there is none or more than one
};

const TCase kCases[] = {
    {"6k1/1R6/4K3/8/4Q3/8/8/R7 b - - 0 1", ""},        // every reply is mated at once
    {"8/8/Q7/8/1r6/3K4/k6R/3R4 b - - 0 1", ""},
    {"5k2/8/4R3/8/6RK/8/4P3/8 b - - 0 1", "f8f7"},
    {"3k4/2R5/1R6/3P4/8/8/8/7K b - - 0 1", "d8c7"},
    {"K7/B7/5r1R/8/8/8/1Q6/1k6 b - - 0 1", "b1b2"},
    {"4kR2/2K5/8/8/8/2Q5/8/N7 b - - 0 1", "e8f8"},
    {"8/8/8/8/8/7K/5Q2/6kQ b - - 0 1", "g1f2"},
    {"8/8/8/kp6/8/4K3/3p4/Q7 b - - 0 1", ""},          // two defences
    {"8/8/K7/5p2/8/6b1/4k2R/5Q2 b - - 0 1", ""},
};

// Sets the position up with four plies left, Black to move.
bool SetUpBlackToMove(matesearch::TSearchSetup& s, const char* fen)
{
    if (!s.SetUp(fen, 2, 1))
        return false;
    s.root.m_shPliesLeft = s.root.m_shPliesAtStart = 4;
    s.problem->m_shPlies = s.problem->m_shStartPlies = 4;
    return true;
}

// The defences by the minimax; -1 when a reply is mated only in two (the
// quick tests may or may not see that mate: the case would prove nothing).
int CountDefences(TChessboard& board, std::string& last)
{
    TMove replies[kMaxMoves];
    const BYTE count = GenerateLegalBlackMoves(board, replies);
    int defences = 0;
    for (BYTE j = 0; j < count; ++j) {
        TChessboard after = board;
        after.m_pParent = &board;
        TMove reply = replies[j];
        if (!bruteforce::MakeMove(after, reply))
            return -1;
        if (bruteforce::WhiteMatesIn(after, 1))
            continue;
        if (bruteforce::WhiteMatesIn(after, 2))
            return -1;
        ++defences;
        last = matesearch::MoveCoordinates(replies[j]);
    }
    return defences;
}

TEST(SingleDefenceTest, ExactlyOneReplyEscapingTheQuickMatesIsReported)
{
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.fen);
        matesearch::TSearchSetup s;
        ASSERT_TRUE(SetUpBlackToMove(s, c.fen));
        std::string last;
        const int defences = CountDefences(s.root, last);
        ASSERT_GE(defences, 0) << "a reply the minimax leaves open";
        ASSERT_EQ(defences == 1 ? last : std::string(), std::string(c.single));
        TMove out{};
        const bool bSingle = HasBlackSingleDefenceAgainstQuickMate(s.root, out);
        EXPECT_EQ(bSingle, defences == 1);
        if (bSingle) {
            EXPECT_EQ(matesearch::MoveCoordinates(out), c.single);
        }
    }
}

TEST(SingleDefenceTest, AReplyThatRulesOutTheMateEndsTheTest)
{
    // Bare kings after Black's capture of the last white man: the make-move
    // answers that White can no longer mate.
    matesearch::TSearchSetup s;
    ASSERT_TRUE(SetUpBlackToMove(s, "8/8/8/8/8/2K5/8/Qk6 b - - 0 1"));
    TMove out{};
    EXPECT_FALSE(HasBlackSingleDefenceAgainstQuickMate(s.root, out));
}

} // namespace
