#include <gtest/gtest.h>

#include <regex>
#include <set>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "collection_test_support.h"
#include "problems/chess_problem.h"
#include "problems/collection_reader.h"
#include "problems/text_encoding.h"
#include "registers/temporary/solved_register.h"
#include "engine/heuristics/selection/heuristics_catalogue.h"

using collection_test::LoadText;
using collection_test::TLoaded;

namespace {

const std::string kWhere = "\nwhen loading file test.cp";
const char* const kKings = "{ W: Ke1 B: ke8 }";

// The place of a failing entry that the reader adds to its message: "\nin problem N, line L",
// or "\nin the entry at line L" before the entry's number was read.
std::string WithoutPlace(const std::string& message, bool& bPlaced)
{
    static const std::regex place(R"(\nin (problem -?\d+, line \d+|the entry at line \d+))");
    bPlaced = std::regex_search(message, place);
    return std::regex_replace(message, place, "", std::regex_constants::format_first_only);
}

std::string Entry(const std::string& head, const std::string& body)
{
    return head + " { W: Ke1 B: ke8 " + body + " }";
}

TEST(CollectionReader, BrokenEntriesReportTheirErrorAndTheFile)
{
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"UTF-8", "Unexpected end of file."},
        {"//!default #2 NoMirror\n1 #2 " + std::string(kKings), "Unrecognizable option: NoMirror"},
        {"//!default 2 AllSolutions\n1 #2 " + std::string(kKings), "Error in 'default' clause."},
        {"//!default #0 AllSolutions\n1 #2 " + std::string(kKings), "Error in 'default' clause."},
        {"//!default #2\n1 #2 " + std::string(kKings), "Incorrect 'default' clause."},
        {"1 #2 foo " + std::string(kKings), "Opening bracket expected { or unrecognized option encountered: FOO"},
        {"1 #2 SH_KEYFIELD 3 " + std::string(kKings),
         "Unexpected lexem after SH_KEYFIELD: 3 (expected opening bracket or OFF)"},
        {"1 #2 SH_SAVEQUEEN/ROOK OFF " + std::string(kKings), "Unexpected lexem (slash)."},
        {"1 #2\n//!VARIANTS\n//!e2-e4\n//#TAGS\n//#x\n" + std::string(kKings), "Opening bracket expected."},
        {"1 #2\n//@SortIndications:e2-e4\n" + std::string(kKings), "Opening bracket expected."},
        {"1 #2\n//!default #2 AllSolutions\n" + std::string(kKings),
         "Opening bracket expected { or unrecognized option encountered: //!DEFAULT #2 ALLSOLUTIONS"},
        {"1 #2 { Desc x }", "Colon ':' expected after description identifier."},
        {"1 #2 { X: Ke1 }", "White figures identifier expected (W, WH or WHITE)."},
        {"1 #2 { FEN 8/8 }", "Colon ':' expected after FEN identifier."},
        {"1 #2 { FEN: 8/8/8 }", "Improper FEN code"},
        {"1 #2 { FEN: }", "Improper FEN code"},
        {"1 #2 { FEN: 8/8/8/8/8/8/8/8 }", "Illegal number of kings."},
        {"1 #2 { W Ke1 B: ke8 }", "Colon ':' expected after white figures identifier."},
        {"1 #2 { W: Ke1 X: ke8 }", "Black figures identifier expected (B, BL or BLACK)."},
        {"1 #2 { W: }", "Black figures identifier expected (B, BL or BLACK)."},
        {"1 #2 { W: Ke1 B ke8 }", "Colon expected after black figures identifier."},
        {"1 #2 { W: Ke10 B: ke8 }", "White figure specification is invalid: KE10"},
        {"1 #2 { W: Ki1 B: ke8 }", "White figure position is invalid: KI1"},
        {"1 #2 { W: Ke1 B: ke9 }", "Black figure position is invalid: KE9"},
        {"1 #2 { W: Ke1 B: k }", "Black figure specification is invalid: K"},
        {"1 #2 { W: Ke1, Qe1 B: ke8 }", "Field e1 already occupied."},
        {"1 #2 { W: Xe1 B: ke8 }", "Unknown figure letter: X"},
        {Entry("1 #2", "MOVES e2-e4"), "Colon expected after Moves section start."},
        {Entry("1", "MOVES: e2-e4 SWM: e2-e4"), "Invalid 'from' position: SWM"},
        {Entry("1 #2", "Solution Qd1-h5"), "Colon expected after correct answer identifier."},
        {Entry("1 #2", "Solution: Qd1 h5"), "Hyphen expected to separate correct answer elements"},
        {Entry("1 #2", "Solution: d1-h555"), "Invalid correct answer ('to' element): H555"},
        {Entry("1 #2", "Solution: d1-h55"), "Unknown figure letter: 5"},
        {Entry("1 #2", "Solution: d7-d8X"), "Unknown figure letter: X"},
        {Entry("1 #2", "Solution: 0-0 e2-e4"),
         "Comma should separate various solutions of the problem, but encountered: e2"},
        {Entry("1 #2", "Solution: 0-1"), "Invalid correct answer: 1"},
        {Entry("1 #2", "Solution: 0-0-1"), "Invalid correct answer: 1"},
        {Entry("1 #2", "Solution: 0 0"), "Hyphen expected to separate correct answer elements"},
        {"1 #2 { W: Ke1 B: ke8 Solution: e2-e4, }", "Invalid correct answer ('from' element): }"},
        {"1 #2 { W: Ke1 B: ke8 Solution: toolong }", "Invalid correct answer ('from' element): toolong"},
        {Entry("1 #2", "x"), "Closing bracket expected."},
        {"1 #2 { W: Ke1 B: ke8 ", "Unexpected end of file."},
        {"1 #2 { W: Ke1 B: ke8 } / ", "Unexpected lexem (slash)."},
        {"\xEF\xBB\xBF" "1 #2 " + std::string(kKings), "Alphanumeric identifier expected. Found: \xEF"},
        // The ply stack holds 600 plies: #300 (599 plies) and s#299 (599) fit, #0 (65535) and s#300 (601) do not.
        {"1 #0 " + std::string(kKings), "Improper stipulation (1 to 300 moves): #0"},
        {"1 #301 " + std::string(kKings), "Improper stipulation (1 to 300 moves): #301"},
        {"1 s#300 " + std::string(kKings), "Improper stipulation (0 to 299 moves): s#300"},
        {"1 #99999999999999999999 " + std::string(kKings), "Improper stipulation (1 to 300 moves): #99999999999999999999"},
        {std::string("1 #2 { W: Ke1 B: ke8 }\0 2", 25), "Unsupported text encoding (NUL byte found; collections are UTF-8 text)."},
        {"UTF-8 1 #2\n//#TAGS\n//#\xC5\n" + std::string(kKings), "Invalid UTF-8 text (byte 0)"},
    };
    // Failures before the first entry (the default clauses, the text as a whole) name no entry.
    const std::set<std::string> beforeAnyEntry = {
        "Unexpected end of file.", "Error in 'default' clause.", "Incorrect 'default' clause.",
        "Unsupported text encoding (NUL byte found; collections are UTF-8 text)."};
    for (const Case& c : cases) {
        TLoaded loaded;
        bool bPlaced = false;
        EXPECT_EQ(WithoutPlace(LoadText(c.text, loaded), bPlaced), c.message + kWhere) << c.text;
        const bool bInEntry = beforeAnyEntry.count(c.message) == 0 ||
                              (c.message == "Unexpected end of file." && c.text != "UTF-8");
        EXPECT_EQ(bPlaced, bInEntry) << c.text;
    }
}

