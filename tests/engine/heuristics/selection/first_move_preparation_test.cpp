// The root preparation of a solve and the driver of the automatic choice:
// the material that cannot mate, the heuristics prompt, the reset and the
// result word of the choice, the problem's options applied last, the
// preliminary FindForcedMate mask, the dry count of relaxation steps, the
// order of the first moves, and the fixture's keys in thorough mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/selection/first_move_order.h"
#include "engine/ordering/evaluator/white_move_evaluation.h"
#include "board/sea_snake_records.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "support/squares.h"
#include "engine/search/nodes/root_services.h"
#include "engine/heuristics/relaxation/relaxation_log.h"
#include "platform/program_folder.h"
#include "platform/program_settings.h"
#include "support/temp_folder.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/scripted_requests.h"
#include "problems/sort_indications.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/selection/automatic_choice.h"
#include "engine/heuristics/selection/first_move_preparation.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/runner/engine_entry.h"
#include "engine/runner/solve_settings.h"
#include "support/solve_mode_setup.h"

namespace {

using matesearch::MoveCoordinates;

struct TRoot {
    matesearch::TSearchSetup setup;
    TMove moves[kMaxMoves] = {};
    BYTE count = 0;
    TChessboard& R = setup.root;
    TSearchContext& X() { return *setup.context; }
    TChessProblem& Q() { return *setup.problem; }

