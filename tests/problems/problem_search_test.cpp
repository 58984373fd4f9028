#include "problems/problem_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <regex>
#include <sstream>
#include <thread>

#include "board/special_heuristics.h"
#include "collection_test_support.h"
#include "engine/runner/solve_settings.h"
#include "platform/program_folder.h"
#include "platform/program_settings.h"
#include "problems/chess_problem.h"
#include "registers/temporary/solved_register.h"
#include "support/temp_folder.h"

using collection_test::TLoaded;

namespace {

// Numbers, stipulations and descriptions read straight from the file's text, apart from
// the collection reader, so that the expectations do not come from the code under test.
struct TSampleEntry {
    int moves = 0;
    std::string description;
    std::string fen;
};

std::map<std::int32_t, TSampleEntry> ReadSampleIndex(const std::string& text)
{
    std::map<std::int32_t, TSampleEntry> index;
    std::istringstream lines(text);
    const std::regex header(R"(^(\d+) #(\d+)\b.*)");
    std::int32_t current = -1;
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (std::regex_match(line, m, header)) {
            current = std::stoi(m[1]);
            index[current].moves = std::stoi(m[2]);
        } else if (current >= 0 && line.find("Description: ") != std::string::npos) {
            index[current].description = line.substr(line.find("Description: ") + 13);
        } else if (current >= 0 && line.find("FEN: ") != std::string::npos) {
            index[current].fen = line.substr(line.find("FEN: ") + 5);
        }
    }
    return index;
}

class ProblemSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string bytes = collection_test::ReadFileBytes(collection_test::DataFolder() / "sample_problems.cp");
        ASSERT_EQ(collection_test::LoadText(bytes, loaded), "");
        index = ReadSampleIndex(bytes);
        ASSERT_EQ(index.size(), loaded.problems.size());
    }
    std::vector<std::int32_t> Expected(const std::function<bool(const TSampleEntry&)>& pred) const
    {
        std::vector<std::int32_t> out;
        for (const auto& [number, entry] : index)
            if (pred(entry))
                out.push_back(number);
        return out;
    }
    TLoaded loaded;
    std::map<std::int32_t, TSampleEntry> index;
    const support::TTempProgramFolder logs{"tq_problem_search"}; // the search's logs go there
};

} // namespace

TEST_F(ProblemSearchTest, FindsByDescriptionTextStipulationAndTag)
{
    TProblemSearchCriteria criteria;
    // Plain text ignores case.
    auto result = RunProblemSearch(loaded.problems, L"(4 KEYS)", criteria);
    auto expected = Expected([](const TSampleEntry& e) { return e.description.find("(4 keys)") != std::string::npos; });
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(result.found, expected);
    EXPECT_EQ(result.descriptions.front(), L"Search for problems by FEN or with description containing: (4 KEYS)");

    // Case sensitive: the upper-case text matches nothing.
    criteria.bCaseSensitive = true;
    EXPECT_TRUE(RunProblemSearch(loaded.problems, L"(4 KEYS)", criteria).found.empty());

    // Regular expression.
    criteria = {};
    criteria.bRegularExpression = true;
    result = RunProblemSearch(loaded.problems, L"mates in [34] \\(2 keys\\)", criteria);
    EXPECT_EQ(result.found, Expected([](const TSampleEntry& e) {
                  return e.description.find("mates in 3 (2 keys)") != std::string::npos ||
                         e.description.find("mates in 4 (2 keys)") != std::string::npos;
              }));

    // Stipulation.
    criteria = {};
    criteria.stipulationFrom = 4;
    criteria.stipulationTo = 4;
    result = RunProblemSearch(loaded.problems, L"", criteria);
    EXPECT_EQ(result.found, Expected([](const TSampleEntry& e) { return e.moves == 4; }));
    EXPECT_EQ(result.descriptions, std::vector<std::wstring>{L"Search by stipulation (num.of moves) : from #4 to #4"});

    // Tag, combined with a stipulation that excludes one of the tagged problems.
    const std::int32_t two = index.begin()->first;
    const std::int32_t four = Expected([](const TSampleEntry& e) { return e.moves == 4; }).front();
    loaded.at(two).m_tags.insert(L"miniature");
    loaded.at(four).m_tags.insert(L"miniature");
    criteria = {};
    criteria.tag = L"miniature";
    EXPECT_EQ(RunProblemSearch(loaded.problems, L"", criteria).found, (std::vector<std::int32_t>{two, four}));
    criteria.stipulationFrom = 3;
    EXPECT_EQ(RunProblemSearch(loaded.problems, L"", criteria).found, std::vector<std::int32_t>{four});
}

