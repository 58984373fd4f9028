// The relaxation of the special heuristics: one step per call in the fixed
// order, the FindForcedMate levels and the time rule, the unblock-list drops,
// a Black-to-move position relaxing through its parent, and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/special_heuristics.h"
#include "engine/runner/solve_entry.h"
#include "engine/heuristics/relaxation/relaxation_log.h"
#include "engine/search/detached_position.h"
#include "engine/search/nodes/root_services.h"
#include "platform/program_folder.h"
#include "platform/program_settings.h"
#include "support/mate_search_setup.h"
#include "support/temp_folder.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/relaxation/relax_special_heuristics.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

struct TRelaxation {
    matesearch::TSearchSetup setup;
    TChessboard& R = setup.root;
    TSearchContext& X() { return *setup.context; }
    TChessProblem& Q() { return *setup.problem; }

    explicit TRelaxation(const std::string& fen, int n = 8) { EXPECT_TRUE(setup.SetUp(fen, n, 1)); }
    void Mask(DWORD mask)
    {
        R.m_dwSpecialHeuristics = mask;
        R.m_dwHeurParams = ComputeHeurParams(R);
    }
    DWORD Relax() { return TryRelaxSpecialHeuristics(R); }
};

constexpr const char* kLoneQueen = "7k/8/5K2/8/8/8/8/Q7 w - - 0 1";
constexpr const char* kRooksAndBishop = "8/8/8/3k4/8/8/8/RR1BK3 w - - 0 1";

TEST(RelaxSpecialHeuristics, TheLastBitsGoOnePerCallAndTheEmptyMaskEndsTheRelaxation)
{
    TRelaxation t(kLoneQueen);
    t.Mask(SH_DONTLETBLACKQUEENCHECKTWICE | SH_SAVEQUEENROOK | SH_AREKINGSNEAR);
    EXPECT_EQ(t.Relax(), 1u);
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, DWORD{SH_SAVEQUEENROOK | SH_AREKINGSNEAR});
    EXPECT_EQ(t.Relax(), 1u);
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, DWORD{SH_AREKINGSNEAR});
    EXPECT_EQ(t.Relax(), 0u);
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, 0u);
    EXPECT_EQ(t.X().m_choiceState.RelaxationStep(), 3);
}

TEST(RelaxSpecialHeuristics, ABitNoStepNamesGoesWithEverythingElseAtOnce)
{
    TRelaxation t(kLoneQueen);
    t.Mask(SH_KEYFIELD);
    EXPECT_EQ(t.Relax(), 0u);
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, 0u);
}

TEST(RelaxSpecialHeuristics, StrictSurroundedKingTakesTwoCalls)
{
    TRelaxation t(kLoneQueen);
    t.Mask(SH_ASSERTBLACKKINGSURROUNDED);
    t.X().m_heuristicParams.SetSurroundedStrict(1);
    EXPECT_EQ(t.Relax(), 1u);
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, DWORD{SH_ASSERTBLACKKINGSURROUNDED});
    EXPECT_EQ(t.X().m_heuristicParams.SurroundedStrict(), 0);
    EXPECT_EQ(t.Relax(), 0u);
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, 0u);
}

TEST(RelaxSpecialHeuristics, RelaxationSwitchedOffClearsTheMask)
{
    TRelaxation t(kLoneQueen);
    t.Mask(SH_KEEPKINGONTHEEDGE | SH_AREKINGSNEAR);
    t.X().m_solveFlags.SetRelaxHeuristics(0);
    EXPECT_EQ(t.Relax(), 0u);
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, 0u);
    EXPECT_EQ(t.R.m_dwHeurParams, 0u);
}

TEST(RelaxSpecialHeuristics, SpentFindForcedMateGoesBeforeTheEdge)
{
    TRelaxation t(kLoneQueen);
    t.X().m_forcedMateState.SetForcedMateLevel(2);
    t.X().m_forcedMateState.SetForcedMateFirstLevel(2);
    t.X().m_forcedMateState.SetForcedMateRelaxations(0);
    t.X().m_heuristicParams.SetEdgeStrict(0);
    t.Mask(SH_KEEPKINGONTHEEDGE | SH_FINDFORCEDMATE);
    EXPECT_EQ(t.Relax(), 1u);
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, DWORD{SH_KEEPKINGONTHEEDGE});
    t.Relax();
    EXPECT_FALSE(t.R.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE);
}

