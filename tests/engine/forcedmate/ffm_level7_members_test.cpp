// The forced-mate node members of level 7 ("#3") beyond their member table
// (the table itself, listed and run row by row, is checked with the other levels' in
// ffm_level_member_tables_test.cpp). The
// level's own differences on worked positions: its candidate lists (level 7,
// 8 on the grandparent's repetition, 9 on the node's own), the level-2
// pre-stage after White has taken Black's queen (a step levels 0 to 6 do not
// have), the quick test's masks by VerifyHeuristics and the progress report.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/forcedmate/level_candidates.h"
#include "engine/runner/multithreading_level_driver.h"
#include "engine/search/heur_params.h"
#include "engine/search/node_hooks.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "support/ffm_member_check.h"
#include "support/ffm_pass_setup.h"
#include "support/mate_search_setup.h"
#include "engine/search/solve_run_services.h"

using enum TSearchResult;

namespace {

using matesearch::TSearchSetup;

// The pass root of a FEN: SH_FINDFORCEDMATE at the level, n moves, deeper
// plies at the start when given.
bool SetUpLevelPass(TSearchSetup& setup, const std::string& fen, int n, int level, int pliesAtStart = 0)
{
    return ffmpass::SetUpPass(setup, fen, n, pliesAtStart, level);
}

// The position after the moves of a line played from the root (each in the
// context's ply stack); nullptr when one is refused.
TChessboard* PlayLine(TChessboard& root, const std::vector<const char*>& line)
{
    TChessboard* position = &root;
    for (const char* move : line) {
        position = matesearch::Play(*position, move);
        if (position == nullptr)
            return nullptr;
    }
    return position;
}

// ---- Candidates: the level's own list and its two escalations ----

std::vector<std::string> Coordinates(const TMove* list, int count)
{
    std::vector<std::string> moves;
    for (int i = 0; i < count; ++i)
        moves.push_back(matesearch::MoveCoordinates(list[i]));
    return moves;
}

template <int Level>
std::vector<std::string> LevelList(TChessboard& board, bool bVerify)
{
    TMove list[ffm::kListCapacity];
    const BYTE count = bVerify ? GenerateFFMLevelCandidates<Level, ffm::Verify>(board, list)
                               : GenerateFFMLevelCandidates<Level, ffm::NoVerify>(board, list);
    return Coordinates(list, count);
}

std::vector<std::string> NodeList(TChessboard& board, int level, bool bVerify, ffmnode::TEscalation escalation)
{
    TMove list[ffm::kListCapacity];
    const BYTE count = ffmnode::BuildFFMCandidatesFor(board, ffmnode::THandOver{}, escalation, static_cast<BYTE>(level),
                                                      bVerify, false, list);
    return Coordinates(list, count);
}

// Rows whose first moves threaten mates of different lengths: the four- and
// five-movers, searched as six-movers so that every threat test has room.
std::vector<matesearch::TDirectMate> ThreatRows()
{
    std::vector<matesearch::TDirectMate> rows;
    for (int n : {4, 5}) {
        auto some = matesearch::LoadDirectMates(n);
        some.resize(std::min<std::size_t>(some.size(), 3));
        rows.insert(rows.end(), some.begin(), some.end());
    }
    for (auto& row : rows)
        row.n = 6;
    return rows;
}

TEST(FFMLevel7, TheNodeTakesTheLevelSevenListOrTheLevelEightOrNineListOnARepetition)
{
    int distinct = 0;
    for (const auto& row : ThreatRows()) {
        for (bool bVerify : {true, false}) {
            TSearchSetup setup;
            ASSERT_TRUE(SetUpLevelPass(setup, row.fen, row.n, 7));
            const auto seven = LevelList<7>(setup.root, bVerify);
            const auto eight = LevelList<8>(setup.root, bVerify);
            const auto nine = LevelList<9>(setup.root, bVerify);
            EXPECT_EQ(NodeList(setup.root, 7, bVerify, {}), seven) << row.fen;
            EXPECT_EQ(NodeList(setup.root, 7, bVerify, {false, true}), eight) << row.fen;
            EXPECT_EQ(NodeList(setup.root, 7, bVerify, {true, false}), nine) << row.fen;
            distinct += seven != eight && eight != nine ? 1 : 0;
        }
    }
    EXPECT_GT(distinct, 0) << "no position tells the three lists apart";
}

// ---- The level-2 pre-stage after White has taken Black's queen ----

// Rook d1 takes the queen d5 with check; the king steps aside. With a rook
// on d5 instead, the same line takes no queen.
constexpr const char* kQueenTaken = "8/7p/8/3qk3/8/8/P7/2KR4 w - - 0 1";
constexpr const char* kRookTaken = "8/7p/8/3rk3/8/8/P7/2KR4 w - - 0 1";
// Black promotes e2-e1, the rook takes the new queen, the king steps aside:
// four plies below the start. From the second position the capture is the
// first move.
constexpr const char* kPromotedQueenTaken = "7k/8/8/8/8/7K/4p3/5R2 w - - 0 1";
constexpr const char* kQueenOnTheFirstRank = "7k/8/8/8/8/8/7K/4qR2 w - - 0 1";

struct TQueenCaptureCase {
    const char* name;
    const char* fen;
    std::vector<const char*> line;
    bool bFallback;
    bool bDue;
};

const TQueenCaptureCase kQueenCaptureCases[] = {
    {"the queen taken", kQueenTaken, {"d1d5", "e5e6"}, true, true},
    {"the fallback off", kQueenTaken, {"d1d5", "e5e6"}, false, false},
    {"a rook taken", kRookTaken, {"d1d5", "e5e6"}, true, false},
    {"a promoted queen taken four plies down", kPromotedQueenTaken, {"h3h2", "e2e1q", "f1e1", "h8g8"}, true, false},
    {"a queen taken two plies down, never asked about", kQueenOnTheFirstRank, {"f1e1", "h8g8"}, true, true},
};

TEST(FFMLevel7, ThePreStageIsDueOnlyAfterWhiteTookAQueenNoPromotionMadeWithTheFallbackOn)
{
    for (const TQueenCaptureCase& c : kQueenCaptureCases) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpLevelPass(setup, c.fen, 6, 7)) << c.name;
        setup.context->m_solveFlags.SetHeuristicsFallback(c.bFallback ? 1 : 0);
        TChessboard* node = PlayLine(setup.root, c.line);
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_EQ(ffmnode::IsQueenCaptureCheckDue(*node), c.bDue) << c.name;
    }
}

