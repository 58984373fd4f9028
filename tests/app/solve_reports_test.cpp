// The pieces of the solve reports and commands that need no window: solve
// times, problem clocks, threats of a key, found-so-far lines, FEN placements
// in text, description links, start-position transforms and required data.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/description_links.h"
#include "app/fen_check.h"
#include "app/language_texts.h"
#include "app/position_utilities.h"
#include "app/problem_clocks.h"
#include "app/progress_panel.h"
#include "app/settings.h"
#include "app/solve_from_position.h"
#include "app/solve_reports.h"
#include "app/solve_thread.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "board/move_text.h"
#include "engine/search/problem_records.h"
#include "engine/shell/threats.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "support/mate_search_setup.h"
#include "support/precalc_files.h"
#include "support/sanitizer_build.h"
#include "support/threaded_solve.h"

namespace {

TEST(SolveReports, SolveTimeShowsFewerDecimalsAsTheSolveGrowsLonger)
{
    const std::pair<std::uint64_t, const wchar_t*> cases[] = {
        {347, L" (0.347 sec.)"}, {12050, L" (12.05 sec.)"}, {75250, L" (75.2 sec.)"},
        {612900, L" (612 sec.)"}, {3000, L" (3 sec.)"},       {5, L" (0.005 sec.)"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(FormatSolveTime(ms), text) << ms;
}

TEST(SolveReports, AStoredSolutionShowsItsDateAndAnotherProgramsVersion)
{
    SetLanguageId(1);
    matesearch::TSearchSetup setup;
    // White Kg6, Ra1; Black Kh8: Ra1-a8 mates.
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 1, 1));
    const std::vector<TMove> keys{matesearch::ParseCoordinates("a1a8")};
    const std::wstring moves = KeyMovesToText(setup.root, keys, nullptr);
    ASSERT_NE(moves.find(L"a1-a8"), std::wstring::npos);
    const std::wstring threat = L"; threat: x";
    EXPECT_EQ(SolutionFromDatabaseText(setup.root, keys, {20260305, 93000, kOwnRecordVersion}, threat),
              moves + L" (2026-03-05, 09:30)" + threat);
    EXPECT_EQ(SolutionFromDatabaseText(setup.root, keys, {20260305, 93000, 978}, threat),
              moves + L" (2026-03-05, 09:30, version: 978)" + threat);
    EXPECT_EQ(SolutionFromDatabaseText(setup.root, keys, {0, 0, 978}, L""), moves);

    // A stopped run with no move still sets the status text.
    ReportSolutionFromDatabase({}, {20261218, 235959, kOwnRecordVersion}, L"", true, setup.root, false);
    EXPECT_EQ(SolveShared().status.Message(), L" (2026-12-18, 23:59)");
}

TEST(SolveReports, NoSolutionNotesNameTheSwitchedOffPassesAndQuickMode)
{
    const std::wstring relax = L"\t* there was only one pass with heuristcs (relaxation of heuristics was switched off "
                               L"by user's request)\n";
    const std::wstring pass2 = L"\t* pass without heuristics has been skipped (on user's request)\n";
    const std::wstring quick = L"\t* in Quick Mode (see menu Advanced->Options) there exists a small probability "
                               L"(~0.3%) of false negatives\n";
    struct Case {
        TSolveRunPassChoices choices;
        bool bExact;
        std::int16_t plies;
        std::wstring notes;
    };
    const Case cases[] = {
        {{false, false}, true, 3, L""},
        {{false, false}, false, 1, L""},
        {{false, false}, false, 3, quick},
        {{true, false}, true, 3, relax},
        {{false, true}, true, 3, pass2},
        {{true, true}, false, 5, relax + pass2 + quick},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoSolutionNotes(c.choices, c.bExact, c.plies), c.notes.empty() ? c.notes : L"\n\nNote:\n" + c.notes)
            << WideToNarrow(c.notes);
}

TEST(ProblemClocks, ReadMinutesAndHoursAndAreKeptPerSolveNotPerNumber)
{
    EXPECT_EQ(FormatProblemClock(59), L"0:59");
    EXPECT_EQ(FormatProblemClock(3599), L"59:59");
    EXPECT_EQ(FormatProblemClock(3600), L"1:00:00");
    EXPECT_EQ(FormatProblemClock(-1), L"");

    // Two problems numbered 7 (two collections) keep clocks of their own.
    TChessProblem first, second;
    first.m_nNumber = second.m_nNumber = 7;
    const std::uint64_t a = NewSolveId(), b = NewSolveId();
    ResetProblemClock(a, &first);
    ResetProblemClock(b, &second);
    SetProblemClockRunning(a, true);
    EXPECT_TRUE(ProblemClockTick(&first));
    EXPECT_FALSE(ProblemClockTick(&second)) << "the stopped clock of the other problem does not tick";
    EXPECT_EQ(ProblemClockSeconds(&first), 2);
    EXPECT_EQ(ProblemClockSeconds(&second), 0);
    ForgetProblemClock(a);
    ForgetProblemClock(b);
    EXPECT_EQ(ProblemClockSeconds(&first), -1);
}

TEST(Threats, AQuietKeyThreatensTheOnlyMateAfterABlackPass)
{
    // White Kg6, Ra1, Pb2; Black Kh8. After b2-b3 and a Black pass only Ra1-a8
    // mates: g7 and h7 are covered by the king, g8 by the rook on the eighth rank.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/1P6/R7 w - - 0 1", 2, 1));
    TThreatMap threats;
    ASSERT_TRUE(FindThreatsAfterKey(setup.root, matesearch::ParseCoordinates("b2b3"), threats));
    ASSERT_EQ(threats.size(), 1u);
    ASSERT_EQ(threats.begin()->first, 1);
    ASSERT_EQ(threats.begin()->second.size(), 1u);
    EXPECT_EQ(threats.begin()->second[0].text, "Ra1-a8"); // the plain move text: the length says it mates at once
    SetLanguageId(1);
    std::wstring text;
    AppendThreatText(text, threats, true);
    EXPECT_EQ(text, L"; threat: Ra1-a8 (#1)");

    TThreatMap none;
    EXPECT_FALSE(FindThreatsAfterKey(setup.root, matesearch::ParseCoordinates("a1a8"), none)) << "a key that mates";
    EXPECT_TRUE(none.empty());
}

// A key known from the temporary register is marked "+" when it checks and Black escapes (a double
// check too), "x" when Black cannot escape, and not at all otherwise.
TEST(SolveReports, RegisterKeysCarryACheckOrAMateMarkOnly)
{
    SetLanguageId(1);
    const struct {
        const char* fen;
        const char* move;
        const wchar_t* mark;
    } cases[] = {
        // Ne4-f6 checks e8 and opens the e-file for Re1: a double check; Kd8 escapes.
        {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "e4f6", L"+"},
        // Rh1-h8 checks; Kd7, Ke7 and Kf7 escape.
        {"4k3/8/8/8/8/8/8/K6R w - - 0 1", "h1h8", L"+"},
        // Rh4-h8 mates: a7 and b7 are the king's on b6, b8 the rook's.
        {"k7/8/1K6/8/7R/8/8/8 w - - 0 1", "h4h8", L"x"},
        {"k7/8/1K6/8/7R/8/8/8 w - - 0 1", "h4h5", L""},
    };
    for (const auto& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, 1)) << c.fen;
        const TMove move = matesearch::ParseCoordinates(c.move);
        const std::wstring plain = NarrowToWide(MoveTextFrom(setup.root, move));
        const std::wstring text = RegisterKeyText(setup.root, move);
        if (std::wstring(c.mark) == L"x")
            EXPECT_EQ(text.rfind(plain + L"x", 0), 0u) << WideToNarrow(text);
        else
            EXPECT_EQ(text, plain + c.mark) << c.fen << " " << c.move;
    }
    // The key list of the engine's keys marks the double check "++".
    matesearch::TSearchSetup doubleCheck;
    ASSERT_TRUE(doubleCheck.SetUp("4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", 3, 1));
    const std::vector<TMove> keys{matesearch::ParseCoordinates("e4f6")};
    EXPECT_NE(KeyMovesToText(doubleCheck.root, keys, nullptr).find(L"++"), std::wstring::npos);
}

