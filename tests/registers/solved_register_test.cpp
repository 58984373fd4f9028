/*
 * Checks how TChessboardRegister<bool> keeps mate and defence results by depth in memory, and how
 * it carries them through its record file and its problem file. File tests first make a scratch
 * folder, which becomes the program folder, then call SetProblemPosition, which sets the two paths
 * and, given a null flag pointer, reads what is there. Insert and InsertDefence save when their
 * last argument is true. A second register bound to the same position then shows what really
 * reached the disk. The later tests compare raw bytes, damage the files, block file names and kill
 * a save midway, to pin down the layout and the backup order.
 */
#include "registers/temporary/solved_register.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/program_settings.h"
#include "platform/system_info.h"
#include "register_test_util.h"
#include "support/child_process.h"

namespace {

using regtest::NthPosition;
using regtest::Position;

// The pointer leads into the position itself. With a temporary, as in Squares(NthPosition(1)), it
// is valid only until the end of the full expression, so it may be passed to a call but not kept
// in a variable.
const BYTE* Squares(const TChessboard& p) { return p.m_aBoard; }

// GoogleTest builds a new fixture for each test, so records left by one test never reach the next.
class SolvedRegister : public ::testing::Test {
protected:
    // Constructed before the test body and so before its scratch folder. That is harmless, because
    // the file paths are set only by SetProblemPosition.
    TChessboardRegister<bool> reg;
    TChessboard p = Position(4, 60, 0);
};

// A mate within 5 plies is also a mate within 9, so the entry at 9 adds nothing and goes. Lookups
// work the same way: 7 is answered from the entry at 5.
TEST_F(SolvedRegister, ShorterMateMakesLongerOneRedundant)
{
    reg.Insert(9, Squares(p), 1, nullptr, false);
    reg.Insert(5, Squares(p), 1, nullptr, false);
    EXPECT_EQ(reg.GetCount(), 1u);
    EXPECT_EQ(reg.FindMate(7, Squares(p)), 1);
    // 254 is the answer when the stored entries settle nothing: a mate in 5 plies does not tell
    // whether there is one in 3.
    EXPECT_EQ(reg.FindMate(3, Squares(p)), 254);
    EXPECT_EQ(reg.count(9), 0u);

    // The opposite order of arrival must end in the same state: the longer mate is dropped on
    // insertion because the shorter one is already held.
    TChessboardRegister<bool> other;
    other.Insert(5, Squares(p), 1, nullptr, false);
    other.Insert(9, Squares(p), 1, nullptr, false);
    EXPECT_EQ(other.GetCount(), 1u);
    EXPECT_EQ(other.count(9), 0u);
}

// A no-mate works downwards, the reverse of a mate: none within 5 plies means none within 3, while
// 7 stays open with 254.
TEST_F(SolvedRegister, NoMateAnswersForFewerPliesAndContradictionThrows)
{
    reg.Insert(5, Squares(p), 0, nullptr, false);
    EXPECT_EQ(reg.FindMate(3, Squares(p)), 0);
    EXPECT_EQ(reg.FindMate(5, Squares(p)), 0);
    EXPECT_EQ(reg.FindMate(7, Squares(p)), 254);
    try {
        // A mate in 3 would also be a mate in 5, which the stored entry denies. The register
        // throws a std::string, so the handler must catch that type and not std::exception.
        reg.Insert(3, Squares(p), 1, nullptr, false);
        FAIL() << "no exception";
    } catch (const std::string& message) {
        EXPECT_EQ(message, "Incoherent information in TChessboardRegister::Insert()");
    }
    // A longer no-mate replaces the shorter one.
    reg.Insert(7, Squares(p), 0, nullptr, false);
    EXPECT_EQ(reg.GetCount(), 1u);
    EXPECT_EQ(reg.FindMate(5, Squares(p)), 0);

    const int saved = engine_settings::LanguageId;
    // The error text depends on the language setting; 0 selects the Polish wording compared below.
    engine_settings::LanguageId = 0;
    try {
        reg.InsertDefence(4, Squares(p), 0, nullptr, false);
        // A defence that holds for 6 plies also holds for 4, so it contradicts the entry just
        // stored, which says there is none at 4.
        reg.InsertDefence(6, Squares(p), 1, nullptr, false);
        FAIL() << "no exception";
    } catch (const std::string& message) {
        EXPECT_EQ(message, "Sprzeczna informacja w TChessboardRegister::InsertDefence()");
    }
    engine_settings::LanguageId = saved;
}

// Defences imply each other in the opposite direction to mates: a defence for 6 plies answers for
// 4 but not for 8, and the absence of one at 12 answers for 14 too. They use even depths and mates
// odd ones, so FindMate does not see them.
TEST_F(SolvedRegister, DefencesAreKeptApartFromMates)
{
    const TMove defence{12, 20, 0, 0};
    reg.InsertDefence(6, Squares(p), 1, &defence, false);
    EXPECT_EQ(reg.GetCount(), 0u) << "only odd depths are counted";
    TMove found{};
    EXPECT_EQ(reg.FindDefence(4, Squares(p), &found), 1);
    EXPECT_EQ(found, defence);
    EXPECT_EQ(reg.FindDefence(8, Squares(p), nullptr), 254);
    EXPECT_EQ(reg.FindMate(5, Squares(p)), 254);
    // A longer defence makes the shorter one redundant.
    reg.InsertDefence(10, Squares(p), 1, &defence, false);
    EXPECT_EQ(reg.count(6), 0u);
    EXPECT_EQ(reg.FindDefence(8, Squares(p), nullptr), 1);
    // No conflict with the defence at 10: holding out for 10 plies and failing at 12 are both
    // possible.
    reg.InsertDefence(12, Squares(p), 0, nullptr, false);
    EXPECT_EQ(reg.FindDefence(14, Squares(p), nullptr), 0);
}

// GetVerdictForPlies tells whether the stored verdict settles the asked depth, not whether White
// mates. With 9 plies stored, a mate covers 9 and more, and a no-mate covers 9 and fewer.
TEST_F(SolvedRegister, VerdictAndSolutionRecordsCoverPlies)
{
    TProblemRecord& rec = reg.GetProblemRecord();
    rec.header.bVerdictValid = 1;
    rec.header.shPlies = 9;
    rec.header.dwWhiteMates = 1;
    struct Case {
        WORD plies;
        bool mates, expected;
    };
    for (const Case& c : {Case{9, true, true}, Case{11, true, true}, Case{7, true, false}, Case{9, false, true},
                          Case{7, false, true}, Case{11, false, false}}) {
        rec.header.dwWhiteMates = c.mates;
        EXPECT_EQ(reg.GetVerdictForPlies(c.plies), c.expected) << c.plies << " " << c.mates;
    }
    // The last case left a no-mate in 9, which does not cover larger depths such as 11. 0x8000 is
    // still accepted, so it must not be treated as an ordinary count of 32768 plies.
    EXPECT_TRUE(reg.GetVerdictForPlies(0x8000));
    // The two flags work separately: bVerdictValid governs GetVerdictForPlies and bSolutionValid
    // governs MatchesPlies. Clearing the first must not be made up for by the second, or the other
    // way round.
    rec.header.bVerdictValid = 0;
    EXPECT_FALSE(reg.GetVerdictForPlies(9));
    EXPECT_FALSE(reg.MatchesPlies(0x8000));
    rec.header.bSolutionValid = 1;
    EXPECT_TRUE(reg.MatchesPlies(0x8000));
    EXPECT_TRUE(reg.MatchesPlies(9));
    EXPECT_FALSE(reg.MatchesPlies(7));
}

// A record takes 76 bytes, 64 for the squares and 12 for the result data. Only the third insertion
// asks for a save, yet the file has 3 * 76 = 228 bytes, so a save writes the whole register and
// not just the newest record.
TEST_F(SolvedRegister, RecordFileRoundTripAndBackup)
{
    regtest::TScratchFolder folder;
    reg.SetProblemPosition(p, nullptr);
    ASSERT_FALSE(reg.m_RecordFilePath.empty());
    EXPECT_EQ(reg.m_RecordFilePath.parent_path(), folder.Path() / "SolvedProblemsDB");
    const TMove key{0, 56, 0, 0};
    reg.Insert(5, Squares(NthPosition(1)), 1, &key, false);
    reg.InsertDefence(4, Squares(NthPosition(2)), 1, &key, false);
    reg.Insert(7, Squares(NthPosition(3)), 0, nullptr, true);
    ASSERT_TRUE(std::filesystem::exists(reg.m_RecordFilePath));
    EXPECT_EQ(std::filesystem::file_size(reg.m_RecordFilePath), 3u * 76u);
    // This save finds an earlier file in place, which has to become the backup.
    reg.Insert(9, Squares(NthPosition(4)), 1, &key, true);
    EXPECT_TRUE(std::filesystem::exists(reg.m_RecordFilePath.string() + ".BAK"));

    TChessboardRegister<bool> again;
    again.SetProblemPosition(p, nullptr);
    // Three and not four: the mates at 5 and 9 and the no-mate at 7 are counted, the defence at 4
    // is not.
    EXPECT_EQ(again.GetCount(), 3u);
    EXPECT_EQ(again.FindMate(5, Squares(NthPosition(1))), 1);
    EXPECT_EQ(again.FindDefence(2, Squares(NthPosition(2)), nullptr), 1);
    EXPECT_EQ(again.FindMate(5, Squares(NthPosition(3))), 0);
    EXPECT_EQ(again.FindMate(9, Squares(NthPosition(4))), 1);

    // Binding to the same position again changes nothing.
    again.Insert(11, Squares(NthPosition(5)), 1, nullptr, false);
    // The record at depth 11 was never saved. Had the second binding cleared the register and read
    // the file again, the count would fall back to 3.
    again.SetProblemPosition(p, nullptr);
    EXPECT_EQ(again.GetCount(), 4u);
}

// Two records of one position and depth with different results: the load
// ends there keeping the records read before it, the file is reported once,
// and binding a position (as a paste or a mirror does) never fails on it.
TEST_F(SolvedRegister, IncoherentFileIsSkippedAndReportedOnce)
{
    regtest::TScratchFolder folder;
    // Its destructor also clears the event callback, which holds a reference to the local events
    // vector and must not be called after this test.
    regtest::TSettingsGuard settings;
    std::vector<TRegisterEvent> events;
    SetRegisterEventCallback([&](const TRegisterEvent& e) { events.push_back(e); });
    reg.SetProblemPosition(p, nullptr);
    reg.Insert(5, Squares(NthPosition(1)), 1, nullptr, false);
    reg.Insert(7, Squares(NthPosition(2)), 1, nullptr, true);
    {
        // Denies the mate in 5 already on file for the same position. The 64 and 12 bytes written
        // form one whole record, so only its content is at fault. The inner block closes the
        // stream, which puts the bytes in the file before LoadFile reads it.
        TSubproblemRegisterInfo<bool> info;
        info.shDepth = 5;
        info.result = 0;
        std::ofstream out(reg.m_RecordFilePath, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(Squares(NthPosition(1))), 64);
        out.write(reinterpret_cast<const char*>(&info), 12);
    }
    const auto path = reg.m_RecordFilePath;
    EXPECT_FALSE(reg.LoadFile());
    // False from LoadFile does not mean that the register is unusable: it counts as loaded and
    // keeps what was read before the conflict.
    EXPECT_TRUE(reg.m_bLoaded);
    EXPECT_EQ(reg.GetCount(), 2u);
    EXPECT_EQ(reg.FindMate(5, Squares(NthPosition(1))), 1);
    EXPECT_EQ(reg.FindMate(7, Squares(NthPosition(2))), 1);

    TChessboardRegister<bool> other;
    EXPECT_NO_THROW(other.SetProblemPosition(p, nullptr));
    // This register started empty, so its two records can only come from the part of the file
    // before the conflict.
    EXPECT_EQ(other.GetCount(), 2u);
    // Insertion still works after such a load: the mate in 3 takes over from the mate in 5.
    other.Insert(3, Squares(NthPosition(1)), 1, nullptr, false);
    EXPECT_EQ(other.FindMate(3, Squares(NthPosition(1))), 1);

    // Two registers have met the same damaged file, yet there is one event. The note of what was
    // already reported is therefore shared between registers and not kept in each.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, TRegisterEventKind::DamagedFile);
    EXPECT_NE(events[0].text.find(path.string()), std::string::npos) << events[0].text;
}

TEST_F(SolvedRegister, DamagedFilesAreRejectedWithoutHarm)
{
    regtest::TScratchFolder folder;
    reg.SetProblemPosition(p, nullptr);
    reg.Insert(5, Squares(NthPosition(1)), 1, nullptr, true);
    const auto path = reg.m_RecordFilePath;
    {
        // A record with a square byte of no man, and a cut-off record.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        // Depth 7 is an ordinary value, so the record is refused for its squares and not for its
        // depth. The second write stops 6 bytes short of a full record.
        BYTE bad[76] = {};
        bad[10] = 0x47;
        bad[64] = 7;
        out.write(reinterpret_cast<const char*>(bad), 76);
        out.write(reinterpret_cast<const char*>(bad), 70);
    }
    // The record of no position is skipped, the cut-off one ends the load:
    // the good one before them stays.
    EXPECT_FALSE(reg.LoadFile());
    EXPECT_EQ(reg.GetCount(), 1u);
    EXPECT_EQ(reg.FindMate(5, Squares(NthPosition(1))), 1);

    // A problem record file: the header and one move.
    const auto writeProblemRecord = [this](const TProblemRecordHeader& header) {
        std::ofstream out(reg.m_ProblemFilePath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write("\x01\x02\x03\x04", 4);
    };

    // A problem record promising more moves than the file holds: the moves
    // are lost, the verdict of the header stays.
    TProblemRecordHeader header;
    header.bSolutionValid = 1;
    header.bVerdictValid = 1;
    header.dwWhiteMates = 1;
    header.shPlies = 5;
    // At four bytes a move this count would need about 8 GB, while the file holds a single move.
    // The load has to fail without trying to make room for the promised number.
    header.nMoveCount = 0x7FFFFFFF;
    writeProblemRecord(header);
    EXPECT_FALSE(reg.LoadProblemRecordFile());
    EXPECT_TRUE(reg.GetProblemRecord().moves.empty());
    // The header on disk says the solution is valid, but without its moves it may not be used. The
    // verdict needs no moves, so the mate in 5 goes on answering for 5 and 7.
    EXPECT_FALSE(reg.MatchesPlies(5));
    EXPECT_TRUE(reg.GetVerdictForPlies(5));
    EXPECT_TRUE(reg.GetVerdictForPlies(7));
    // The same with the moves cut off inside the file.
    header.nMoveCount = 2;
    writeProblemRecord(header);
    EXPECT_FALSE(reg.LoadProblemRecordFile());
    EXPECT_TRUE(reg.GetProblemRecord().moves.empty());
    EXPECT_FALSE(reg.MatchesPlies(5));
    EXPECT_TRUE(reg.GetVerdictForPlies(5));
    // With the verdict switched off, the last check of this case rests on the solution alone.
    header.bVerdictValid = 0;
    header.dwWhiteMates = 0;

    header.nMoveCount = 1;
    // The two top bits are stripped on loading, so 0xC4 comes back as 0x04. The file may hold
    // them, the record in memory does not.
    header.byKeyFlags = 0xC4;
    writeProblemRecord(header);
    EXPECT_TRUE(reg.LoadProblemRecordFile());
    ASSERT_EQ(reg.GetProblemRecord().moves.size(), 1u);
    EXPECT_EQ(reg.GetProblemRecord().moves[0].to, 2);
    EXPECT_EQ(reg.GetProblemRecord().header.byKeyFlags, 0x04);
    EXPECT_TRUE(reg.MatchesPlies(5));

    // A short header.
    {
        std::ofstream out(reg.m_ProblemFilePath, std::ios::binary);
        out.write("\x05\x00", 2);
    }
    EXPECT_FALSE(reg.LoadProblemRecordFile());
}

// R1 sound, R2 with a byte of no man (0x47) on a square, R3 sound: the load
// skips R2 and keeps R1 and R3, and a save keeps both on disk.
TEST_F(SolvedRegister, ARecordOfNoPositionIsSkippedAndTheRecordsAfterItLoad)
{
    regtest::TScratchFolder folder;
    std::vector<TRegisterEvent> events;
    SetRegisterEventCallback([&](const TRegisterEvent& e) { events.push_back(e); });
    reg.SetProblemPosition(p, nullptr);
    const auto path = reg.m_RecordFilePath;
    // Builds the 76 bytes of a record in memory, so that a file can be composed without passing
    // through Insert or SaveFile.
    const auto record = [](const BYTE* squares, WORD depth) {
        std::string image(reinterpret_cast<const char*>(squares), 64);
        TSubproblemRegisterInfo<bool> info;
        info.shDepth = depth;
        info.result = 1;
        image.append(reinterpret_cast<const char*>(&info), 12);
        return image;
    };
    BYTE noPosition[64];
    // Starts from a sound position and spoils one empty square, leaving a single byte as the
    // reason for refusal.
    std::copy_n(Squares(NthPosition(2)), 64, noPosition);
    noPosition[10] = 0x47;
    // Nothing has been saved yet, so the folder may not exist, and std::ofstream does not create
    // folders.
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << record(Squares(NthPosition(1)), 5) << record(noPosition, 7) << record(Squares(NthPosition(3)), 9);
    }
    // True although a record was skipped: the spoiled record has its full length, so the next one
    // still starts where expected and the load reaches the end. The damage shows only in the
    // event.
    EXPECT_TRUE(reg.LoadFile());
    EXPECT_EQ(reg.GetCount(), 2u);
    EXPECT_EQ(reg.FindMate(5, Squares(NthPosition(1))), 1);
    EXPECT_EQ(reg.FindMate(9, Squares(NthPosition(3))), 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, TRegisterEventKind::DamagedFile);
    // The save writes from memory, so the skipped record is gone from the file afterwards.
    ASSERT_TRUE(reg.SaveFile());
    TChessboardRegister<bool> again;
    again.SetProblemPosition(p, nullptr);
    EXPECT_EQ(again.GetCount(), 2u);
    EXPECT_EQ(again.FindMate(9, Squares(NthPosition(3))), 1);
    SetRegisterEventCallback({});
}

// Three good records and 40 stray bytes: the load keeps the three, and two
// saves later both the file and its backup still hold them.
TEST_F(SolvedRegister, ACutOffRecordEndsTheLoadKeepingTheRecordsBeforeIt)
{
    regtest::TScratchFolder folder;
    reg.SetProblemPosition(p, nullptr);
    reg.Insert(5, Squares(NthPosition(1)), 1, nullptr, false);
    reg.Insert(7, Squares(NthPosition(2)), 0, nullptr, false);
    reg.InsertDefence(4, Squares(NthPosition(3)), 1, nullptr, true);
    const auto path = reg.m_RecordFilePath;
    ASSERT_EQ(std::filesystem::file_size(path), 3u * 76u);
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        // 40 bytes are fewer than the 76 of a record, so the file ends inside a fourth one.
        const std::string stray(40, '\x11');
        out.write(stray.data(), static_cast<std::streamsize>(stray.size()));
    }
    TChessboardRegister<bool> again;
    again.SetProblemPosition(p, nullptr);
    EXPECT_EQ(again.GetCount(), 2u); // the two mate records; the defence is kept apart
    EXPECT_EQ(again.FindMate(5, Squares(NthPosition(1))), 1);
    EXPECT_EQ(again.FindMate(7, Squares(NthPosition(2))), 0);
    EXPECT_EQ(again.FindDefence(4, Squares(NthPosition(3)), nullptr), 1);
    // Loading again over the records already held fails in the same way and must neither double
    // nor drop them.
    EXPECT_FALSE(again.LoadFile());
    EXPECT_EQ(again.GetCount(), 2u);

