// The white node consults and fills the temporary register: a repeated search
// visits far fewer nodes, and the answers do not depend on what it holds.
#include <gtest/gtest.h>

#include "support/mate_search_setup.h"
#include "engine/search/nodes/white_node.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/temporary_register.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

using enum TSearchResult;

namespace {

using matesearch::LoadDirectMates;
using matesearch::TSearchSetup;

constexpr BYTE kExhaustivePass = 2;
// Searches that start with fewer plies never use the register; these
// positions are searched as if they sat inside a mate in six.
constexpr int kDeepStart = 11;

std::vector<matesearch::TDirectMate> Rows(int n, std::size_t count)
{
    std::vector<matesearch::TDirectMate> rows;
    for (const auto& row : LoadDirectMates())
        if (row.n == n && rows.size() < count)
            rows.push_back(row);
    return rows;
}

TEST(RegisterUse, SecondSearchVisitsFarFewerNodes)
{
    for (const auto& row : Rows(3, 8)) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, row.n, kExhaustivePass, kDeepStart));
        const auto first = setup.AnswerEveryFirstMove();
        const std::uint64_t firstNodes = setup.problem->Run().m_counters.Nodes();
        EXPECT_GT(setup.problem->GetTemporaryRegister()->GetCount(), 0u) << row.fen;
        const auto second = setup.AnswerEveryFirstMove();
        const std::uint64_t secondNodes = setup.problem->Run().m_counters.Nodes() - firstNodes;
        EXPECT_EQ(first, second) << row.fen;
        EXPECT_LT(secondNodes * 4, firstNodes) << row.fen;
    }
}

TEST(RegisterUse, AnswersDoNotDependOnTheRegister)
{
    for (const int n : {3, 4}) {
        for (const auto& row : Rows(n, 6)) {
            TSearchSetup kept;
            ASSERT_TRUE(kept.SetUp(row.fen, row.n, kExhaustivePass, kDeepStart));
            kept.AnswerEveryFirstMove(); // fills the register
            const auto withRegister = kept.AnswerEveryFirstMove();

            TSearchSetup cleared;
            ASSERT_TRUE(cleared.SetUp(row.fen, row.n, kExhaustivePass, kDeepStart));
            std::vector<std::pair<TMove, TSearchResult>> withoutRegister;
            for (const auto& answer : cleared.AnswerEveryFirstMove()) {
                cleared.problem->GetTemporaryRegister()->Clear(1, true);
                withoutRegister.push_back(answer);
            }
            TSearchSetup unused; // plies at start below 10: never probed or filled
            ASSERT_TRUE(unused.SetUp(row.fen, row.n, kExhaustivePass));
            const auto plain = unused.AnswerEveryFirstMove();
            EXPECT_EQ(unused.problem->GetTemporaryRegister()->GetCount(), 0u);

            ASSERT_EQ(withRegister.size(), plain.size());
            for (std::size_t i = 0; i < plain.size(); ++i) {
                EXPECT_EQ(withRegister[i].second == SEARCH_MATE, plain[i].second == SEARCH_MATE) << row.fen;
                EXPECT_EQ(withoutRegister[i].second == SEARCH_MATE, plain[i].second == SEARCH_MATE) << row.fen;
            }
            EXPECT_EQ(kept.KeysFound(), row.keys) << row.fen;
        }
    }
}

struct StoreCase {
    const char* fen;
    std::initializer_list<const char*> moves; // White's, then Black's reply
    bool bStored;
};

// A position is stored only when its squares say everything: not after a
// double step that may be taken en passant.
TEST(RegisterUse, EnPassantPositionsAreNeitherStoredNorProbed)
{
    const StoreCase cases[] = {
        {"4k3/3p4/8/4P3/8/8/8/4K3 w - - 0 1", {"e1d1", "d7d5"}, false},
        {"4k3/3p4/8/4P3/8/8/8/4K3 w - - 0 1", {"e1d1", "d7d6"}, true},
        {"4k3/3p4/8/8/4P3/8/8/4K3 w - - 0 1", {"e1d1", "d7d5"}, true}, // no white pawn beside d5
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, kExhaustivePass, kDeepStart));
        TChessboard* pos = &setup.root;
        for (const char* text : c.moves) {
            TChessboard* child = PrepareChildSlot(*pos);
            TMove m{};
            m.from = static_cast<BYTE>(MakeSquare(text[0] - 'a', text[1] - '1'));
            m.to = static_cast<BYTE>(MakeSquare(text[2] - 'a', text[3] - '1'));
            ASSERT_TRUE(child->IsWhiteToMove() ? MakeWhiteMove(*child, m) : SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, m)) != BLACK_MOVE_REFUSED) << text;
            pos = child;
        }
        ASSERT_EQ(pos->m_shPliesLeft, 3);
        EXPECT_EQ(FindWhiteMate(*pos, true), SEARCH_NO_MATE) << c.fen;
        auto* reg = setup.problem->GetTemporaryRegister();
        const BYTE known = reg->Find(3, *pos, pos->m_dwSpecialHeuristics, pos->m_dwHeurParams);
        EXPECT_EQ(known, c.bStored ? REGISTER_NO_MATE : REGISTER_UNDECIDED) << c.fen << " " << *(c.moves.begin() + 1);
    }
}

TEST(RegisterUse, MateIsStoredAndAnsweredFromTheRegister)
{
    TSearchSetup setup;
    // Fixture key b3b7: a mate in two, searched as part of a longer problem.
    ASSERT_TRUE(setup.SetUp("8/4k3/R7/R2P4/8/1R5R/6r1/4K3 w - - 0 1", 2, kExhaustivePass, kDeepStart));
    EXPECT_EQ(FindWhiteMate(setup.root, true), SEARCH_MATE);
    auto* reg = setup.problem->GetTemporaryRegister();
    EXPECT_EQ(reg->Find(3, setup.root, 0, setup.root.m_dwHeurParams), REGISTER_MATE);
    const std::uint64_t nodes = setup.problem->Run().m_counters.Nodes();
    EXPECT_EQ(FindWhiteMate(setup.root, true), SEARCH_MATE);
    EXPECT_EQ(setup.problem->Run().m_counters.Nodes(), nodes); // answered before any node below
    // Without the probe the node searches again.
    EXPECT_EQ(FindWhiteMate(setup.root, false), SEARCH_MATE);
    EXPECT_GT(setup.problem->Run().m_counters.Nodes(), nodes);
}

} // namespace