TEST(RelaxSpecialHeuristics, CustomFindForcedMateStartsTheLevelsAgain)
{
    TRelaxation t(kLoneQueen);
    t.X().m_forcedMateState.EnterForcedMateCustomMode();
    ASSERT_EQ(t.X().m_forcedMateState.ForcedMateCustomRelaxations(), 0) << "the custom mode is entered with no level raise";
    t.X().m_forcedMateState.SetForcedMateFirstLevel(2);
    t.X().m_forcedMateState.SetForcedMateLevel(3);
    t.Mask(SH_FINDFORCEDMATE);
    EXPECT_EQ(t.Relax(), 1u);
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, DWORD{SH_FINDFORCEDMATE});
    EXPECT_EQ(t.X().m_forcedMateState.ForcedMateCustomMode(), 0);
    EXPECT_EQ(t.X().m_forcedMateState.ForcedMateLevel(), 2);
}

// The custom mode raises the level as far as the allowance it was entered
// with (or the custom decision raised it to) before it starts the levels again.
TEST(RelaxSpecialHeuristics, CustomFindForcedMateRaisesTheLevelWithinItsAllowance)
{
    TRelaxation t(kLoneQueen);
    t.X().m_forcedMateState.SetForcedMateRelaxations(1);
    t.X().m_forcedMateState.EnterForcedMateCustomMode();
    t.X().m_forcedMateState.SetForcedMateFirstLevel(2);
    t.X().m_forcedMateState.SetForcedMateLevel(2);
    t.Mask(SH_FINDFORCEDMATE);
    EXPECT_EQ(t.Relax(), 1u);
    EXPECT_EQ(t.X().m_forcedMateState.ForcedMateLevel(), 3);
    EXPECT_EQ(t.X().m_forcedMateState.ForcedMateCustomMode(), 1);
    // The allowance is used up: the custom mode ends, the levels start again.
    EXPECT_EQ(t.Relax(), 1u);
    EXPECT_EQ(t.X().m_forcedMateState.ForcedMateCustomMode(), 0);
    EXPECT_EQ(t.X().m_forcedMateState.ForcedMateLevel(), 2);
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, DWORD{SH_FINDFORCEDMATE});
}

TEST(RelaxSpecialHeuristics, TheLoneQueenSkipsLevelMateInOnePlus)
{
    // White: king and queen; the black king on the edge with no figure of its own.
    TRelaxation t(kLoneQueen);
    t.X().m_immobilityState.SetImmobileFigureCount(0);
    t.X().m_forcedMateState.SetForcedMateFirstLevel(2);
    t.X().m_forcedMateState.SetForcedMateRelaxations(2);
    t.X().m_forcedMateState.SetForcedMateLevel(2);
    t.Mask(SH_FINDFORCEDMATE);
    EXPECT_EQ(t.Relax(), 1u);
    EXPECT_EQ(t.X().m_forcedMateState.ForcedMateLevel(), 3);
    EXPECT_EQ(t.Relax(), 1u);
    EXPECT_EQ(t.X().m_forcedMateState.ForcedMateLevel(), 5);
}

// The program log lines of the time rule, kept by the test.
std::vector<std::string> g_programLog;
void KeepProgramLogLine(const std::string& line) { g_programLog.push_back(line); }

