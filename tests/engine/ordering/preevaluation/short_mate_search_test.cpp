// The pre-evaluation's short-mate search against brute force on the positions
// of the three-movers' first moves, its mating-line tree, and the short-mate
// tries at the root of lone-piece endings with their log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "board/special_heuristics.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/short_mate_answers.h"
#include "support/temp_folder.h"
#include "engine/search/heur_params.h"
#include "engine/ordering/preevaluation/short_mate_search.h"
#include "engine/ordering/preevaluation/white_move_sort_call.h"
#include "engine/search/search_context.h"
#include "engine/search/solution_tree.h"
#include "registers/temporary/aggregated_register.h"

using enum TSearchResult;

namespace {

// Runs the search three plies deep (White, Black, White) and answers only whether it found a mate.
// On the way it checks that the returned move and the line tree agree. Those checks use
// ADD_FAILURE, which does not stop the test, so the caller gets its answer even after a mismatch.
bool ShortMateInTwo(TChessboard& p)
{
    TMove first{};
    TSolutionTreeNode tree;
    const TSearchResult r = FindShortMate(p, 3, first, true, &tree);
    // The tree holds the mating line from its first move, a register hit, or nothing.
    const bool bRegisterHit = !tree.Children().empty() && tree.Children().front()->IsRegisterMarker();
    // A mate with an empty tree, or with a register marker in front, has no first move to compare,
    // so both cases pass here.
    if (r == SEARCH_MATE && !tree.Children().empty() && !bRegisterHit && !IsSameMove(tree.Children().front()->Move(), first))
        ADD_FAILURE() << "tree line does not start with the first move";
    if (r != SEARCH_MATE && !tree.Children().empty())
        ADD_FAILURE() << "tree kept a line of a failed search";
    return r == SEARCH_MATE;
}

TEST(ShortMateSearch, AnswersAsBruteForceOnThreeMoverPositions)
{
    // The same function fills both callback places, so the tree checks in it run for either use.
    const shortmateanswers::TReport report = shortmateanswers::CheckOnThreeMovers(ShortMateInTwo, ShortMateInTwo, 3);
    // These two floors keep the test from passing on a run that met hardly any positions or mates.
    EXPECT_GT(report.positions, 3000);
    EXPECT_GT(report.mates, 20);
    // At most ten failures are printed in full; the check after the loop gives the total.
    for (std::size_t i = 0; i < report.failures.size() && i < 10; ++i)
        ADD_FAILURE() << report.failures[i];
    EXPECT_TRUE(report.failures.empty()) << report.failures.size() << " failures";
}

TEST(ShortMateSearch, MateInOneAtDepthOne)
{
    matesearch::TSearchSetup s;
    // Ra1-a8 mates at once, since the pawns on f7, g7 and h7 take away the king's own flights.
    ASSERT_TRUE(s.SetUp("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, 1, 11));
    TMove first{};
    // One ply is White's move alone, and a null tree means that no line is asked for.
    EXPECT_EQ(FindShortMate(s.root, 1, first, false, nullptr), SEARCH_MATE);
}

TEST(ShortMateSearch, DefenceHoldsByStalemateAndFailsInCheckmate)
{
    // The queen on c7 covers b8, b7 and a7 but not a8 itself, which is stalemate. On b7, guarded
    // by the king on b6, it gives check and cannot be taken.
    struct Case {
        const char* fen;
        bool bMated;
    } cases[] = {
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", false}, // stalemate
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", true},  // checkmate
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 1));
        // A true result means that Black is mated, so the defence holds when the result is false.
        EXPECT_EQ(FindShortMateDefence(root.board, 1, false, nullptr), c.bMated)
            << c.fen << " checker " << int(root.board.m_chBlackKingChecker) << " plies " << root.board.m_shPliesLeft;
    }
}

TEST(ShortMateSearch, RootSortLeavesCaptureKnightSwitchedOn)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, 1));
    // The bit must be off beforehand, or the last check would pass without the search having
    // switched anything on.
    ASSERT_EQ(s.root.m_dwSpecialHeuristics & SH_CAPTUREKNIGHT, 0u);
    TMove first{};
    EXPECT_EQ(FindShortMate(s.root, 3, first, false, nullptr), SEARCH_MATE);
    EXPECT_NE(s.root.m_dwSpecialHeuristics & SH_CAPTUREKNIGHT, 0u);
}