TEST(SolveReports, ThreatTextListsEachLengthAfterItsMoves)
{
    SetLanguageId(1);
    TThreatMap threats;
    threats[3] = {{TMove{}, "a"}, {TMove{}, "b"}};
    threats[5] = {{TMove{}, "c"}};
    std::wstring text;
    AppendThreatText(text, threats, false);
    EXPECT_EQ(text, L"threat: a, b (#2)c (#3)");
    std::wstring unchanged = L"x";
    AppendThreatText(unchanged, {}, true);
    EXPECT_EQ(unchanged, L"x");
}

TEST(SolveReports, AMoveFoundTwiceIsListedOnce)
{
    SetLanguageId(1);
    TMove move;
    move.from = 12;
    move.to = 28;
    FoundSoFarCallback(TMove{}, nullptr, 9001);
    FoundSoFarCallback(move, "e2-e4", 9001);
    move.key = 5; // another order key: the same move
    FoundSoFarCallback(move, "e2-e4", 9001);
    EXPECT_EQ(FoundSoFarText(9001), L"Solutions found so far: e2-e4");
    FoundSoFarCallback(TMove{}, nullptr, 9002);
    EXPECT_EQ(FoundSoFarText(9001), L"Solutions found so far: e2-e4") << "clearing one problem keeps the others";
    FoundSoFarCallback(TMove{}, nullptr, 9001);
    EXPECT_EQ(FoundSoFarText(9001), L"");
}

// The heading of the found-so-far line names refutations while the problem's
// defence analysis runs, solutions otherwise, in each language.
TEST(SolveReports, TheFoundSoFarHeadingNamesRefutationsInTheDefenceAnalysis)
{
    struct Case {
        int language;
        bool bDefence;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {0, false, L"Znalezione dotychczas rozwiązania: e2-e4"},
        {1, false, L"Solutions found so far: e2-e4"},
        {2, false, L"Наразі знайдені рішення: e2-e4"},
        {0, true, L"Znalezione dotychczas obalenia: e2-e4"},
        {1, true, L"Refutations found so far: e2-e4"},
        {2, true, L"Наразі знайдено спростування: e2-e4"},
    };
    constexpr std::int32_t kNumber = 9011;
    TChessProblem problem;
    problem.m_nNumber = kNumber;
    {
        TCriticalSectionLock lock(g_collectionLock);
        g_openCollection.m_problems[kNumber] = &problem;
    }
    TMove move;
    move.from = 12;
    move.to = 28;
    for (const Case& c : cases) {
        SetLanguageId(c.language);
        problem.StartSolveRun(std::make_unique<TSolveRun>(TSolveMode{.m_bDefenceAnalysis = static_cast<BYTE>(c.bDefence ? 1 : 0)}));
        FoundSoFarCallback(TMove{}, nullptr, kNumber);
        FoundSoFarCallback(move, "e2-e4", kNumber);
        EXPECT_EQ(FoundSoFarText(kNumber), c.expected) << c.language << (c.bDefence ? " defence" : " solve");
    }
    FoundSoFarCallback(TMove{}, nullptr, kNumber);
    {
        TCriticalSectionLock lock(g_collectionLock);
        g_openCollection.m_problems.erase(kNumber);
    }
    SetLanguageId(1);
}

// Black Ka8, White Kb6 and rooks on g1 and h1: both rooks mate on the eighth
// rank (the king's a7 and b7 are Kb6's, b8 the rook's). Told of keys found,
// the window's solutions callback lists the problem's found keys as the
// engine writes them, without marks; called without text, as a solve ends, it empties the line.
TEST(SolveReports, TheSolutionsCallbackListsTheFoundKeysAndACallWithoutTextEmptiesTheLine)
{
    SetLanguageId(1);
    TChessProblem problem;
    problem.m_nNumber = 9021;
    bool bCastlingDenied = false;
    bool bEnPassantGiven = false;
    ASSERT_TRUE(problem.GetStartPosition()->SetFromFEN("k7/8/1K6/8/8/8/8/6RR w - - 0 1", bCastlingDenied, bEnPassantGiven));
    FoundSoFarCallback(TMove{}, nullptr, problem.m_nNumber);
    AddFoundKeyMove(problem, TMove{6, 62, 0, 0});  // Rg1-g8
    SolutionsSoFarCallback(&problem, TSolutionsNotice::KeysFound);
    AddFoundKeyMove(problem, TMove{7, 63, 0, 0});  // Rh1-h8
    SolutionsSoFarCallback(&problem, TSolutionsNotice::KeysFound);
    EXPECT_EQ(FoundSoFarText(problem.m_nNumber), L"Solutions found so far: Rg1-g8, Rh1-h8");
    SolutionsSoFarCallback(&problem, TSolutionsNotice::WithoutText);
    EXPECT_EQ(FoundSoFarText(problem.m_nNumber), L"");
    // The found keys stay the problem's: only the display was reset.
    EXPECT_EQ(FoundKeyMoves(problem).size(), 2u);
}

// The line as it stood when the solve ended, read before the window's
// callback resets it; the end calls are counted.
std::wstring g_lineAtTheEnd;
int g_callsWithoutText = 0;
void KeepTheLineAtTheEnd(TChessProblem* problem, TSolutionsNotice notice)
{
    if (notice == TSolutionsNotice::WithoutText) {
        g_lineAtTheEnd = FoundSoFarText(problem->m_nNumber);
        ++g_callsWithoutText;
    }
    SolutionsSoFarCallback(problem, notice);
}

