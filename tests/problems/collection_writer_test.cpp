/*
 * Checks the text the collection writer produces and how a save puts it on disk, mostly by round
 * trip: a short text is loaded with LoadText into a TLoaded, written with WriteCollectionText or
 * WriteProblemEntry, and the result is compared with an exact string or loaded again. Comparing
 * the reread problems shows that nothing was lost, and writing them a second time shows that the
 * form is stable. Tests that write to disk work in a TScratchFolder. Tests that change an
 * engine_settings global put the old value back before their checks, because the whole test
 * program shares it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "board/chessboard.h"
#include "collection_test_support.h"
#include "engine/engine_settings.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_lexer.h"
#include "problems/collection_reader.h"
#include "problems/collection_writer.h"
#include "problems/sort_indications.h"
#include "problems/text_encoding.h"
#include "problems/variants.h"

using collection_test::LoadText;
using collection_test::ReadFileBytes;
using collection_test::TLoaded;

namespace {

namespace fs = std::filesystem;

// Turns a move list into one comparable string, each move as from-to=promotion, so that a failed
// comparison prints both lists. A move from square 52 to 60 starts with "52-60=". Other fields of
// TMove do not take part.
std::string MovesKey(const TMoveList& list)
{
    std::string out;
    for (const TMove& m : list.moves)
        out += std::to_string(m.from) + "-" + std::to_string(m.to) + "=" + std::to_string(m.Promotion()) + " ";
    return out;
}

// Everything a collection file carries about a problem.
void ExpectSameProblem(const TChessProblem& a, const TChessProblem& b)
{
    // A field that the file carries needs its own line in this function; without one, a round trip
    // that loses the field still passes. The trace adds the problem's number to each failure
    // below.
    SCOPED_TRACE("problem " + std::to_string(a.m_nNumber));
    EXPECT_EQ(a.m_nNumber, b.m_nNumber);
    EXPECT_EQ(a.m_byType, b.m_byType);
    EXPECT_EQ(a.m_shPlies, b.m_shPlies);
    EXPECT_EQ(a.m_wOptions, b.m_wOptions);
    EXPECT_EQ(a.m_chThreadsOption, b.m_chThreadsOption);
    EXPECT_EQ(a.m_chThreadsOption2, b.m_chThreadsOption2);
    EXPECT_EQ(a.m_shSchedulerLevelsOption, b.m_shSchedulerLevelsOption);
    EXPECT_EQ(a.m_shLichessLevelsOption, b.m_shLichessLevelsOption);
    EXPECT_EQ(a.m_nGlobRegMBOption, b.m_nGlobRegMBOption);
    EXPECT_EQ(a.m_bStopRelaxOnFirstSolution, b.m_bStopRelaxOnFirstSolution);
    EXPECT_EQ(a.m_shGuiCheckCount, b.m_shGuiCheckCount);
    EXPECT_EQ(a.m_heuristicOptions, b.m_heuristicOptions);
    EXPECT_EQ(a.m_requires, b.m_requires);
    EXPECT_EQ(a.m_allSolutionsRequires, b.m_allSolutionsRequires);
    EXPECT_EQ(a.m_description, b.m_description);
    EXPECT_EQ(a.m_tags, b.m_tags);
    EXPECT_TRUE(AreVariantMapsEqual(a.m_variants, b.m_variants));
    EXPECT_TRUE(AreSortIndicationMapsEqual(a.m_sortIndications, b.m_sortIndications));
    EXPECT_EQ(MovesKey(a.m_answer), MovesKey(b.m_answer));
    EXPECT_EQ(MovesKey(a.m_expectedWhiteOrder), MovesKey(b.m_expectedWhiteOrder));
    // The two problems have separate boards, so the positions are compared by their FEN text and
    // not by pointer.
    EXPECT_EQ(a.m_pStartPosition->GetFENString(true), b.m_pStartPosition->GetFENString(true));
    EXPECT_EQ(a.m_pCurrentPosition->GetFENString(true), b.m_pCurrentPosition->GetFENString(true));
}

// A scratch folder removed with the test.
struct TScratchFolder {
    fs::path path;
    TScratchFolder()
    {
        // The test's name keeps the folders of different tests apart. current_test_info() is null
        // outside a running test, so this struct can be created only inside a test body.
        path = fs::temp_directory_path() / ("tq_writer_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that was cut short may have left a folder of the same name, and its files
        // would upset the checks on backups and temporaries.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TScratchFolder() { fs::remove_all(path); }
    std::wstring File(const char* name) const { return Utf8ToWide((path / name).string()); }
};

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // bytes are in the file before the caller goes on. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(CollectionWriter, WritesTheMinimalEntry)
{
    TLoaded loaded;
    ASSERT_EQ(LoadText("1 #2 { W: Ke1 B: ke8 }", loaded), "");
    // The three line breaks come from two places: the header is "UTF-8" with two of them, and each
    // entry begins with one of its own.
    EXPECT_EQ(WriteCollectionText(loaded.problems, true), "UTF-8\n\n\n1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/4K3\n}\n");
}

// While a solve writes a problem's own start position, a save writes the copy
// handed over for it; the other problems are written from their own.
const TChessProblem* g_pSolvedProblem = nullptr;
// Set by the test below before it calls the writer. The lambda there captures nothing and reads
// both pointers at the time of the call.
const TChessboard* g_pCopyToWrite = nullptr;

TEST(CollectionWriter, AStartPositionHandedOverIsWrittenInsteadOfTheProblemsOwn)
{
    TLoaded loaded;
    ASSERT_EQ(LoadText("1 #2 { W: Ke1 B: ke8 }\n2 #2 { W: Kd1 B: kd8 }", loaded), "");
    TLoaded copied;
    ASSERT_EQ(LoadText("1 #2 { W: Ka1 B: kh8 }", copied), "");
    // The board still belongs to the problem in copied, so copied has to live until the text is
    // written.
    g_pCopyToWrite = copied.at(1).GetStartPosition();
    g_pSolvedProblem = &loaded.at(1);
    const TStartPositionToWrite startOf = [](const TChessProblem* problem) -> const TChessboard* {
        return problem == g_pSolvedProblem ? g_pCopyToWrite : problem->GetStartPosition();
    };
    // Problem 1 shows the kings of the copy, a1 and h8, and not its own e1 and e8. Problem 2 does
    // not match the solved pointer and keeps d1 and d8.
    EXPECT_EQ(WriteCollectionText(loaded.problems, true, startOf),
              "UTF-8\n\n\n1 #2\n{\n\tFEN: 7k/8/8/8/8/8/8/K7\n}\n\n2 #2\n{\n\tFEN: 3k4/8/8/8/8/8/8/3K4\n}\n");
}

TEST(CollectionWriter, HeaderLines)
{
    struct Case {
        const char* entry;
        const char* header;
    };
    // Options come out in the writer's order, whatever order they were read in: "THREADS 6
    // AllSolutions NoMirror" becomes "NoMirror AllSolutions THREADS 6". Without a stipulation the
    // space after the number stays, hence "9 " and the two spaces in "9  NoMirror". ONLYIFAVAIL is
    // read as another spelling of Requires.
    const Case cases[] = {
        {"5 s#3 {W:Ke1 B:ke8}", "5 s#3"},
        {"9 NoMirror {W:Ke1 B:ke8}", "9  NoMirror"},
        {"9 {W:Ke1 B:ke8}", "9 "},
        {"1 #2 GUICHECK {W:Ke1 B:ke8}", "1 #2 GUICHECK"},
        {"1 #2 GUICHECK 3 {W:Ke1 B:ke8}", "1 #2 GUICHECK 3"},
        {"1 #2 THREADS 4^1 {W:Ke1 B:ke8}", "1 #2 THREADS 4^1"},
        {"1 #2 THREADS 6 AllSolutions NoMirror {W:Ke1 B:ke8}", "1 #2 NoMirror AllSolutions THREADS 6"},
        {"1 #2 ONLYIFAVAIL QR {W:Ke1 B:ke8}", "1 #2 Requires QR"},
        {"1 #2 SH_KEYFIELD ( e4 , e5 ) SH_KEYLINE off {W:Ke1 B:ke8}", "1 #2 SH_KEYLINE OFF SH_KEYFIELD(e4,e5)"},
    };
    for (const Case& c : cases) {
        TLoaded loaded;
        ASSERT_EQ(LoadText(c.entry, loaded), "") << c.entry;
        const std::string text = WriteProblemEntry(*loaded.problems.begin()->second, true);
        // An entry starts with a line break, so the search for the end of the header begins at
        // index 1. For "\n5 s#3\n{" it finds index 6, and the first six characters are the line
        // break and the header.
        EXPECT_EQ(text.substr(0, text.find('\n', 1)), std::string("\n") + c.header) << c.entry;
    }
}

TEST(CollectionWriter, AnswerLineNamesThePiecesOfTheStartPosition)
{
    TLoaded loaded;
    ASSERT_EQ(LoadText("1 #2 AllSolutions { W: Ke1, Qd1, Rh1, d7 B: ke8, bc8 A: d1-h5, h5-f7, 0-0, d7:c8N }", loaded), "");
    const std::string text = WriteProblemEntry(loaded.at(1), true);
    // Piece letters are looked up in the start position, without playing the moves listed before.
    // The square h5 is empty there, so the second move gets an E although the first one goes to
    // h5. Pawn moves carry no letter, and castling is written as 0-0.
    EXPECT_NE(text.find("\tAnswer:  Qd1-h5,  Eh5-f7,  0-0,  d7:c8N\n"), std::string::npos) << text;
}

// A solve marks the expected first move at which its order departed (until a
// regression report takes the mark off): the file gets the moves as read.
TEST(CollectionWriter, AnExpectedOrderIsWrittenWithoutTheMarkOfASolve)
{
    TLoaded loaded;
    ASSERT_EQ(LoadText("1 #2 {W:Ke1,Qd1 B:ke8 EXPECTEDSORTWHITEMOVES: Qd1-h5, Ke1-f1}", loaded), "");
    TChessProblem& problem = loaded.at(1);
    const std::string unmarked = WriteProblemEntry(problem, true);
    EXPECT_NE(unmarked.find("\tExpectedSortWhiteMoves:  Qd1-h5,  Ke1-f1\n"), std::string::npos) << unmarked;
    // Only the second move is marked, in both of its squares, so the list mixes marked and plain
    // moves. The writer has to take the mark off before it names the piece and the squares, or the
    // entry would differ from the unmarked text.
    problem.m_expectedWhiteOrder.moves[1].from += kExpectedOrderMismatchMark;
    problem.m_expectedWhiteOrder.moves[1].to += kExpectedOrderMismatchMark;
    EXPECT_EQ(WriteProblemEntry(problem, true), unmarked);
}

TEST(CollectionWriter, EmptyCollectionIsTheHeaderAloneWhichTheReaderRejects)
{
    const std::map<std::int32_t, TChessProblem*> none;
    const std::string text = WriteCollectionText(none, true);
    // No entry follows, so only the header's two line breaks appear here, one fewer than in a file
    // with problems.
    EXPECT_EQ(text, "UTF-8\n\n");
    TLoaded loaded;
    EXPECT_EQ(LoadText(text, loaded), "Unexpected end of file.\nwhen loading file test.cp");
}

TEST(CollectionWriter, PositionsTheFenCheckRefusesAreKeptAsPieceLists)
{
    TLoaded loaded;
    // Black has no king and a white pawn stands on the first rank, so this position cannot be
    // written as a FEN line and must fall back to the White and Black lists. An empty side still
    // gets its line. The pawn on a1 comes out first although it was read after the king.
    ASSERT_EQ(LoadText("1 #2 { W: Ke1, a1 B: }", loaded), "");
    const std::string text = WriteCollectionText(loaded.problems, true);
    EXPECT_NE(text.find("\tWhite: a1, Ke1\n\tBlack: \n"), std::string::npos) << text;
    TLoaded again;
    ASSERT_EQ(LoadText(text, again), "");
    ExpectSameProblem(loaded.at(1), again.at(1));
}

// The default collection and the sample problems are kept in the writer's own form.
TEST(CollectionWriter, DataCollectionsAreWrittenBackUnchanged)
{
    for (const char* name : {"zoZoduvUvidadur.cp", "sample_problems.cp"}) {
        // The comparison covers every byte, so a change made by hand to one of these data files
        // must follow the writer's spacing, line ends and order exactly, or this test fails.
        const std::string original = ReadFileBytes(collection_test::DataFolder() / name);
        TLoaded loaded;
        ASSERT_EQ(LoadText(original, loaded), "") << name;
        EXPECT_EQ(WriteCollectionText(loaded.problems, true), original) << name;
    }
}

// The format sample uses every construct the reader knows; what the writer makes
// of it reads back to the same problems and is its own fixed point.
TEST(CollectionWriter, FormatSampleSurvivesWriteAndRead)
{
    const std::string original = ReadFileBytes(collection_test::DataFolder() / "format_sample.cp");
    TLoaded loaded;
    ASSERT_EQ(LoadText(original, loaded), "");
    ASSERT_EQ(loaded.problems.size(), 7u);
    const std::string written = WriteCollectionText(loaded.problems, true);
    TLoaded reread;
    ASSERT_EQ(LoadText(written, reread), "") << written;
    // Equal counts, together with finding each number in the loop below, prove that both maps hold
    // the same numbers. A missing number makes at() throw, which also fails the test.
    ASSERT_EQ(reread.problems.size(), loaded.problems.size());
    for (const auto& [number, problem] : loaded.problems)
        ExpectSameProblem(*problem, reread.at(number));
    EXPECT_EQ(WriteCollectionText(reread.problems, true), written);
    // The free-play game is kept as a move list.
    EXPECT_NE(written.find("   Moves:     e2-e4 e7-e5 Ng1-f3 Nb8-c6 Bf1-c4 Ng8-f6 0-0\n"), std::string::npos) << written;
}

TEST(CollectionWriter, VariantsWithoutAnnotationsForThePlainFile)
{
    TLoaded loaded;
    ASSERT_EQ(LoadText("1 #2\n//!VARIANTS\n//!{Main variant} e2-e4[good] e7-e5\n{ W: Ke1 B: ke8 }", loaded), "");
    // The last argument decides about annotations: true keeps "[good]" after the move, false drops
    // it and leaves the moves themselves unchanged.
    EXPECT_NE(WriteProblemEntry(loaded.at(1), true).find("//!{Main variant} e2-e4[good] e7-e5\n"), std::string::npos);
    EXPECT_NE(WriteProblemEntry(loaded.at(1), false).find("//!{Main variant} e2-e4 e7-e5\n"), std::string::npos);
}

TEST(CollectionWriter, LineBreaksInTextsCannotBreakTheFile)
{
    TLoaded loaded;
    ASSERT_EQ(LoadText("1 #2 { W: Ke1 B: ke8 }", loaded), "");
    // Written as it stands, the line break would end the description line, and the rest would
    // close the entry and open a second problem 2. The writer turns the break into a space, so the
    // braces stay inside the description's line.
    loaded.at(1).m_description = L"two\nlines } 2 #2 {";
    loaded.at(1).m_tags.insert(L"tag\nwith break");
    const std::string text = WriteCollectionText(loaded.problems, true);
    TLoaded reread;
    ASSERT_EQ(LoadText(text, reread), "") << text;
    // One problem shows that the "2 #2 {" in the description was not read as an entry.
    ASSERT_EQ(reread.problems.size(), 1u);
    EXPECT_EQ(reread.at(1).m_description, L"two lines } 2 #2 {");
    EXPECT_TRUE(reread.at(1).m_tags.count(L"tag with break"));
}

// What the user may type (or a hand-edited file may hold) must never make a saved
// collection unreadable: texts the format cannot carry are written as near as it can.
TEST(CollectionWriter, SavedCollectionsReadBackWhateverTheProblemHolds)
{
    // change alters a problem already loaded, which puts in values that no text passed through the
    // reader; check then looks at the problem read back from the saved text.
    struct Case {
        const char* what;
        void (*change)(TChessProblem&);
        void (*check)(const TChessProblem&);
    };
    // Characters that would end a bracketed text early are replaced by a round bracket: "see [1]
    // here" comes back as "see [1) here", and the variant "a}b" is found under the key "a)b". Odd
    // moves must keep their squares and promotion; 4 is the king's square e1. A zero character
    // becomes a space, and those strings are built with an explicit length because a plain literal
    // would end at the zero.
    const Case cases[] = {
        {"annotation with a closing bracket",
         [](TChessProblem& p) { p.m_variants[L"v"] = TProblemVariant(L"v"); FromText(p.m_variants[L"v"], L"{v} e2-e4", false); p.m_variants[L"v"].m_moves[0].m_annotation = L"see [1] here"; },
         [](const TChessProblem& p) { EXPECT_EQ(p.m_variants.at(L"v").m_moves.at(0).m_annotation, L"see [1) here"); }},
        {"variant name with a closing brace",
         [](TChessProblem& p) { TProblemVariant v; FromText(v, L"{x} e2-e4 e7-e5", false); v.m_name = L"a}b"; p.m_variants[v.m_name] = v; },
         [](const TChessProblem& p) { EXPECT_EQ(p.m_variants.at(L"a)b").m_moves.size(), 2u); }},
        {"answer that does not move",
         [](TChessProblem& p) { p.m_wOptions |= PO_ANSWER; p.m_answer.push_back(TMove{4, 4, 0, 0}); },
         [](const TChessProblem& p) { ASSERT_EQ(p.m_answer.size(), 1u); EXPECT_EQ(p.m_answer.moves[0].from, 4); EXPECT_EQ(p.m_answer.moves[0].to, 4); }},
        {"answer moving the king along the rank",
         [](TChessProblem& p) { p.m_wOptions |= PO_ANSWER; p.m_answer.push_back(TMove{4, 0, 0, 0}); },
         [](const TChessProblem& p) { ASSERT_EQ(p.m_answer.size(), 1u); EXPECT_EQ(p.m_answer.moves[0].from, 4); EXPECT_EQ(p.m_answer.moves[0].to, 0); }},
        {"answer promoting to a pawn",
         [](TChessProblem& p) { p.m_wOptions |= PO_ANSWER; p.m_answer.push_back(TMove{52, 60, TYPE_PAWN, 0}); },
         [](const TChessProblem& p) { ASSERT_EQ(p.m_answer.size(), 1u); EXPECT_EQ(p.m_answer.moves[0].Promotion(), TYPE_PAWN); }},
        {"sort indication promoting to a pawn",
         [](TChessProblem& p) { ParseSortIndicationsText(p.m_sortIndications, "e7-e8P"); },
         [](const TChessProblem& p) { ASSERT_EQ(p.m_sortIndications.at(0).size(), 1u); EXPECT_EQ(p.m_sortIndications.at(0)[0].promotion, TYPE_PAWN); }},
        {"description and tag holding a zero character",
         [](TChessProblem& p) { p.m_description = std::wstring(L"a\0b", 3); p.m_tags.insert(std::wstring(L"t\0", 2)); },
         [](const TChessProblem& p) { EXPECT_EQ(p.m_description, L"a b"); EXPECT_TRUE(p.m_tags.count(L"t ")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLoaded loaded;
        ASSERT_EQ(LoadText("1 #2 { W: Ke1 B: ke8 }", loaded), "");
        c.change(loaded.at(1));
        const std::string text = WriteCollectionText(loaded.problems, true);
        TLoaded reread;
        ASSERT_EQ(LoadText(text, reread), "") << text;
        ASSERT_EQ(reread.problems.size(), 1u);
        // An ASSERT that fails inside check leaves only that function, so the remaining cases
        // still run; the ASSERT lines above end the whole test.
        c.check(reread.at(1));
    }
}

TEST(CollectionWriter, SavingKeepsTheOldFileAsBackup)
{
    TScratchFolder folder;
    const fs::path target = folder.path / "c.cp";
    WriteBytes(target, "old contents");
    // With true as the last argument, the contents being replaced end up beside the file under the
    // added ending .BAK.
    WriteFileReplacing(folder.File("c.cp"), "new contents", true);
    EXPECT_EQ(ReadFileBytes(target), "new contents");
    EXPECT_EQ(ReadFileBytes(folder.path / "c.cp.BAK"), "old contents");
    EXPECT_FALSE(fs::exists(folder.path / "c.cp.saving"));
}

TEST(CollectionWriter, FailedSaveLeavesTheOldFile)
{
    TScratchFolder folder;
    const fs::path target = folder.path / "c.cp";
    WriteBytes(target, "old contents");
    // A directory under the temporary's name makes the open fail for any user, whereas the
    // superuser could still write into a read-only folder.
    fs::create_directory(folder.path / "c.cp.saving"); // the temporary file cannot be created
    try {
        WriteFileReplacing(folder.File("c.cp"), "new contents", true);
        FAIL() << "no exception";
    } catch (const std::wstring& message) {
        // The message names the collection, though the file that could not be created is the temporary beside it.
        EXPECT_EQ(message, L"Error opening file: " + folder.File("c.cp"));
    }
    EXPECT_EQ(ReadFileBytes(target), "old contents");
    // The save gives up before it touches the backup, so a refused save creates none.
    EXPECT_FALSE(fs::exists(folder.path / "c.cp.BAK"));

    try {
        // A missing parent folder is an error as well; the save does not create it.
        WriteFileReplacing(folder.File("missing/c.cp"), "x", true);
        FAIL() << "no exception";
    } catch (const std::wstring& message) {
        EXPECT_EQ(message, L"Error opening file: " + folder.File("missing/c.cp"));
    }
}

TEST(CollectionWriter, ATemporaryLeftByAKilledSaveNeverSurvivesTheNextSaveOrAnOldOneTheNextOpen)
{
    TScratchFolder folder;
    TProblemFile collection;
    // Two problems are needed here: the half-written temporary below breaks off inside the first,
    // so finding both later proves that the whole file was read.
    LoadProblemText("1 #2 { W: Ke1 B: ke8 }\n3 #3 { W: Ke1, Qd1 B: ke8 }", L"test.cp", collection.m_problems);
    SaveProblemFile(collection, folder.File("s.cp"));
    const fs::path leftover = folder.path / "s.cp.saving";

    // The half-written temporary of a save that was killed: the next save writes over it.
    WriteBytes(leftover, "UTF-8\n\n1 #2 { W: Ke1 B: k");
    SaveProblemFile(collection, folder.File("s.cp"));
    EXPECT_FALSE(fs::exists(leftover));
    TProblemFile reread;
    LoadProblemFile(folder.File("s.cp"), reread.m_problems);
    EXPECT_EQ(reread.m_problems.size(), 2u);

    // Opening the collection removes an old leftover, and leaves one that a save may be writing now.
    WriteBytes(leftover, "UTF-8\n\n1 #2 { W: Ke1 B: k");
    TProblemFile opened;
    LoadCollectionInto(opened, folder.File("s.cp"));
    EXPECT_TRUE(fs::exists(leftover)) << "a fresh temporary may belong to a save under way";
    // The age of the leftover decides whether opening removes it. Setting its time ten minutes
    // back makes it old without waiting; the fresh one above had to stay.
    fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::minutes(10));
    TProblemFile openedLater;
    LoadCollectionInto(openedLater, folder.File("s.cp"));
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(openedLater.m_problems.size(), 2u);
    opened.DeleteAllProblems();
    openedLater.DeleteAllProblems();
}

// Sort indications are written grouped by move number, ascending, and in the order read
// within each group: a text that gives numbered items before unnumbered ones comes back
// with the groups in their order and with the same meaning.
TEST(CollectionWriter, SortIndicationsAreWrittenByMoveNumberKeepingTheOrderWithinEachGroup)
{
    struct Case {
        const char* read;
        const char* written;
    };
    // Items without a number form group 0 and so come first. In the last case "2.e4" moves from
    // the front to the end, while Kd2 stays ahead of Kb2 and 1.Qh5 ahead of 1.Qd1-a4+, as they
    // were read.
    const Case cases[] = {
        {"1.Rd4-c4; ~Rd4:d1+", "~Rd4:d1+; 1.Rd4-c4"},
        {"~Rd4:d1+; 1.Rd4-c4", "~Rd4:d1+; 1.Rd4-c4"},
        {"2.e4; 1.Qh5; 1.Qd1-a4+; Kd2; Kb2", "Kd2; Kb2; 1.Qh5; 1.Qd1-a4+; 2.e4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        TLoaded loaded;
        ASSERT_EQ(LoadText(std::string("1 #2\n//@SortIndications: ") + c.read + "\n{ W: Ke1 B: ke8 }", loaded), "");
        const std::string text = WriteCollectionText(loaded.problems, true);
        EXPECT_NE(text.find(std::string("//@SortIndications: ") + c.written + "\n"), std::string::npos) << text;
        TLoaded reread;
        ASSERT_EQ(LoadText(text, reread), "");
        // Regrouping changes the text but not the meaning, so the maps before and after must be
        // equal.
        EXPECT_TRUE(AreSortIndicationMapsEqual(loaded.at(1).m_sortIndications, reread.at(1).m_sortIndications));
    }
}

TEST(CollectionWriter, SaveAndLoadThroughFiles)
{
    TScratchFolder folder;
    TProblemFile collection;
    LoadProblemText("1 #2\n//!VARIANTS\n//!{Main variant} e2-e4[good]\n{ W: Ke1 B: ke8 }\n3 #3 { W: Ke1 B: ke8 }",
                    L"test.cp", collection.m_problems);
    // The compatibility mode is left as it was found for this first save, whose result must read
    // back in full.
    SaveProblemFile(collection, folder.File("s.cp"));
    TProblemFile reread;
    LoadProblemFile(folder.File("s.cp"), reread.m_problems);
    ASSERT_EQ(reread.m_problems.size(), 2u);
    ExpectSameProblem(*collection.m_problems.at(1), *reread.m_problems.at(1));

    const bool savedMode = engine_settings::CommentCompatibilityMode;
    // In this mode a save writes two files: s.cpx keeps the annotations, and s.cp gets the plain
    // moves without "[good]".
    engine_settings::CommentCompatibilityMode = true;
    SaveProblemFile(collection, folder.File("s.cp"));
    engine_settings::CommentCompatibilityMode = savedMode;
    EXPECT_NE(ReadFileBytes(folder.path / "s.cpx").find("e2-e4[good]"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(folder.path / "s.cp").find("[good]"), std::string::npos);
    // The second save found the s.cp of the first one in place, so there was a file to back up.
    EXPECT_TRUE(fs::exists(folder.path / "s.cp.BAK"));
}

TEST(CollectionWriter, NewCollectionTemplate)
{
    TScratchFolder folder;
    int questions = 0;
    // Builds the callback that answers the overwrite question. The counter is captured by
    // reference, so that the test sees each call; yes is captured by value, because the parameter
    // is gone once the outer lambda returns.
    const auto answer = [&](bool yes) {
        return [&questions, yes](const std::wstring& question) {
            ++questions;
            EXPECT_NE(question.find(L"already exists"), std::wstring::npos);
            return yes;
        };
    };
    ASSERT_TRUE(CreateNewProblemFile(folder.File("n.cp"), answer(true)));
    // No file existed yet, so the question was not asked. The later calls find the file and ask
    // once each, and a no makes the function return false.
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(CreateNewProblemFile(folder.File("n.cp"), answer(false)));
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(CreateNewProblemFile(folder.File("n.cp"), answer(true)));
    EXPECT_EQ(questions, 2);

    TLoaded loaded;
    ASSERT_EQ(LoadText(ReadFileBytes(folder.path / "n.cp"), loaded), "");
    const TChessProblem& problem = loaded.at(1);
    // A mate in two is stored as plies: White, Black, White, so 2 * 2 - 1 = 3.
    EXPECT_EQ(problem.m_shPlies, 3);
    EXPECT_EQ(problem.m_pStartPosition->GetFENString(true), "4k3/8/8/8/8/8/8/4K3");
    EXPECT_EQ(problem.m_description, L"Click here to change problem description");
}

} // namespace

namespace {

// The file always carries the English main-variant name; the loader shows it in the user's language.
TEST(CollectionWriter, MainVariantNameIsEnglishInTheFileAndLocalisedWhenLoaded)
{
    const int savedLanguage = engine_settings::LanguageId;
    // Language 0 makes the loader store the main variant under its Polish name, which the count
    // below looks up.
    engine_settings::LanguageId = 0;
    TLoaded loaded;
    const std::string error = LoadText("1 #2\n//!VARIANTS\n//!{Main variant} e2-e4\n{ W: Ke1 B: ke8 }", loaded);
    // The setting goes back before the first ASSERT, since a failed ASSERT leaves the test at once
    // and would carry the language into later tests.
    engine_settings::LanguageId = savedLanguage;
    ASSERT_EQ(error, "");
    ASSERT_EQ(loaded.at(1).m_variants.count(L"Wariant główny"), 1u);
    // The map key is still the Polish name while the saved language is in force again, so the
    // writer has to recognise the main variant by that name and write the English one.
    EXPECT_NE(WriteProblemEntry(loaded.at(1), true).find("//!{Main variant} e2-e4\n"), std::string::npos);
}

// Collection files are written with plain LF line ends, byte for byte as below.
TEST(CollectionWriter, FilesOnDiskHaveTheirExactBytes)
{
    TScratchFolder folder;
    const int savedLanguage = engine_settings::LanguageId;
    // The template's description depends on the language, so it is fixed here to make the expected
    // bytes certain.
    engine_settings::LanguageId = 1;
    // The file does not exist, so no question arises and a null callback is enough.
    const bool bCreated = CreateNewProblemFile(folder.File("t.cp"), nullptr);
    engine_settings::LanguageId = savedLanguage;
    ASSERT_TRUE(bCreated);
    // The template has a layout of its own: Desc, White and Black lines and a single line break
    // after the header, where a saved collection has a FEN line and three breaks.
    EXPECT_EQ(ReadFileBytes(folder.path / "t.cp"),
              "UTF-8\n1 #2\n{\n\tDesc: Click here to change problem description\n\tWhite: Ke1\n\tBlack: Ke8\n}\n");

    TProblemFile collection;
    LoadProblemText("1 #2 { W: Ke1 B: ke8 }", L"test.cp", collection.m_problems);
    SaveProblemFile(collection, folder.File("s.cp"));
    EXPECT_EQ(ReadFileBytes(folder.path / "s.cp"), "UTF-8\n\n\n1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/4K3\n}\n");
}

} // namespace

// The comments of a collection stand between its entries and after the last: a save writes
// them back where they were (before the entry that followed them, after the file's last), so
// that a collection read and saved keeps them; the problems read back the same.
TEST(CollectionWriter, TheCommentsBetweenEntriesAreKept)
{
    const std::string original = "UTF-8\n"
                                 "// The collection of the club, autumn\n"
                                 "/* two problems\n   and a note */\n"
                                 "1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n"
                                 "// Zażółć: the second one\n"
                                 "//!default #2 AllSolutions\n"
                                 "2 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n"
                                 "// end of the file\n";
    TLoaded loaded;
    ASSERT_EQ(LoadText(original, loaded), "");
    // The clause stands after the first entry, where the reader no longer applies defaults, so
    // problem 2 must not gain the option.
    EXPECT_EQ(loaded.at(2).m_wOptions & PO_ALLSOLUTIONS, 0) << "a clause between entries is a comment";
    const std::string written = WriteCollectionText(loaded.problems, true);
    // Presence has to be checked before order: find returns npos, the largest value, for a missing
    // text, and that would satisfy the EXPECT_GT below.
    for (const char* comment : {"// The collection of the club, autumn\n", "/* two problems\n   and a note */\n",
                                "// Zażółć: the second one\n", "// end of the file\n"})
        EXPECT_NE(written.find(comment), std::string::npos) << comment << " in\n" << written;
    // Each stays on its side of its entry.
    EXPECT_LT(written.find("and a note */"), written.find("\n1 #2"));
    EXPECT_LT(written.find("\n1 #2"), written.find("Zażółć"));
    EXPECT_LT(written.find("Zażółć"), written.find("\n2 #2"));
    EXPECT_GT(written.find("end of the file"), written.find("\n2 #2"));
    TLoaded again;
    ASSERT_EQ(LoadText(written, again), "") << written;
    ASSERT_EQ(again.problems.size(), 2u);
    ExpectSameProblem(loaded.at(1), again.at(1));
    ExpectSameProblem(loaded.at(2), again.at(2));
    // The rewritten text must reproduce itself exactly, so repeated saves neither move nor
    // multiply the comments or the blank lines around them.
    EXPECT_EQ(WriteCollectionText(again.problems, true), written);
}

