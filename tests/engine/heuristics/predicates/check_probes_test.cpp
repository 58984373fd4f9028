// The check and capture probes of the heuristic rules. Answers are
// worked out by hand in the comments beside them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/chessboard.h"
#include "board/special_heuristics.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/heuristics/predicates/check_probes.h"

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

TEST(CheckProbes, BlackChecksWhiteCannotAnswerByACapture)
{
    struct Case {
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        // White to move and in check: 1.
        {"k7/8/8/8/8/8/8/r3K3 w - - 0 1", 1},
        // Rh1+ from afar counts; Re2+ next to the king, undefended, does not (the b3
        // queen only gives White mating material).
        {"k7/8/8/8/8/1Q6/7r/4K3 b - - 0 1", 1},
        // With the c4 bishop defending e2, Re2+ counts too.
        {"k7/8/8/8/2b5/1Q6/7r/4K3 b - - 0 1", 2},
        // White to move, not in check: White passes, the same two checks count.
        {"k7/8/8/8/2b5/1Q6/7r/4K3 w - - 0 1", 2},
        // Rh1+ is the only check (the f2 knight blocks the rank), and the knight takes on h1.
        {"k7/8/8/8/8/1Q6/5N1r/4K3 b - - 0 1", 0},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = r.root;
        EXPECT_EQ(CountBlackUncapturableChecks(r.root), c.expected) << c.fen;
        EXPECT_EQ(std::memcmp(&before, &r.root, sizeof before), 0) << c.fen;
    }
}

TEST(CheckProbes, WhiteChecksToUnattackedSquares)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        // The e4 king steps off the e-file and uncovers the e1 rook: f3-f5 are free...
        {"3rk3/8/8/8/4K3/8/8/4R3 w - - 0 1", true},
        // ...but not while the d8 and f8 rooks watch both neighbouring files.
        {"3rkr2/8/8/8/4K3/8/8/4R3 w - - 0 1", false},
        // A plain king step never checks.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", false},
        // Ra8+ lands on a square Black does not attack.
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", true},
        // Black to move passes first.
        {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", true},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = r.root;
        EXPECT_EQ(HasWhiteCheckToUnattackedSquare(r.root), c.expected) << c.fen;
        EXPECT_EQ(std::memcmp(&before, &r.root, sizeof before), 0) << c.fen;
    }
}

TEST(CheckProbes, SupportedApproachToTheBlackKing)
{
    // The a4 queen reaches d7 next to the king; the e6 pawn supports it there (e8,
    // further along the diagonal, would not be supported).
    TRoot supported("3k4/8/4P3/8/Q7/8/8/4K3 w - - 0 1");
    const TChessboard before = supported.root;
    EXPECT_TRUE(AnalyseCaptureOnSquare(supported.root, Sq("a4")));
    EXPECT_EQ(std::memcmp(&before, &supported.root, sizeof before), 0);
    // Alone the queen would be taken there.
    TRoot alone("3k4/8/8/8/Q7/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(AnalyseCaptureOnSquare(alone.root, Sq("a4")));
    // A black rook on c6 blocks the diagonal.
    TRoot blocked("3k4/8/2r1P3/8/Q7/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(AnalyseCaptureOnSquare(blocked.root, Sq("a4")));
}

TEST(CheckProbes, AttackWorthForcing)
{
    // Queen and knight against queen and rook, the black king on d5 in the open.
    TRoot r("4qr2/8/8/3k4/8/8/8/KQN5 w - - 0 1");
    EXPECT_TRUE(IsWhiteAttackWorthForcing(r.root, 12, 14, 2));
    EXPECT_FALSE(IsWhiteAttackWorthForcing(r.root, 15, 14, 2)); // White ahead
    EXPECT_FALSE(IsWhiteAttackWorthForcing(r.root, 12, 14, 4)); // too many flights
    // A black king on the edge never qualifies.
    TRoot edge("3kqr2/8/8/8/8/8/8/KQN5 w - - 0 1");
    EXPECT_FALSE(IsWhiteAttackWorthForcing(edge.root, 12, 14, 2));
}