// A position that cannot be is told with the number of its problem: in a
// long collection the file alone does not say where to look.
TEST(CollectionReader, AnImpossiblePositionNamesItsProblem)
{
    TLoaded loaded;
    // Each king stands in check from the rook beside it.
    EXPECT_EQ(LoadText("1 #2 { W: Ke1 B: ke8 }\n7 #2 { FEN: 4k3/4R3/8/8/8/8/4r3/4K3 }\n", loaded),
              "Both kings attacked.\nin problem 7, line 2" + kWhere);
    EXPECT_EQ(loaded.problems.size(), 1u);
}

// A text that does not begin with a problem number is no collection: the message says that
// the file holds no problem, not that "problem 0" is broken. A later entry without digits is
// still problem 0.
TEST(CollectionReader, ATextWithoutAProblemNumberSaysThatTheFileHoldsNoProblem)
{
    const std::string none = "\nThe file holds no problem: it does not begin with a problem number.";
    struct TCase {
        std::string text;
        std::string message;
    };
    const TCase cases[] = {
        {std::string(100000, 'a'), "Unexpected end of file." + none},
        {"hello world\n", "Opening bracket expected { or unrecognized option encountered: WORLD" + none},
        {"1 #2 { W: Ke1 B: ke8 }\nhello world\n",
         "Opening bracket expected { or unrecognized option encountered: WORLD\nin problem 0, line 2"},
        {"1 #2 { W: Ke1 B: ke8 ", "Unexpected end of file.\nin problem 1, line 1"},
    };
    for (const TCase& c : cases) {
        TLoaded loaded;
        EXPECT_EQ(LoadText(c.text, loaded), c.message + kWhere) << c.text.substr(0, 40);
    }
}

// A text of blanks, comments, the header and default clauses alone holds no entry: the reader
// refuses it, as it wants at least one.
TEST(CollectionReader, ATextOfCommentsAndClausesAloneIsRefused)
{
    const std::string texts[] = {
        "",
        "UTF-8\n",
        "  // a comment\n/* a block\n   comment */\n\n",
        "UTF-8\r\n//!default #2 AllSolutions\r\n// after the clause\r\n",
    };
    for (const std::string& text : texts) {
        TLoaded loaded;
        EXPECT_FALSE(LoadText(text, loaded).empty()) << "the reader wants an entry: " << text;
    }
}

TEST(CollectionReader, ProblemsReadBeforeAnErrorStay)
{
    TLoaded loaded;
    const std::string text = "1 #2 { W: Ke1 B: ke8 }\n2 #3 { W: Ke1 B: ke8 }\n3 #2 { W: Ke1 B: ke8 Solution: z111-a1 }";
    EXPECT_EQ(LoadText(text, loaded), "Invalid correct answer ('from' element): z111\nin problem 3, line 3" + kWhere);
    ASSERT_EQ(loaded.problems.size(), 2u);
    EXPECT_EQ(loaded.at(2).m_shPlies, 5);
}