// The window's found-so-far callback copies the problem's list of keys while
// other first-move workers add to it: a solve of several keys on fifteen
// threads lists each key once by the time it ends, and in the thread-sanitizer
// build it is the check that the copy and the additions share one lock. The
// end of the solve resets the line.
TEST(SolveReports, TheFoundSoFarListOfAFifteenThreadSolveNamesEveryKeyOnce)
{
    SetLanguageId(1);
    std::vector<matesearch::TDirectMate> rows;
    for (int n : {2, 3})
        for (const auto& row : matesearch::LoadDirectMates(n))
            if (row.n == n && row.keys.size() >= 3)
                rows.push_back(row);
    const std::size_t kRows = sanitizerbuild::kSlowdown > 1 ? 4 : 8;
    ASSERT_GE(rows.size(), kRows);
    for (std::size_t i = 0; i < kRows; ++i) {
        const auto& row = rows[i];
        TChessProblem problem;
        ASSERT_TRUE(threadedsolve::SetUpThreadedProblem(problem, row.fen, row.n, 15, 6, 0, 0)) << row.fen;
        problem.m_nNumber = 9100 + static_cast<std::int32_t>(i);
        FoundSoFarCallback(TMove{}, nullptr, problem.m_nNumber);
        g_lineAtTheEnd.clear();
        g_callsWithoutText = 0;
        const auto keys = threadedsolve::SolveWithin(problem, sanitizerbuild::Scaled(std::chrono::seconds(60)),
                                                     {.callbacks = {.solutionsSoFar = &KeepTheLineAtTheEnd}});
        ASSERT_TRUE(keys.has_value()) << row.fen << ": the solve did not end";
        EXPECT_EQ(*keys, row.keys) << row.fen;
        EXPECT_EQ(g_callsWithoutText, 1) << row.fen;
        const std::wstring& listed = g_lineAtTheEnd;
        const std::wstring lead = L"Solutions found so far: ";
        ASSERT_EQ(listed.rfind(lead, 0), 0u) << row.fen;
        EXPECT_EQ(static_cast<std::size_t>(std::count(listed.begin(), listed.end(), L',')) + 1, row.keys.size())
            << row.fen << ": " << listed;
        EXPECT_EQ(FoundSoFarText(problem.m_nNumber), L"") << row.fen;
    }
}

TEST(FenCheck, FindsCompletePlacementsEndedByABlankOrTheLineEnd)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", {"4k3/8/8/8/8/8/8/4K3"}},
        {"8/8/8/8/8/8/8/8 nothing", {}},                                   // no kings
        {"4k3/8/8/8/8/8/8/4K3, comma", {}},                                // glued to a comma
        {"see 4k3/8/8/8/8/8/8/4K3\tand 8/8/8/8/8/8/k7/K7", {"4k3/8/8/8/8/8/8/4K3", "8/8/8/8/8/8/k7/K7"}},
        {"4k3/8/8/8/8/8/8/4KK2 w", {}},                                    // two white kings
        {"4k3/44/8/8/8/8/8/4K3", {"4k3/44/8/8/8/8/8/4K3"}},                // digits summing to 8
        {"x4k3/8/8/8/8/8/8/4K3", {}},                                      // glued to a letter
        {"4k3/8/8/8/8/8/8/4K3\r", {"4k3/8/8/8/8/8/8/4K3"}},              // a CR LF line end
        {"4k3/8/8/8/8/8/8/4K3\r x", {}},                                  // a CR inside the line
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(FindFENPlacements(line), expected) << line;
}

TEST(DescriptionLinks, ReferencesBecomeLinksOnlyAtATokenStartWithTheirCapital)
{
    struct Case {
        std::wstring description;
        std::vector<std::pair<std::wstring, bool>> segments; // display text, is a link
    };
    const Case cases[] = {
        {L"P1234567", {{L"P1234567", true}}},
        {L"J. Smith, P1234567", {{L"J. Smith, ", false}, {L"P1234567", true}}},
        {L"xP1234567", {}},
        {L"p1234567", {}},
        {L"P12A34", {{L"P12", true}, {L"A34", true}}},
        {L"yacpdb=5 and Y5", {{L"yacpdb=5", true}, {L" and ", false}, {L"Y5", true}}},
        {L"see http://host.org:8080/x", {{L"see ", false}, {L"http://host.org", true}, {L":8080/x", false}}},
        // A word ending in a letter of another script is a word all the same.
        {L"Kowa\u0142P1234567", {}},
        {L"\u00c9M12", {}},
        {L"Kowa\u0142 P1234567", {{L"Kowa\u0142 ", false}, {L"P1234567", true}}},
        {L"http://za\u017c\u00f3\u0142\u0107.pl/x y", {{L"http://za\u017c\u00f3\u0142\u0107.pl/x", true}, {L" y", false}}},
    };
    for (const Case& c : cases) {
        std::vector<TLinkSegment> segments;
        EXPECT_EQ(BuildDatabaseUrl(c.description, segments), !c.segments.empty()) << WideToNarrow(c.description);
        ASSERT_EQ(segments.size(), c.segments.size()) << WideToNarrow(c.description);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(segments[i].displayText, c.segments[i].first);
            EXPECT_EQ(!segments[i].target.empty(), c.segments[i].second);
        }
    }
    std::vector<TLinkSegment> yacpdb;
    BuildDatabaseUrl(L"Y5", yacpdb);
    ASSERT_EQ(yacpdb.size(), 1u);
    EXPECT_NE(yacpdb[0].target.find("/?id=5"), std::string::npos);
}

TEST(DescriptionLinks, OnlyHttpAndHttpsAddressesWithoutBlanksOpen)
{
    EXPECT_TRUE(IsOpenableWebAddress("http://example.org/?id=5"));
    EXPECT_TRUE(IsOpenableWebAddress("HTTPS://example.org/a"));
    EXPECT_FALSE(IsOpenableWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(IsOpenableWebAddress("javascript:alert(1)"));
    EXPECT_FALSE(IsOpenableWebAddress("http://a.org/ x; rm -rf ~"));
    EXPECT_FALSE(IsOpenableWebAddress("-http://a.org"));
    EXPECT_FALSE(OpenWebAddress("ftp://a.org")) << "refused before any program starts";
}

TEST(DescriptionLinks, ATooWideTextIsCutAndEndsInDots)
{
    std::vector<TLinkSegment> segments;
    const auto measure = [](const std::wstring& text) { return static_cast<int>(text.size()) * 7; };
    const std::wstring shown = LayoutTextWithLinks(L"A long description without any links at all", measure, 140, segments);
    EXPECT_LE(measure(shown), 140);
    EXPECT_EQ(shown.substr(shown.size() - 3), L"...");
    EXPECT_EQ(LayoutTextWithLinks(L"Short1", measure, 7, segments), L"Short1") << "six characters stay";
}

// A text too wide is laid out in steps: given names before the first link are shortened, then
// the description is cut; a cut behind the last link keeps every link whole, one inside a link keeps its
// target, one that would drop a link lays the text out again with every link cut to its first
// letter and "...". Widths by hand at 7 pixels a character.
TEST(DescriptionLinks, ATooWideTextWithLinksIsShortenedStepByStep)
{
    struct Case {
        const char* what;
        std::wstring description;
        int width;
        std::wstring shown;
        std::vector<std::pair<std::wstring, bool>> segments; // display text, is a link
    };
    const Case cases[] = {
        {"names shortened, links cut", L"John Ronald Smith, P1234567 and A55", 190, L"J. R. Smith, P... and A...",
         {{L"J. R. Smith, ", false}, {L"P...", true}, {L" and ", false}, {L"A...", true}}},
        {"cut behind the last link", L"P1234567 shown in the weekly paper", 140, L"P1234567 shown in...",
         {{L"P1234567", true}, {L" shown in...", false}}},
        {"cut inside a link", L"Seen at http://example.org/problems/12345", 140, L"Seen at http://ex...",
         {{L"Seen at ", false}, {L"http://ex...", true}}},
        {"a cut that would drop a link", L"printed in the weekly paper P1234567 A55", 260,
         L"printed in the weekly paper P... A...",
         {{L"printed in the weekly paper ", false}, {L"P...", true}, {L" ", false}, {L"A...", true}}},
    };
    const auto measure = [](const std::wstring& text) { return static_cast<int>(text.size()) * 7; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TLinkSegment> segments;
        ASSERT_TRUE(BuildDatabaseUrl(c.description, segments));
        EXPECT_EQ(LayoutTextWithLinks(c.description, measure, c.width, segments), c.shown);
        ASSERT_EQ(segments.size(), c.segments.size());
        for (std::size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(segments[i].displayText, c.segments[i].first);
            EXPECT_EQ(!segments[i].target.empty(), c.segments[i].second);
        }
    }
}

// The fallback links only the first "http://" address, wherever it stands, even behind an
// "https://" one; the upper-case keyword "YACPDB=" links as the lower-case one does.
TEST(DescriptionLinks, TheFallbackLinksTheFirstHttpAddressAndTheKeywordInAnyCase)
{
    std::vector<TLinkSegment> segments;
    const std::wstring glued = L"seehttps://a.org/x andhttp://b.org/y z";
    ASSERT_FALSE(BuildDatabaseUrl(glued, segments));
    segments.clear();
    ASSERT_TRUE(SplitAtFirstWebAddress(glued, segments));
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].displayText, L"seehttps://a.org/x and");
    EXPECT_EQ(segments[1].displayText, L"http://b.org/y");
    EXPECT_EQ(segments[1].target, "http://b.org/y");
    EXPECT_EQ(segments[2].displayText, L" z");
    std::vector<TLinkSegment> upper, lower;
    ASSERT_TRUE(BuildDatabaseUrl(L"YACPDB=5", upper));
    ASSERT_TRUE(BuildDatabaseUrl(L"yacpdb=5", lower));
    ASSERT_EQ(upper.size(), 1u);
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_EQ(upper[0].target, lower[0].target);
    EXPECT_EQ(upper[0].target.substr(upper[0].target.size() - 6), "/?id=5");
}

