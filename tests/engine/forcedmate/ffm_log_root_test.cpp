// The logging FindForcedMate passes: they answer every first move as the
// plain passes do (same keys), and the analysis log they write has the
// program's file name and line forms. Chess truth from the fixture's keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_pass.h"
#include "engine/search/heur_params.h"
#include "engine/search/analysis_log.h"
#include "engine/search/nodes/root_services.h"
#include "engine/search/search_context.h"
#include "engine/runner/solve_entry.h"
#include "platform/program_folder.h"
#include "support/brute_force_mate.h"
#include "support/ffm_pass_sweep.h"
#include "support/mate_search_setup.h"
#include "support/temp_folder.h"

using enum TSearchResult;

namespace {

using matesearch::MoveCoordinates;
using matesearch::ParseCoordinates;

// Points the program folder at a scratch folder, where the logs go.
class FFMLogRoot : public ::testing::Test {
protected:
    void SetUp() override { platform::SetProgramFolder(m_folder.Path()); }
    void TearDown() override { platform::SetProgramFolder({}); }

    support::TTempFolder m_folder{"ffm_log_root"};
};

// A pass root of the row at the level with the VerifyHeuristics setting.
bool SetUpPassRoot(matesearch::TSearchSetup& setup, const std::string& fen, int n, int level, signed char verify,
                   int number)
{
    if (!setup.SetUp(fen, n, 1))
        return false;
    setup.problem->m_nNumber = number;
    TChessboard& R = setup.root;
    R.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    TForcedMateState& s = setup.context->m_forcedMateState;
    s.SetForcedMateLevel(static_cast<BYTE>(level));
    s.SetForcedMateFirstLevel(static_cast<BYTE>(level));
    s.SetVerifyHeuristicsSource(verify);
    R.m_dwHeurParams = ComputeHeurParams(R);
    return true;
}

// The pass on every legal first move in turn, as the solve calls it; the
// answers in the order of the moves.
std::vector<TSearchResult> PassAnswers(matesearch::TSearchSetup& setup, bool bLog, std::set<std::string>& keys)
{
    TChessboard& R = setup.root;
    TSearchContext& X = *setup.context;
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(R, moves);
    std::vector<TSearchResult> answers;
    for (BYTE i = 0; i < count; ++i) {
        X.m_notedMoves.SetCurrentFirstMove(moves[i]);
        X.m_forcedMateState.RecordForcedMateFirstMove(X.m_notedMoves.CurrentFirstMove());
        X.m_plyMoves.NoteCurrentMove(R.m_shPliesLeft, i);
        const DWORD mask = R.m_dwSpecialHeuristics;
        const DWORD params = R.m_dwHeurParams;
        const TSearchResult r = bLog ? FindMateFFMPassWithLog(R) : FindMateFFMPass(R);
        R.m_dwSpecialHeuristics = mask;
        R.m_dwHeurParams = params;
        answers.push_back(r);
        if (r != SEARCH_NO_MATE)
            keys.insert(MoveCoordinates(moves[i]));
    }
    X.CloseMovesLog();
    return answers;
}

TEST_F(FFMLogRoot, LoggingAndPlainPassesAnswerEveryFirstMoveAlike)
{
    std::vector<matesearch::TDirectMate> rows;
    for (const int n : {3, 4}) {
        const auto some = matesearch::LoadDirectMates(n);
        for (std::size_t i = 0; i < some.size() && i < 3; ++i)
            rows.push_back(some[i]);
    }
    ASSERT_GE(rows.size(), 4u);
    int number = 100;
    std::size_t answered = 0;
    for (const auto& row : rows)
        for (const int level : {0, 2, 5, 8})
            for (const int verify : {1, -1}) {
                matesearch::TSearchSetup plain;
                matesearch::TSearchSetup logged;
                ASSERT_TRUE(SetUpPassRoot(plain, row.fen, row.n, level, static_cast<signed char>(verify), number));
                ASSERT_TRUE(SetUpPassRoot(logged, row.fen, row.n, level, static_cast<signed char>(verify), number + 1));
                number += 2;
                std::set<std::string> plainKeys;
                std::set<std::string> loggedKeys;
                const std::vector<TSearchResult> a = PassAnswers(plain, false, plainKeys);
                const std::vector<TSearchResult> b = PassAnswers(logged, true, loggedKeys);
                const std::string where = row.fen + " level " + std::to_string(level) + " verify " + std::to_string(verify);
                EXPECT_EQ(a, b) << where;
                EXPECT_EQ(plainKeys, loggedKeys) << where;
                for (const std::string& key : loggedKeys)
                    EXPECT_TRUE(row.keys.count(key) == 1) << where << " " << key;
                answered += b.size();
            }
    EXPECT_GT(answered, 100u);
    // The logging passes wrote their lines; the plain ones none.
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "MovesLogger_problem101_thread0.log"));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "MovesLogger_problem100_thread0.log"));
}