TEST(CollectionReader, StipulationsAndBoards)
{
    TLoaded loaded;
    ASSERT_EQ(LoadText("1 #2 { W: Ke1 B: ke8 }\n2 s#2 { W: Ke1 B: ke8 }\n7 { FEN: 8/8/8/8/8/8/8/K6k }\n"
                       "12a #1 {WH:Kh1,Rh2,g2 BL:kh8}",
                       loaded),
              "");
    const TChessProblem& mate = loaded.at(1);
    EXPECT_EQ(mate.m_byType, 1);
    EXPECT_EQ(mate.m_shPlies, 3);
    EXPECT_EQ(mate.m_shStartPlies, 3);
    EXPECT_EQ(mate.m_pStartPosition->m_shPliesLeft, 3);
    EXPECT_EQ(mate.m_pStartPosition->m_aBoard[4], WHITE_KING);
    EXPECT_EQ(mate.m_pStartPosition->m_aBoard[60], BLACK_KING);
    EXPECT_EQ(loaded.at(2).m_byType, 2);
    EXPECT_EQ(loaded.at(2).m_shPlies, 5);
    const TChessProblem& freePlay = loaded.at(7);
    EXPECT_EQ(freePlay.m_byType, 4);
    EXPECT_EQ(freePlay.m_shPlies, 255);
    EXPECT_EQ(freePlay.m_pStartPosition->m_shPliesAtStart, 255);
    EXPECT_EQ(freePlay.m_pStartPosition->m_aBoard[0], WHITE_KING);
    const TChessProblem& lists = loaded.at(12);
    EXPECT_EQ(lists.m_pStartPosition->m_aBoard[15], WHITE_ROOK);
    EXPECT_EQ(lists.m_pStartPosition->m_aBoard[14], WHITE_PAWN);
    EXPECT_EQ(lists.m_pStartPosition->m_aBoard[63], BLACK_KING);
}

TEST(CollectionReader, DefaultClausesApplyBeforeTheFirstEntryOnly)
{
    TLoaded loaded;
    ASSERT_EQ(LoadText("//!default #2 AllSolutions\n1 #2 {W:Ke1 B:ke8}\n2 s#2 {W:Ke1 B:ke8}\n3 #3 {W:Ke1 B:ke8}\n"
                       "//!default #3 AllSolutions\n4 #3 {W:Ke1 B:ke8}",
                       loaded),
              "");
    EXPECT_TRUE(loaded.at(1).m_wOptions & PO_ALLSOLUTIONS);
    EXPECT_TRUE(loaded.at(2).m_wOptions & PO_ALLSOLUTIONS);
    EXPECT_FALSE(loaded.at(3).m_wOptions & PO_ALLSOLUTIONS);
    EXPECT_FALSE(loaded.at(4).m_wOptions & PO_ALLSOLUTIONS);
}

TEST(CollectionReader, OptionWords)
{
    TLoaded loaded;
    ASSERT_EQ(LoadText("1 #2 threads 4^1 GUICHECK {W:Ke1 B:ke8}\n"
                       "2 #2 SH_KEYFIELD ( e4 , e5 ) SH_zugzwang off GUICHECKBESTDEFENCE 3 SCHEDULERLEVELS 5 "
                       "GLOBREGMB 300 LICHESSLEVELS 2 REQUIRES QR ONLYIFAVAIL BN ALLSOLUTIONSREQUIRES P "
                       "STOPRELAXHEURISTICSONFIRSTSOLUTION UseMainVariantAsSortIndications NOGLOBREG SAFEMODE "
                       "RequiresSyzygy AllSolutionsRequiresSyzygy StopOn3Sol StopOn4Sol StopOnDual MirrorOnly NoMirror "
                       "{W:Ke1 B:ke8}\n"
                       "3 #2 SH_KEYFIELD (e4) SH_KEYFIELD (e5) GUICHECK SAFEMODE {W:Ke1 B:ke8}\n"
                       "4 #2 SCHEDULERLEVELS 12 {W:Ke1 B:ke8}",
                       loaded),
              "");
    // More scheduler levels than the quantum tables cover are read as the most they cover.
    EXPECT_EQ(loaded.at(4).m_shSchedulerLevelsOption, kMaxSchedulerLevels);
    const TChessProblem& first = loaded.at(1);
    EXPECT_EQ(first.m_chThreadsOption, 4);
    EXPECT_EQ(first.m_chThreadsOption2, 1);
    EXPECT_EQ(first.m_shGuiCheckCount, 1);
    EXPECT_EQ(first.m_wOptions, PO_GUICHECK);

    const TChessProblem& second = loaded.at(2);
    EXPECT_EQ(second.m_heuristicOptions.at(static_cast<std::int32_t>(SpecialHeuristicFromName("SH_KEYFIELD"))), "e4,e5");
    EXPECT_EQ(second.m_heuristicOptions.at(static_cast<std::int32_t>(0x80000000u)), "OFF");
    EXPECT_EQ(second.m_shGuiCheckCount, 3);
    EXPECT_EQ(second.m_shSchedulerLevelsOption, 5);
    EXPECT_EQ(second.m_nGlobRegMBOption, 300);
    EXPECT_EQ(second.m_shLichessLevelsOption, 2);
    EXPECT_EQ(second.m_requires, (std::set<std::string>{"BN", "QR"}));
    EXPECT_EQ(second.m_allSolutionsRequires, (std::set<std::string>{"P"}));
    EXPECT_EQ(second.m_bStopRelaxOnFirstSolution, 1);
    EXPECT_EQ(second.m_bUseMainVariantAsSortIndications, 1);
    EXPECT_EQ(second.m_wOptions, PO_GUICHECKBESTDEFENCE | PO_USEMAINVARIANTASSORTINDICATIONS | PO_NOGLOBREG |
                                     PO_SAFEMODE | PO_REQUIRESSYZYGY | PO_ALLSOLUTIONSREQUIRESSYZYGY | PO_STOPON3SOL |
                                     PO_STOPON4SOL | PO_STOPONDUAL | PO_MIRRORONLY | PO_NOMIRROR);

    const TChessProblem& third = loaded.at(3);
    EXPECT_EQ(third.m_heuristicOptions.at(static_cast<std::int32_t>(SpecialHeuristicFromName("SH_KEYFIELD"))), "e4e5");
    EXPECT_EQ(third.m_shGuiCheckCount, 1); // SAFEMODE is no count: it is read again as an option word
    EXPECT_TRUE(third.m_wOptions & PO_SAFEMODE);
}