// The nodes a member counts on the node of the queen capture.
std::uint64_t NodesOfMember(const TFFMVariant& v, bool bFallback)
{
    TSearchSetup setup;
    if (!SetUpLevelPass(setup, kQueenTaken, 6, v.level))
        return 0;
    setup.context->m_solveFlags.SetHeuristicsFallback(bFallback ? 1 : 0);
    TChessboard* node = PlayLine(setup.root, {"d1d5", "e5e6"});
    if (node == nullptr)
        return 0;
    const std::uint64_t before = ffmnode::FFMNodesEnteredOnThisThread();
    EXPECT_EQ(RunFindMateFFM(v, *node, 3), SEARCH_NO_MATE) << int{v.level};
    return ffmnode::FFMNodesEnteredOnThisThread() - before;
}

TEST(FFMLevel7, OnlyTheMembersOfLevelsSevenToNineRunThePreStage)
{
    for (int level : {6, 7}) {
        for (signed char verify : {1, 0, -1}) {
            const TFFMVariant v{static_cast<BYTE>(level), verify, false, false, false, 9};
            const std::uint64_t with = NodesOfMember(v, true);
            const std::uint64_t without = NodesOfMember(v, false);
            ASSERT_GT(without, 0u);
            if (level == 7)
                EXPECT_GT(with, without) << "verify " << int{verify} << ": the pre-stage ran no node";
            else
                EXPECT_EQ(with, without) << "verify " << int{verify} << ": a level-6 member ran a pre-stage";
        }
    }
}

// ---- The quick test's mask by VerifyHeuristics ----