// The lines of a log after its header line.
std::vector<std::string> LogLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines = support::ReadTextLines(path);
    if (!lines.empty() && lines.front().find("-----") == 0)
        lines.erase(lines.begin());
    return lines;
}

TEST_F(FFMLogRoot, AHintThatMatesAtOnceLogsItsMoveAndTheMateLine)
{
    // Rh8 mates at once: the move line (one tab, "1." and the pass of the
    // first ply), then the mate line at the same indentation and number.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(SetUpPassRoot(setup, "k7/8/1K6/8/8/8/8/7R w - - 0 1", 3, 1, 1, 7));
    setup.context->m_forcedMateState.RecordForcedMateFirstMove(ParseCoordinates("h1h8"));
    EXPECT_EQ(FindMateFFMPassWithLog(setup.root), SEARCH_MATE);
    setup.context->CloseMovesLog();
    const std::filesystem::path path = m_folder.Path() / "MovesLogger_problem7_thread0.log";
    EXPECT_EQ(MovesLogPath(7, 0), path);
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::vector<std::string> lines = LogLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("\t1\\.R.*h8.* Pass .*"))) << lines[0];
    EXPECT_EQ(lines[1], "\t1.mate");
}

TEST_F(FFMLogRoot, AMateInTwoLogsEveryReplyWithItsNodeLineAndEndsWithTheMateLine)
{
    // 1.Qe4+ Kb8 (Ka7) 2.Qe8# / Qa8#... : every legal reply has its move
    // line (two tabs, "1 ... "), the node after it its result line at the
    // reply's indentation and number, and the hint its mate line last.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(SetUpPassRoot(setup, "k7/8/1K6/8/8/8/8/1Q6 w - - 0 1", 2, 1, 1, 8));
    setup.context->m_forcedMateState.RecordForcedMateFirstMove(ParseCoordinates("b1e4"));
    EXPECT_EQ(FindMateFFMPassWithLog(setup.root), SEARCH_MATE);
    setup.context->CloseMovesLog();
    const std::vector<std::string> lines = LogLines(m_folder.Path() / "MovesLogger_problem8_thread0.log");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(std::regex_match(lines.front(), std::regex("\t1\\.Q.*e4.* Pass .*"))) << lines.front();
    EXPECT_EQ(lines.back(), "\t1.mate");
    const std::regex reply("\t\t1 \\.\\.\\. K[a-h][1-8].*");
    int replies = 0;
    for (std::size_t i = 1; i + 1 < lines.size(); i += 2) {
        EXPECT_TRUE(std::regex_match(lines[i], reply)) << lines[i];
        EXPECT_EQ(lines[i + 1], "\t\t1 ...mate");
        ++replies;
    }
    EXPECT_EQ(replies * 2 + 2, static_cast<int>(lines.size()));
    EXPECT_GE(replies, 1);
}