// The words of a requirement and of a heuristic's squares are stored as written, whatever
// their length: the solve and the regression run judge them, so the file still opens.
TEST(CollectionReader, RequirementAndSquareListWordsAreKeptAsWritten)
{
    const std::string material(33, 'Q');
    TLoaded loaded;
    ASSERT_EQ(LoadText("1 #2 REQUIRES " + material + " ALLSOLUTIONSREQUIRES " + material +
                           " SH_DONTLETFIGUREUNBLOCK(a1,b1,c1,d1,e1,f1,g1,h1,a2) {W:Ke1 B:ke8}\n"
                           "2 #2 SH_DONTLETFIGUREUNBLOCK(c9) {W:Ke1 B:ke8}",
                       loaded),
              "");
    const auto unblock = static_cast<std::int32_t>(SH_DONTLETFIGUREUNBLOCK);
    const TChessProblem& first = loaded.at(1);
    EXPECT_EQ(first.m_requires, (std::set<std::string>{material}));
    EXPECT_EQ(first.m_allSolutionsRequires, (std::set<std::string>{material}));
    EXPECT_EQ(first.m_heuristicOptions.at(unblock), "a1,b1,c1,d1,e1,f1,g1,h1,a2");
    EXPECT_EQ(loaded.at(2).m_heuristicOptions.at(unblock), "c9");
}

TEST(CollectionReader, GuiCheckWithoutCountReadsTheNextWordAgain)
{
    TLoaded loaded;
    EXPECT_EQ(LoadText("1 #2 GUICHECK 0 {W:Ke1 B:ke8}", loaded),
              "Opening bracket expected { or unrecognized option encountered: 0\nin problem 1, line 1" + kWhere);
}

// An option word of a million letters is no option: it is refused at once,
// and the message shows its first 80 bytes and its length, as solve-bench
// shows a refused line (a SH_ word too, before its argument is looked for).
TEST(CollectionReader, AVeryLongOptionWordIsRefusedWithItsFirstEightyBytes)
{
    const std::string letters(1000000, 'Q');
    const std::string shown = std::string(80, 'Q') + "... (1000000 bytes)";
    const std::pair<std::string, std::string> cases[] = {
        {letters, shown},
        {"SH_" + letters, "SH_" + std::string(77, 'Q') + "... (1000003 bytes)"},
    };
    for (const auto& [word, cut] : cases) {
        TLoaded loaded;
        EXPECT_EQ(LoadText("1 #2 " + word + " {W:Ke1 B:ke8}", loaded),
                  "Opening bracket expected { or unrecognized option encountered: " + cut + "\nin problem 1, line 1" +
                      kWhere);
    }
}

TEST(CollectionReader, RepeatedNumberReplacesTheEarlierProblem)
{
    TLoaded loaded;
    testing::internal::CaptureStdout();
    const std::string error = LoadText("5 #2 {W:Ke1 B:ke8}\n5 #3 {W:Ke1 B:ke8}\n6 #2 {W:Ke1 B:ke8}", loaded);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(error, "");
    ASSERT_EQ(loaded.problems.size(), 2u);
    EXPECT_EQ(loaded.at(5).m_shPlies, 5);
    // One line per problem read, and the warning before the line of the entry that replaces.
    EXPECT_EQ(printed, "Problem 5 read from file.\n"
                       "WARINING: Problem id=5 redefinition - overwriting.\n"
                       "Problem 5 read from file.\n"
                       "Problem 6 read from file.\n");
}

TEST(CollectionReader, MovesSectionPlaysAGameFromTheInitialPosition)
{
    TLoaded loaded;
    ASSERT_EQ(LoadText("3 #2 { W: Ke1, Nd4 B: ke8 MOVES: e2-e4 e7-e5 }", loaded), "");
    const TChessProblem& problem = loaded.at(3);
    EXPECT_EQ(problem.m_shPlies, 255);
    EXPECT_EQ(problem.m_byType, 1);
    EXPECT_EQ(problem.m_shStartPlies, 3);
    const TChessboard& start = *problem.m_pStartPosition;
    EXPECT_EQ(start.GetFENString(true), "rnbqkbnr/pppppppp/8/8/3N4/8/PPPPPPPP/RNBQKBNR");
    const TChessboard* current = problem.m_pCurrentPosition;
    ASSERT_NE(current, &start);
    EXPECT_EQ(current->GetFENString(true), "rnbqkbnr/pppp1ppp/8/4p3/3NP3/8/PPPP1PPP/RNBQKBNR");
    ASSERT_NE(current->m_pParent, nullptr);
    EXPECT_EQ(current->m_pParent->m_pParent, &start);
}