class StartPositionTransforms : public ::testing::Test {
protected:
    void SetUp() override
    {
        bool castling = false, enPassant = false;
        ASSERT_TRUE(m_problem.GetStartPosition()->SetFromFEN("4k3/4p3/8/8/7R/8/8/4K3", castling, enPassant));
        m_problem.m_description = L"Desc";
    }
    std::array<BYTE, 64> Squares() const
    {
        std::array<BYTE, 64> squares{};
        for (int s = 0; s < 64; ++s)
            squares[static_cast<std::size_t>(s)] = m_problem.GetStartPosition()->m_aBoard[s];
        return squares;
    }
    TChessProblem m_problem;
};

TEST_F(StartPositionTransforms, FourQuarterTurnsRestoreSquaresAndDescription)
{
    const auto before = Squares();
    const wchar_t* marks[] = {L"Rotated 90\u00B0: Desc", L"Rotated 180\u00B0: Desc", L"Rotated 270\u00B0: Desc", L"Desc"};
    for (const wchar_t* mark : marks) {
        RotateStartPosition90(m_problem);
        EXPECT_EQ(m_problem.m_description, mark);
    }
    EXPECT_EQ(Squares(), before);
    // a1 goes to a8: the white king on e1 stands on a4 after one turn.
    RotateStartPosition90(m_problem);
    EXPECT_EQ(m_problem.GetStartPosition()->m_aBoard[MakeSquare(0, 3)], WHITE_KING);
}

// Where the men of 4k3/4p3/8/8/7R/8/8/4K3 stand after each transform, worked out on a drawn
// board: a quarter turn takes the bottom edge to the a-file (a1 to a8, h1 to a1), the colour
// swap mirrors the ranks, a shift drops the men pushed off the board.
TEST_F(StartPositionTransforms, EachTransformPutsTheMenOnTheSquaresCheckedByHand)
{
    struct TMan {
        const char* square;
        BYTE man;
    };
    struct TCase {
        const char* name;
        void (*transform)(TChessProblem&);
        std::vector<TMan> men;
    };
    const TCase cases[] = {
        {"quarter turn", [](TChessProblem& p) { RotateStartPosition90(p); },
         {{"h4", BLACK_KING}, {"g4", BLACK_PAWN}, {"d1", WHITE_ROOK}, {"a4", WHITE_KING}}},
        {"colour swap", [](TChessProblem& p) { SwapColoursOfStartPosition(p); },
         {{"e1", WHITE_KING}, {"e2", WHITE_PAWN}, {"h5", BLACK_ROOK}, {"e8", BLACK_KING}}},
        {"shift left", [](TChessProblem& p) { ShiftStartPosition(p, -1); },
         {{"d8", BLACK_KING}, {"d7", BLACK_PAWN}, {"g4", WHITE_ROOK}, {"d1", WHITE_KING}}},
        {"shift right", [](TChessProblem& p) { ShiftStartPosition(p, 1); },
         {{"f8", BLACK_KING}, {"f7", BLACK_PAWN}, {"f1", WHITE_KING}}},
        // The black king is pushed off the board and the pawn reaches e8: an invalid position,
        // kept as it is without a word.
        {"shift up", [](TChessProblem& p) { ShiftStartPosition(p, 8); },
         {{"e8", BLACK_PAWN}, {"h5", WHITE_ROOK}, {"e2", WHITE_KING}}},
        {"shift down", [](TChessProblem& p) { ShiftStartPosition(p, -8); },
         {{"e7", BLACK_KING}, {"e6", BLACK_PAWN}, {"h3", WHITE_ROOK}}},
    };
    for (const TCase& c : cases) {
        SetUp();
        EXPECT_NO_THROW(c.transform(m_problem)) << c.name;
        std::array<BYTE, 64> expected{};
        for (const TMan& man : c.men)
            expected[static_cast<std::size_t>(MakeSquare(man.square[0] - 'a', man.square[1] - '1'))] = man.man;
        EXPECT_EQ(Squares(), expected) << c.name;
    }
}

// The angle of an existing mark decides: not a multiple of 90 gains a second mark in front; a
// mark without ": " after it leaves the description as it is; no digits read as 0 degrees.
TEST_F(StartPositionTransforms, AQuarterTurnReadsTheAngleOfAnExistingMark)
{
    struct TCase {
        const wchar_t* before;
        const wchar_t* after;
    };
    const TCase cases[] = {
        {L"Rotated 45\u00B0: Desc", L"Rotated 90\u00B0: Rotated 45\u00B0: Desc"},
        {L"Rotated 90\u00B0 Desc", L"Rotated 90\u00B0 Desc"},
        {L"Rotated x\u00B0: Desc", L"Rotated 90\u00B0: Desc"},
        {L"Rotated 270\u00B0: Desc: more", L"Desc: more"},
        {L"Desc with 90\u00B0", L"Rotated 90\u00B0: Desc with 90\u00B0"},
    };
    for (const TCase& c : cases) {
        m_problem.m_description = c.before;
        const auto before = Squares();
        RotateStartPosition90(m_problem);
        EXPECT_EQ(m_problem.m_description, c.after);
        EXPECT_NE(Squares(), before) << "the squares turn all the same";
    }
}