TEST_F(FFMLogRoot, ARefutedHintLeavesNoResultLineOfItsOwnAndAQuietHintAtLevelZeroNoLine)
{
    // Rh8+ leaves the black king free: no mate in two (the minimax agrees).
    // The hint's move line, Black's replies with their nodes' lines below
    // it, but no mate line; the root, at the start of the search, writes no
    // doubtful line (outside the logged depths).
    {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(SetUpPassRoot(setup, "k7/8/8/8/8/8/8/K6R w - - 0 1", 2, 1, 1, 9));
        TChessboard* after = matesearch::Play(setup.root, "h1h8");
        ASSERT_NE(after, nullptr);
        ASSERT_FALSE(bruteforce::BlackLosesWithin(*after, 1));
        setup.context->m_forcedMateState.RecordForcedMateFirstMove(ParseCoordinates("h1h8"));
        EXPECT_EQ(FindMateFFMPassWithLog(setup.root), SEARCH_NO_MATE);
        setup.context->CloseMovesLog();
        const std::vector<std::string> lines = LogLines(m_folder.Path() / "MovesLogger_problem9_thread0.log");
        ASSERT_GE(lines.size(), 3u) << "the hint, a reply and its node's line";
        EXPECT_TRUE(std::regex_match(lines.front(), std::regex("\t1\\.R.*h8.* Pass .*"))) << lines.front();
        EXPECT_TRUE(std::regex_match(lines[1], std::regex("\t\t1 \\.\\.\\. K.*"))) << lines[1];
        EXPECT_EQ(lines[2], "\t\t1 ...no mate");
        for (const std::string& line : lines)
            EXPECT_NE(line, "\t1.mate");
    }
    {
        // Level 0 searches checks only: the quiet hint is made and dropped unlogged.
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(SetUpPassRoot(setup, "k7/8/1K6/8/8/8/8/1Q6 w - - 0 1", 2, 0, 1, 10));
        setup.context->m_forcedMateState.RecordForcedMateFirstMove(ParseCoordinates("b6c6"));
        EXPECT_EQ(FindMateFFMPassWithLog(setup.root), SEARCH_NO_MATE);
        setup.context->CloseMovesLog();
        const std::filesystem::path path = m_folder.Path() / "MovesLogger_problem10_thread0.log";
        if (std::filesystem::exists(path)) {
            EXPECT_TRUE(LogLines(path).empty());
        }
    }
}

TEST_F(FFMLogRoot, AnEmptyCandidateListNamesTheForcedMateHeuristicAsTheReason)
{
    // No white move gives check: the level-0 generator finds no candidate.
    // The logging root stores SH_FINDFORCEDMATE as the doubtful reason; the
    // plain root leaves the reason alone. Both answer 0.
    for (const bool bLog : {false, true}) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(SetUpPassRoot(setup, "k7/8/8/8/8/8/7P/K7 w - - 0 1", 2, 0, 1, 11));
        setup.context->m_forcedMateState.RecordForcedMateFirstMove(ParseCoordinates("h2h3"));
        setup.context->m_analysisLog.NoteDoubtfulReason(-5);
        EXPECT_EQ(bLog ? FindMateFFMPassWithLog(setup.root) : FindMateFFMPass(setup.root), SEARCH_NO_MATE);
        setup.context->CloseMovesLog();
        EXPECT_EQ(setup.context->m_analysisLog.DoubtfulReason(), bLog ? static_cast<std::int32_t>(SH_FINDFORCEDMATE) : -5) << bLog;
    }
}

// Writes a reorder request for the root's own plies at the first poll below
// the root: the search of the hint gives up under it.
class TRequestForTheRootAtAPollBelow {
public:
    TRequestForTheRootAtAPollBelow(matesearch::TSearchSetup& setup, std::uint8_t action)
        : m_state(setup.problem->Run().m_schedulerState), m_branch(setup.context->m_placement.BranchId()),
          m_plies(setup.root.m_shPliesLeft), m_action(action)
    {
        m_state.SetPollObserver(&Observe, this);
    }
    ~TRequestForTheRootAtAPollBelow() { m_state.SetPollObserver(nullptr, nullptr); }
    TRequestForTheRootAtAPollBelow(const TRequestForTheRootAtAPollBelow&) = delete;
    TRequestForTheRootAtAPollBelow& operator=(const TRequestForTheRootAtAPollBelow&) = delete;