// Plain text and patterns ignore the case of letters of any script, not of
// ASCII alone: the program runs in the "C" locale, whose case mappings stop
// there. A case-sensitive search keeps the case.
TEST_F(ProblemSearchTest, TextIgnoresTheCaseOfLettersOfAnyScript)
{
    const std::int32_t first = index.begin()->first;
    const std::int32_t second = std::next(index.begin())->first;
    loaded.at(first).m_description = L"Studium z Łodzi";
    loaded.at(second).m_description = L"Київ, 1999";
    struct TCase {
        const wchar_t* text;
        bool caseSensitive;
        bool regex;
        std::vector<std::int32_t> found;
    };
    const TCase cases[] = {
        {L"łodzi", false, false, {first}},
        {L"ŁODZI", false, false, {first}},
        {L"łodzi", true, false, {}},
        {L"київ", false, false, {second}},
        {L"КИЇВ", false, true, {second}},
        {L"ł[o]dzi", false, true, {first}},
        {L"ł[o]dzi", true, true, {}},
    };
    for (const TCase& c : cases) {
        TProblemSearchCriteria criteria;
        criteria.bCaseSensitive = c.caseSensitive;
        criteria.bRegularExpression = c.regex;
        EXPECT_EQ(RunProblemSearch(loaded.problems, c.text, criteria).found, c.found)
            << static_cast<int>(c.text[0]) << " sensitive " << c.caseSensitive << " regex " << c.regex;
    }
}

TEST_F(ProblemSearchTest, FenTextMatchesOnPlacementAlone)
{
    const auto& [number, entry] = *std::next(index.begin(), 7);
    const std::wstring text = Utf8ToWide(entry.fen + " w - - 0 1");
    const auto result = RunProblemSearch(loaded.problems, text, {});
    EXPECT_EQ(result.found, Expected([&](const TSampleEntry& e) { return e.fen == entry.fen; }));
    EXPECT_EQ(result.onlySimilarState, 0);
}

TEST_F(ProblemSearchTest, BadOrOverlongPatternIsRefusedBeforeTheWalk)
{
    TProblemSearchCriteria criteria;
    criteria.bRegularExpression = true;
    EXPECT_THROW(RunProblemSearch(loaded.problems, L"mates in (2", criteria), TSearchPatternError);
    EXPECT_THROW(RunProblemSearch(loaded.problems, std::wstring(kMaxSearchPatternLength + 1, L'a'), criteria),
                 TSearchPatternError);
}

TEST_F(ProblemSearchTest, StopsWhenAskedAndKeepsWhatWasFound)
{
    std::size_t calls = 0;
    const auto result = RunProblemSearch(loaded.problems, L"mates", {}, [&](double, std::size_t) { return ++calls <= 5; });
    EXPECT_TRUE(result.bStopped);
    EXPECT_EQ(result.found.size(), 5u);
    // No clock ends a walk: without a stop it visits every problem.
    const auto whole = RunProblemSearch(loaded.problems, L"mates", {});
    EXPECT_FALSE(whole.bStopped);
    EXPECT_TRUE(whole.errorText.empty());
    EXPECT_GT(whole.found.size(), 5u);
}