TEST_F(StartPositionTransforms, TwoColourSwapsRestoreTheSquaresAndMarkTwice)
{
    const auto before = Squares();
    SwapColoursOfStartPosition(m_problem);
    EXPECT_EQ(m_problem.GetStartPosition()->m_aBoard[MakeSquare(4, 7)], BLACK_KING);
    EXPECT_EQ(m_problem.GetStartPosition()->m_aBoard[MakeSquare(4, 0)], WHITE_KING);
    SwapColoursOfStartPosition(m_problem);
    EXPECT_EQ(Squares(), before);
    EXPECT_EQ(m_problem.m_description, L"B&Wh.swapped: B&Wh.swapped: Desc");
}

TEST_F(StartPositionTransforms, ShiftingRightLosesTheHFileAndEmptiesTheAFile)
{
    ShiftStartPosition(m_problem, 1);
    const TChessboard* start = m_problem.GetStartPosition();
    for (int rank = 0; rank < 8; ++rank) {
        EXPECT_EQ(start->m_aBoard[MakeSquare(0, rank)], PIECE_EMPTY);
        EXPECT_EQ(start->m_aBoard[MakeSquare(7, rank)], PIECE_EMPTY) << "the rook on h4 is gone";
    }
    EXPECT_EQ(start->m_aBoard[MakeSquare(5, 0)], WHITE_KING);
    EXPECT_EQ(m_problem.m_description, L"Desc");
}

TEST_F(StartPositionTransforms, StipulationStaysWithinOneAnd599Plies)
{
    m_problem.m_shPlies = 5;
    AddToStipulation(m_problem, -10);
    EXPECT_EQ(m_problem.m_shPlies, 1);
    m_problem.m_shPlies = 595;
    AddToStipulation(m_problem, 10);
    EXPECT_EQ(m_problem.m_shPlies, 599);
    EXPECT_EQ(m_problem.GetStartPosition()->m_shPliesLeft, 599);
}

TEST(RequiredPrecalcData, AnEmptyListIsMetAndAWordLongerThanTheBoardIsRefused)
{
    TChessProblem problem;
    EXPECT_TRUE(HasRequiredPrecalcData(problem, false));
    problem.m_requires.insert(std::string(60, 'Q'));
    EXPECT_FALSE(HasRequiredPrecalcData(problem, false));
    EXPECT_TRUE(HasRequiredPrecalcData(problem, true));
}

TEST(RequiredPrecalcData, EveryNamedMaterialNeedsItsDataFile)
{
    precalc::TDataFolder folder("required_precalc_data");
    // The queen's type: one byte for each of its 40,960 positions, the first its flags byte.
    std::vector<std::uint8_t> table(40960, 2);
    table[0] = 0;
    precalc::WriteSealedBytes(folder.Precalc("Q.precalc"), table);
    TChessProblem problem;
    problem.m_requires = {"Q"};
    EXPECT_TRUE(HasRequiredPrecalcData(problem, false));
    problem.m_requires = {"Q", "R"};
    EXPECT_FALSE(HasRequiredPrecalcData(problem, false));
    problem.m_allSolutionsRequires = {"R"};
    EXPECT_FALSE(HasRequiredPrecalcData(problem, true));
}

TEST(PositionUtilities, WordsAreSplitAtRunsOfBlanks)
{
    const std::string text = "  one  two";
    std::size_t cursor = std::string::npos;
    EXPECT_EQ(NextSpaceSeparatedWord(text, cursor), "one");
    EXPECT_EQ(NextSpaceSeparatedWord(text, cursor), "two");
    EXPECT_EQ(NextSpaceSeparatedWord(text, cursor), "");
}

} // namespace

#include <chrono>
#include <thread>

#include "app/displayed_problem.h"
#include "app/progress_callback.h"
#include "app/progress_panel.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/search_context.h"
#include "problems/multithreaded_chessboard.h"

namespace {

// The shared panel state, under its lock while the guard lives.
TStatusPanel::TAccess Panel()
{
    return SolveShared().status.Lock();
}

// The position after Black's reply Kh8-g8 to the child's b2-b3: reported from
// there, the analysed line is b2-b3 (the move into the reported position is not
// listed).
TChessboard* ReplyKh8g8(TChessboard& child)
{
    TChessboard* after = PrepareChildSlot(child);
    TMove reply = matesearch::ParseCoordinates("h8g8");
    EXPECT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, reply, false)), BLACK_MOVE_REFUSED);
    return after;
}

TEST(ProgressCallback, OnlyTheDisplayedProblemReportsAndAtMostTwiceASecond)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/1P6/R7 w - - 0 1", 2, 1));
    TChessboard* child = PrepareChildSlot(setup.root);
    TMove move = matesearch::ParseCoordinates("b2b3");
    ASSERT_TRUE(MakeWhiteMove(*child, move));
    TChessboard* reported = ReplyKh8g8(*child);
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // past any earlier report's interval

    TChessProblem other;
    DisplayedProblem().currentProblem.store(&other);
    SetStatusText(L"status");
    ShellProgressCallback(reported, nullptr);
    EXPECT_EQ(Panel()->m_bMessageMode, 1) << "another problem's report changes nothing";

    DisplayedProblem().currentProblem.store(setup.problem.get());
    ShellProgressCallback(reported, nullptr);
    EXPECT_EQ(Panel()->m_bMessageMode, 0);
    ASSERT_EQ(Panel()->m_analysedLine.size(), 1u);
    EXPECT_EQ(Panel()->m_analysedLine[0].text, "b2-b3");

    SetStatusText(L"status");
    ShellProgressCallback(reported, nullptr);
    EXPECT_EQ(Panel()->m_bMessageMode, 1) << "a second report within 500 ms changes nothing";
    DisplayedProblem().currentProblem.store(nullptr);
}

// The analysed line runs from the search root down to the reported position's
// parent: neither the move into the reported position (Ra1-a8 here) nor a move
// above the root (a line on the board above a later position's solve) is in it.
TEST(ProgressCallback, TheLineRunsFromTheSearchRootDownToTheReportedPositionsParent)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/1P6/R7 w - - 0 1", 3, 1));
    TChessboard above = setup.root;
    above.m_pParent = nullptr;
    setup.root.m_pParent = &above;
    TChessboard* child = PrepareChildSlot(setup.root);
    TMove move = matesearch::ParseCoordinates("b2b3");
    ASSERT_TRUE(MakeWhiteMove(*child, move));
    TChessboard* reply = ReplyKh8g8(*child);
    TChessboard* check = PrepareChildSlot(*reply);
    TMove rook = matesearch::ParseCoordinates("a1a8");
    ASSERT_TRUE(MakeWhiteMove(*check, rook));

    const TProgressPanelState saved = *Panel();
    DisplayedProblem().currentProblem.store(setup.problem.get());
    RepaintOnNextProgressReport();
    ShellProgressCallback(check, nullptr);
    {
        const auto s = Panel();
        ASSERT_EQ(s->m_analysedLine.size(), 2u);
        EXPECT_EQ(s->m_analysedLine[0].text, "b2-b3");
        EXPECT_EQ(s->m_analysedLine[0].plyNumber, 1);
        EXPECT_EQ(s->m_analysedLine[1].plyNumber, 2);
        EXPECT_EQ(s->m_analysedLine[1].pliesLeftBefore, setup.root.m_shPliesLeft - 1);
    }
    DisplayedProblem().currentProblem.store(nullptr);
    setup.root.m_pParent = nullptr;
    *Panel() = saved;
}