// The moves of a Moves section are played as read, without a legality test; a move that
// would break the position ends the game before it (the entry and the file are still read,
// the stop is told). The positions after each game are worked out by hand.
TEST(CollectionReader, MovesSectionPlaysItsMovesUncheckedAndStopsWhereAMoveWouldBreakThePosition)
{
    struct TCase {
        std::string moves;
        std::string current; // placement of the current position
        std::string stop;    // where the game stops ("" when it is played whole)
    };
    const std::string initial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
    const TCase cases[] = {
        // Played though no chess move: a pawn three squares ahead, a king two ranks, a pawn
        // taking straight ahead.
        {"e2-e5", "rnbqkbnr/pppppppp/8/4P3/8/8/PPPP1PPP/RNBQKBNR", ""},
        {"e2-e4 e7-e5 Ke1-e3", "rnbqkbnr/pppp1ppp/8/4p3/4P3/4K3/PPPP1PPP/RNBQ1BNR", ""},
        {"e2-e4 e7-e4", "rnbqkbnr/pppp1ppp/8/8/4p3/8/PPPP1PPP/RNBQKBNR", ""},
        // En passant and a promotion, as written.
        {"e2-e4 a7-a6 e4-e5 d7-d5 e5-d6", "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR", ""},
        {"a2-a8Q", "Qnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR", ""},
        // No black man on e2; the later moves are read, not played.
        {"e2-e4 e2-e3 d7-d5", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "before 1... "},
        // An own man, a king taken, a pawn left on the last rank, a knight promoted.
        {"Ke1-e2", initial, "before 1. "},
        {"e2-e4 f7-f6 Qd1-h5 g7-g6 Qh5-e8", "rnbqkbnr/ppppp2p/5pp1/7Q/4P3/8/PPPP1PPP/RNB1KBNR", "before 3. "},
        {"a2-a8", initial, "before 1. "},
        {"Ng1-f3Q", initial, "before 1. "},
        // A pawn aside onto an empty square with no pawn to take en passant.
        {"e2-e4 a7-a6 e4-f5", "rnbqkbnr/1ppppppp/p7/8/4P3/8/PPPP1PPP/RNBQKBNR", "before 2. "},
        // Castling would put the rook on the bishop of f1.
        {"0-0", initial, "before 1. "},
        // 1. e4 f6 2. Qh5+: Black stands in check on the h5-e8 diagonal, and a7-a6 leaves it there.
        {"e2-e4 f7-f6 Qd1-h5 a7-a6", "rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR", "before 2... "},
    };
    for (const TCase& c : cases) {
        TLoaded loaded;
        std::vector<std::string> told;
        SetCollectionReadLog([&](const std::string& line) { told.push_back(line); });
        testing::internal::CaptureStdout();
        const std::string error = LoadText("4 { W: Ke1 B: ke8 MOVES: " + c.moves + " }\n5 #2 { W: Ke1 B: ke8 }", loaded);
        const std::string printed = testing::internal::GetCapturedStdout();
        SetCollectionReadLog({});
        ASSERT_EQ(error, "") << c.moves;
        ASSERT_EQ(loaded.problems.size(), 2u) << c.moves;
        EXPECT_EQ(loaded.at(4).m_pCurrentPosition->GetFENString(true), c.current) << c.moves;
        if (c.stop.empty()) {
            EXPECT_TRUE(told.empty()) << c.moves;
        } else {
            ASSERT_EQ(told.size(), 1u) << c.moves;
            EXPECT_EQ(told[0].rfind("Problem 4: the game of the Moves section stops " + c.stop, 0), 0u) << told[0];
            EXPECT_NE(printed.find(told[0] + "\n"), std::string::npos) << printed;
        }
    }
}