    explicit TRoot(const std::string& fen, int n = 4)
    {
        EXPECT_TRUE(setup.SetUp(fen, n, 1));
        count = GenerateLegalWhiteMoves(R, moves);
    }
    BYTE Prepare(BYTE* known = nullptr)
    {
        BYTE mates = 0;
        const BYTE n = PrepareFirstWhiteMoves(R, count, moves, mates);
        if (known != nullptr)
            *known = mates;
        return n;
    }
};

// ---- The preparation ----

TEST(FirstMovePreparation, MaterialThatCannotMateLeavesNoMoveAndNoHeuristics)
{
    const struct {
        const char* fen;
        bool bCanMate;
    } cases[] = {
        {"7k/8/8/8/8/8/8/KB6 w - - 0 1", false},   // a lone bishop
        {"7k/8/8/8/8/8/8/KB1B4 w - - 0 1", false}, // b1 and d1: both light squares
        {"7k/8/8/8/8/8/8/KBB5 w - - 0 1", true},   // b1 and c1: both colours
    };
    for (const auto& c : cases) {
        TRoot t(c.fen);
        // A bit no rule chooses for these men (the choice by material gives two
        // bishops SH_AREKINGSNEAR), so that only a stale mask could hold it.
        t.R.m_dwSpecialHeuristics = SH_KEYLINE;
        const BYTE n = t.Prepare();
        EXPECT_EQ(n != 0, c.bCanMate) << c.fen;
        EXPECT_FALSE(t.R.m_dwSpecialHeuristics & SH_KEYLINE) << c.fen;
        EXPECT_EQ(t.X().m_choiceState.FirstMovePreparationDepth(), 0) << "restored on the way out";
    }
}

int g_promptCalls = 0;
int g_promptAnswer = 1;
std::int64_t AnswerPrompt(TChessboard*, BYTE, const TMove*)
{
    ++g_promptCalls;
    return g_promptAnswer;
}

struct TPromptSetting {
    explicit TPromptSetting(bool bOn) { engine_settings::PromptHeuristics = bOn; }
    ~TPromptSetting() { engine_settings::PromptHeuristics = false; }
};

TEST(FirstMovePreparation, DeclinedPromptStopsTheSolveAndAnAcceptedOneChangesNothing)
{
    const std::string fen = matesearch::LoadDirectMates(2).front().fen;
    TRoot plain(fen);
    const BYTE expected = plain.Prepare();
    ASSERT_GT(expected, 0);

    const TPromptSetting prompt(true);
    g_promptCalls = 0;
    g_promptAnswer = 1;
    TRoot accepted(fen);
    modesetup::StartRecordInMode(accepted.Q(), {.m_pfnAskHeuristics = AnswerPrompt}, &accepted.X());
    EXPECT_EQ(accepted.Prepare(), expected);
    EXPECT_EQ(g_promptCalls, 1);
    EXPECT_FALSE(accepted.Q().Run().m_userCommands.IsSolveCancelled());

    g_promptAnswer = 0;
    TRoot declined(fen);
    modesetup::StartRecordInMode(declined.Q(), {.m_pfnAskHeuristics = AnswerPrompt}, &declined.X());
    EXPECT_EQ(declined.Prepare(), 0);
    EXPECT_TRUE(declined.Q().Run().m_userCommands.IsSolveCancelled());
    EXPECT_TRUE(declined.Q().Run().m_schedulerState.IsStopFor(0));

    // Without a shell the chosen heuristics stand.
    TRoot alone(fen);
    EXPECT_EQ(alone.Prepare(), expected);
    EXPECT_FALSE(alone.Q().Run().m_userCommands.IsSolveCancelled());
}

TEST(FirstMovePreparation, OneTimeRequestAsksOnceWithoutTheSetting)
{
    const std::string fen = matesearch::LoadDirectMates(2).front().fen;
    g_promptCalls = 0;
    g_promptAnswer = 1;
    engine_settings::AskHeuristicsAtStart = true;
    TRoot first(fen);
    modesetup::StartRecordInMode(first.Q(), {.m_pfnAskHeuristics = AnswerPrompt}, &first.X());
    first.Prepare();
    TRoot second(fen);
    modesetup::StartRecordInMode(second.Q(), {.m_pfnAskHeuristics = AnswerPrompt}, &second.X());
    second.Prepare();
    EXPECT_EQ(g_promptCalls, 1);
    EXPECT_FALSE(engine_settings::AskHeuristicsAtStart.load());
}

TEST(FirstMovePreparation, PreliminaryFindForcedMateMaskNeedsItsBit)
{
    TRoot t("7k/8/5K2/8/8/8/8/Q7 w - - 0 1");
    t.X().m_forcedMateState.SetPreliminaryForcedMate(true);
    t.X().m_forcedMateState.SaveMaskForPreliminaryForcedMate(0x1234);
    t.R.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
    EXPECT_FALSE(ApplyPreliminaryFFMHeuristics(t.R));
    EXPECT_EQ(t.X().m_forcedMateState.MaskSavedForPreliminaryForcedMate(), 0x1234u);
    t.R.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE | SH_FINDFORCEDMATE;
    EXPECT_TRUE(ApplyPreliminaryFFMHeuristics(t.R));
    EXPECT_EQ(t.X().m_forcedMateState.MaskSavedForPreliminaryForcedMate(), DWORD{SH_KEEPKINGONTHEEDGE | SH_FINDFORCEDMATE});
    EXPECT_EQ(t.R.m_dwSpecialHeuristics, DWORD{SH_KEEPKINGWITHINEXTEDGE | SH_FINDFORCEDMATE});
}

TEST(FirstMovePreparation, DryCountOfRelaxationStepsLeavesEverythingAsItWas)
{
    TRoot t("7k/8/5K2/8/8/8/8/Q7 w - - 0 1");
    t.R.m_dwSpecialHeuristics = SH_DONTLETBLACKQUEENCHECKTWICE | SH_SAVEQUEENROOK | SH_AREKINGSNEAR;
    t.R.m_dwHeurParams = ComputeHeurParams(t.R);
    t.Q().Run().m_bPassWithoutHeuristics = 0;
    t.Q().RelaxStepTicks()[3] = 77;
    t.X().m_choiceState.RestoreRelaxationStep(2);
    const TChessboard before = t.R;
    const auto [steps, marked] = CountRelaxationSteps(t.R, false);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(std::memcmp(&before, &t.R, sizeof before), 0);
    EXPECT_EQ(t.Q().Run().m_bPassWithoutHeuristics, 0);
    EXPECT_EQ(t.Q().RelaxStepTicks()[3], 77u);
    EXPECT_EQ(t.X().m_choiceState.RelaxationStep(), 2);
}

TEST(FirstMovePreparation, DryCountOfRelaxationStepsWritesEachCallToTheRelaxationLog)
{
    support::TTempFolder folder("dry_count_relaxation_log");
    const std::filesystem::path programFolder = platform::ProgramFolder();
    platform::SetProgramFolder(folder.Path());
    engine_settings::TryRelaxSpecialHeuristicsLog = true;
    int steps = 0;
    {
        TRoot t("7k/8/5K2/8/8/8/8/Q7 w - - 0 1");
        t.R.m_dwSpecialHeuristics = SH_DONTLETBLACKQUEENCHECKTWICE | SH_SAVEQUEENROOK | SH_AREKINGSNEAR;
        t.R.m_dwHeurParams = ComputeHeurParams(t.R);
        steps = CountRelaxationSteps(t.R, false).first;
    }
    engine_settings::TryRelaxSpecialHeuristicsLog = false;
    platform::SetProgramFolder(programFolder);
    std::ifstream in(folder.Path() / kRelaxationLogFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Every call, the last one that answers 0 included, writes its BEFORE and AFTER line.
    ASSERT_EQ(steps, 2);
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(i % 2 == 0 ? " BEFORE th=" : " AFTER  th="), std::string::npos) << lines[i];
}

TEST(FirstMovePreparation, AnswerCountOfAMoveNotFiledThrows)
{
    TFirstMoveMap answers;
    answers[3].push_back(matesearch::ParseCoordinates("e2e4"));
    EXPECT_EQ(GetAnswerCountFromMap(matesearch::ParseCoordinates("e2e4"), answers), 3);
    try {
        GetAnswerCountFromMap(matesearch::ParseCoordinates("d2d4"), answers);
        ADD_FAILURE() << "no exception";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "Error in GetAnswerCountFromMap!");
    }
}