TEST(RelaxSpecialHeuristics, TimeRuleGrantsAStepOnlyWhileThePassesWereQuick)
{
    const struct {
        std::uint64_t calcTime;
        DWORD result;
        const char* line;
    } cases[] = {
        {799, 0xFF, nullptr},
        {800, 0xFF, "Time dependent relaxation near the limit: calcTime=800 msec.; limit=1000 msec. "
                    "(additional relaxation accepted)"},
        {1000, 1, "Time dependent relaxation near the limit: calcTime=1000 msec.; limit=1000 msec. "
                  "(additional relaxation refused)"},
        {1200, 1, "Time dependent relaxation near the limit: calcTime=1200 msec.; limit=1000 msec. "
                  "(additional relaxation refused)"},
        {1201, 1, nullptr},
    };
    SetRelaxationProgramLog(KeepProgramLogLine);
    for (const auto& c : cases) {
        g_programLog.clear();
        // White: two rooks and a bishop, no queen; FindForcedMate at level 2 with its allowance spent.
        TRelaxation t(kRooksAndBishop);
        t.X().m_forcedMateState.SetForcedMateFirstLevel(2);
        t.X().m_forcedMateState.SetForcedMateLevel(2);
        t.X().m_forcedMateState.SetForcedMateRelaxations(0);
        t.Q().Run().m_nSolveStartTick = 1;
        t.Q().SearchStartTick() = 5000;
        t.Q().RelaxStepTicks()[1] = 5000 + c.calcTime;
        t.Mask(SH_FINDFORCEDMATE | SH_AREKINGSNEAR);
        EXPECT_EQ(t.Relax(), c.result) << c.calcTime;
        if (c.result == 0xFF) {
            EXPECT_EQ(t.X().m_forcedMateState.ForcedMateLevel(), 4) << "level 3 is passed over";
            EXPECT_TRUE(t.R.m_dwSpecialHeuristics & SH_FINDFORCEDMATE);
        } else {
            EXPECT_FALSE(t.R.m_dwSpecialHeuristics & SH_FINDFORCEDMATE);
        }
        ASSERT_EQ(g_programLog.size(), c.line != nullptr ? 1u : 0u) << c.calcTime;
        if (c.line != nullptr) {
            EXPECT_EQ(g_programLog[0], c.line);
        }
    }
    SetRelaxationProgramLog(nullptr);
}

// Past the stamp table the time rule refuses: FindForcedMate is given up and
// the relaxation goes on with the rest of the mask.
TEST(RelaxSpecialHeuristics, AStepPastTheStampTableGivesUpFindForcedMate)
{
    TRelaxation t(kRooksAndBishop);
    t.X().m_forcedMateState.SetForcedMateFirstLevel(2);
    t.X().m_forcedMateState.SetForcedMateLevel(2);
    t.X().m_forcedMateState.SetForcedMateRelaxations(0);
    t.X().m_choiceState.RestoreRelaxationStep(16);
    t.Mask(SH_FINDFORCEDMATE | SH_AREKINGSNEAR);
    EXPECT_EQ(t.Relax(), 1u);
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, DWORD{SH_AREKINGSNEAR});
    for (const std::uint64_t stamp : t.Q().RelaxStepTicks())
        EXPECT_EQ(stamp, 0u);
}

TEST(RelaxSpecialHeuristics, APendingRestorePutsTheUnblockListBackAndGoesOn)
{
    TRelaxation t(kLoneQueen);
    t.X().m_unblockState.SetUnblockRestorePending(1);
    t.Mask(SH_ASSERTBLACKKINGSURROUNDED);
    EXPECT_EQ(t.Relax(), 1u);
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, DWORD{SH_DONTLETFIGUREUNBLOCK});
    EXPECT_EQ(t.X().m_unblockState.UnblockRestorePending(), 0);
}