// The comments that stand before and between the default clauses stay at the head of the
// file, before the first entry; the clauses' effect is written as the entries' options.
TEST(CollectionWriter, TheCommentsAroundTheDefaultClausesAreKept)
{
    const std::string original = "UTF-8\n"
                                 "// header comment one\n"
                                 "/* a block\n   comment */\n"
                                 "//!default #2 AllSolutions\n"
                                 "// between the clauses\n"
                                 "//!default #3 allsolutions\n"
                                 "// before the entry\n"
                                 "1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n";
    TLoaded loaded;
    ASSERT_EQ(LoadText(original, loaded), "");
    // The entry is changed after loading, so the comments must also survive the save of an edited
    // problem.
    loaded.at(1).m_tags.insert(L"new tag");
    const std::string written = WriteCollectionText(loaded.problems, true);
    // Holds the position of the previous match. Each text must be found at or after it, and since
    // the entry's header is the last in the list, all the comments stand before the entry.
    std::size_t last = 0;
    for (const char* comment : {"// header comment one\n", "/* a block\n   comment */\n", "// between the clauses\n",
                                "// before the entry\n", "\n1 #2"}) {
        const std::size_t at = written.find(comment);
        ASSERT_NE(at, std::string::npos) << comment << " in\n" << written;
        EXPECT_GE(at, last) << comment << " in order, in\n" << written;
        last = at;
    }
    TLoaded again;
    ASSERT_EQ(LoadText(written, again), "") << written;
    // The entry "1 #2" names no option itself; AllSolutions reached it through the default clause
    // for #2 and must still be there when the written text is read.
    EXPECT_NE(again.at(1).m_wOptions & PO_ALLSOLUTIONS, 0);
    EXPECT_EQ(WriteCollectionText(again.problems, true), written);
}