    bool Landed() const { return m_bWritten; }

private:
    static void Observe(void* user, TSchedulerState& state, std::int16_t, std::uint16_t plies)
    {
        auto& self = *static_cast<TRequestForTheRootAtAPollBelow*>(user);
        if (self.m_bWritten || plies >= self.m_plies)
            return;
        state.RequestReorder(self.m_branch, self.m_plies, self.m_action);
        self.m_bWritten = true;
    }

    TSchedulerState& m_state;
    const std::int16_t m_branch;
    const WORD m_plies;
    const std::uint8_t m_action;
    bool m_bWritten = false;
};

TEST_F(FFMLogRoot, AHintCutShortByARequestForTheRootFailsWithTheRootsDoubtfulLine)
{
    // The hint (the row's key) is cut short by a request for the root's own
    // plies: it fails as an unproved hint does, the list runs out and the
    // root writes its doubtful line and answers 0; the thread keeps the
    // request for the loop over the first moves, which postpones the move.
    // The root is set two plies below the start of the search, where its
    // lines are logged.
    const auto rows = matesearch::LoadDirectMates(4);
    int checked = 0;
    for (const auto& row : rows) {
        if (row.keys.size() != 1 || checked >= 2)
            continue;
        const TMove key = ParseCoordinates(*row.keys.begin());
        const auto prepare = [&](matesearch::TSearchSetup& setup, int number) {
            if (!SetUpPassRoot(setup, row.fen, row.n, 3, 1, number))
                return false;
            setup.root.m_shPliesAtStart = static_cast<WORD>(setup.root.m_shPliesLeft + 2);
            setup.context->m_forcedMateState.RecordForcedMateFirstMove(key);
            return true;
        };
        {
            matesearch::TSearchSetup alone;
            ASSERT_TRUE(prepare(alone, 20 + checked));
            if (FindMateFFMPassWithLog(alone.root) != SEARCH_MATE)
                continue; // the level does not find this row's mate
            alone.context->CloseMovesLog();
        }
        const int number = 30 + checked;
        ++checked;
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(prepare(setup, number));
        TSearchResult answer = SEARCH_UNDECIDED;
        {
            const TRequestForTheRootAtAPollBelow request(setup, 0);
            answer = FindMateFFMPassWithLog(setup.root);
            ASSERT_TRUE(request.Landed()) << row.fen;
        }
        setup.context->CloseMovesLog();
        EXPECT_EQ(answer, SEARCH_NO_MATE) << row.fen;
        EXPECT_EQ(setup.context->m_abandonedReorder.Level(), setup.root.m_shPliesLeft) << row.fen;
        EXPECT_EQ(setup.problem->Run().m_schedulerState.State(), SCHEDULER_REORDER) << row.fen;
        const std::vector<std::string> lines =
            LogLines(m_folder.Path() / ("MovesLogger_problem" + std::to_string(number) + "_thread0.log"));
        ASSERT_FALSE(lines.empty()) << row.fen;
        EXPECT_TRUE(std::regex_match(lines.back(), std::regex("\t*1 \\.\\.\\.doubtful.*"))) << row.fen << ": " << lines.back();
    }
    EXPECT_GT(checked, 0);
}

TEST_F(FFMLogRoot, ASolveWithTheMovesLogOnWritesTheForcedMateLines)
{
    // The solve's heuristics request forces the pass at level 2: the first
    // white moves the passes search stand in the log with the forced-mate
    // heuristic in their pass text, and the keys stay the fixture's.
    const auto rows = matesearch::LoadDirectMates(4);
    ASSERT_FALSE(rows.empty());
    const bool bLog = engine_settings::LogMoves.exchange(true);
    const ffmsweep::TSweepCounts counts = ffmsweep::SweepRowBySolve(rows.front(), 2, -1, 4, 2);
    engine_settings::LogMoves.store(bLog);
    for (const std::string& fault : counts.faults)
        ADD_FAILURE() << fault;
    EXPECT_GT(counts.passes, 0u);
    EXPECT_EQ(counts.falseKeys, 0u);
    int forced = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        for (const std::string& line : support::ReadTextLines(entry.path()))
            if (line.rfind("\t1.", 0) == 0 && line.find("SH_FINDFORCEDMATE") != std::string::npos)
                ++forced;
    EXPECT_GT(forced, 0);
}

} // namespace