// The early unblock-list step needs a partial drop asked for, the unblock
// heuristic on (or applied dynamically) and more than two free black figures
// at the root; a partial drop with fewer free figures waits for its later
// place, after the main-diagonal heuristic.
TEST(RelaxSpecialHeuristics, TheEarlyUnblockStepWaitsForAPartialDrop)
{
    struct Case {
        BYTE partial;
        signed char freeFigures;
        DWORD afterFirst;  // the mask after the first call
        BYTE countAfter;   // the unblock list's count after the first call
        const char* why;
    };
    const Case cases[] = {
        {1, 3, SH_DONTLETFIGUREUNBLOCK | SH_DONTLEAVEMAINDIAGONAL, 2, "partial drop, three free figures: the list shrinks first"},
        {0, 3, SH_DONTLETFIGUREUNBLOCK, 3, "no partial drop: the unblock list stays for later, the diagonal goes"},
        {1, 2, SH_DONTLETFIGUREUNBLOCK, 3, "two free figures: the drop waits for its later place"},
    };
    for (const Case& c : cases) {
        TRelaxation t(kLoneQueen);
        const BYTE listed[] = {Sq("a8"), Sq("b8"), Sq("c8")};
        t.X().m_unblockState.CopyBlockingFigureSquares(listed, static_cast<int>(std::size(listed)));
        t.X().m_unblockState.SetBlockingFigureCount(3);
        t.X().m_unblockState.SetUnblockDropSquare(0, Sq("b8"));
        t.X().m_unblockState.SetUnblockDropCount(1);
        t.X().m_unblockState.SetUnblockPartialDrop(c.partial);
        t.X().m_choiceState.SetRootFreeBlackFigures(c.freeFigures);
        t.Mask(SH_DONTLETFIGUREUNBLOCK | SH_DONTLEAVEMAINDIAGONAL);
        EXPECT_EQ(t.Relax(), 1u) << c.why;
        EXPECT_EQ(t.R.m_dwSpecialHeuristics, c.afterFirst) << c.why;
        EXPECT_EQ(t.X().m_unblockState.BlockingFigureCount(), c.countAfter) << c.why;
        if (c.partial != 0 && c.freeFigures <= 2) {
            // The next call reaches the later place of the drop.
            EXPECT_EQ(t.Relax(), 1u) << c.why;
            EXPECT_EQ(t.R.m_dwSpecialHeuristics, DWORD{SH_DONTLETFIGUREUNBLOCK}) << c.why;
            EXPECT_EQ(t.X().m_unblockState.BlockingFigureCount(), 2) << c.why;
        }
    }
}

TEST(RelaxSpecialHeuristics, DroppedFiguresMoveBehindTheCount)
{
    TRelaxation t(kLoneQueen);
    const BYTE listed[] = {Sq("a8"), Sq("b8"), Sq("c8"), Sq("d8")};
    t.X().m_unblockState.CopyBlockingFigureSquares(listed, static_cast<int>(std::size(listed)));
    t.X().m_unblockState.SetBlockingFigureCount(4);
    t.X().m_unblockState.SetUnblockDropSquare(0, Sq("b8"));
    t.X().m_unblockState.SetUnblockDropSquare(1, Sq("d8"));
    t.X().m_unblockState.SetUnblockDropCount(2);
    EXPECT_TRUE(DropFiguresFromUnblockList(t.R));
    EXPECT_EQ(t.X().m_unblockState.BlockingFigureCount(), 2);
    EXPECT_EQ(t.X().m_unblockState.SavedBlockingFigureCount(), 4);
    const BYTE expected[] = {Sq("a8"), Sq("c8"), Sq("d8"), Sq("b8")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.X().m_unblockState.BlockingFigureSquares()[i], expected[i]) << i;
    EXPECT_EQ(t.X().m_unblockState.UnblockDropCount(), 0);
    EXPECT_FALSE(DropFiguresFromUnblockList(t.R)) << "nothing left to drop";
}

TEST(RelaxSpecialHeuristics, MinorPiecesLeaveTheListBesideAQueen)
{
    TRelaxation t("r1bqk3/8/8/8/8/8/8/4K2Q w - - 0 1");
    const BYTE listed[] = {Sq("d8"), Sq("c8"), Sq("a8")};
    t.X().m_unblockState.CopyBlockingFigureSquares(listed, static_cast<int>(std::size(listed)));
    t.X().m_unblockState.SetBlockingFigureCount(3);
    EXPECT_TRUE(DropMinorPiecesFromUnblockList(t.R));
    EXPECT_EQ(t.X().m_unblockState.BlockingFigureCount(), 2);
    EXPECT_EQ(t.X().m_unblockState.BlockingFigureSquares()[0], Sq("a8"));
    EXPECT_EQ(t.X().m_unblockState.BlockingFigureSquares()[1], Sq("d8"));
    EXPECT_EQ(t.R.m_aBlockingFigureSquares[0], Sq("a8"));
    EXPECT_EQ(t.R.m_aBlockingFigureSquares[1], Sq("d8"));
    EXPECT_EQ(t.R.m_aBlockingFigureSquares[2], 255);
}