TEST_F(ProblemSearchTest, TheHeuristicTestDecidesAndBothLogsFollowTheWalk)
{
    support::TTempFolder folder("tq_search_logs");
    const auto savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(folder.Path());
    TProblemSearchCriteria criteria;
    criteria.stipulationFrom = criteria.stipulationTo = 2;
    criteria.heuristicMask = SH_FINDFORCEDMATE;
    std::vector<std::int32_t> asked;
    bool quickModeDuringWalk = false;
    // Every third problem asked "has" the heuristic; the text goes to the log after its number.
    const auto test = [&](TChessProblem& problem, const TProblemSearchCriteria& k, bool bClear) {
        EXPECT_EQ(k.heuristicMask, criteria.heuristicMask);
        EXPECT_TRUE(bClear); // no problem is displayed here
        quickModeDuringWalk = engine_settings::QuickMode.load();
        asked.push_back(problem.m_nNumber);
        return asked.size() % 3 == 0 ? std::optional<std::string>("\tSH_FINDFORCEDMATE") : std::nullopt;
    };
    engine_settings::QuickMode = false;
    const auto result = RunProblemSearch(loaded.problems, L"", criteria, {}, {}, test);
    // Only the mates in 2 reach the heuristic test, in number order.
    EXPECT_EQ(asked, Expected([](const TSampleEntry& e) { return e.moves == 2; }));
    ASSERT_FALSE(asked.empty());
    std::vector<std::int32_t> expected;
    std::string problemsLog;
    for (std::size_t i = 2; i < asked.size(); i += 3) {
        expected.push_back(asked[i]);
        problemsLog += std::to_string(asked[i]) + "\n\tSH_FINDFORCEDMATE\n";
    }
    EXPECT_EQ(result.found, expected);
    EXPECT_TRUE(result.errorText.empty());
    EXPECT_EQ(collection_test::ReadFileBytes(folder.Path(kSearchProblemsLog)), problemsLog);
    std::string heuristicsLog;
    for (std::int32_t number : asked)
        heuristicsLog += std::to_string(number) + "\n";
    EXPECT_EQ(collection_test::ReadFileBytes(folder.Path(kSearchHeuristicsLog)), heuristicsLog);
    EXPECT_FALSE(quickModeDuringWalk);
    EXPECT_EQ(result.descriptions.back(), L"Search by the following heuristics: SH_FINDFORCEDMATE");

    // Forced safe mode only: QuickMode is on during the walk and restored after it.
    criteria.heuristicMask = 0;
    criteria.bForcedSafeModeOnly = true;
    asked.clear();
    RunProblemSearch(loaded.problems, L"", criteria, {}, {}, test);
    EXPECT_TRUE(quickModeDuringWalk);
    EXPECT_FALSE(engine_settings::QuickMode.load());
    engine_settings::QuickMode = engine_settings::defaults::QuickMode;
    // Without the test, the heuristic criterion is refused instead of ignored.
    EXPECT_FALSE(RunProblemSearch(loaded.problems, L"", criteria).errorText.empty());
    platform::SetProgramFolder(savedFolder);
}

TEST_F(ProblemSearchTest, TheHeuristicWalkReportsAtEveryTenthVisitThatReachesTheTest)
{
    TProblemSearchCriteria criteria;
    criteria.stipulationFrom = criteria.stipulationTo = 2;
    criteria.heuristicMask = SH_FINDFORCEDMATE;
    // The visits, counted in number order, at which a mate in 2 reaches the test.
    std::vector<std::size_t> expected;
    std::size_t visit = 0;
    for (const auto& [number, entry] : index) {
        ++visit;
        if (entry.moves == 2 && visit % 10 == 1)
            expected.push_back(visit);
    }
    ASSERT_FALSE(expected.empty());
    std::vector<std::size_t> reported;
    const auto report = [&](double fraction, std::size_t) {
        reported.push_back(static_cast<std::size_t>(fraction * double(index.size()) + 0.5));
    };
    const auto test = [](TChessProblem&, const TProblemSearchCriteria&, bool) { return std::optional<std::string>(); };
    RunProblemSearch(loaded.problems, L"", criteria, {}, report, test);
    EXPECT_EQ(reported, expected);
    // A plain walk reports nothing.
    reported.clear();
    RunProblemSearch(loaded.problems, L"", {}, {}, report, test);
    EXPECT_TRUE(reported.empty());
}

TEST_F(ProblemSearchTest, AFenWidensAlsoWithForcedSafeModeAloneButNotUnderAHeuristicMask)
{
    // A placement no problem has: the walk is repeated level by level.
    const std::wstring fen = L"8/8/8/8/8/8/8/K6k w - - 0 1";
    struct TCase {
        DWORD mask;
        bool bForcedSafeMode;
        std::size_t walks;
    };
    // Two men: levels 0 and 1.
    for (const TCase c : {TCase{0, true, 2}, TCase{SH_FINDFORCEDMATE, false, 1}, TCase{SH_FINDFORCEDMATE, true, 1}}) {
        TProblemSearchCriteria criteria;
        criteria.heuristicMask = c.mask;
        criteria.bForcedSafeModeOnly = c.bForcedSafeMode;
        std::size_t visits = 0;
        const auto progress = [&](double, std::size_t) { return ++visits, true; };
        const auto test = [](TChessProblem&, const TProblemSearchCriteria&, bool) { return std::optional<std::string>(); };
        const bool quickMode = engine_settings::QuickMode.load();
        RunProblemSearch(loaded.problems, fen, criteria, progress, {}, test);
        engine_settings::QuickMode = quickMode;
        EXPECT_EQ(visits, c.walks * loaded.problems.size()) << c.mask << " " << c.bForcedSafeMode;
    }
}