struct TMaskCase {
    const char* name;
    const char* fen;
    signed char verify;
    DWORD mask;
    bool bCustom;
    bool bStrict;
    DWORD testMask;
    bool bClearsStrict;
};

constexpr DWORD kFFM = SH_FINDFORCEDMATE;
constexpr DWORD kEdge = SH_KEEPKINGONTHEEDGE;
constexpr DWORD kSurrounded = SH_ASSERTBLACKKINGSURROUNDED;
constexpr DWORD kRook = SH_SWEEPINGWHITEROOK;

// White's officers: a queen and a bishop; a queen and a rook; a rook, two
// bishops and a knight with the kings three files apart, and two apart.
constexpr const char* kQueenBishop = "4k3/8/8/8/8/8/8/2BQK3 w - - 0 1";
constexpr const char* kQueenRook = "4k3/8/8/8/8/8/8/2RQK3 w - - 0 1";
constexpr const char* kFourMinorsFar = "k7/8/8/8/8/8/8/1NBBRK2 w - - 0 1";
constexpr const char* kFourMinorsNear = "8/8/8/8/8/3k4/8/1NBBRK2 w - - 0 1";
constexpr const char* kTwoRooksFar = "k7/8/8/8/8/8/8/1RBBRK2 w - - 0 1";
constexpr const char* kThreeFar = "k7/8/8/8/8/8/8/1N1BRK2 w - - 0 1";

const TMaskCase kMaskCases[] = {
    {"1: the forced-mate bit off", kQueenBishop, 1, kFFM | kEdge | kSurrounded, false, true, kEdge | kSurrounded, false},
    {"1, custom: the surrounded king off too", kQueenBishop, 1, kFFM | kEdge | kSurrounded, true, true, kEdge, false},
    {"0: no heuristic", kQueenBishop, 0, kFFM | kEdge | kSurrounded | kRook, false, true, 0, false},
    {"-1 without the edge: as 1", kQueenBishop, -1, kFFM | kRook, false, true, kRook, false},
    {"-1, strict, queen and bishop", kQueenBishop, -1, kFFM | kEdge, false, true, kSurrounded, true},
    {"-1, strict, queen and bishop, surrounded already", kQueenBishop, -1, kFFM | kEdge | kSurrounded, false, true,
     kSurrounded, true},
    {"-1, strict, custom: surrounded off, then back", kQueenBishop, -1, kFFM | kEdge | kSurrounded, true, true,
     kSurrounded, true},
    {"-1, strict, queen and rook: the edge stays", kQueenRook, -1, kFFM | kEdge, false, true, kEdge, true},
    {"-1, not strict, four minors far apart", kFourMinorsFar, -1, kFFM | kEdge, false, false, kSurrounded, false},
    {"-1, not strict, surrounded already", kFourMinorsFar, -1, kFFM | kEdge | kSurrounded, false, false, kSurrounded,
     false},
    {"-1, not strict, the kings two apart", kFourMinorsNear, -1, kFFM | kEdge, false, false, kEdge, false},
    {"-1, not strict, two rooks", kTwoRooksFar, -1, kFFM | kEdge, false, false, kEdge, false},
    {"-1, not strict, three officers", kThreeFar, -1, kFFM | kEdge, false, false, kEdge, false},
};

TEST(FFMLevel7, TheQuickTestRunsUnderTheMaskItsVerifyHeuristicsValueGives)
{
    for (const TMaskCase& c : kMaskCases) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpLevelPass(setup, c.fen, 6, 7)) << c.name;
        setup.root.m_dwSpecialHeuristics = c.mask;
        setup.context->m_forcedMateState.SetForcedMateCustomMode(c.bCustom);
        setup.context->m_heuristicParams.SetEdgeStrict(c.bStrict ? 1 : 0);
        bool bClearsStrict = false;
        EXPECT_EQ(ffmnode::QuickerMateTestMaskFor(setup.root, c.verify, bClearsStrict), c.testMask) << c.name;
        EXPECT_EQ(bClearsStrict, c.bClearsStrict) << c.name;
        EXPECT_EQ(setup.root.m_dwSpecialHeuristics, c.mask) << c.name;
    }
}