// ---- The automatic choice ----

TEST(AutomaticChoice, ContextStartsAFreshChoice)
{
    TRoot t(matesearch::LoadDirectMates(2).front().fen);
    t.X().m_heuristicParams.SetEdgeStrict(0);
    t.X().m_heuristicParams.SetEdgeAlmostStrict(1);
    t.X().m_choiceState.RestoreRelaxationStep(5);
    t.X().m_unblockState.SetUnblockRestorePending(1);
    t.X().m_choiceState.SetKeyFigureSwapPending(1);
    t.X().m_heuristicParams.SetMainDiagonalSquare(3);
    t.X().m_forcedMateState.SetVerifyHeuristicsSource(2);
    TFirstMoveMap map;
    ChooseSpecialHeuristics(t.R, map);
    EXPECT_EQ(t.X().m_heuristicParams.EdgeStrict(), 1);
    EXPECT_EQ(t.X().m_heuristicParams.EdgeAlmostStrict(), 0);
    EXPECT_EQ(t.X().m_choiceState.RelaxationStep(), 0);
    EXPECT_EQ(t.X().m_unblockState.UnblockRestorePending(), 0);
    EXPECT_EQ(t.X().m_choiceState.KeyFigureSwapPending(), 0);
    EXPECT_EQ(t.X().m_heuristicParams.MainDiagonalSquare(), 0xFF);
    EXPECT_EQ(t.X().m_forcedMateState.VerifyHeuristicsSource(), -1);
}

TEST(AutomaticChoice, RegisterFlagJoinsTheResultUnlessTheChoiceStopsAtAnEmptyFirstMoveMap)
{
    // Eight men or more go through the full sequence, where the driver adds the
    // flag after the closing rules; fewer go through the choice by material,
    // which adds it itself.
    const char* many = "8/4k3/R7/R2P4/8/1R5R/6r1/4K3 w - - 0 1";
    const char* few = "7k/8/5K2/8/8/8/8/Q7 w - - 0 1";
    TFirstMoveMap filed;
    filed[2].push_back(matesearch::ParseCoordinates("a6a7"));
    const TFirstMoveMap empty;
    const struct {
        const char* fen;
        const TFirstMoveMap* map;
        bool bFlag;
    } cases[] = {{many, &filed, true}, {many, &empty, false}, {few, &filed, true}};
    for (const auto& c : cases) {
        TRoot t(c.fen);
        SetStatus(t.R, kStatusGlobalRegister);
        const WORD result = ChooseSpecialHeuristics(t.R, *c.map);
        EXPECT_EQ((result & kStatusGlobalRegister) != 0, c.bFlag) << c.fen << " " << c.map->size();
    }
}