TEST_F(ProblemSearchTest, BothLogsAreEmptyAfterARefusedPattern)
{
    support::TTempFolder folder("tq_search_logs_refused");
    const auto savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(folder.Path());
    for (const char* log : {kSearchProblemsLog, kSearchHeuristicsLog}) {
        std::FILE* file = std::fopen(folder.Path(log).string().c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("12\n", file);
        std::fclose(file);
    }
    TProblemSearchCriteria criteria;
    criteria.bRegularExpression = true;
    EXPECT_THROW(RunProblemSearch(loaded.problems, L"mates in (2", criteria), TSearchPatternError);
    EXPECT_EQ(collection_test::ReadFileBytes(folder.Path(kSearchProblemsLog)), "");
    EXPECT_EQ(collection_test::ReadFileBytes(folder.Path(kSearchHeuristicsLog)), "");
    platform::SetProgramFolder(savedFolder);
}

TEST(FoundProblemNavigation, NextAndPreviousMoveAmongTheFound)
{
    TProblemSearchResult result;
    result.found = {10, 20, 30};
    result.descriptions = {L"Search for problems tagged/labelled with: x"};

    auto target = ChooseFoundProblem(result, 99, true, false, false);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->number, 10);
    EXPECT_EQ(target->statusText,
              L"Found problems that match criteria: 3 (use F3/Shift+F3 to navigate to next/previous matching problem)");

    struct TStep {
        std::int32_t displayed;
        bool backwards;
        std::optional<std::int32_t> expected;
        std::size_t indexAfter;
    };
    const TStep steps[] = {
        {10, false, 20, 1}, {20, false, 30, 2}, {30, false, std::nullopt, 2}, // F3 on the last: nothing
        {30, true, 20, 1},  {20, true, 10, 0},  {10, true, std::nullopt, 0},  // Shift+F3 on the first
        {15, false, 20, 0},                                                  // from a problem not found
        {25, true, 20, 0},
    };
    for (const auto& step : steps) {
        target = ChooseFoundProblem(result, step.displayed, false, step.backwards, false);
        ASSERT_EQ(target.has_value(), step.expected.has_value()) << step.displayed;
        if (target) {
            EXPECT_EQ(target->number, *step.expected);
            EXPECT_EQ(target->statusText, L"Problem " + std::to_wstring(step.indexAfter + 1) + L" of 3 that match criteria");
        }
        EXPECT_EQ(result.currentIndex, step.indexAfter) << step.displayed;
    }
    EXPECT_EQ(NoProblemFoundText(result),
              L"No problem found that matches search criteria\n\nSearch for problems tagged/labelled with: x\n");

    result.found = {7};
    result.onlySimilarState = 1;
    EXPECT_EQ(ChooseFoundProblem(result, 0, true, false, false)->statusText, L"Found similar problems: 1");
}

// A plain text is looked for in the whole of a long description; a regular expression reads
// only its first kMaxPatternSearchedDescriptionLength characters.
TEST(ProblemSearchLongDescription, PlainTextReadsTheWholeDescriptionAndAPatternItsCut)
{
    std::string description(6190, 'a');
    for (std::size_t at = 80; at < description.size(); at += 81)
        description[at] = ' ';
    description += " zebrafish";
    const std::string text = "UTF-8\n\n37 #2\n{\n\tDescription: Begin " + description +
                             "\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n";
    TLoaded loaded;
    ASSERT_EQ(collection_test::LoadText(text, loaded), "");
    ASSERT_EQ(loaded.problems.count(37), 1u);
    ASSERT_GT(loaded.problems.at(37)->GetDescription().find(L"zebrafish"), kMaxPatternSearchedDescriptionLength);
    struct TCase {
        const wchar_t* text;
        bool bCaseSensitive;
        bool bRegex;
        std::vector<std::int32_t> found;
    };
    const TCase cases[] = {
        {L"zebrafish", false, false, {37}}, {L"ZEBRAFISH", false, false, {37}}, {L"zebrafish", true, false, {37}},
        {L"ZEBRAFISH", true, false, {}},    {L"^Begin a", false, true, {37}},   {L"zebra", false, true, {}},
    };
    for (const auto& c : cases) {
        TProblemSearchCriteria criteria;
        criteria.bCaseSensitive = c.bCaseSensitive;
        criteria.bRegularExpression = c.bRegex;
        EXPECT_EQ(RunProblemSearch(loaded.problems, c.text, criteria).found, c.found) << c.text;
    }
}

