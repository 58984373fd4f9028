/*
 * Checks the text form of a chess problem in both directions: writing a position as text with a
 * mate count, directive lines and a bracketed block, and parsing such text back into a position.
 * Parsing hands the description back as its result, while the board, plies, tags, variants and
 * sort indications go into the position and the problem that owns it. A parse that fails throws,
 * and the tests compare the position and its problem with their state beforehand. Two tests also
 * follow a paste into the register of solved positions, whose files lie under the program folder.
 * That folder and the message language are process-wide, so a test that changes one puts the old
 * value back at its end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "board/chessboard.h"
#include "board/position_id.h"
#include "collection_test_support.h"
#include "engine/engine_settings.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "problems/problem_text.h"
#include "problems/sort_indications.h"
#include "problems/text_encoding.h"
#include "problems/variants.h"
#include "registers/temporary/solved_register.h"
#include "support/temp_folder.h"
#include "problems/position_mirror.h"

using collection_test::LoadText;
using collection_test::TLoaded;

namespace {

// White has a king on a3, a rook on d4 and a pawn on d5; Black has a king on b1. Moves in the
// tests such as Rd4-c4 rely on that rook. Only the placement field is given, which is also the
// form the writer prints.
const char* const kPlacement = "8/8/8/3P4/3R4/K7/8/1k6";

// A problem whose start position holds the placement, with plies at start.
std::unique_ptr<TChessProblem> MakeProblem(int plies, const std::wstring& description = L"desc")
{
    auto problem = std::make_unique<TChessProblem>();
    bool bCastlingDenied = false;
    bool bEnPassantGiven = false;
    EXPECT_TRUE(problem->m_pStartPosition->SetFromFEN(kPlacement, bCastlingDenied, bEnPassantGiven));
    // Plies count half-moves, so a mate in n has 2n - 1 of them: 3 for #2, 5 for #3. The problem
    // and its start position each hold a current and a starting count, and the four have to agree
    // for the position to count as the start.
    problem->m_shPlies = problem->m_shStartPlies = static_cast<WORD>(plies);
    problem->m_pStartPosition->m_shPliesLeft = problem->m_pStartPosition->m_shPliesAtStart = static_cast<WORD>(plies);
    problem->m_description = description;
    return problem;
}

// A later position of the problem: only its plies differ from the start.
TChessboard LaterPosition(const TChessProblem& problem, int pliesLeft)
{
    // The copy is still tied to the same problem, which is where the writer finds the description,
    // so the problem must outlive it.
    TChessboard later = *problem.m_pStartPosition;
    later.m_shPliesLeft = static_cast<WORD>(pliesLeft);
    return later;
}

// Turns a failed parse into its message, whichever of the three thrown types carries it. An empty
// result means nothing was thrown; an exception of another type passes through and fails the test.
std::string ErrorOf(TChessboard& position, const std::string& text)
{
    try {
        ParseProblemText(position, text);
    } catch (const std::string& message) {
        return message;
    } catch (const std::wstring& message) {
        return WideToUtf8(message);
    } catch (const ChessException& e) {
        return e.m_strMessage;
    }
    return {};
}

TEST(ProblemText, StartPositionOfAMateInTwo)
{
    auto problem = MakeProblem(3);
    EXPECT_EQ(WriteProblemText(*problem->m_pStartPosition, true, 1, true),
              L"#2\n{  Description: desc\n  FEN: 8/8/8/3P4/3R4/K7/8/1k6\n}");
}

TEST(ProblemText, LaterPositionsAmendTheDescription)
{
    struct Case {
        int pliesAtStart;
        int pliesLeft;
        const wchar_t* description;
        const wchar_t* expected;
    };
    // With 5 plies at the start and 3 left, 2 were played, which is one full move. With 2 left, 3
    // were played, and the star in 2* marks a second move only half done. An amendment already in
    // the description is added in and replaced: 2* stands for 3 plies, plus 2 played makes 5,
    // hence 3*, and the words before it are dropped. A plain 0 is not taken as an amendment, so
    // that text stays whole behind the new one.
    const Case cases[] = {
        {5, 3, L"desc", L"#2\n{  Description: After 1 move(s): desc\n"},
        {5, 2, L"desc", L"#2\n{  Description: After 2* move(s): desc\n"},
        {5, 3, L"After 1 move(s): x", L"#2\n{  Description: After 2 move(s): x\n"},
        {5, 3, L"Mate. After 2* move(s): x", L"#2\n{  Description: After 3* move(s): x\n"},
        {5, 3, L"After 1 moves: x", L"#2\n{  Description: After 2 move(s): x\n"},
        {5, 3, L"After 0 move(s): x", L"#2\n{  Description: After 1 move(s): After 0 move(s): x\n"},
        // "0*" counts -1 plies: two played, one counted, and the amendment is replaced.
        {5, 3, L"After 0* move(s): x", L"#2\n{  Description: After 1* move(s): x\n"},
    };
    for (const Case& c : cases) {
        auto problem = MakeProblem(c.pliesAtStart, c.description);
        const TChessboard later = LaterPosition(*problem, c.pliesLeft);
        const std::wstring text = WriteProblemText(later, true, 1, true);
        // Only the beginning is compared, since the FEN line that follows is the same for each
        // case.
        EXPECT_EQ(text.substr(0, std::wcslen(c.expected)), c.expected) << WideToUtf8(c.description);
    }
}

TEST(ProblemText, VariantsOnlyForTheStartPositionAndLongDescriptionsCut)
{
    auto problem = MakeProblem(5, std::wstring(600, L'x'));
    TProblemVariant variant(L"Main variant");
    // Squares are numbered from a1 = 0 along the ranks, so d4 is 3 * 8 + 3 = 27 and c4 is 26.
    variant.m_moves.push_back(TVariantMove{TMove{27, 26, 0, 0}, "Rd4-c4", L""});
    problem->m_variants[variant.m_name] = variant;
    problem->m_tags.insert(L"t");
    const std::wstring atStart = WriteProblemText(*problem->m_pStartPosition, true, 1, true);
    EXPECT_NE(atStart.find(L"//!VARIANTS\n//!{Main variant} Rd4-c4\n//!ENDVARIANTS\n"), std::wstring::npos);
    EXPECT_NE(atStart.find(L"//#TAGS\n//#t\n"), std::wstring::npos);
    // Of the 600 letters exactly 512 may remain: a run of 512 ending at the line feed is found,
    // and a run of 513 is not.
    EXPECT_NE(atStart.find(L"Description: " + std::wstring(512, L'x') + L"\n"), std::wstring::npos);
    EXPECT_EQ(atStart.find(std::wstring(513, L'x')), std::wstring::npos);
    // With 4 of 5 plies left this is no longer the start position. The variants begin at the start
    // and are left out, while the tags are still written.
    const std::wstring later = WriteProblemText(LaterPosition(*problem, 4), true, 1, true);
    EXPECT_EQ(later.find(L"VARIANTS"), std::wstring::npos);
    EXPECT_NE(later.find(L"//#TAGS"), std::wstring::npos);
}

TEST(ProblemText, RoundTripThroughTheClipboardForm)
{
    TLoaded loaded;
    ASSERT_EQ(LoadText("UTF-8\n1 #2\n//#TAGS\n//#Łódź\n//#x\n//!VARIANTS\n//!{Main variant} Rd4-c4[zugzwang] Kb1-a1 Rc4-c1\n"
                       "//!{Try} Rd4-d1 Kb1-c2\n//@SortIndications: 1.Rd4-c4; ~Rd4:d1+\n"
                       "{ D: Rook and king — Kraków\n FEN: 8/8/8/3P4/3R4/K7/8/1k6 }",
                       loaded),
              "");
    const TChessProblem& source = loaded.at(1);
    // The writer yields wide text and the parser takes UTF-8, so the Polish letters and the dash
    // also go through the conversion both ways.
    const std::string text = WideToUtf8(WriteProblemText(*source.m_pStartPosition, true, 1, true));

    TChessProblem target;
    // The description is only returned, not stored in the problem, which is why it is assigned by
    // hand before the second writing.
    const std::wstring description = ParseProblemText(*target.m_pStartPosition, text);
    EXPECT_EQ(description, L"Rook and king — Kraków");
    EXPECT_EQ(target.m_tags, source.m_tags);
    EXPECT_TRUE(AreVariantMapsEqual(target.m_variants, source.m_variants));
    EXPECT_TRUE(AreSortIndicationMapsEqual(target.m_sortIndications, source.m_sortIndications));
    EXPECT_EQ(target.m_pStartPosition->GetFENString(true), kPlacement);
    EXPECT_EQ(target.m_shPlies, 3);
    EXPECT_EQ(target.m_pStartPosition->m_shPliesLeft, 3);
    // Written again from the read problem (with its description), the text is the same.
    target.m_description = description;
    EXPECT_EQ(WideToUtf8(WriteProblemText(*target.m_pStartPosition, true, 1, true)), text);
}

TEST(ProblemText, PieceListsIntoADisplayedProblem)
{
    TChessProblem problem;
    // Starts from another depth, so the 3 plies expected below can only come from the pasted #2.
    problem.SetMateMoves(4);
    EXPECT_EQ(ParseProblemText(*problem.m_pStartPosition, "#2 { W: Ke1 B: ke8 }"), L"");
    // Index 4 is e1, and e8 is 7 * 8 + 4 = 60.
    EXPECT_EQ(problem.m_pStartPosition->m_aBoard[4], WHITE_KING);
    EXPECT_EQ(problem.m_pStartPosition->m_aBoard[60], BLACK_KING);
    EXPECT_EQ(problem.m_pStartPosition->m_shPliesLeft, 3);
    EXPECT_EQ(problem.m_shPlies, 3);
}

TEST(ProblemText, FailuresLeaveEverythingAsItWas)
{
    // The messages in the table are the English ones and depend on the language in force here.
    // Language 0, set at the end, gives Polish, and without restoring the old value later tests
    // would get Polish messages too.
    const int savedLanguage = engine_settings::LanguageId;
    struct Case {
        std::string text;
        std::string message;
    };
    // The texts break at different stages of parsing. A FEN may hold the placement only, so a side
    // to move is met where the closing bracket should be. A description runs up to a line feed and
    // fails without one. A square without a piece letter means a pawn, hence the complaint about
    // a1. The last text breaks after its tag line has been read, so the new tag must not have
    // replaced the old one by then.
    const Case cases[] = {
        {"2 { W: Ke1 B: ke8 }", "Invalid chessboard definition"},
        {"", "Invalid chessboard definition"},
        {"#0 { W: Ke1 B: ke8 }", "Invalid chessboard definition"},
        {"#2 NoMirror { W: Ke1 B: ke8 }", "Opening bracket expected."},
        {"#2 { W: Ke1 B: }", "Alphanumeric identifier expected. Found: }"},
        {"#2 { FEN: 4k3/8/8/8/8/8/8/4K3 w - - 0 1 }", "Closing bracket expected."},
        {"#2 { FEN 4k3/8/8/8/8/8/8/4K3 }", "Colon ':' expected after FEN identifier."},
        {"#2 { D: no line feed", "Invalid data"},
        {"#2 { D x\n FEN: 4k3/8/8/8/8/8/8/4K3 }", "Colon ':' expected after description identifier."},
        {"#2 { X: Ke1 }", "White figures identifier expected (W, WH or WHITE)."},
        {"#2 { W: Ke1 B: ke8, Qe8 }", "Field e8 already occupied."},
        {"#2 { FEN: 8/8/8/8/8/8/8/8 }", "Illegal number of kings."},
        {"#2 { W: Ke1, a1 B: ke8 }", "Pawns cannot occupy 1st nor 8th line of the chessboard."},
        {"#2\n//!VARIANTS\n//!{x} e2-e4 [note]\n{ W: Ke1 B: ke8 }", "Improper full description of move"},
        {"#2\n//@SortIndications: e2e4\n{ W: Ke1 B: ke8 }", "Unknown figure letter: e"},
        {"#2\n//#TAGS\n//#new tag\n{ W: Ke1 B: ke8 ", "Unexpected end of file."},
    };
    for (const Case& c : cases) {
        // Loaded afresh for each text, so that damage done by one case cannot hide or cause a
        // failure in the next.
        TLoaded loaded;
        ASSERT_EQ(LoadText("1 #3\n//#TAGS\n//#old\n//!VARIANTS\n//!{A} Rd4-c4\n//@SortIndications: Rd4-c4\n"
                           "{ FEN: 8/8/8/3P4/3R4/K7/8/1k6 }",
                           loaded),
                  "");
        TChessProblem& problem = loaded.at(1);
        TChessboard& position = *problem.m_pStartPosition;
        const TChessboard before = position;
        EXPECT_EQ(ErrorOf(position, c.text), c.message) << c.text;
        // Compares the whole object byte by byte, so a change to plies or other fields shows up as
        // well as one on the squares.
        EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << c.text;
        EXPECT_EQ(problem.m_tags, (std::set<std::wstring>{L"old"})) << c.text;
        EXPECT_EQ(problem.m_variants.size(), 1u) << c.text;
        EXPECT_EQ(problem.m_sortIndications.size(), 1u) << c.text;
        // The loaded problem is a #3, so 2 * 3 - 1 = 5 plies must survive the #2 in the texts.
        EXPECT_EQ(problem.m_shPlies, 5) << c.text;
    }
    engine_settings::LanguageId = 0;
    TChessProblem problem;
    EXPECT_EQ(ErrorOf(*problem.m_pStartPosition, "x"), "Niepoprawny opis szachownicy");
    engine_settings::LanguageId = savedLanguage;
}

TEST(ProblemText, PastedTextBindsTheRegisterAndReadsItsFiles)
{
    const std::filesystem::path savedFolder = platform::ProgramFolder();
    const support::TTempFolder folder("tq_problems");
    // Register files are looked for under the program folder, so it is pointed at an empty
    // temporary one before the first paste.
    platform::SetProgramFolder(folder.Path());
    const std::string text = "#2 { W: Ke1, Qd1 B: ke8 }";

    // No file yet: the register is bound to the pasted position and left empty.
    TChessProblem first;
    ParseProblemText(*first.m_pStartPosition, text);
    const TChessboardRegister<bool>& bound = *first.GetSolvedSubproblemsRegister();
    EXPECT_EQ(std::memcmp(bound.m_aProblemPosition, first.m_pStartPosition->m_aBoard, 64), 0);
    EXPECT_EQ(bound.GetCount(), 0u);
    EXPECT_EQ(first.m_bRegisterFilesPending, 0);

    // A record stored for that position is read when the same text is pasted again (a lone
    // queen, her king far away, cannot mate within two moves).
    const BYTE* squares = first.m_pStartPosition->m_aBoard;
    {
        // The inner block ends the writer before the second paste, which has to get the record
        // from the folder.
        TChessboardRegister<bool> writer;
        writer.SetProblemPosition(squares, nullptr);
        // Depth 3 is the ply count of the pasted #2, and the lookup below must ask for the same
        // depth. The stored 0 is the answer it gives back.
        writer.Insert(3, squares, 0, nullptr, true);
    }
    TChessProblem second;
    ParseProblemText(*second.m_pStartPosition, text);
    TChessboardRegister<bool>& loaded = *second.GetSolvedSubproblemsRegister();
    EXPECT_EQ(std::memcmp(loaded.m_aProblemPosition, squares, 64), 0);
    EXPECT_EQ(loaded.GetCount(), 1u);
    EXPECT_EQ(loaded.FindMate(3, squares), 0);
    EXPECT_EQ(second.m_bRegisterFilesPending, 0);
    platform::SetProgramFolder(savedFolder);
}

// A record file with two records of one position and depth that disagree:
// pasting the position, and mirroring it onto another such file, still work.
TEST(ProblemText, DamagedSolvedPositionsFilesNeverFailThePasteOrTheMirror)
{
    const std::filesystem::path savedFolder = platform::ProgramFolder();
    const support::TTempFolder folder("tq_problems");
    platform::SetProgramFolder(folder.Path());
    const std::string text = "#2 { W: Kb1, Qd1 B: kh8 }";
    // Writes two records of 64 squares plus 12 bytes each, 152 bytes in all, with equal squares
    // and depth but results 1 and then 0. The folders are created first because opening a stream
    // does not create them, and binary mode keeps the bytes unaltered. The stream closes on
    // return, so the file is complete before a paste reads it.
    const auto writeContradiction = [](const BYTE* squares) {
        const auto path = TChessboardId(squares).GetCspdbFilePath();
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        for (BYTE result : {BYTE{1}, BYTE{0}}) {
            TSubproblemRegisterInfo<bool> info;
            info.shDepth = 3;
            info.result = result;
            out.write(reinterpret_cast<const char*>(squares), 64);
            out.write(reinterpret_cast<const char*>(&info), 12);
        }
    };
    TChessProblem probe;
    // Parsed before the files exist, because its squares are needed to work out where they belong.
    ParseProblemText(*probe.m_pStartPosition, text);
    TChessboard mirrored = *probe.m_pStartPosition;
    // Cut off from its problem first, so that mirroring turns this copy alone and does not reach
    // the probe's problem through the pointer.
    mirrored.m_pProblem = nullptr;
    MirrorFiles(mirrored);
    writeContradiction(probe.m_pStartPosition->m_aBoard);
    writeContradiction(mirrored.m_aBoard);

    // The second round starts from whatever the first left in the folder, so one paste must not
    // spoil the files for the next.
    for (int paste = 0; paste < 2; ++paste) {
        TChessProblem problem;
        EXPECT_NO_THROW(ParseProblemText(*problem.m_pStartPosition, text)) << paste;
        // The record read before the contradiction stays.
        EXPECT_EQ(problem.GetSolvedSubproblemsRegister()->GetCount(), 1u);
        EXPECT_NO_THROW(MirrorFiles(*problem.m_pStartPosition));
        EXPECT_EQ(std::memcmp(problem.m_pStartPosition->m_aBoard, mirrored.m_aBoard, 64), 0);
        // The record read before the contradiction stays.
        EXPECT_EQ(problem.GetSolvedSubproblemsRegister()->GetCount(), 1u);
    }
    platform::SetProgramFolder(savedFolder);
}

TEST(ProblemText, PositionWithoutProblemSkipsDirectiveLines)
{
    TChessboard board;
    // A board without a problem has nowhere to keep tags, yet the description is still returned
    // and #3 still sets 5 plies.
    EXPECT_EQ(ParseProblemText(board, "#3\n//#TAGS\n//#ignored\n{ Description: d\n FEN: 4k3/8/8/8/8/8/8/4K3 }"), L"d");
    EXPECT_EQ(board.m_shPliesAtStart, 5);
    EXPECT_EQ(board.m_aBoard[4], WHITE_KING);
}

TEST(ProblemText, TextOfAPreviewBoard)
{
    // Zero stands for an empty square. Index 0 is a1 and 63 is h8; FEN begins with the eighth
    // rank, so the black king is printed first.
    BYTE squares[64] = {};
    squares[0] = WHITE_KING;
    squares[63] = BLACK_KING;
    // The arguments are plies played and plies left. Three played read as 2*, and 4 left as #3;
    // below, two played read as 1 and 5 left again as #3.
    EXPECT_EQ(WriteProblemTextFromCurrentPosition(3, 4, L"line", squares),
              L"#3\n{  Description: After 2* move(s): line\n  FEN: 7k/8/8/8/8/8/8/K7\n}");
    EXPECT_EQ(WriteProblemTextFromCurrentPosition(2, 5, L"line", squares),
              L"#3\n{  Description: After 1 move(s): line\n  FEN: 7k/8/8/8/8/8/8/K7\n}");
}

} // namespace

namespace {

// Damaged clipboard texts end in an error and leave the problem as it was.
TEST(ProblemText, SurvivesMutatedTexts)
{
    const std::string original = "#2\n//#TAGS\n//#Łódź\n//!VARIANTS\n//!{Main variant} Rd4-c4[zugzwang] Kb1-a1 Rc4-c1\n"
                                 "//!ENDVARIANTS\n//@SortIndications: 1.Rd4-c4; ~Rd4:d1+\n"
                                 "{  Description: Rook and king\n  FEN: 8/8/8/3P4/3R4/K7/8/1k6\n}";
    // The last byte is the first half of a two-byte UTF-8 letter such as Ł, so edits can also
    // produce broken encoding.
    const std::string alphabet = "{}:,-#/*!@^_ \n\t0123456789abcdefghKQRBNPkqrbnpWBDFEN[]~.;+\xC5";
    // The fixed seed gives the same sequence of edits on each run, so a failing text can be
    // reproduced.
    std::mt19937 random(17122026);
    for (int run = 0; run < 3000; ++run) {
        std::string text = original;
        for (int e = 0; e < 3; ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text[at] = alphabet[random() % alphabet.size()]; break;
            case 1: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
            default: text.erase(at, 1 + random() % 6); break;
            }
            // The next edit takes a remainder by the text's length, which must not be zero.
            if (text.empty())
                text = "#";
        }
        auto problem = MakeProblem(5);
        problem->m_tags.insert(L"kept");
        const TChessboard before = *problem->m_pStartPosition;
        bool bFailed = true;
        try {
            ParseProblemText(*problem->m_pStartPosition, text);
            bFailed = false;
        } catch (const std::string&) {
        } catch (const std::wstring&) {
        } catch (const ChessException&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << "unexpected exception " << e.what() << " for " << text;
        }
        // An edit may leave the text valid, for instance inside the description, so a successful
        // parse is accepted and only failed ones are checked for changes.
        if (bFailed) {
            EXPECT_EQ(std::memcmp(&before, problem->m_pStartPosition, sizeof before), 0) << text;
            EXPECT_EQ(problem->m_tags, (std::set<std::wstring>{L"kept"})) << text;
        }
    }
}

} // namespace