TEST(AutomaticChoice, ProblemOptionsApplyLastInBothBranches)
{
    for (const char* fen : {"8/4k3/R7/R2P4/8/1R5R/6r1/4K3 w - - 0 1", "7k/8/5K2/8/8/8/8/Q7 w - - 0 1"}) {
        TRoot t(fen);
        t.R.m_dwSpecialHeuristics = SH_AREKINGSNEAR | SH_SAVEQUEENROOK;
        t.Q().m_heuristicOptions[static_cast<std::int32_t>(SH_AREKINGSNEAR)] = "OFF";
        TFirstMoveMap filed;
        filed[2].push_back(matesearch::ParseCoordinates("a1a2"));
        ChooseSpecialHeuristics(t.R, filed);
        EXPECT_FALSE(t.R.m_dwSpecialHeuristics & SH_AREKINGSNEAR) << fen;
        EXPECT_EQ(t.R.m_dwHeurParams, ComputeHeurParams(t.R)) << fen;
    }
}

// ---- The order of the first moves ----

// Black's legal replies after the white move, counted by the legal-move generator.
int CountLegalReplies(TChessboard& root, const TMove& move)
{
    TChessboard* after = PrepareChildSlot(root);
    TMove played = move;
    if (!MakeWhiteMove(*after, played))
        return -1;
    TMove replies[kMaxMoves];
    return GenerateLegalBlackMoves(*after, replies);
}

// Black's legal replies to the white move after which White has no mate in
// two (brute force): the answers an evaluation of a first move can leave. A
// shallow one tries checking mates first, and one that leaves two answers is
// repeated at full depth, where any mate in two counts.
int CountRepliesEscapingMatesInTwo(TChessboard& root, const TMove& move)
{
    return bruteforce::CountRepliesEscapingMate(root, move, 2);
}

TEST(FirstMoveOrder, AnswerCountOrderPutsTheMovesThatLeaveFewestAnswersFirst)
{
    // A fixture position solved as a longer problem, so that the preparation
    // orders by answer counts (13 plies or more, four men besides the kings).
    const matesearch::TDirectMate row = matesearch::LoadDirectMates(2)[1];
    TRoot t(row.fen, 7);
    const BYTE legal = t.count;
    std::set<std::string> legalMoves;
    for (BYTE i = 0; i < legal; ++i)
        legalMoves.insert(MoveCoordinates(t.moves[i]));
    BYTE known = 0;
    const BYTE n = t.Prepare(&known);
    EXPECT_EQ(known, 0);
    ASSERT_EQ(n, legal) << "no move is rejected in this position";
    std::set<std::string> ordered;
    std::cout << "first-move order of " << row.fen << " (key: answer count, * at most one answer)\n";
    for (BYTE i = 0; i < n; ++i) {
        const TMove& m = t.moves[i];
        ordered.insert(MoveCoordinates(m));
        std::cout << "  " << MoveCoordinates(m) << " key " << static_cast<int>(m.key)
                  << ((m.flags & kFirstMoveFewAnswers) ? " *" : "") << " replies " << CountLegalReplies(t.R, m)
                  << "\n";
        if (i > 0) {
            EXPECT_LE(t.moves[i - 1].key, m.key) << MoveCoordinates(m);
        }
        // Few answers: every reply but at most one allows a mate in two.
        if (m.flags & kFirstMoveFewAnswers) {
            EXPECT_LE(CountRepliesEscapingMatesInTwo(t.R, m), 1) << MoveCoordinates(m);
        }
    }
    EXPECT_EQ(ordered, legalMoves);
}