// The criteria are described at the first problem the search visits: over an
// empty collection only "Similar positions only" is named.
TEST_F(ProblemSearchTest, AnEmptyCollectionNamesNoCriterionButSimilarPositionsOnly)
{
    const std::map<std::int32_t, TChessProblem*> none;
    TProblemSearchCriteria criteria;
    criteria.tag = L"miniature";
    criteria.stipulationFrom = 4;
    criteria.stipulationTo = 4;
    EXPECT_TRUE(RunProblemSearch(none, L"(4 KEYS)", criteria).descriptions.empty());
    criteria.bSimilarOnly = true;
    EXPECT_EQ(RunProblemSearch(none, L"(4 KEYS)", criteria).descriptions,
              std::vector<std::wstring>{L"Similar positions only"});
    // One problem visited: every criterion is named.
    EXPECT_EQ(RunProblemSearch(loaded.problems, L"(4 KEYS)", criteria).descriptions.size(), 4u);
}

// A FEN of 12 men that no problem has widens to the levels 1, 2 and 3 (12 / 5 + 1): a problem
// one moved man away is found at each of them, one three squares away (three pawns taken off)
// only at the last; the log names each find once per level, and only similar positions were
// found. The distances are counted by hand.
TEST(ProblemSearchLevels, ATwelveMenFenWidensToLevelThreeAndLogsEachFindPerLevel)
{
    support::TTempFolder folder("tq_search_levels");
    const auto savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(folder.Path());
    TLoaded loaded;
    ASSERT_EQ(collection_test::LoadText("UTF-8\n\n"
                                        "1 #2\n{\n\tFEN: r3k2r/ppp5/8/8/8/P7/1PP5/R3K2R\n}\n\n"
                                        "2 #2\n{\n\tFEN: r3k2r/8/8/8/8/8/PPP5/R3K2R\n}\n\n"
                                        "3 #2\n{\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n",
                                        loaded),
              "");
    std::size_t visits = 0;
    const auto progress = [&](double, std::size_t) { return ++visits, true; };
    const auto result =
        RunProblemSearch(loaded.problems, L"r3k2r/ppp5/8/8/8/8/PPP5/R3K2R w - - 0 1", {}, progress);
    EXPECT_EQ(visits, 4u * 3u) << "levels 0 to 3";
    EXPECT_EQ(result.found, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(result.onlySimilarState, 1);
    EXPECT_EQ(collection_test::ReadFileBytes(folder.Path(kSearchProblemsLog)), "1\n1\n1\n2\n");
    platform::SetProgramFolder(savedFolder);
}

// A search for unsolved problems reads a problem's solved-problem record
// while the solve thread stores the solve's keys in it (the Find dialog
// stays open during a solve): the problem is found until the keys are stored
// and not after, and the thread sanitizer sees no race on the record.
TEST(ProblemSearchDuringASolve, AnUnsolvedOnlySearchReadsTheRecordWhileTheSolveStoresIt)
{
    const support::TTempProgramFolder logs{"tq_problem_search_solve"};
    TChessProblem problem;
    problem.m_nNumber = 1;
    const std::map<std::int32_t, TChessProblem*> problems{{1, &problem}};
    TProblemSearchCriteria criteria;
    criteria.bUnsolvedOnly = true;
    ASSERT_EQ(RunProblemSearch(problems, L"", criteria).found, std::vector<std::int32_t>{1});

    TChessboardRegister<bool>* record = problem.GetSolvedSubproblemsRegister();
    std::thread solve([record] {
        TMoveVector keys;
        keys.push_back(TMove{0x14, 0x24, 0, 0});
        record->StoreAllSolutionsRecord(keys, 3, 10);
    });
    while (!RunProblemSearch(problems, L"", criteria).found.empty()) {
    }
    solve.join();
    EXPECT_TRUE(RunProblemSearch(problems, L"", criteria).found.empty());
}

// A FEN search on the window's thread reads a problem's start position while
// the solve's thread replaces it for another thread count (a solve's start,
// an accepted thread proposal, a regression run): each replacement runs beside
// one search, and every search finds the problem by its placement (never an
// empty board in its place); the thread sanitizer sees no race on the record.
TEST(ProblemSearchDuringASolve, AFenSearchFindsTheProblemWhileTheSolveReplacesItsStartPosition)
{
    const support::TTempProgramFolder logs{"tq_problem_search_replace"};
    TLoaded loaded;
    ASSERT_EQ(collection_test::LoadText("UTF-8\n\n1 #2\n{\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n", loaded), "");
    TChessProblem& problem = *loaded.problems.at(1);
    constexpr int kReplacements = 60;
    std::atomic<int> started{-1};
    std::atomic<int> replaced{-1};
    std::thread solve([&] {
        for (int i = 0; i < kReplacements; ++i) {
            while (started.load() < i) {
            }
            problem.SetThreadCount(static_cast<BYTE>(i % 2 == 0 ? 4 : 1));
            replaced.store(i);
        }
    });
    int missed = 0;
    for (int i = 0; i < kReplacements; ++i) {
        started.store(i);
        do {
            missed += RunProblemSearch(loaded.problems, L"8/8/8/8/8/8/8/K1k5 w - - 0 1", {}).found !=
                      std::vector<std::int32_t>{1};
        } while (replaced.load() < i);
    }
    solve.join();
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(problem.GetThreadCount(), 1);
}

// A search by counts and by the black king's place, on the window's thread,
// while the solve's thread starts a solve: it replaces the start position for
// another thread count (a record with the squares alone), a search runs on
// that record before anything else is written to it, and then the engine's
// start validates it (counts and kings rewritten from the squares) beside
// further searches. Every search finds the problem: White has king and queen,
// Black king and rook, the black king stands on a8 (counted from the text).
TEST(ProblemSearchDuringASolve, ACountSearchFindsTheProblemWhileTheSolveStartsOnAReplacedStartPosition)
{
    const support::TTempProgramFolder logs{"tq_problem_search_counts"};
    TLoaded loaded;
    ASSERT_EQ(collection_test::LoadText("UTF-8\n\n1 #2\n{\n\tFEN: kr6/8/8/8/8/8/8/KQ6\n}\n", loaded), "");
    TChessProblem& problem = *loaded.problems.at(1);
    TProblemSearchCriteria criteria;
    criteria.men = {4, 4};
    criteria.figures = {4, 4};
    criteria.whiteMen = {2, 2};
    criteria.blackMen = {2, 2};
    criteria.majorFigures = {2, 2};
    criteria.whiteMajor = {1, 1};
    criteria.blackMajor = {1, 1};
    criteria.pawns = {0, 0};
    criteria.bBlackKingOnEdgeOnly = true;
    const auto finds = [&] { return RunProblemSearch(loaded.problems, L"", criteria).found == std::vector<std::int32_t>{1}; };
    ASSERT_TRUE(finds());

    constexpr int kStarts = 40;
    std::atomic<int> started{-1};
    std::atomic<int> installed{-1};
    std::atomic<int> searchedFresh{-1};
    std::atomic<int> validated{-1};
    std::thread solve([&] {
        for (int i = 0; i < kStarts; ++i) {
            while (started.load() < i) {
            }
            problem.SetThreadCount(static_cast<BYTE>(i % 2 == 0 ? 4 : 1));
            installed.store(i);
            while (searchedFresh.load() < i) {
            }
            SetDepthAndValidateStart(*problem.GetStartPosition(), problem.m_shPlies, true, nullptr);
            validated.store(i);
        }
    });
    int missedOnFresh = 0;
    int missedWhileValidated = 0;
    for (int i = 0; i < kStarts; ++i) {
        started.store(i);
        while (installed.load() < i) {
        }
        missedOnFresh += !finds();
        searchedFresh.store(i);
        do {
            missedWhileValidated += !finds();
        } while (validated.load() < i);
    }
    solve.join();
    EXPECT_EQ(missedOnFresh, 0);
    EXPECT_EQ(missedWhileValidated, 0);
    EXPECT_TRUE(finds());
}