// A root with SH_CAPTUREKNIGHT for the tries, problem number 12.
struct TTrySetup : matesearch::TSearchSetup {
    // Heuristic parameters are computed last, after the mask has been written to the root.
    bool SetUpTry(const char* fen, int n)
    {
        if (!SetUp(fen, n, 1))
            return false;
        // This number gives the log its name, P12.log, which both tests below look for.
        problem->m_nNumber = 12;
        root.m_dwSpecialHeuristics = SH_CAPTUREKNIGHT;
        root.m_dwHeurParams = ComputeHeurParams(root);
        return true;
    }
    // Generates the legal moves, wraps them in a sort call and runs the tries on it. The outcome
    // is read back from the call, and found is written even when the answer is false.
    bool Run(TMove& found)
    {
        TMove moves[kMaxMoves];
        const int count = GenerateLegalWhiteMoves(root, moves);
        TWhiteMoveSortCall call(root, count, moves, false);
        RunShortMateTries(call);
        found = call.shortMateMove;
        return call.bShortMateFound;
    }
};

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed text
// check.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Queen and king against king and knight: a mate in two (1 Kf7), none in one,
// both checked by brute force below.
const char* const kQueenAgainstKnight = "7k/8/4K3/8/8/8/6Q1/n7 w - - 0 1";

TEST(ShortMateTries, FindTheMateAndAppendItsLineToTheProblemLog)
{
    // Declared before the setup, so it is destroyed after it.
    const support::TTempProgramFolder folder("short_mate_tries");
    TTrySetup s;
    ASSERT_TRUE(s.SetUpTry(kQueenAgainstKnight, 5));
    ASSERT_FALSE(bruteforce::WhiteMatesIn(s.root, 1));
    ASSERT_TRUE(bruteforce::WhiteMatesIn(s.root, 2));
    // A doubtful verdict of an earlier pass: the failed first try (one ply)
    // drops the doubtful sub-registers before the second.
    TAggregatedTemporaryChessboardRegister* reg = s.problem->GetTemporaryRegister();
    // Fills a sub-register first; without it the count of zero after the run would prove nothing.
    reg->InsertDoubtful(5, s.root, SH_CAPTUREKNIGHT, 0);
    ASSERT_NE(reg->GetSubregistersCount(), 0u);
    TMove found{};
    ASSERT_TRUE(s.Run(found));
    EXPECT_EQ(reg->GetSubregistersCount(), 0u);
    // The move found mates in two: every reply is mated at once.
    EXPECT_EQ(bruteforce::CountRepliesEscapingMate(s.root, found, 1), 0);
    EXPECT_EQ(s.context->m_preEvaluationState.InnerSolve(), 0);
    EXPECT_EQ(s.context->m_preEvaluationState.ShortMateTryDepth(), 0);
    const std::string log = ReadFile(folder.Path() / "P12.log");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // log begins with 58 hyphens and a line break.
    EXPECT_EQ(log.rfind(std::string(58, '-') + "\n", 0), 0u) << log;
    // Squares count from a1 = 0, eight to a rank. For Ke6-f7, 44 gives file 4 and rank 5 + 1, and
    // 53 gives file 5 and rank 6 + 1, so the text is "e6-f7".
    const std::string firstMove = std::string(1, 'a' + found.from % 8) + std::to_string(found.from / 8 + 1) + "-" +
                                  std::string(1, 'a' + found.to % 8) + std::to_string(found.to / 8 + 1);
    EXPECT_NE(log.find("\n" + firstMove + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\t"), std::string::npos) << log;
}

TEST(ShortMateTries, RunOnlyAtTheRootOfALonePieceAgainstKnights)
{
    const support::TTempProgramFolder folder("short_mate_tries_gate");
    struct Case {
        const char* fen;
        DWORD mask;
        bool bRoot;
        bool bProbe;
        const char* what;
    } cases[] = {
        {"7k/7p/4K3/8/8/8/6Q1/n7 w - - 0 1", SH_CAPTUREKNIGHT, true, false, "a black pawn"},
        {"7k/8/4K3/8/8/8/6Q1/b7 w - - 0 1", SH_CAPTUREKNIGHT, true, false, "no black knight"},
        {"7k/8/4K3/8/8/8/5RQ1/n7 w - - 0 1", SH_CAPTUREKNIGHT, true, false, "two white pieces"},
        {kQueenAgainstKnight, 0, true, false, "SH_CAPTUREKNIGHT off"},
        {kQueenAgainstKnight, SH_CAPTUREKNIGHT, false, false, "not the root"},
        {kQueenAgainstKnight, SH_CAPTUREKNIGHT, true, true, "heuristics probe"},
    };
    for (const Case& c : cases) {
        TTrySetup s;
        ASSERT_TRUE(s.SetUpTry(c.fen, 5)) << c.what;
        // Replaces the mask that SetUpTry wrote; the heuristic parameters stay as computed for
        // SH_CAPTUREKNIGHT.
        s.root.m_dwSpecialHeuristics = c.mask;
        if (!c.bRoot)
            s.root.m_shPliesAtStart = 11;
        s.context->m_choiceState.SetHeuristicsProbe(c.bProbe ? 1 : 0);
        TMove found{};
        EXPECT_FALSE(s.Run(found)) << c.what;
    }
    // All the cases share problem number 12, so one look at the end covers every one of them.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "P12.log"));
}

} // namespace