// Problem 2 written first (renumbered below problem 1's number) takes its comments along; a
// "//!default" line among them stays a comment there, where the reader would take it for a
// clause.
TEST(CollectionWriter, ACommentThatWouldReadAsAClauseStaysAComment)
{
    const std::string original = "UTF-8\n1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n"
                                 "//!default #2 AllSolutions\n"
                                 "2 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n";
    TLoaded loaded;
    ASSERT_EQ(LoadText(original, loaded), "");
    // The map's keys set the order of writing, so key 0 puts problem 2 first. It borrows the
    // pointers from loaded, which stays their owner and deletes them.
    std::map<std::int32_t, TChessProblem*> reordered{{0, loaded.problems.at(2)}, {1, loaded.problems.at(1)}};
    const std::string written = WriteCollectionText(reordered, true);
    // Ahead of the first entry this line would count as a default clause, so the writer puts "// "
    // in front of it to keep it a comment.
    EXPECT_NE(written.find("// //!default #2 AllSolutions\n"), std::string::npos) << written;
    TLoaded again;
    ASSERT_EQ(LoadText(written, again), "") << written;
    // Problem 1 is a #2 without options; had the line been read as a clause, it would have gained
    // AllSolutions here.
    EXPECT_EQ(again.at(1).m_wOptions & PO_ALLSOLUTIONS, 0);
}