TEST(RelaxSpecialHeuristics, BlackToMoveRelaxesThroughItsParent)
{
    TRelaxation t(kLoneQueen);
    t.Mask(SH_KEYFIELD);
    TChessboard* child = PrepareChildSlot(t.R);
    TMove move = matesearch::ParseCoordinates("a1a2");
    ASSERT_TRUE(MakeWhiteMove(*child, move));
    child->m_dwSpecialHeuristics = SH_KEYFIELD;
    TChessboard before = *child;
    EXPECT_EQ(TryRelaxSpecialHeuristics(*child), 0u);
    EXPECT_EQ(child->m_dwSpecialHeuristics, 0u);
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, 0u);
    before.m_dwSpecialHeuristics = 0;
    before.m_dwHeurParams = child->m_dwHeurParams;
    EXPECT_EQ(std::memcmp(&before, child, sizeof before), 0) << "the rest of the position is as it was";
}

// The defence analysis relaxes a detached copy of the shown position, whose
// parent is no stack slot of the search: the parent's own mask is relaxed
// all the same, so that each call goes on from the last and the relaxation
// ends (a relaxed copy of the parent would answer the same step for ever).
TEST(RelaxSpecialHeuristics, ADetachedPositionRelaxesItsParentsOwnMask)
{
    TRelaxation t(kLoneQueen);
    TChessboard* line = &t.R;
    for (const char* move : {"a1a3", "h8h7", "a3a1"}) {
        line = matesearch::Play(*line, move);
        ASSERT_NE(line, nullptr) << move;
    }
    ASSERT_FALSE(line->IsWhiteToMove());
    TDetachedPosition detached(*line);
    TChessboard& position = detached.Position();
    ASSERT_NE(position.m_pParent, detached.Context().m_placement.Owner()) << "the parent is not the context's owner";
    TChessboard* held = WritableParent(position);
    ASSERT_EQ(held, position.m_pParent) << "the detached position's context holds its chain";
    TChessboard& parent = *held;
    parent.m_dwSpecialHeuristics = SH_SWEEPINGWHITEROOK | SH_AREKINGSNEAR;
    parent.m_dwHeurParams = ComputeHeurParams(parent);
    const DWORD kept = position.m_pParent->m_pParent->m_dwSpecialHeuristics;
    EXPECT_EQ(TryRelaxSpecialHeuristics(position), 1u);
    EXPECT_EQ(parent.m_dwSpecialHeuristics, DWORD{SH_AREKINGSNEAR});
    EXPECT_EQ(position.m_dwSpecialHeuristics, DWORD{SH_AREKINGSNEAR});
    EXPECT_EQ(TryRelaxSpecialHeuristics(position), 0u);
    EXPECT_EQ(parent.m_dwSpecialHeuristics, 0u);
    EXPECT_EQ(position.m_dwSpecialHeuristics, 0u);
    EXPECT_EQ(position.m_pParent->m_pParent->m_dwSpecialHeuristics, kept) << "only the parent relaxes";
}

// Runs the body with a scratch folder as the program's (log) folder and the relaxation log on.
template <typename Body>
void WithRelaxationLog(const support::TTempFolder& folder, Body body)
{
    const std::filesystem::path before = platform::ProgramFolder();
    platform::SetProgramFolder(folder.Path());
    engine_settings::TryRelaxSpecialHeuristicsLog = true;
    body();
    engine_settings::TryRelaxSpecialHeuristicsLog = false;
    platform::SetProgramFolder(before);
}

TEST(RelaxSpecialHeuristics, EachCallWritesABeforeAndAnAfterLine)
{
    support::TTempFolder folder("relaxation_log");
    WithRelaxationLog(folder, [] {
        TRelaxation t(kLoneQueen);
        t.Mask(SH_ASSERTBLACKKINGSURROUNDED | SH_AREKINGSNEAR);
        t.Relax();
    });
    std::ifstream in(folder.Path() / kRelaxationLogFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    const std::regex before(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} BEFORE th=0 .*ASSERTBLACKKINGSURROUNDED.*)");
    const std::regex after(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} AFTER  th=0 .*)");
    EXPECT_TRUE(std::regex_match(lines[0], before)) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], after)) << lines[1];
    EXPECT_EQ(lines[1].find("ASSERTBLACKKINGSURROUNDED"), std::string::npos) << lines[1];
}