// White's rook shuffles a1-a2-a1 and Black's king h8-g8-h8 for the given
// plies from the root of 7k/8/6K1/8/8/8/8/R7 (by hand: g8 and h8 are out of
// reach of the king on g6 and of the rook on the a-file, so every move is
// legal and gives no check); the last position reached.
TChessboard* ShuffleRookAndKing(TChessboard& root, int plies)
{
    static const char* const kWhite[] = {"a1a2", "a2a1"};
    static const char* const kBlack[] = {"h8g8", "g8h8"};
    TChessboard* position = &root;
    for (int ply = 0; ply < plies; ++ply) {
        TChessboard* next = PrepareChildSlot(*position);
        TMove move = matesearch::ParseCoordinates((ply % 2 == 0 ? kWhite : kBlack)[(ply / 2) % 2]);
        if (ply % 2 == 0)
            EXPECT_TRUE(MakeWhiteMove(*next, move)) << ply;
        else
            EXPECT_NE(SettleOwedBlackMoveCuts(*next, MakeBlackMove(*next, move, false)), BLACK_MOVE_REFUSED) << ply;
        position = next;
    }
    return position;
}

// Reported 28 plies below the root, the line would list 27 moves: a search of
// up to 40 plies at start shows the first 24 of them, one of 41 to 80 plies
// all 27.
TEST(ProgressCallback, TheLineIsCutAtTheLengthTheSearchsPliesAtStartAllow)
{
    struct Case {
        int moves;
        std::size_t entries;
    };
    const TProgressPanelState saved = *Panel();
    for (const Case c : {Case{15, 24}, Case{20, 24}, Case{21, 27}}) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", c.moves, 1));
        const TChessboard* reported = ShuffleRookAndKing(setup.root, 28);
        DisplayedProblem().currentProblem.store(setup.problem.get());
        RepaintOnNextProgressReport();
        ShellProgressCallback(reported, nullptr);
        const auto s = Panel();
        ASSERT_EQ(s->m_analysedLine.size(), c.entries) << c.moves;
        EXPECT_EQ(s->m_analysedLine.front().text, "Ra1-a2");
        EXPECT_EQ(s->m_analysedLine.back().plyNumber, c.entries);
    }
    DisplayedProblem().currentProblem.store(nullptr);
    *Panel() = saved;
}

// A failed allocation ends the line with the moves listed so far, and the
// report is still shown; the failure is counted.
TEST(ProgressCallback, AFailedAllocationEndsTheLineAndIsCounted)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 3, 1));
    const TChessboard* reported = ShuffleRookAndKing(setup.root, 3);
    const TProgressPanelState saved = *Panel();
    const std::uint64_t failures = AnalysedLineAllocationFailures();
    DisplayedProblem().currentProblem.store(setup.problem.get());
    FailAnalysedLineEntryForTesting(1);
    RepaintOnNextProgressReport();
    ShellProgressCallback(reported, nullptr);
    FailAnalysedLineEntryForTesting(SIZE_MAX);
    {
        const auto s = Panel();
        EXPECT_EQ(s->m_bMessageMode, 0);
        ASSERT_EQ(s->m_analysedLine.size(), 1u);
        EXPECT_EQ(s->m_analysedLine[0].text, "Ra1-a2");
    }
    EXPECT_EQ(AnalysedLineAllocationFailures(), failures + 1);
    RepaintOnNextProgressReport();
    ShellProgressCallback(reported, nullptr);
    EXPECT_EQ(Panel()->m_analysedLine.size(), 2u);
    EXPECT_EQ(AnalysedLineAllocationFailures(), failures + 1);
    DisplayedProblem().currentProblem.store(nullptr);
    *Panel() = saved;
}

// With several multithreading levels a worker's thread number comes from its
// branch id less the ids the levels above hand out: the cap b times (m + 1)
// per level below the first, m the cap or the start position's saved thread
// count when that lies between 1 and b.
TEST(ProgressCallback, ThreadNumbersOfTheLevelsCountTheSavedThreadCount)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/1P6/R7 w - - 0 1", 2, 1));
    TChessProblem& problem = *setup.problem;
    if (!problem.HasMultithreadedStartPosition())
        GTEST_SKIP() << "a one-core machine builds no multithreaded start position";
    auto* start = static_cast<TMultithreadedChessboard*>(problem.GetStartPosition());
    TChessboard* child = PrepareChildSlot(setup.root);
    TMove move = matesearch::ParseCoordinates("b2b3");
    ASSERT_TRUE(MakeWhiteMove(*child, move));
    TChessboard* reported = ReplyKh8g8(*child);
    struct Case {
        int saved;
        std::int16_t branch;
        std::vector<std::int16_t> numbers;
    } cases[] = {
        {3, 40, {9}},  // m = 3: 8 * 4 = 32 ids above, 40 - 32 + 1
        {3, 20, {}},   // an id of the levels above: no number
        {0, 80, {9}},  // no count saved: m = 8, 8 * 9 = 72 ids above
        {1, 80, {9}},  // a saved count of 1 is not taken
        {12, 80, {9}}, // nor one above the cap
    };
    const TProgressPanelState saved = *Panel();
    DisplayedProblem().currentProblem.store(&problem);
    problem.m_byBoardThreads = 8;
    problem.m_byMultithreadingLevels = 3;
    setup.context->m_levelWorker.SetThreadCap(8);
    for (const Case& c : cases) {
        start->m_nSavedThreads = c.saved;
        setup.context->m_placement.SetBranchId(c.branch);
        ForgetThreadNumbers(problem.m_nNumber);
        RepaintOnNextProgressReport();
        ShellProgressCallback(reported, nullptr);
        EXPECT_EQ(ThreadNumbersInUse(problem.m_nNumber), c.numbers) << c.saved << " " << c.branch;
    }
    ForgetThreadNumbers(problem.m_nNumber);
    DisplayedProblem().currentProblem.store(nullptr);
    *Panel() = saved;
}