// The sort indications' pass over the written list visits each place once:
// a "~" move goes to the end, and the move that slides into its place is not
// looked at in that pass; a move matched without "~" goes to the front.
TEST(FirstMoveOrder, SortIndicationsVisitEachPlaceOfTheListOnce)
{
    struct Case {
        const char* indications;
        std::vector<const char*> list;
        std::vector<const char*> expected;
    } cases[] = {
        // a1a3 goes last; a1a4, sliding into its place, is not moved to the front.
        {"~1.Ra1-a3; 1.Ra1-a4", {"a1a2", "a1a3", "a1a4", "e1d1"}, {"a1a2", "a1a4", "e1d1", "a1a3"}},
        // Two "~" moves side by side: the second slides into the first's place and stays.
        {"~1.Ra1-a3; ~1.Ra1-a4", {"a1a3", "a1a4", "a1a2", "e1d1"}, {"a1a4", "a1a2", "e1d1", "a1a3"}},
        // Front moves: the visited moves move up, the next place holds the next move.
        {"1.Ra1-a4; 1.Ke1-d1", {"a1a2", "a1a4", "a1a3", "e1d1"}, {"e1d1", "a1a4", "a1a2", "a1a3"}},
        // A move already last or first stays.
        {"~1.Ke1-d1; 1.Ra1-a2", {"a1a2", "a1a3", "e1d1"}, {"a1a2", "a1a3", "e1d1"}},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("7k/8/8/8/8/8/8/R3K3 w - - 0 1", 7, 1));
        ParseSortIndicationsText(*setup.problem->Run().m_effectiveSortIndications, c.indications);
        std::vector<TMove> moves;
        for (const char* text : c.list)
            moves.push_back(matesearch::ParseCoordinates(text));
        ApplySortIndicationsToWrittenMoves(setup.root, moves.data(), static_cast<int>(moves.size()), TCheckLevels{});
        std::vector<std::string> order;
        for (const TMove& m : moves)
            order.push_back(MoveCoordinates(m));
        EXPECT_EQ(order, std::vector<std::string>(c.expected.begin(), c.expected.end())) << c.indications;
    }
}

// In the pass over the written list a move's check level comes from the check
// map, check plus discovered check: Bd5 uncovers the rook e1's check, a single
// check that is level 2 there (level 1 in the scores, where only a double check is 2).
TEST(FirstMoveOrder, SortIndicationsReadTheCheckLevelFromTheCheckMap)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("4k3/8/8/8/4B3/8/8/4R1K1 w - - 0 1", 7, 1));
    TMove legal[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(setup.root, legal);
    const TMove discovering = matesearch::ParseCoordinates("e4d5");
    ASSERT_TRUE(std::any_of(legal, legal + count, [&](const TMove& m) { return MoveCoordinates(m) == "e4d5"; }));
    const TChessboard* after = matesearch::Play(setup.root, "e4d5");
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->m_chBlackKingChecker, Sq("e1")) << "one check, by the rook the bishop uncovered";

    TFirstMovePreparation prep;
    ScoreFirstWhiteMoves(setup.root, count, legal, prep);
    ASSERT_EQ(prep.checkLevels.at(discovering), 2);
    ParseSortIndicationsText(*setup.problem->Run().m_effectiveSortIndications, "1.Be4-d5++");
    std::vector<TMove> moves = {matesearch::ParseCoordinates("g1h1"), discovering};
    ApplySortIndicationsToWrittenMoves(setup.root, moves.data(), 2, prep.checkLevels);
    EXPECT_EQ(MoveCoordinates(moves[0]), "e4d5") << "the \"++\" entry matches: the move goes to the front";
}

// The answer-count order writes the low byte of each answer key into the key
// byte: keys 128, 129, ... stay distinct bytes, no run of one key dominates,
// and the order of the answer map is kept.
TEST(FirstMoveOrder, AnswerCountOrderKeepsTheLowByteOfEachKey)
{
    TRoot t("7k/pp6/8/8/8/8/PP6/3Q1RK1 w - - 0 1", 7);
    t.R.m_wStatus = 0;
    t.R.m_dwSpecialHeuristics = 0;
    t.R.m_dwHeurParams = ComputeHeurParams(t.R);
    std::stable_partition(t.moves, t.moves + t.count, [](const TMove& m) { return MoveCoordinates(m) == "a2a3"; });
    ASSERT_EQ(MoveCoordinates(t.moves[0]), "a2a3");
    ASSERT_GE(t.count, 16);
    TFirstMovePreparation prep;
    std::vector<std::string> filed;
    for (BYTE i = 0; i < t.count; ++i) {
        prep.answers[128 + i].push_back(t.moves[i]);
        filed.push_back(MoveCoordinates(t.moves[i]));
    }
    BYTE known = 0;
    const BYTE n = OrderFirstWhiteMoves(t.R, t.count, t.moves, known, prep);
    ASSERT_EQ(n, t.count);
    for (BYTE i = 0; i < n; ++i) {
        EXPECT_EQ(MoveCoordinates(t.moves[i]), filed[i]) << i;
        EXPECT_EQ(t.moves[i].key, static_cast<signed char>(128 + i)) << filed[i];
    }
}