    // The first save writes 3 + 1 = 4 records and drops the stray tail. The second writes 5 and
    // turns the file of 4 into the backup, hence 380 and 304 bytes. Had the load thrown away the
    // good records, these two saves would have removed them from both files.
    again.Insert(9, Squares(NthPosition(4)), 1, nullptr, true);
    again.Insert(11, Squares(NthPosition(5)), 1, nullptr, true);
    EXPECT_EQ(std::filesystem::file_size(path), 5u * 76u);
    EXPECT_EQ(std::filesystem::file_size(path.string() + ".BAK"), 4u * 76u);
    TChessboardRegister<bool> third;
    third.SetProblemPosition(p, nullptr);
    EXPECT_EQ(third.GetCount(), 4u);
    EXPECT_EQ(third.FindMate(5, Squares(NthPosition(1))), 1);
    EXPECT_EQ(third.FindDefence(4, Squares(NthPosition(3)), nullptr), 1);
}

// NthPosition gives a different position for each number. Repeated ones would share an entry, and
// the register would never reach the cap.
TEST_F(SolvedRegister, SaveStopsAfterTheRecordCap)
{
    regtest::TScratchFolder folder;
    reg.SetProblemPosition(p, nullptr);
    for (DWORD i = 0; i < kMaxSavedSubproblemRecords; ++i)
        reg.Insert(5, Squares(NthPosition(static_cast<int>(i))), 1, nullptr, false);
    // Exactly the cap is already reported as false, although the file then holds the full number
    // of records.
    EXPECT_FALSE(reg.SaveFile());
    // The count is widened before the multiplication, so the product is not worked out in 32 bits.
    EXPECT_EQ(std::filesystem::file_size(reg.m_RecordFilePath), std::uintmax_t{kMaxSavedSubproblemRecords} * 76);
    reg.Clear();
    reg.Insert(5, Squares(NthPosition(1)), 1, nullptr, false);
    // Reaching the cap leaves no lasting mark: once cleared, the same register saves normally.
    EXPECT_TRUE(reg.SaveFile());
}