// A game longer than a problem's positions can hold stops at the last position it has.
TEST(CollectionReader, AGameLongerThanThePositionsStopsThere)
{
    std::string moves;
    for (int i = 0; i < 64; ++i)
        moves += " Ng1-f3 Ng8-f6 Nf3-g1 Nf6-g8";
    TLoaded loaded;
    std::vector<std::string> told;
    SetCollectionReadLog([&](const std::string& line) { told.push_back(line); });
    testing::internal::CaptureStdout();
    const std::string error = LoadText("1 { W: Ke1 B: ke8 MOVES:" + moves + " }", loaded);
    testing::internal::GetCapturedStdout();
    SetCollectionReadLog({});
    ASSERT_EQ(error, "");
    // 255 plies are played: after the last, White's knight is back on g1, Black's on f6.
    EXPECT_EQ(loaded.at(1).m_pCurrentPosition->m_shPliesLeft, 0);
    EXPECT_EQ(loaded.at(1).m_pCurrentPosition->GetFENString(true), "rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("stops before 128... Nf6-g8"), std::string::npos) << told[0];
}

// An answer square is rank character * 8 + file character + 55, modulo 256: other characters
// are not refused.
TEST(CollectionReader, AnswerSquaresOfOtherCharactersAreReadByTheirCodes)
{
    struct TCase {
        std::string answer;
        TMove move;
    };
    const TCase cases[] = {
        {"i1-h5", TMove{8, 39, 0, 0}},   // 'I' 73, '1' 49: 392 + 73 + 55 = 520 = 8 mod 256
        {"a0-h5", TMove{248, 39, 0, 0}}, // '0' 48: 384 + 65 + 55 = 504
        {"d1-h9", TMove{3, 71, 0, 0}},   // '9' 57: 456 + 72 + 55 = 583 = 71 mod 256
        {"d1-z5", TMove{3, 57, 0, 0}},   // 'Z' 90, '5' 53: 424 + 90 + 55 = 569 = 57 mod 256
    };
    for (const TCase& c : cases) {
        TLoaded loaded;
        ASSERT_EQ(LoadText(Entry("1 #2", "Solution: " + c.answer), loaded), "") << c.answer;
        ASSERT_EQ(loaded.at(1).m_answer.size(), 1u) << c.answer;
        EXPECT_EQ(loaded.at(1).m_answer.moves[0], c.move) << c.answer;
    }
}

TEST(CollectionReader, ReadEntriesBindTheirRegisterToTheStartPositionAndDeferTheFiles)
{
    TLoaded loaded;
    ASSERT_EQ(LoadText("1 #2 { W: Ke1, Qd1 B: ke8 }\n"
                       "2 #3 { FEN: 4k3/8/8/8/8/8/8/R3K3 }\n"
                       "3 #2 { W: Ke1 B: ke8 MOVES: e2-e4 e7-e5 }",
                       loaded),
              "");
    ASSERT_EQ(loaded.problems.size(), 3u);
    for (const auto& [number, problem] : loaded.problems) {
        const TChessboardRegister<bool>* reg = problem->GetSolvedSubproblemsRegister();
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(std::memcmp(reg->m_aProblemPosition, problem->m_pStartPosition->m_aBoard, 64), 0) << number;
        EXPECT_GT(reg->m_Id.m_shBitCount, 0) << number;
        // The files are left to the display of the problem: none is opened while reading.
        EXPECT_EQ(problem->m_bRegisterFilesPending, 1) << number;
        EXPECT_TRUE(reg->m_RecordFilePath.empty()) << number;
    }
}

TEST(CollectionReader, AnswersAndExpectedOrders)
{
    TLoaded loaded;
    ASSERT_EQ(LoadText("1 #2 {W:Ke1,Ra1,Qd1,d7 B:ke8 SOLUTION: Qd1-h5, 0-0-0 , 0-0 }\n"
                       "2 #2 {W:Ke1,d7 B:ka8 A: d7-d8N d7:c8q}\n"
                       "3 #2 {W:Ke1 B:ke8 EXPECTEDSORTWHITEMOVESONLY: Ke1-d1}\n"
                       "4 #2 {W:Ke1 B:ke8 swm: Ke1-d1}",
                       loaded),
              "");
    const TChessProblem& first = loaded.at(1);
    ASSERT_EQ(first.m_answer.size(), 3u);
    EXPECT_TRUE(first.m_wOptions & PO_ANSWER);
    EXPECT_EQ(first.m_answer.moves[0], (TMove{3, 39, 0, 0}));
    EXPECT_EQ(first.m_answer.moves[1], (TMove{4, 2, 0, 0}));
    EXPECT_EQ(first.m_answer.moves[2], (TMove{4, 6, 0, 0}));
    const TChessProblem& second = loaded.at(2);
    ASSERT_EQ(second.m_answer.size(), 2u);
    EXPECT_EQ(second.m_answer.moves[0], (TMove{51, 59, TYPE_KNIGHT, 0}));
    EXPECT_EQ(second.m_answer.moves[1], (TMove{51, 58, TYPE_QUEEN, 0}));
    EXPECT_EQ(loaded.at(3).m_wOptions, PO_EXPECTEDSORTWHITEMOVES | PO_EXPECTEDSORTWHITEMOVESONLY);
    EXPECT_EQ(loaded.at(3).m_expectedWhiteOrder.size(), 1u);
    EXPECT_EQ(loaded.at(4).m_wOptions, PO_EXPECTEDSORTWHITEMOVES);
}

TEST(CollectionReader, TagsVariantsSortIndicationsAndDescription)
{
    TLoaded loaded;
    const std::string text = "UTF-8\n"
                             "1\n//#TAGS\n//#free\n"
                             "{ W: Ke1 B: ke8 }\n"
                             "2 #2\n//#TAGS\n//#zażółć\n//#x\n//!VARIANTS\n//!{Main variant} e2-e4[note] e7-e5\n"
                             "//!{A} Ke1-d1\n"
                             "//@SortIndications: 1.e2-e4; ~Ke1-d1\n"
                             "{\nDescription:   Kraków \t \nW: Ke1 B: ke8 }";
    ASSERT_EQ(LoadText(text, loaded), "");
    EXPECT_EQ(loaded.at(1).m_tags, (std::set<std::wstring>{L"free"}));
    const TChessProblem& second = loaded.at(2);
    EXPECT_EQ(second.m_tags, (std::set<std::wstring>{L"x", L"zażółć"}));
    ASSERT_EQ(second.m_variants.size(), 2u);
    EXPECT_EQ(second.m_variants.at(L"Main variant").m_moves.size(), 2u);
    EXPECT_EQ(second.m_variants.at(L"Main variant").m_moves[0].m_annotation, L"note");
    EXPECT_EQ(second.m_sortIndications.size(), 2u);
    EXPECT_EQ(second.m_description, L"Kraków \t");
    EXPECT_TRUE(CollectionTagList.count(L"zażółć"));
}

TEST(CollectionReader, FilesWithoutHeaderAreUtf8OrWindows1250)
{
    // "Łódź" in Windows-1250 is not valid UTF-8, so it is read as Windows-1250.
    TLoaded legacy;
    ASSERT_EQ(LoadText("1 #2 {\r\nD: \xA3\xF3\x64\x9F\r\nW: Ke1 B: ke8\r\n}\r\n", legacy), "");
    EXPECT_EQ(legacy.at(1).m_description, L"Łódź");
    TLoaded utf8;
    ASSERT_EQ(LoadText("1 #2 {\nD: \xC5\x81\xC3\xB3\x64\xC5\xBA\nW: Ke1 B: ke8\n}\n", utf8), "");
    EXPECT_EQ(utf8.at(1).m_description, L"Łódź");
    EXPECT_EQ(Windows1250ToWide("\x8C\xB9\xEA\xBF"), L"Śąęż");
}

// Only CR LF is a line end; a lone CR is a byte of its line, so a tag line with a stray CR
// stays one line (the tag is cut at the CR, as every lexeme is) and the entry still loads.
TEST(CollectionReader, ALoneCarriageReturnIsNoLineEnd)
{
    TLoaded tagged;
    ASSERT_EQ(LoadText("1 #2\n//#TAGS\n//#a\rb\n{ W: Ke1 B: ke8 }\n", tagged), "");
    EXPECT_EQ(tagged.at(1).m_tags, (std::set<std::wstring>{L"a"}));
    TLoaded described;
    ASSERT_EQ(LoadText("1 #2 {\r\nD: x\ry\r\nW: Ke1 B: ke8\r\n}\r\n", described), "");
    EXPECT_EQ(described.at(1).m_description, L"x\ry");
    TLoaded fitting;
    ASSERT_EQ(LoadText("1 #300 { W: Ke1 B: ke8 }\n2 s#299 { W: Ke1 B: ke8 }\n", fitting), "");
    EXPECT_EQ(fitting.at(1).m_shPlies, 599);
    EXPECT_EQ(fitting.at(2).m_shPlies, 599);
}

// Whatever fails, opening or reading, the message names the file.
TEST(CollectionReader, EveryReadErrorIsReportedWithThePath)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    struct Case {
        std::wstring path;
        std::wstring expected; // the whole message, or the start of it
        bool whole;
    };
    const Case cases[] = {
        {L"/nonexistent/folder/none.cp", L"Error opening file: /nonexistent/folder/none.cp", true},
        // A folder opens and fails only when read: it is not opened either.
        {folder.wstring(), L"Error opening file: " + folder.wstring(), true},
        // A file that opens but cannot be read from its start.
        {L"/proc/self/mem", L"\nwhen loading file /proc/self/mem", false},
    };
    for (const Case& c : cases) {
        if (!std::filesystem::exists(c.path))
            continue;
        std::map<std::int32_t, TChessProblem*> problems;
        try {
            LoadProblemFile(c.path, problems);
            ADD_FAILURE() << "no exception for " << WideToUtf8(c.path);
        } catch (const std::wstring& message) {
            if (c.whole)
                EXPECT_EQ(message, c.expected);
            else
                EXPECT_TRUE(message.ends_with(c.expected)) << WideToUtf8(message);
        } catch (...) {
            ADD_FAILURE() << "an error without the file's name for " << WideToUtf8(c.path);
        }
        EXPECT_TRUE(problems.empty());
    }
}