// A report of the only thread in the problem's map repaints the whole window; a
// thread of the levels above the last one is entered with no number and is that
// only thread. Other reports repaint the panel alone, which records the
// reporting context as the one peeked at; a hovered entry that fell off the
// line, or whose board changed, repaints the whole window too.
TEST(ProgressCallback, TheOnlyThreadOfTheMapRepaintsTheWholeWindowOthersThePanel)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/1P6/R7 w - - 0 1", 2, 1));
    TChessProblem& problem = *setup.problem;
    TChessboard* child = PrepareChildSlot(setup.root);
    TMove move = matesearch::ParseCoordinates("b2b3");
    ASSERT_TRUE(MakeWhiteMove(*child, move));
    TChessboard* reported = ReplyKh8g8(*child);
    const TProgressPanelState saved = *Panel();
    DisplayedProblem().currentProblem.store(&problem);
    problem.m_byBoardThreads = 8;
    problem.m_byMultithreadingLevels = 3;
    setup.context->m_levelWorker.SetThreadCap(8); // 8 * 9 = 72 ids above the last level
    ForgetThreadNumbers(problem.m_nNumber);
    Panel()->m_previewBoard = {};
    struct Case {
        std::int16_t branch;
        std::int16_t hovered;
        bool panelOnly;
    } cases[] = {
        {20, -1, false}, // entered with no number: the only entry
        {20, -1, false}, // still the only one, still without a number
        {80, -1, false}, // numbered now (9), the only entry
        {80, -1, true},  // known with its number
        {80, 5, false},  // the hovered entry fell off the one-move line
        {80, 0, false},  // the hovered entry's board differs from the preview's
        {80, 0, true},   // the same board
    };
    for (const Case& c : cases) {
        setup.context->m_placement.SetBranchId(c.branch);
        Panel()->m_shHoveredEntry = c.hovered;
        SolveShared().peekedSearchContext.Set(nullptr);
        RepaintOnNextProgressReport();
        ShellProgressCallback(reported, nullptr);
        EXPECT_EQ(SolveShared().peekedSearchContext.Get() == setup.context.get(), c.panelOnly) << c.branch << " " << c.hovered;
    }
    EXPECT_EQ(Panel()->m_shHoveredEntry, 0);
    EXPECT_TRUE(Panel()->m_previewBoard == Panel()->m_analysedLine[0].board);
    EXPECT_EQ(ThreadNumbersInUse(problem.m_nNumber), std::vector<std::int16_t>{9});
    SolveShared().peekedSearchContext.Set(nullptr);
    ForgetThreadNumbers(problem.m_nNumber);
    DisplayedProblem().currentProblem.store(nullptr);
    *Panel() = saved;
}

// A report prepares the alternatives of the hovered move from the reporting
// thread's own context: the ply's moves, its first-open and current index.
TEST(ProgressCallback, AReportFillsTheHoveredMovesAlternatives)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/1P6/R7 w - - 0 1", 2, 1));
    TChessboard* child = PrepareChildSlot(setup.root);
    TMove played = matesearch::ParseCoordinates("b2b3");
    ASSERT_TRUE(MakeWhiteMove(*child, played));
    TChessboard* reported = ReplyKh8g8(*child);
    TSearchContext& context = *setup.root.m_pSearchContext;
    const int J = setup.root.m_shPliesLeft;
    TMove moves[3] = {matesearch::ParseCoordinates("a1a7"), matesearch::ParseCoordinates("b2b3"),
                      matesearch::ParseCoordinates("g6f7")};
    context.m_plyMoves.ListMoves(J, moves, 3);
    context.m_plyMoves.NoteCurrentMove(J, 1);

    const TProgressPanelState saved = *Panel();
    DisplayedProblem().currentProblem.store(setup.problem.get());
    Panel()->m_shHoveredEntry = 0;
    Panel()->m_bPreviewValid = 0;
    RepaintOnNextProgressReport();
    ShellProgressCallback(reported, nullptr);
    {
        const auto s = Panel();
        EXPECT_EQ(s->m_bPreviewValid, 1);
        ASSERT_EQ(s->m_byPreviewCount, 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(s->m_previewMoves[k].from == moves[k].from && s->m_previewMoves[k].to == moves[k].to) << k;
        EXPECT_EQ(s->m_wPreviewFirstOpen, 1);
        EXPECT_EQ(s->m_wPreviewCurrent, 1);
        EXPECT_EQ(s->m_bPreviewFirstMoveStates, 0) << "a single-thread solve has no first-move states";
    }

    // Nothing hovered: the report leaves the preview alone.
    Panel()->m_shHoveredEntry = -1;
    Panel()->m_bPreviewValid = 0;
    RepaintOnNextProgressReport();
    ShellProgressCallback(reported, nullptr);
    EXPECT_EQ(Panel()->m_bPreviewValid, 0);
    context.m_plyMoves.ForgetMoves(J);
    DisplayedProblem().currentProblem.store(nullptr);
    *Panel() = saved;
}

// The hovered entry's alternatives come from the painted position's context at
// the entry's ply; when that context is not at the ply (its current index 255)
// they come from the context that reported last.
TEST(ProgressCallback, TheHoveredMovesAlternativesFallBackToThePeekedContext)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/1P6/R7 w - - 0 1", 2, 1));
    TChessboard* child = PrepareChildSlot(setup.root);
    TMove played = matesearch::ParseCoordinates("b2b3");
    ASSERT_TRUE(MakeWhiteMove(*child, played));
    setup.problem->m_byMultithreadingLevels = 1;
    TSearchContext& painted = *setup.root.m_pSearchContext;
    auto peeked = std::make_unique<TSearchContext>(&setup.root);
    const int J = setup.root.m_shPliesLeft;
    TMove own[2] = {matesearch::ParseCoordinates("a1a7"), matesearch::ParseCoordinates("b2b3")};
    TMove others[3] = {matesearch::ParseCoordinates("g6f7"), matesearch::ParseCoordinates("g6g5"),
                       matesearch::ParseCoordinates("a1a8")};
    painted.m_plyMoves.ListMoves(J, own, 2);
    painted.m_plyMoves.SetMoveIndices(J, painted.m_plyMoves.CurrentMoveIndex(J), 0);
    peeked->m_plyMoves.ListMoves(J, others, 3);
    peeked->m_plyMoves.SetMoveIndices(J, 2, 1);
    struct Case {
        BYTE paintedCurrent;
        bool withPeeked;
        int count;
        const TMove* first;
    } cases[] = {
        {1, true, 2, &own[0]},     // the painted context is at the ply
        {255, true, 3, &others[0]}, // it is not: the peeked context's list
        {255, false, 2, &own[0]},   // no context peeked: the painted one's
    };
    TProgressPanelState s;
    s.m_analysedLine.resize(1);
    s.m_analysedLine[0].pliesLeftBefore = static_cast<WORD>(J);
    s.m_shHoveredEntry = 0;
    for (const Case& c : cases) {
        painted.m_plyMoves.SetMoveIndices(J, c.paintedCurrent, painted.m_plyMoves.ListedMoveIndex(J));
        s.m_bPreviewValid = 0;
        PrepareHoveredPreview(s, *child, c.withPeeked ? peeked.get() : nullptr);
        EXPECT_EQ(s.m_bPreviewValid, 1) << int(c.paintedCurrent) << c.withPeeked;
        EXPECT_EQ(s.m_byPreviewCount, c.count) << int(c.paintedCurrent) << c.withPeeked;
        EXPECT_TRUE(s.m_previewMoves[0].from == c.first->from && s.m_previewMoves[0].to == c.first->to);
    }
    painted.m_plyMoves.ForgetMoves(J);
}

} // namespace

#include "tablebase/lichess_answer.h"