TEST_F(SolvedRegister, BindingWithAProblemDefersTheFiles)
{
    regtest::TScratchFolder folder;
    // The problem's flag that its register files are still to be read.
    BYTE bFilesPending = 0;
    reg.Insert(5, Squares(NthPosition(1)), 1, nullptr, false);
    // A non-null flag pointer postpones the reading: the flag becomes 1 and the paths stay empty.
    // The record inserted before the binding is dropped all the same.
    reg.SetProblemPosition(p, &bFilesPending);
    EXPECT_EQ(bFilesPending, 1);
    EXPECT_EQ(reg.GetCount(), 0u);
    EXPECT_TRUE(reg.m_RecordFilePath.empty());

    TChessboardRegister<bool> noFiles;
    noFiles.DisableFiles();
    bFilesPending = 0;
    // With files disabled there is nothing to read later, so the flag stays 0.
    noFiles.SetProblemPosition(p, &bFilesPending);
    EXPECT_EQ(bFilesPending, 0);
    EXPECT_FALSE(noFiles.LoadFile());
    EXPECT_FALSE(noFiles.SaveFile());
}

// Both refusals are silent: a depth of 3 with short positions switched off, and a new position
// once the limit is reached, simply leave the count as it was.
TEST_F(SolvedRegister, ShortPositionsAndTheEntryLimit)
{
    reg.m_bStoreShortPositions = false;
    reg.Insert(3, Squares(p), 1, nullptr, false);
    EXPECT_EQ(reg.GetCount(), 0u);
    reg.m_bStoreShortPositions = true;
    reg.SetEntryLimit(1);
    reg.Insert(3, Squares(p), 1, nullptr, false);
    reg.Insert(5, Squares(NthPosition(1)), 1, nullptr, false);
    EXPECT_EQ(reg.GetCount(), 1u);
    // Clear returns the number of entries it removed.
    EXPECT_EQ(reg.Clear(), 1u);
}