TEST(RelaxSpecialHeuristics, ALogThatCannotBeWrittenNeverStopsTheRelaxation)
{
    support::TTempFolder folder("relaxation_log_blocked");
    std::filesystem::create_directory(folder.Path() / kRelaxationLogFile);
    DWORD result = 2;
    WithRelaxationLog(folder, [&] {
        TRelaxation t(kLoneQueen);
        t.Mask(SH_SAVEQUEENROOK | SH_AREKINGSNEAR);
        result = t.Relax();
    });
    EXPECT_EQ(result, 1u);
}

TEST(RelaxationLog, LineFormat)
{
    EXPECT_EQ(FormatRelaxationLogLine("2026-12-18 02:00:00", true, 3, "SH_AREKINGSNEAR"),
              "2026-12-18 02:00:00 BEFORE th=3 SH_AREKINGSNEAR");
    EXPECT_EQ(FormatRelaxationLogLine("2026-12-18 02:00:00", false, -1, ""), "2026-12-18 02:00:00 AFTER  th=-1 ");
}

} // namespace

namespace {

// A pass under heuristics that cannot see the key, a relaxation step, and a
// pass that finds it: the Sea snake's first-move set holds another move.
TEST(RelaxSpecialHeuristics, TheRelaxedPassFindsTheKeyThePassUnderHeuristicsMissed)
{
    const matesearch::TDirectMate row = matesearch::LoadDirectMates(3).front();
    support::TTempFolder folder("relaxation_pass");
    std::set<std::string> keys;
    BYTE steps = 0;
    WithRelaxationLog(folder, [&] {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(s.SetUp(row.fen, row.n, 1));
        TMove legal[kMaxMoves];
        const BYTE count = GenerateLegalWhiteMoves(s.root, legal);
        const TMove* other = std::find_if(legal, legal + count, [&](const TMove& m) { return !matesearch::IsKey(row, m); });
        ASSERT_NE(other, legal + count);
        s.problem->SeaSnakeFirstMoves().insert(*other);
        s.problem->m_byLastSolveMode = SOLVEMODE_STOP_AT_FIRST_KEY;
        s.problem->Run().m_bPassWithoutHeuristics = 0; // quick mode: no closing pass
        // The companion stays after the step and never prunes here (Black
        // cannot promote within the problem); a pruning one would need its own step.
        s.root.m_dwSpecialHeuristics = SH_SEASNAKE | SH_DONTLETPROMOTEDQUEENMOVE;
        s.root.m_dwHeurParams = ComputeHeurParams(s.root);
        TMoveVector solutions;
        SolveProblem(&s.root, s.root.m_shPliesLeft, solutions, {.bFreshStart = true, .nStartPass = 1});
        for (const TMove& key : solutions)
            keys.insert(matesearch::MoveCoordinates(key));
        steps = s.context->m_choiceState.RelaxationStep();
    });
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_TRUE(row.keys.count(*keys.begin())) << *keys.begin();
    EXPECT_EQ(steps, 1);
    std::ifstream in(folder.Path() / kRelaxationLogFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The solve's dry count of the steps writes its two calls (the step and the
    // empty mask) first, then the pass loop's one relaxation call follows.
    ASSERT_EQ(lines.size(), 6u);
    std::cout << row.fen << " #" << row.n << ": key " << *keys.begin() << " after one relaxation step\n";
    for (const std::string& line : lines)
        std::cout << "  " << line << "\n";
    for (const std::size_t first : {std::size_t{0}, std::size_t{4}}) {
        EXPECT_NE(lines[first].find("BEFORE th=0 "), std::string::npos);
        EXPECT_NE(lines[first].find("SEASNAKE"), std::string::npos) << lines[first];
        EXPECT_NE(lines[first + 1].find("AFTER  th=0 "), std::string::npos);
        EXPECT_EQ(lines[first + 1].find("SEASNAKE"), std::string::npos) << lines[first + 1];
    }
}

} // namespace