// ---- The progress report of the members with quicker-mate depth 9 ----

// Reports of the node under test (the searches the node starts report
// their own positions).
std::atomic<const TChessboard*> g_reportedNode{nullptr};
std::atomic<int> g_reports{0};
void CountReport(const TChessboard* position, const char*)
{
    if (position != nullptr && position == g_reportedNode.load())
        g_reports.fetch_add(1);
}

TEST(FFMLevel7, TheDepthNineMembersReportAtElevenPliesAndKeepTheTime)
{
    const auto rows = matesearch::LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    const TProgressCallback saved = g_pfnProgressCallback.exchange(&CountReport);
    for (short depth : {9, 11}) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpLevelPass(setup, rows.front().fen, 6, 7));
        ASSERT_EQ(setup.root.m_shPliesLeft, 11);
        setup.context->m_progressReport.ForgetProgressReport();
        g_reportedNode = &setup.root;
        g_reports = 0;
        // Three moves: the node's own steps run, its children take the short path.
        RunFindMateFFM(TFFMVariant{7, 1, false, false, false, depth}, setup.root, 3);
        EXPECT_EQ(g_reports.load(), depth == 9 ? 1 : 0) << "depth " << depth;
        if (depth == 9) {
            EXPECT_NE(setup.context->m_progressReport.LastProgressTick(), 0u);
        }
    }
    g_reportedNode = nullptr;
    g_pfnProgressCallback.store(saved);
}

// ---- Nested multithreading levels ----

// The four-movers searched as eight-movers, with the early-multithreading
// status: the level-7 main member one move below the root (13 plies left)
// hands its candidates to a level, whose workers' nodes at 11 plies hand
// theirs to levels of their own. Each answer is the answer of the member
// searching alone. In the thread-sanitizer build this is the check that the
// members, their drivers and the nested levels share nothing unguarded; it
// runs there only (ten seconds of a plain build's time).
TEST(FFMLevel7, NestedLevelsOfTheFourMoversAnswerAsTheMemberAlone)
{
#if !defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a check of the thread-sanitizer build (the hand-off test answers alike elsewhere)";
#endif
    const auto rows = matesearch::LoadDirectMates(4);
    const std::size_t kRows = 1;
    const int kLines = 2;
    ASSERT_GE(rows.size(), kRows);
    const TFFMVariant main{7, -1, false, true, false, 11};
    TakePeakRunningLevelWorkers();
    int answers = 0;
    for (std::size_t i = 0; i < kRows; ++i) {
        std::vector<TSearchResult> alone;
        for (int levels : {0, 3}) {
            TSearchSetup setup;
            ASSERT_TRUE(SetUpLevelPass(setup, rows[i].fen, 8, 7));
            setup.problem->m_byMultithreadingLevels = static_cast<BYTE>(levels);
            setup.context->m_levelWorker.SetThreadCap(3);
            setup.context->m_solveFlags.SetHeuristicsFallback(1);
            setup.root.m_wStatus |= kStatusEarlyMultithreading;
            std::size_t k = 0;
            int seen = 0;
            matesearch::ForEachSampledWhiteChild(setup.root, [&](TChessboard& next, const TMove& move, const TMove&) {
                // A few lines of other first moves: no quick mate ends
                // them before their candidates are handed off.
                if (matesearch::IsKey(rows[i], move) || seen++ >= kLines)
                    return;
                const TSearchResult answer = RunFindMateFFM(main, next, ffmcheck::kOpenMoves);
                if (levels == 0) {
                    alone.push_back(answer);
                    return;
                }
                ASSERT_LT(k, alone.size());
                EXPECT_EQ(answer, alone[k++]) << rows[i].fen << " " << matesearch::MoveCoordinates(move);
                ++answers;
            });
        }
    }
    EXPECT_GT(answers, 0);
    EXPECT_GT(TakePeakRunningLevelWorkers(), 3) << "no level below a first level ran";
    EXPECT_EQ(CountRunningLevelWorkers(), 0);
}

} // namespace