// The Sea snake order keeps every legal candidate of the generator in its
// place, also one that the list handed in lacks (as after the tablebase filter).
TEST(FirstMoveOrder, SeaSnakeOrderKeepsACandidateTheListLacks)
{
    auto order = [](bool bDropFirstCandidate, std::string& dropped) {
        matesearch::TSearchSetup s;
        EXPECT_TRUE(s.SetUp("8/8/8/7p/5K2/3P3P/pp2P3/kb6 w - - 0 1", 8, 1));
        TSeaSnakeKingTable table;
        TSeaSnakeRoute route;
        const TSeaSnakeDescriptor d = ComputeSeaSnakeDescriptor(s.root, table, route);
        EXPECT_TRUE(d.IsSet());
        s.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(d);
        s.root.m_dwSpecialHeuristics = SH_SEASNAKE;
        s.root.m_dwHeurParams = ComputeHeurParams(s.root);
        TMove moves[kMaxMoves];
        BYTE count = GenerateLegalWhiteMoves(s.root, moves);
        if (bDropFirstCandidate) {
            TMove* const end = std::remove_if(moves, moves + count, [&](const TMove& m) { return MoveCoordinates(m) == dropped; });
            EXPECT_EQ(end, moves + count - 1) << dropped;
            count = static_cast<BYTE>(end - moves);
        }
        TFirstMovePreparation prep;
        prep.answers[3].assign(moves, moves + count);
        BYTE known = 0;
        const BYTE n = OrderFirstWhiteMoves(s.root, count, moves, known, prep);
        std::vector<std::string> texts;
        for (BYTE i = 0; i < n; ++i)
            texts.push_back(MoveCoordinates(moves[i]));
        return texts;
    };
    std::string dropped;
    const std::vector<std::string> whole = order(false, dropped);
    ASSERT_FALSE(whole.empty());
    dropped = whole.front();
    EXPECT_EQ(order(true, dropped), whole) << "without " << dropped;
}

// A candidate the generator gives though it is illegal keeps its place too:
// the king walk's Kf4-g4 steps onto a square the h5 pawn attacks. The root
// plays each first move and records an illegal one itself; every legal move
// stays in the list as well.
TEST(FirstMoveOrder, SeaSnakeOrderKeepsAnIllegalCandidate)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("8/8/8/7p/5K2/3P3P/pp2P3/kb6 w - - 0 1", 8, 1));
    TSeaSnakeKingTable table;
    TSeaSnakeRoute route;
    const TSeaSnakeDescriptor d = ComputeSeaSnakeDescriptor(s.root, table, route);
    ASSERT_TRUE(d.IsSet());
    s.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(d);
    s.root.m_dwSpecialHeuristics = SH_SEASNAKE;
    s.root.m_dwHeurParams = ComputeHeurParams(s.root);
    ASSERT_TRUE(bruteforce::IsAttackedByBlack(s.root, Sq("g4")));
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(s.root, moves);
    std::vector<std::string> legal;
    for (BYTE i = 0; i < count; ++i)
        legal.push_back(MoveCoordinates(moves[i]));
    ASSERT_EQ(std::count(legal.begin(), legal.end(), "f4g4"), 0);
    TFirstMovePreparation prep;
    prep.answers[3].assign(moves, moves + count);
    BYTE known = 0;
    const BYTE n = OrderFirstWhiteMoves(s.root, count, moves, known, prep);
    std::vector<std::string> texts;
    for (BYTE i = 0; i < n; ++i)
        texts.push_back(MoveCoordinates(moves[i]));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "f4g4"), 1);
    for (const std::string& m : legal)
        EXPECT_EQ(std::count(texts.begin(), texts.end(), m), 1) << m;
}