// Random damage to a whole collection must end in an error message, never in a crash.
TEST(CollectionReader, SurvivesMutatedFiles)
{
    const std::string original = collection_test::ReadFileBytes(collection_test::DataFolder() / "format_sample.cp");
    ASSERT_FALSE(original.empty());
    const std::string alphabet = "{}:,-#/*!@^_ \n\t0123456789abcdefghKQRBNPkqrbnpWBsxSOLUTIONMOVESFEN\xC5\xA3";
    std::mt19937 random(20261217);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int runs = 0;
    int failures = 0;
    while (std::chrono::steady_clock::now() < deadline && runs < 20000) {
        std::string text = original;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
            case 0: text[at] = alphabet[random() % alphabet.size()]; break;
            case 1: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
            case 2: text.erase(at, 1 + random() % 8); break;
            default: text.insert(at, text.substr(random() % text.size(), 1 + random() % 40)); break;
            }
        }
        TLoaded loaded;
        try {
            LoadProblemText(text, L"fuzz.cp", loaded.problems);
        } catch (const std::string& message) {
            EXPECT_NE(message.find("\nwhen loading file fuzz.cp"), std::string::npos) << message;
            ++failures;
        } catch (const std::wstring&) {
            ++failures;
        }
        for (const auto& [number, problem] : loaded.problems) {
            ASSERT_NE(problem, nullptr);
            EXPECT_EQ(problem->m_nNumber, number);
        }
        ++runs;
    }
    EXPECT_GT(runs, 100);
    EXPECT_GT(failures, 0);
}

} // namespace