namespace {

TEST(TablebaseMoveGroups, ValuesAreWhitesPliesToMateAndTheClassesWithoutADistance)
{
    struct Case {
        std::int16_t dtm;
        signed char result;
        bool white;
        std::int16_t value;
    };
    const Case cases[] = {
        {-4, 1, true, 5},   {-3, 1, true, 3},   {6, -1, false, 6},
        {kLichessNoDtm, -2, true, -32768}, {kLichessNoDtm, 0, false, 0},
        {kLichessNoDtm, -1, true, 32767},  {kLichessNoDtm, -1, false, -32767},
        {kLichessNoDtm, 1, true, -32767},  {0, -1, true, 32767}, {0, 1, false, 32767}, {0, 0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TablebaseMoveValue(c.dtm, c.result, c.white), c.value) << c.dtm << " " << int(c.result);
}

TEST(TablebaseMoveGroups, MovesAreGroupedByValueWithTheirTexts)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/1P6/R7 w - - 0 1", 2, 1));
    TLichessAnswer answer;
    TLichessMove mate;
    mate.from = 0;  // a1
    mate.to = 56;   // a8
    mate.result = 255;
    mate.SetDtm(0);
    TLichessMove push;
    push.from = 9;  // b2
    push.to = 17;   // b3
    push.result = 255;
    push.SetDtm(-2);
    answer.moves = {mate, push};
    answer.moveCount = 2;
    std::map<std::int16_t, TDefenceRecordSet> groups;
    ASSERT_TRUE(GroupTablebaseMovesByValue(&answer, groups, setup.root));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.at(32767).begin()->record.text, "Ra1-a8");
    EXPECT_EQ(groups.at(3).begin()->record.text, "b2-b3");
    std::map<std::int16_t, TDefenceRecordSet> untouched;
    answer.moveCount = -1;
    EXPECT_FALSE(GroupTablebaseMovesByValue(&answer, untouched, setup.root));
    EXPECT_FALSE(GroupTablebaseMovesByValue(nullptr, untouched, setup.root));
}

} // namespace

#include "problems/variants.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

TProblemVariant Variant(const wchar_t* name, std::initializer_list<const char*> moves)
{
    TProblemVariant variant(name);
    for (const char* move : moves)
        variant.GetMoves().push_back(TVariantMove{matesearch::ParseCoordinates(move), move, L""});
    return variant;
}

TEST(VariantBranches, VariantsLeaveWhereTheirMoveDiffersAndTheirNextMovesAreListed)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/1P6/R7 w - - 0 1", 2, 1));
    TChessProblem& problem = *setup.problem;
    problem.m_variants[L"A"] = Variant(L"A", {"b2b3", "h8g8"});
    problem.m_variants[L"B"] = Variant(L"B", {"b2b3", "h8h7"});
    problem.m_variants[L"C"] = Variant(L"C", {"a1a8"});
    TChessboard* child = PrepareChildSlot(setup.root);
    TMove move = matesearch::ParseCoordinates("b2b3");
    ASSERT_TRUE(MakeWhiteMove(*child, move));

    std::map<const TChessboard*, TVariantSet> branching, following;
    std::map<std::string, TVariantSet> next;
    ComputeVariantBranches(problem, *child, branching, following, next);
    ASSERT_EQ(branching.size(), 1u);
    EXPECT_EQ(branching.at(&setup.root), TVariantSet{&problem.m_variants[L"C"]});
    EXPECT_EQ(following.at(&setup.root).size(), 3u);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next.count("h8g8"), 1u);
    EXPECT_EQ(next.count("h8h7"), 1u);

    std::vector<TMoveWithText> redo{{matesearch::ParseCoordinates("h8g8"), "h8g8"}};
    EXPECT_EQ(VariantMatchLength(*child, redo, problem.m_variants[L"A"]), 2);
    EXPECT_EQ(VariantMatchLength(*child, redo, problem.m_variants[L"C"]), 0);
    const TProblemVariant* longest = nullptr;
    EXPECT_EQ(LongestVariantMatch(problem, *child, redo, &longest), 2);
    EXPECT_EQ(longest, &problem.m_variants[L"A"]);
}

} // namespace

#include <atomic>

#include "app/ui_dispatch.h"
#include "wx_test_app.h"

namespace {

class ReportBoxTest : public TRecordedBoxesTest {};

// The box that ends the solve of a problem no longer displayed is shown by the
// user-interface thread; the solve thread waits until it is closed, or until the
// solves are stopped (the user-interface thread then waits for the solve threads).
TEST_F(ReportBoxTest, TheSolveThreadWaitsUntilItsReportBoxIsClosedOrTheSolvesAreStopped)
{
    if (ToolkitMissing())
        return;
    TChessProblem problem;
    problem.m_nNumber = 7;
    for (const bool bStop : {false, true}) {
        messages.clear();
        std::atomic<bool> returned{false};
        std::thread solve([&] {
            ReportSolveErrorW(problem, L"fault");
            returned = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(returned.load()) << "the box is not shown yet: the thread waits for it";
        if (bStop) {
            SolveShared().generation.Advance();
            for (int i = 0; i < 200 && !returned.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(returned.load()) << "a stop of every solve ends the wait without the box";
            EXPECT_TRUE(messages.empty());
        }
        EXPECT_TRUE(PumpUntil([&] { return returned.load() && !messages.empty(); }));
        solve.join();
        ASSERT_EQ(messages.size(), 1u) << "the box is shown once either way";
        EXPECT_NE(messages[0].find(L"completed with error:\n\nfault"), std::wstring::npos);
    }
}

// The report of a finished solve of a problem not shown is written on the
// window's thread, from what the problem holds when that thread serves it:
// the problem has left the pending set by then, so a new start may have
// replaced its start position there, or an edit its description. While the
// window's thread is busy the solve's thread waits; the box then names the
// description the window gave meanwhile.
TEST_F(ReportBoxTest, AFinishedSolvesReportIsWrittenOnTheWindowsThread)
{
    if (ToolkitMissing())
        return;
    TChessProblem problem;
    problem.m_nNumber = 9;
    problem.m_description = L"Old title";
    problem.SetThreadCount(1);
    TChessboard* start = problem.GetStartPosition();
    start->m_aBoard[4] = WHITE_KING;
    start->m_aBoard[3] = WHITE_QUEEN;
    start->m_aBoard[56] = BLACK_KING;
    messages.clear();
    std::atomic<bool> returned{false};
    std::thread solve([&] {
        ReportSolveResult(problem, {matesearch::ParseCoordinates("d1d8")}, nullptr);
        returned = true;
    });
    // Ample time for the solve's thread to write the text, were it not waiting for the window.
    std::this_thread::sleep_for(sanitizerbuild::Scaled(std::chrono::milliseconds(300)));
    problem.m_description = L"New title";
    problem.SetThreadCount(3);
    EXPECT_TRUE(PumpUntil([&] { return returned.load() && !messages.empty(); }));
    solve.join();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(L"1 solution(s) found of the problem 9. New title: ", 0), 0u) << WideToNarrow(messages[0]);
}

// The 8-bit form of the error report shows the same box with its text widened.
TEST_F(ReportBoxTest, AnErrorIn8BitCharactersShowsTheSameBox)
{
    if (ToolkitMissing())
        return;
    TChessProblem problem;
    problem.m_nNumber = 12;
    problem.m_description = L"Two movers";
    messages.clear();
    std::atomic<bool> returned{false};
    std::thread solve([&] {
        ReportSolveError(problem, "Bad square");
        returned = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return returned.load() && !messages.empty(); }));
    solve.join();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(L"Thread solving problem 12. \"Two movers\" completed with error:\n\nBad square"),
              std::wstring::npos)
        << WideToNarrow(messages[0]);
}

} // namespace