TEST(FirstMoveOrder, ShortProblemsKeepTheEngineOrder)
{
    // Below 13 plies the engine's pre-evaluation orders the list, which keeps it as it is here.
    const matesearch::TDirectMate row = matesearch::LoadDirectMates(3).front();
    TRoot t(row.fen, 3);
    std::vector<std::string> before;
    for (BYTE i = 0; i < t.count; ++i)
        before.push_back(MoveCoordinates(t.moves[i]));
    const BYTE n = t.Prepare();
    std::vector<std::string> after;
    for (BYTE i = 0; i < n; ++i)
        after.push_back(MoveCoordinates(t.moves[i]));
    std::vector<std::string> sortedBefore = before, sortedAfter = after;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    EXPECT_EQ(sortedAfter, sortedBefore);
}

namespace {

// The squares a white rook, and with the diagonals a queen, sees from the
// square: along each line the empty squares up to the first man, that man
// too when it is black.
int LineSquaresByHand(const TChessboard& p, int square, bool bDiagonals)
{
    static constexpr int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    int count = 0;
    for (int k = 0; k < (bDiagonals ? 8 : 4); ++k)
        for (int f = square % 8 + kSteps[k][0], r = square / 8 + kSteps[k][1]; f >= 0 && f < 8 && r >= 0 && r < 8;
             f += kSteps[k][0], r += kSteps[k][1]) {
            const BYTE man = p.m_aBoard[r * 8 + f];
            if (man != PIECE_EMPTY) {
                count += IsBlackPiece(man) ? 1 : 0;
                break;
            }
            ++count;
        }
    return count;
}

// The answer keys of the legal first moves as the scores file them, with the
// census of the start position filled as a solve fills it, or left empty.
std::map<std::string, std::int32_t> AnswerKeys(const std::string& fen, int n, bool bCensus)
{
    TRoot t(fen, n);
    if (bCensus)
        SetDepthAndValidateStart(t.R, t.R.m_shPliesLeft, false, nullptr);
    TFirstMovePreparation prep;
    ScoreFirstWhiteMoves(t.R, t.count, t.moves, prep);
    std::map<std::string, std::int32_t> keys;
    for (BYTE i = 0; i < t.count; ++i)
        keys[MoveCoordinates(t.moves[i])] = GetAnswerCountFromMap(t.moves[i], prep.answers);
    return keys;
}

} // namespace

// The answer key of a first move that takes a black pawn next to a black king
// on its last two ranks: without the material weight the score loses a
// quarter, whether the pawn stands on the target square or is taken en
// passant behind it; with the weight the key adds five times the mover's value.
TEST(FirstMoveOrder, APawnTakenNearTheBlackKingCostsTheScoreAQuarterEnPassantToo)
{
    const struct {
        const char* fen;
        const char* move;
        bool bWeight;
        int key;
        const char* what;
    } cases[] = {
        {"4k3/8/3p4/4P3/8/8/8/4K3 w - - 0 1", "e5d6", false, 6, "exd6 takes the pawn on d6"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", false, 6, "exd6 en passant takes the pawn on d5"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true, 13, "with the weight: 5 + 8"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5e6", false, 8, "the push takes nothing"},
    };
    for (const auto& c : cases) {
        TRoot t(c.fen);
        TWhiteMoveEvaluation record;
        record.m_bMaterialWeight = c.bWeight ? 1 : 0;
        int s = 8;
        EXPECT_EQ(FirstMoveAnswerKey(t.R, record, matesearch::ParseCoordinates(c.move), s, 1), c.key) << c.what;
    }
}