namespace {

// The answers of the shipped collections are the keys of the independent solver's fixture.
TEST(CollectionReader, ShippedCollectionsHoldTheFixtureKeys)
{
    std::map<std::string, std::pair<int, std::set<std::string>>> fixture;
    std::istringstream lines(collection_test::ReadFileBytes(std::filesystem::path(TQ_FIXTURES_DIR) / "directmates.tsv"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string fen, moves, keys;
        std::getline(fields, fen, '\t');
        std::getline(fields, moves, '\t');
        std::getline(fields, keys, '\t');
        std::set<std::string> keySet;
        std::istringstream keyWords(keys);
        for (std::string key; keyWords >> key;)
            keySet.insert(key);
        fixture[fen.substr(0, fen.find(' '))] = {std::stoi(moves), keySet};
    }
    ASSERT_GT(fixture.size(), 100u);

    for (const char* name : {"zoZoduvUvidadur.cp", "sample_problems.cp"}) {
        TLoaded loaded;
        ASSERT_EQ(LoadText(collection_test::ReadFileBytes(collection_test::DataFolder() / name), loaded), "") << name;
        EXPECT_GE(loaded.problems.size(), 10u) << name;
        for (const auto& [number, problem] : loaded.problems) {
            const auto found = fixture.find(problem->m_pStartPosition->GetFENString(true));
            ASSERT_NE(found, fixture.end()) << name << " problem " << number;
            EXPECT_EQ(problem->m_shPlies, 2 * found->second.first - 1) << name << " problem " << number;
            std::set<std::string> answer;
            for (const TMove& move : problem->m_answer.moves) {
                std::string key = {char('a' + move.from % 8), char('1' + move.from / 8), char('a' + move.to % 8),
                                   char('1' + move.to / 8)};
                if (move.Promotion() != 0)
                    key += "  b r q n"[move.Promotion() / 2];
                answer.insert(key);
            }
            EXPECT_EQ(answer, found->second.second) << name << " problem " << number;
            EXPECT_EQ((problem->m_wOptions & PO_ALLSOLUTIONS) != 0, answer.size() > 1) << name << " problem " << number;
        }
    }
}

} // namespace

// A failing entry names its problem and the line where the reading stopped, so that the
// user finds it in a long file: a full FEN in the "FEN:" line of problem 5, the third
// entry, standing on line 12.
TEST(CollectionReader, AFailingEntryNamesItsProblemAndItsLine)
{
    struct TCase {
        std::string text;
        std::string message;
    };
    const std::string two = "UTF-8\n\n1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n\n2 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n\n";
    const TCase cases[] = {
        {two + "5 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3 w - - 0 1\n}\n",
         "Closing bracket expected.\nin problem 5, line 15"},
        {two + "5 #2 Foo\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n",
         "Opening bracket expected { or unrecognized option encountered: FOO\nin problem 5, line 13"},
        {two + "5 #2\n{\n\tW: Ke1\n\tX: ke8\n}\n", "Black figures identifier expected (B, BL or BLACK).\nin problem 5, line 16"},
        {two + "/ 5 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n", "Unexpected lexem (slash).\nin the entry at line 13"},
    };
    for (const auto& c : cases) {
        TLoaded loaded;
        EXPECT_EQ(LoadText(c.text, loaded), c.message + kWhere) << c.text;
        EXPECT_EQ(loaded.problems.size(), 2u) << "the entries before it stay";
    }
}

// An answer is kept by its squares and saved with the man on its from square: where the file
// named another man, or none stands there, the reader says so, and only then.
TEST(CollectionReader, AnswersThatDoNotFitThePositionAreTold)
{
    struct TCase {
        const char* answer;
        const char* told; // empty: nothing is told
    };
    const TCase cases[] = {
        {"Qa1-a2", "Problem 3: the answer Qa1-a2 moves from an empty square"},
        {"Nf6-e7", "Problem 3: the answer Nf6-e7 names another man than the one on f6"},
        {"Bf6-e7", ""},
        {"f6-e7", ""},
        {"Pd2-d4", ""},
        {"d2-d4", ""},
        {"0-0", ""},
    };
    for (const TCase& c : cases) {
        TLoaded loaded;
        std::vector<std::string> told;
        SetCollectionReadLog([&](const std::string& line) { told.push_back(line); });
        testing::internal::CaptureStdout();
        const std::string error =
            LoadText(std::string("3 #2 { W: Ke1, Rh1, Bf6, d2 B: ke8 Answer: ") + c.answer + " }", loaded);
        const std::string printed = testing::internal::GetCapturedStdout();
        SetCollectionReadLog({});
        ASSERT_EQ(error, "") << c.answer;
        ASSERT_EQ(loaded.at(3).m_answer.moves.size(), 1u) << c.answer;
        if (std::string(c.told).empty()) {
            EXPECT_TRUE(told.empty()) << c.answer << ": " << (told.empty() ? "" : told[0]);
        } else {
            ASSERT_EQ(told.size(), 1u) << c.answer;
            EXPECT_EQ(told[0].rfind(c.told, 0), 0u) << told[0];
            EXPECT_NE(printed.find(told[0] + "\n"), std::string::npos) << printed;
        }
    }
}
