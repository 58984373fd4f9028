// The solve entry's keys against a plain minimax over the move generator and
// make-move, on positions reached by random play from the direct-mate fixture
// and from a few positions with castling and en passant rights: every key
// found must mate, and every mating first move must be found.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "engine/search/search_context.h"
#include "engine/runner/solve_entry.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;
using bruteforce::BlackLosesWithin;
using bruteforce::LegalMoves;
using bruteforce::MakeMove;
using bruteforce::WhiteMatesIn;

// The first moves of White that mate in at most n.
std::set<std::string> BruteForceKeys(const TChessboard& pos, int n)
{
    std::set<std::string> keys;
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(pos, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(pos);
        TMove move = moves[i];
        if (MakeMove(*child, move) && BlackLosesWithin(*child, n))
            keys.insert(MoveCoordinates(move));
    }
    return keys;
}

std::set<std::string> SolverKeys(const std::string& fen, int n)
{
    TSearchSetup setup;
    if (!setup.SetUp(fen, n, 0))
        return {"<no position>"};
    setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
    TMoveVector solutions;
    SolveProblem(&setup.root, static_cast<WORD>(2 * n - 1), solutions, {.bFreshStart = true});
    std::set<std::string> keys;
    for (const TMove& key : solutions)
        keys.insert(MoveCoordinates(key));
    return keys;
}

// Positions with White to move reached by an even number of random plies
// from the start position, as FEN texts.
std::vector<std::string> RandomDescendants(const std::string& fen, std::mt19937& rng, int walks)
{
    std::vector<std::string> found;
    for (int w = 0; w < walks; ++w) {
        TSearchSetup setup;
        if (!setup.SetUp(fen, 8, 0))
            return found;
        const int plies = 2 * static_cast<int>(rng() % 3);
        const TChessboard* pos = &setup.root;
        bool bDead = false;
        for (int k = 0; k < plies && !bDead; ++k) {
            TMove moves[kMaxMoves] = {};
            const BYTE count = LegalMoves(*pos, moves);
            if (count == 0) {
                bDead = true;
                break;
            }
            TChessboard* child = PrepareChildSlot(*pos);
            TMove move = moves[rng() % count];
            if (!MakeMove(*child, move)) {
                bDead = true;
                break;
            }
            pos = child;
        }
        if (!bDead)
            found.push_back(pos->GetFENString(false));
    }
    return found;
}

TEST(BruteForceMate, SolverKeysMatchAPlainMinimax)
{
    std::vector<std::string> starts;
    for (const auto& row : matesearch::LoadDirectMates())
        if (row.n <= 3)
            starts.push_back(row.fen);
    // Castling and en passant inside the search: the rights are in play below the root.
    starts.push_back("r3k2r/8/8/8/8/8/6Q1/R3K2R w KQkq - 0 1");
    starts.push_back("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    starts.push_back("2k5/8/8/8/8/8/8/R3K3 w Q - 0 1");
    starts.push_back("k7/8/8/8/1p6/8/P1P5/R3K2R w KQ - 0 1");
    starts.push_back("k7/2P5/1K6/8/8/8/8/8 w - - 0 1");

    std::mt19937 rng(20261217);
    int compared1 = 0;
    int compared2 = 0;
    for (const std::string& start : starts) {
        for (const std::string& fen : RandomDescendants(start, rng, 4)) {
            SCOPED_TRACE(fen);
            TSearchSetup probe;
            bool bSetUp = false;
            try {
                bSetUp = probe.SetUp(fen, 8, 0);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "refused: " << e.what();
                continue;
            }
            ASSERT_TRUE(bSetUp);
            const std::set<std::string> mates1 = BruteForceKeys(probe.root, 1);
            if (!mates1.empty()) {
                EXPECT_EQ(SolverKeys(fen, 1), mates1) << "#1 " << fen;
                ++compared1;
                continue;
            }
            if (compared2 >= 60)
                continue;
            const std::set<std::string> mates2 = BruteForceKeys(probe.root, 2);
            EXPECT_EQ(SolverKeys(fen, 2), mates2) << "#2 " << fen;
            ++compared2;
        }
    }
    EXPECT_GE(compared1, 10);
    EXPECT_GE(compared2, 20);
}

} // namespace

namespace {

TEST(BruteForceMate, ChosenPositionsMatchAPlainMinimax)
{
    struct Case {
        const char* fen;
        int n;
        const char* keys; // checked by hand; "" leaves it to the minimax
    } cases[] = {
        // A pawn's check that also closes the only flight square it stands on.
        {"8/3ppp2/3pkp2/4pp2/2KP4/8/8/8 w - - 0 1", 1, "d4d5"},
        // Castling long mates; a plain rook move to the same file does not.
        {"8/8/8/8/2ppp3/2pkp3/8/R3K1N1 w Q - 0 1", 1, "e1c1"},
        // After the bishop steps aside (c7xd6 no longer possible), c7-c5 is
        // answered only by taking en passant, which opens the rank to the black
        // king; c7-c6 by taking on c6.
        {"5B2/2p1N3/3B4/R2P3k/5P2/6K1/P7/8 w - - 0 1", 2, "d6a3 d6b4"},
        // Queen and rook promotions mate, the minor ones do not.
        {"k7/2P5/1K6/8/8/8/8/8 w - - 0 1", 1, "c7c8q c7c8r"},
        // Black is stalemated after most quiet moves.
        {"k7/8/1Q6/8/8/8/8/7K w - - 0 1", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        TSearchSetup probe;
        ASSERT_TRUE(probe.SetUp(c.fen, 8, 0));
        const std::set<std::string> brute = BruteForceKeys(probe.root, c.n);
        if (*c.keys != '\0') {
            std::set<std::string> expected;
            std::istringstream words(c.keys);
            for (std::string key; words >> key;)
                expected.insert(key);
            EXPECT_EQ(brute, expected);
        }
        EXPECT_EQ(SolverKeys(c.fen, c.n), brute);
    }
}

} // namespace