TEST(SolvedRegisterLimits, EntryLimitFollowsTheMemoryBudget)
{
    regtest::TSettingsGuard settings;
    TChessboardRegister<bool> reg;
    const std::uint64_t physical = platform::TotalPhysicalMemory();
    // The share is taken in whole megabytes and then turned back into bytes, so the order of the
    // divisions matters. With 8192 MB, 8192 * 20 / 100 gives 1638 MB, or 1717567488 bytes.
    const std::uint64_t cap = std::min(physical, (physical / 1048576) * 20 / 100 * 1048576);
    EXPECT_EQ(reg.m_qwMemoryCap, cap);
    // Of that cap 73 percent is taken, cut to a whole number and then divided by 96. For 1638 MB
    // this makes 13060669 entries.
    EXPECT_EQ(reg.GetEntryLimit(), static_cast<DWORD>(static_cast<std::uint64_t>(cap * 0.73) / 96));
    TRegisterSettings s = GetRegisterSettings();
    s.nMaxMemRatioForTempReg = 0;
    SetRegisterSettings(s);
    // Works the limits out again from the present settings; a ratio of 0 leaves room for no entry.
    reg.SetMemoryLimits();
    EXPECT_EQ(reg.GetEntryLimit(), 0u);
}

} // namespace

namespace {

// Writes the lowest byte first whatever the byte order of the machine: 261, which is 0x0105,
// becomes 05 01. The vector must already reach to at + width.
void PutLE(std::vector<BYTE>& bytes, std::size_t at, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
}

// Both files laid out byte by byte: a record is the 64 squares, u16 depth, u16
// 979, the move's four bytes, the result and three zeros; the problem file
// header puts each field at its fixed offset.
TEST_F(SolvedRegister, FilesHaveTheirByteLayout)
{
    regtest::TScratchFolder folder;
    reg.SetProblemPosition(p, nullptr);
    const TChessboard q = NthPosition(1);
    const TMove key{12, 28, 0x05, -3};
    // A depth above 255 fills both of its bytes, so a swapped or shortened field would be noticed.
    // The -3 in the move has to appear as 0xFD.
    reg.Insert(261, Squares(q), 1, &key, true);

    std::vector<BYTE> expected(76, 0);
    std::memcpy(expected.data(), q.m_aBoard, 64);
    PutLE(expected, 64, 261, 2);
    PutLE(expected, 66, 979, 2);
    expected[68] = 12;
    expected[69] = 28;
    expected[70] = 0x05;
    expected[71] = 0xFD;
    expected[72] = 1;
    std::ifstream in(reg.m_RecordFilePath, std::ios::binary);
    // The extra parentheses around the first iterator are needed, as without them the line would
    // declare a function instead of a vector.
    const std::vector<BYTE> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, expected);