// A rook or queen move that opens (or closes) its lines by more than two
// squares has its score moved by a third of the difference, not below 2, but
// only in a problem of at least 13 men other than pawns (kings included); a
// problem of as many men with pawns among them keeps its scores.
TEST(FirstMoveOrder, LineSquaresCorrectTheScoresOnlyAmongThirteenFigures)
{
    struct Case {
        const char* fen;
        int figures; // men other than pawns, kings included
        int men;
        bool bCorrects;
    };
    const Case cases[] = {
        {"rnb3nk/8/8/8/8/6N1/4B3/RNBQ1R1K w - - 0 1", 13, 13, true},
        {"r6k/1p4pp/2p1p3/3p4/8/8/2P3PP/R2Q1R1K w - - 0 1", 6, 15, false},
    };
    for (const Case& c : cases) {
        TRoot t(c.fen, 3);
        int figures = 0, men = 0;
        for (const BYTE man : t.R.m_aBoard) {
            men += man != PIECE_EMPTY;
            figures += man != PIECE_EMPTY && PieceType(man) != TYPE_PAWN;
        }
        ASSERT_EQ(figures, c.figures) << c.fen;
        ASSERT_EQ(men, c.men) << c.fen;
        const auto filed = AnswerKeys(c.fen, 3, true);
        const auto plain = AnswerKeys(c.fen, 3, false);
        int corrected = 0, open = 0;
        for (BYTE i = 0; i < t.count; ++i) {
            const TMove& m = t.moves[i];
            const BYTE type = PieceType(t.R.m_aBoard[m.from]);
            const std::string text = MoveCoordinates(m);
            if (type != TYPE_ROOK && type != TYPE_QUEEN) {
                EXPECT_EQ(filed.at(text), plain.at(text)) << c.fen << " " << text;
                continue;
            }
            TChessboard after = t.R;
            TMove played = m;
            ASSERT_TRUE(bruteforce::MakeMove(after, played)) << text;
            const bool bQueen = type == TYPE_QUEEN;
            const int d = LineSquaresByHand(after, m.to, bQueen) - LineSquaresByHand(t.R, m.from, bQueen);
            const int s = plain.at(text);
            const bool bApplies = s >= 2 && std::abs(d) > 2 && std::max(2, s - d / 3) != s;
            open += bApplies;
            const int expected = c.bCorrects && bApplies ? std::max(2, s - d / 3) : s;
            corrected += expected != s;
            EXPECT_EQ(filed.at(text), expected) << c.fen << " " << text << " d " << d;
        }
        EXPECT_GT(open, 0) << c.fen << ": some rook or queen move the rule would correct";
        EXPECT_EQ(corrected > 0, c.bCorrects) << c.fen;
    }
}

// An opening position as a mate in sixteen: its root preparation runs for
// minutes (the short forced-mate probe of the heuristics' choice). A stop
// that comes while it runs ends the whole preparation within a few more polls
// of its searches: each step still to come tries its search and gives up at
// its first poll (under a thousand of them here), where the probe alone would
// have polled millions of times more.
TEST(FirstMovePreparation, AStopDuringTheRootPreparationEndsItWithinAFewPolls)
{
    TRoot opening("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1", 16);
    scriptedrequests::TStopAtPoll stop(opening.Q().Run().m_schedulerState, 5000);
    (void)opening.Prepare();
    ASSERT_TRUE(stop.Landed()) << "the preparation ended before the stop";
    EXPECT_LE(stop.PollsAfterTheStop(), 4096u);
}

// ---- Thorough mode over the fixture ----

struct TQuickModeSetting {
    explicit TQuickModeSetting(bool bOn) : m_saved(engine_settings::QuickMode.load()) { engine_settings::QuickMode = bOn; }
    ~TQuickModeSetting() { engine_settings::QuickMode = m_saved; }
    bool m_saved;
};

TEST(FirstMovePreparation, ThoroughModeWithTheAutomaticChoiceFindsExactlyTheFixtureKeys)
{
    const TQuickModeSetting thorough(false);
    int solved = 0;
    for (const auto& row : matesearch::LoadDirectMates()) {
        TChessProblem problem;
        ASSERT_TRUE(matesearch::SetUpProblemForEngineEntry(problem, row.fen, row.n, 1)) << row.fen;
        std::set<std::string> keys;
        for (const TMove& key : RunSolver(problem).keys)
            keys.insert(MoveCoordinates(key));
        EXPECT_EQ(keys, row.keys) << row.fen;
        EXPECT_EQ(problem.Run().m_bPassWithoutHeuristics, 1) << row.fen;
        ++solved;
    }
    EXPECT_GE(solved, 200);
}

} // namespace