    std::vector<BYTE> header(48 + 4, 0);
    // Negative values show that the fields are read as signed: F9 FF must come back as -7, and the
    // 0xFFFFFFFE below as -2.
    PutLE(header, 0, static_cast<std::uint16_t>(-7), 2);
    header[2] = 1;
    header[3] = 1;
    PutLE(header, 4, 20261217, 4);
    PutLE(header, 8, 203015, 4);
    PutLE(header, 12, 0xFFFFFFFE, 4);
    PutLE(header, 16, 979, 4);
    PutLE(header, 20, 1, 4);
    header[24] = 11;
    header[25] = 27;
    // Byte 27 stays zero: the key takes bytes 24 to 26 and the next field starts at 28.
    header[26] = 0x03;
    PutLE(header, 28, 20261218, 4);
    PutLE(header, 32, 10203, 4);
    PutLE(header, 36, 1500, 4);
    PutLE(header, 40, 979, 4);
    PutLE(header, 44, 1, 4);
    header[48] = 8;
    header[49] = 16;
    {
        std::ofstream out(reg.m_ProblemFilePath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    }
    ASSERT_TRUE(reg.LoadProblemRecordFile());
    const TProblemRecord& rec = reg.GetProblemRecord();
    EXPECT_EQ(rec.header.shPlies, -7);
    EXPECT_EQ(rec.header.bVerdictValid, 1);
    EXPECT_EQ(rec.header.bSolutionValid, 1);
    EXPECT_EQ(rec.header.dwVerdictDate, 20261217u);
    EXPECT_EQ(rec.header.dwVerdictTime, 203015u);
    EXPECT_EQ(rec.header.nVerdictMs, -2);
    EXPECT_EQ(rec.header.dwVerdictStamp, 979u);
    EXPECT_EQ(rec.header.dwWhiteMates, 1u);
    EXPECT_EQ(rec.header.byKeyFrom, 11);
    EXPECT_EQ(rec.header.byKeyTo, 27);
    EXPECT_EQ(rec.header.byKeyFlags, 0x03);
    EXPECT_EQ(rec.header.dwSolutionDate, 20261218u);
    EXPECT_EQ(rec.header.dwSolutionTime, 10203u);
    EXPECT_EQ(rec.header.nSolutionMs, 1500);
    EXPECT_EQ(rec.header.dwSolutionStamp, 979u);
    EXPECT_EQ(rec.header.nMoveCount, 1);
    ASSERT_EQ(rec.moves.size(), 1u);
    EXPECT_EQ(rec.moves[0].from, 8);
    EXPECT_EQ(rec.moves[0].to, 16);
}

} // namespace

namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers notice it through
// the size or the comparison.
std::vector<BYTE> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The reverse of PutLE: it starts at the highest byte and shifts, so 0D 00 gives 13.
std::uint32_t GetLE(const std::vector<BYTE>& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// Appends to the full file name and does not replace its extension.
std::filesystem::path Backup(const std::filesystem::path& path) { return path.string() + ".BAK"; }

} // namespace

TEST_F(SolvedRegister, AllSolutionsRecordOfThreeKeysIsSixtyBytesAndReadsBack)
{
    regtest::TScratchFolder folder;
    reg.SetProblemPosition(p, nullptr);
    TMoveVector keys;
    keys.bCheckDuplicates = true;
    keys.push_back(TMove{12, 28, 0, 5});
    keys.push_back(TMove{52, 60, TYPE_QUEEN, 0});
    keys.push_back(TMove{6, 21, 0, -2});
    ASSERT_TRUE(reg.StoreAllSolutionsRecord(keys, 13, 4321));

    const std::vector<BYTE> bytes = ReadBytes(reg.m_ProblemFilePath);
    // 48 bytes of header and three moves of four bytes each.
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(GetLE(bytes, 0, 2), 13u);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_EQ(GetLE(bytes, 36, 4), 4321u);
    EXPECT_EQ(GetLE(bytes, 40, 4), 979u);
    EXPECT_EQ(GetLE(bytes, 44, 4), 3u);
    // The second move starts at 48 + 4 = 52, and its from square happens to be 52 as well. Its
    // flags follow two bytes later, at 54.
    EXPECT_EQ(bytes[52], 52);
    EXPECT_EQ(bytes[54], TYPE_QUEEN);
    // The stamp is a plausible local date and time.
    EXPECT_GE(GetLE(bytes, 28, 4), 20000101u);
    EXPECT_LT(GetLE(bytes, 32, 4), 240000u);

    TChessboardRegister<bool> again;
    again.SetProblemPosition(p, nullptr);
    const TProblemRecord& rec = again.GetProblemRecord();
    ASSERT_EQ(rec.moves.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(rec.moves[i], keys[i]) << i;
    EXPECT_TRUE(again.MatchesPlies(13));
    EXPECT_FALSE(again.MatchesPlies(11));
    // Storing all solutions sets the solution flag only, so no verdict may be drawn from this
    // file.
    EXPECT_FALSE(again.GetVerdictForPlies(13));
}

TEST_F(SolvedRegister, SingleSolutionRecordKeepsItsStampForTheSameKeyAndItsSquaresWithoutOne)
{
    regtest::TScratchFolder folder;
    reg.SetProblemPosition(p, nullptr);
    const TMove key{11, 27, 0x43, 9}; // marks above the promotion bits are not stored
    reg.StoreSingleSolutionRecord(&key, 15, 700);
    std::vector<BYTE> bytes = ReadBytes(reg.m_ProblemFilePath);
    // Only the header: a single solution is kept in the key fields and in no move list, and byte
    // 3, the solution flag, stays 0.
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(GetLE(bytes, 12, 4), 700u);
    EXPECT_EQ(GetLE(bytes, 16, 4), 979u);
    EXPECT_EQ(GetLE(bytes, 20, 4), 1u);
    EXPECT_EQ(bytes[24], 11);
    EXPECT_EQ(bytes[25], 27);
    EXPECT_EQ(bytes[26], 0x03);
    EXPECT_FALSE(std::filesystem::exists(Backup(reg.m_ProblemFilePath)));

    // The same key again writes nothing and keeps the solving time.
    std::filesystem::remove(reg.m_ProblemFilePath);
    const TMove sameKey{11, 27, 0x03, 0};
    reg.StoreSingleSolutionRecord(&sameKey, 17, 9999);
    EXPECT_FALSE(std::filesystem::exists(reg.m_ProblemFilePath));
    EXPECT_EQ(reg.GetProblemRecord().header.nVerdictMs, 700);
    EXPECT_EQ(reg.GetProblemRecord().header.shPlies, 15);

    // No key move: present 0, the key squares as they were.
    reg.StoreSingleSolutionRecord(nullptr, 11, 50);
    bytes = ReadBytes(reg.m_ProblemFilePath);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(GetLE(bytes, 0, 2), 11u);
    EXPECT_EQ(GetLE(bytes, 20, 4), 0u);
    EXPECT_EQ(bytes[24], 11);
    EXPECT_EQ(bytes[25], 27);
    EXPECT_EQ(bytes[26], 0x03);
    TChessboardRegister<bool> again;
    again.SetProblemPosition(p, nullptr);
    // The stored verdict is now a no-mate in 11 plies, so it covers 9 but not 13.
    EXPECT_TRUE(again.GetVerdictForPlies(9));
    EXPECT_FALSE(again.GetVerdictForPlies(13));

    // The squares left from the earlier key are no stored key: that key, proved
    // again, is stored as a mate.
    reg.StoreSingleSolutionRecord(&sameKey, 13, 60);
    bytes = ReadBytes(reg.m_ProblemFilePath);
    EXPECT_EQ(GetLE(bytes, 20, 4), 1u);
    EXPECT_EQ(GetLE(bytes, 0, 2), 13u);
}

TEST_F(SolvedRegister, SolutionRecordKeepsThePreviousFileAsBackupAndSurvivesAFailedWrite)
{
    regtest::TScratchFolder folder;
    reg.SetProblemPosition(p, nullptr);
    const TMove first{8, 16, 0, 0};
    reg.StoreSingleSolutionRecord(&first, 13, 10);
    const std::vector<BYTE> old = ReadBytes(reg.m_ProblemFilePath);
    const TMove second{9, 17, 0, 0};
    reg.StoreSingleSolutionRecord(&second, 13, 20);
    EXPECT_EQ(ReadBytes(Backup(reg.m_ProblemFilePath)), old);
    const std::vector<BYTE> current = ReadBytes(reg.m_ProblemFilePath);
    EXPECT_EQ(current[24], 9);

    // The new record cannot be written (its temporary name is taken by a
    // folder): the old record stays whole under its name.
    std::filesystem::path blocker = reg.m_ProblemFilePath;
    blocker += ".saving";
    std::filesystem::create_directories(blocker);
    TMoveVector keys;
    keys.push_back(TMove{10, 18, 0, 0});
    EXPECT_FALSE(reg.StoreAllSolutionsRecord(keys, 13, 30));
    EXPECT_EQ(ReadBytes(reg.m_ProblemFilePath), current);
    // The record in memory keeps the new values.
    EXPECT_EQ(reg.GetProblemRecord().header.bSolutionValid, 1);
    std::filesystem::remove(blocker);

    // A register that may not save writes nothing.
    reg.m_bNoSave = true;
    EXPECT_FALSE(reg.StoreAllSolutionsRecord(keys, 13, 30));
    EXPECT_EQ(ReadBytes(reg.m_ProblemFilePath), current);
}

namespace {


// A save of each register file, version n holding n records (or n key moves).
struct TRegisterFile {
    const char* name;
    std::filesystem::path (*path)(const TChessboardRegister<bool>& reg);
    bool (*save)(TChessboardRegister<bool>& reg, int version);
    // The bytes to compare: without the dates and times a save stamps.
    std::vector<BYTE> (*comparable)(std::vector<BYTE> bytes);
};

// Version n holds n records only if the versions are saved in order on one register, because each
// call adds a single position to those already there.
bool SaveRecordFileVersion(TChessboardRegister<bool>& reg, int version)
{
    reg.Insert(5, Squares(NthPosition(version)), 0, nullptr, false);
    return reg.SaveFile();
}

// Each call passes the whole list of keys, so a version does not depend on earlier saves. The
// version number also serves as the solving time, a field that WithoutStamps leaves alone.
bool SaveProblemFileVersion(TChessboardRegister<bool>& reg, int version)
{
    TMoveVector keys;
    for (int i = 0; i < version; ++i)
        keys.push_back(TMove{static_cast<BYTE>(8 + i), static_cast<BYTE>(16 + i), 0, 0});
    return reg.StoreAllSolutionsRecord(keys, 13, static_cast<std::uint32_t>(version));
}

// Two saves of one version may fall in different seconds, which would make equal versions look
// different. The bound on i lets an empty or cut-off file pass through unharmed.
std::vector<BYTE> WithoutStamps(std::vector<BYTE> bytes)
{
    // The verdict's and the solution's date and time.
    for (const std::size_t at : {4u, 8u, 28u, 32u})
        for (std::size_t i = at; i < at + 4 && i < bytes.size(); ++i)
            bytes[i] = 0;
    return bytes;
}

// Lambdas without captures convert to the plain function pointers of the struct. The record file
// carries no stamps, so its bytes are compared unchanged.
const TRegisterFile kRegisterFiles[] = {
    {"record file", [](const TChessboardRegister<bool>& reg) { return reg.m_RecordFilePath; }, &SaveRecordFileVersion,
     [](std::vector<BYTE> bytes) { return bytes; }},
    {"problem file", [](const TChessboardRegister<bool>& reg) { return reg.m_ProblemFilePath; },
     &SaveProblemFileVersion, &WithoutStamps},
};

} // namespace

// An old file that cannot be moved to its backup (a folder holds the backup's
// name) is written over: the new version takes the name, the save succeeds.
TEST_F(SolvedRegister, ASaveWhoseOldFileCannotBecomeTheBackupWritesTheNewFileOverIt)
{
    for (const TRegisterFile& kind : kRegisterFiles) {
        SCOPED_TRACE(kind.name);
        regtest::TScratchFolder folder;
        TChessboardRegister<bool> reg;
        reg.SetProblemPosition(p, nullptr);
        const std::filesystem::path path = kind.path(reg);
        ASSERT_TRUE(kind.save(reg, 1));
        const std::vector<BYTE> first = kind.comparable(ReadBytes(path));
        // A file cannot be renamed onto a folder, which blocks the backup step and nothing else.
        std::filesystem::create_directories(Backup(path));

        EXPECT_TRUE(kind.save(reg, 2));
        EXPECT_NE(kind.comparable(ReadBytes(path)), first);
        EXPECT_TRUE(std::filesystem::is_directory(Backup(path)));
        std::filesystem::path temporary = path;
        temporary += ".saving";
        EXPECT_FALSE(std::filesystem::exists(temporary));
        EXPECT_FALSE(std::filesystem::exists(platform::BackupStagingPath(Backup(path))));

        // Read back, the file holds the second version.
        TChessboardRegister<bool> again;
        again.SetProblemPosition(p, nullptr);
        // Version 2 means two key moves in the problem file but two counted records in the record
        // file.
        if (path == reg.m_ProblemFilePath)
            EXPECT_EQ(again.GetProblemRecord().moves.size(), 2u);
        else
            EXPECT_EQ(again.GetCount(), 2u);
    }
}

// A save of either register file killed at each of its steps: the file and its backup
// each hold a whole version, the old one or the new one, and the next save goes
// through, reusing what the killed one left and leaving nothing behind.
TEST_F(SolvedRegister, AKillAtAnyStepOfASaveLeavesAWholeFileAndAWholeBackup)
{
    using platform::ReplaceStep;
    struct Case {
        ReplaceStep step;
        int file;   // version under the file's name after the kill
        int backup; // and under the backup's
    };
    // Before the kill the file holds version 2 and the backup version 1. The backup is replaced
    // first, so for a moment both names hold version 2, and only then does version 3 take the
    // file's name. In the opposite order, a kill between the two steps could leave version 2 under
    // neither name.
    const Case cases[] = {
        {ReplaceStep::TemporaryOpened, 2, 1}, {ReplaceStep::HalfWritten, 2, 1},    {ReplaceStep::Written, 2, 1},
        {ReplaceStep::BackupStaged, 2, 1},    {ReplaceStep::BackupReplaced, 2, 2}, {ReplaceStep::Replaced, 3, 2},
    };
    for (const TRegisterFile& kind : kRegisterFiles) {
        // Versions 1 to 4 as saves without a kill write them.
        std::vector<std::vector<BYTE>> versions(5);
        {
            regtest::TScratchFolder reference;
            TChessboardRegister<bool> reg;
            reg.SetProblemPosition(p, nullptr);
            for (int n = 1; n <= 4; ++n) {
                ASSERT_TRUE(kind.save(reg, n));
                // Slot 0 stays empty, so that a version number can be used directly as the index.
                versions[static_cast<std::size_t>(n)] = kind.comparable(ReadBytes(kind.path(reg)));
            }
        }
        const auto version = [&](const std::filesystem::path& file) {
            const std::vector<BYTE> bytes = kind.comparable(ReadBytes(file));
            // Starts at 1, because the empty slot 0 would match a file that does not exist.
            for (int n = 1; n <= 4; ++n)
                if (bytes == versions[static_cast<std::size_t>(n)])
                    return n;
            return -1; // torn, mixed or missing
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", step " + std::to_string(static_cast<int>(c.step)));
            regtest::TScratchFolder folder;
            TChessboardRegister<bool> reg;
            reg.SetProblemPosition(p, nullptr);
            const std::filesystem::path path = kind.path(reg);
            ASSERT_FALSE(path.empty());
            ASSERT_TRUE(kind.save(reg, 1));
            ASSERT_TRUE(kind.save(reg, 2));
            ASSERT_EQ(version(Backup(path)), 1);

            // SIGKILL cannot be caught, so no destructor runs and no buffer is flushed in the
            // dying process, much as in a real kill.
            reg.m_onSaveStep = [&](ReplaceStep step) {
                if (step == c.step)
                    ::raise(SIGKILL);
            };
            // The save runs in a child process, so the register in this one still stands at
            // version 2, while the child's files stay behind in the shared folder.
            ASSERT_TRUE(KilledInChild([&] { kind.save(reg, 3); }));
            // Must be cleared before the next save, which runs in this process: the hook would
            // otherwise kill the test program itself.
            reg.m_onSaveStep = {};
            EXPECT_EQ(version(path), c.file);
            EXPECT_EQ(version(Backup(path)), c.backup);

            // The register here never saw the killed save: it saves versions 3 and 4.
            ASSERT_TRUE(kind.save(reg, 3));
            ASSERT_TRUE(kind.save(reg, 4));
            EXPECT_EQ(version(path), 4);
            EXPECT_EQ(version(Backup(path)), 3);
            std::filesystem::path temporary = path;
            temporary += ".saving";
            EXPECT_FALSE(std::filesystem::exists(temporary));
            EXPECT_FALSE(std::filesystem::exists(platform::BackupStagingPath(Backup(path))));
        }
    }
}
