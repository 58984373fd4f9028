#include "tablebase/lichess_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/loopback_http_server.h"
#include "tablebase/tablebase_test_support.h"

namespace {

using tbtest::Position;
using tbtest::TTablebaseScope;

// White Kc6, Qb6 against the black king on a8: a mate in one (Qb7#) that the
// canned answer below describes by one move.
const char* const kPlacement = "k7/8/1QK5/8/8/8/8/8";
const char* const kKey = "k7/8/1QK5/8/8/8/8/8_w_-_-_0_64";
const char* const kBody =
    R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":"b6b7","category":"loss","dtz":0,"dtm":0}]})";

std::vector<BYTE> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void AppendBytes(const std::filesystem::path& path, const std::vector<BYTE>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The record of kKey and kBody, written out byte by byte.
std::vector<BYTE> ExpectedRecord()
{
    std::vector<BYTE> bytes{static_cast<BYTE>(std::string(kKey).size()), 1};
    bytes.insert(bytes.end(), kKey, kKey + std::string(kKey).size());
    const std::vector<BYTE> rest{
        1,    // win
        1, 0, // dtm 1
        1,    // dtz 1
        1, 0, // one move
        41, 49, 0, 0, 255, 0, 0, 0, // b6-b7, loss, dtm 0, dtz 0
    };
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// Runs the body of one request as the gate would: the pending count is raised
// first; the answer is checked against the legal moves of the start position.
int Query(const std::string& host, const std::string& fen, const TChessboard& start,
          const TLichessQueryCallback& callback = nullptr)
{
    CLiChessHTTP client(host.c_str(), ShortLimits());
    PendingLichessRequests()++;
    return QueryLichessWithCache(client, fen, start.m_aBoard, LegalLichessMoves(start), TSolveSettings::Current(), callback);
}

// kBody with its one move replaced.
std::string BodyWithMove(const std::string& uci)
{
    return R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":")" + uci + R"(","category":"loss","dtz":0,"dtm":0}]})";
}

// Moves that White Kc6, Qb6 against Ka8 does not have, each a well-formed
// move of an answer: they pass the validity test of the answer's form.
const char* const kMovesNotInThePosition[] = {
    "a1a2",  // no man on a1
    "c6b7",  // the king next to the black king
    "b6b7q", // a queen does not promote
    "a8a7",  // Black's king: White is to move
    "b6c8",  // no line of the queen
};

TEST(LichessCache, AnswerIsStoredWrittenByteExactAndReloaded)
{
    TLoopbackHttpServer server([](const TLoopbackRequest&) { return TLoopbackReply{200, kBody}; });
    TTablebaseScope scope(server.Address());
    const TChessboard start = Position(kPlacement);

    std::vector<std::pair<std::string, int>> reported;
    const auto callback = [&](const std::string& key, int state) { reported.emplace_back(key, state); };
    EXPECT_EQ(Query(server.Address(), "k7/8/1QK5/8/8/8/8/8 w - - 0 64", start, callback), 1);
    EXPECT_EQ(Query(server.Address(), "k7/8/1QK5/8/8/8/8/8 w - - 0 64", start, callback), 2);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(reported, (std::vector<std::pair<std::string, int>>{{kKey, 1}, {kKey, 2}}));
    EXPECT_EQ(PendingLichessRequests().load(), 0);

    const std::filesystem::path file = LichessFilePath(start.m_aBoard);
    EXPECT_EQ(file.parent_path(), scope.Folder().Path("SavedTmpSyzygyData"));
    EXPECT_EQ(FileBytes(file), ExpectedRecord());

    // Found whatever full-move number the looked-up position carries.
    TChessboard later = start;
    later.m_shPliesAtStart = 41;
    later.m_shPliesLeft = 5;
    ASSERT_TRUE(FindLichessAnswer(later).has_value());
    EXPECT_EQ(FindLichessAnswer(later)->dtm, 1);

    const TLichessAnswer stored = *FindLichessAnswer(start);
    ClearLichessAnswers();
    EXPECT_FALSE(FindLichessAnswer(start).has_value());
    EXPECT_TRUE(LoadLichessAnswersFile(start, true));
    ASSERT_TRUE(FindLichessAnswer(start).has_value());
    EXPECT_EQ(*FindLichessAnswer(start), stored);
    // The side to move is part of the key.
    EXPECT_FALSE(FindLichessAnswer(Position(kPlacement, false)).has_value());
}

TEST(LichessCache, UnusableAnswerLeavesOnlyThePlaceholder)
{
    const char* bodies[] = {"", "{not json", R"({"category":"win","moves":[]})",
                            R"({"category":"win","dtm":1,"moves":[{"uci":"z9b7","category":"loss","dtm":0}]})",
                            // Distances no position has: refused, not cut to "win, dtm 0" or "dtm 1".
                            R"({"category":"win","dtz":1,"dtm":1e+300,"moves":[{"uci":"b6b7","category":"loss","dtz":0,"dtm":0}]})",
                            R"({"category":"win","dtz":1,"dtm":65537,"moves":[{"uci":"b6b7","category":"loss","dtz":0,"dtm":0}]})",
                            R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":"b6b7","category":"loss","dtz":0,"dtm":65536}]})"};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        TLoopbackHttpServer server([&](const TLoopbackRequest&) { return TLoopbackReply{200, body}; });
        TTablebaseScope scope(server.Address());
        const TChessboard start = Position(kPlacement);
        int state = -1;
        EXPECT_EQ(Query(server.Address(), kKey, start, [&](const std::string&, int s) { state = s; }), 0);
        EXPECT_EQ(state, 0);
        const std::optional<TLichessAnswer> placeholder = FindLichessAnswer(start);
        ASSERT_TRUE(placeholder.has_value());
        EXPECT_FALSE(IsValidLichessAnswer(*placeholder));
        EXPECT_FALSE(std::filesystem::exists(LichessFilePath(start.m_aBoard)));
        EXPECT_EQ(PendingLichessRequests().load(), 0);
    }
}

// An answer naming a move the asked position does not have is about another
// position: it is neither stored nor written, so that once the map is read
// again from the file (as at the next problem shown) the service is asked
// again and its sound answer taken.
TEST(LichessCache, AnAnswerWithAMoveThePositionDoesNotHaveIsNeitherStoredNorWritten)
{
    for (const char* move : kMovesNotInThePosition) {
        SCOPED_TRACE(move);
        std::string body = BodyWithMove(move);
        TLoopbackHttpServer server([&](const TLoopbackRequest&) { return TLoopbackReply{200, body}; });
        TTablebaseScope scope(server.Address());
        const TChessboard start = Position(kPlacement);
        EXPECT_EQ(Query(server.Address(), kKey, start), 0);
        const std::optional<TLichessAnswer> placeholder = FindLichessAnswer(start);
        ASSERT_TRUE(placeholder.has_value());
        EXPECT_FALSE(IsValidLichessAnswer(*placeholder));
        EXPECT_FALSE(std::filesystem::exists(LichessFilePath(start.m_aBoard)));

        body = kBody;
        ClearLichessAnswers();
        LoadLichessAnswersFile(start, false);
        EXPECT_EQ(Query(server.Address(), kKey, start), 1);
        EXPECT_EQ(server.Requests().size(), 2u);
        ASSERT_TRUE(FindLichessAnswer(start).has_value());
        ASSERT_EQ(FindLichessAnswer(start)->moves.size(), 1u);
        EXPECT_EQ(FindLichessAnswer(start)->moves[0].to, 49); // b7
        EXPECT_EQ(FileBytes(LichessFilePath(start.m_aBoard)), ExpectedRecord());
        EXPECT_EQ(PendingLichessRequests().load(), 0);
    }
}

// A file written before answers were checked may hold such an answer: a
// request finds it, sees a move the position does not have, and asks the
// service instead of answering "already known" for ever.
TEST(LichessCache, AStoredAnswerWithAMoveThePositionDoesNotHaveIsAskedAgain)
{
    TLoopbackHttpServer server([](const TLoopbackRequest&) { return TLoopbackReply{200, kBody}; });
    TTablebaseScope scope(server.Address());
    const TChessboard start = Position(kPlacement);
    TLichessAnswer wrong = ReadLichessAnswer(BodyWithMove("c6b7"));
    ASSERT_TRUE(IsValidLichessAnswer(wrong));
    const std::filesystem::path file = LichessFilePath(start.m_aBoard);
    AppendBytes(file, EncodeLichessRecord(kKey, wrong));
    ASSERT_TRUE(LoadLichessAnswersFile(start, true));
    ASSERT_TRUE(FindLichessAnswer(start).has_value());

    EXPECT_EQ(Query(server.Address(), kKey, start), 1);
    EXPECT_EQ(server.Requests().size(), 1u);
    ASSERT_TRUE(FindLichessAnswer(start).has_value());
    EXPECT_EQ(FindLichessAnswer(start)->moves.at(0).to, 49);
    // Appended: the later record wins when the file is read again.
    ClearLichessAnswers();
    ASSERT_TRUE(LoadLichessAnswersFile(start, true));
    EXPECT_EQ(FindLichessAnswer(start)->moves.at(0).to, 49);
    // A sound stored answer is still "already known".
    EXPECT_EQ(Query(server.Address(), kKey, start), 2);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(LichessCache, NegativeSettingAsksNothing)
{
    TLoopbackHttpServer server([](const TLoopbackRequest&) { return TLoopbackReply{200, kBody}; });
    TTablebaseScope scope(server.Address(), -1);
    EXPECT_EQ(Query(server.Address(), kKey, Position(kPlacement)), 0);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(PendingLichessRequests().load(), 0);
}

TEST(LichessCache, ReadOnlyInstanceReadsButNeverWrites)
{
    TLoopbackHttpServer server([](const TLoopbackRequest&) { return TLoopbackReply{200, kBody}; });
    TTablebaseScope scope(server.Address());
    const TChessboard start = Position(kPlacement);
    const std::filesystem::path file = LichessFilePath(start.m_aBoard);
    AppendBytes(file, ExpectedRecord());
    SetLichessFilesReadOnly(true);
    EXPECT_TRUE(LoadLichessAnswersFile(start, true));
    EXPECT_TRUE(FindLichessAnswer(start).has_value());
    const std::string other = "k7/8/2K5/1Q6/8/8/8/8 w - - 0 64";
    EXPECT_EQ(Query(server.Address(), other, start), 1);
    EXPECT_EQ(FileBytes(file), ExpectedRecord());
    EXPECT_FALSE(SaveLichessAnswersFile(kKey, *FindLichessAnswer(start), start.m_aBoard));
    EXPECT_EQ(FileBytes(file), ExpectedRecord());
}

TEST(LichessCache, DuplicateRecordsKeepTheLaterAndAreReported)
{
    TTablebaseScope scope("", 1, true);
    std::vector<TLichessMessage> messages;
    SetLichessMessageReceiver([&](const TLichessMessage& m) { messages.push_back(m); });
    const TChessboard start = Position(kPlacement);
    const std::filesystem::path file = LichessFilePath(start.m_aBoard);
    std::vector<BYTE> changed = ExpectedRecord();
    changed[2 + std::string(kKey).size() + 1] = 9; // dtm 9
    AppendBytes(file, ExpectedRecord());
    AppendBytes(file, ExpectedRecord());
    AppendBytes(file, changed);
    EXPECT_TRUE(LoadLichessAnswersFile(start, true));
    EXPECT_EQ(FindLichessAnswer(start)->dtm, 9);
    ASSERT_EQ(messages.size(), 2u);
    const std::string head = std::string("Duplicate entry ") + kKey + "\nwhile reading file " + file.string();
    EXPECT_EQ(messages[0].caption, "Warning");
    EXPECT_EQ(messages[0].text, head + "\n\nBoth entries are the same");
    EXPECT_EQ(messages[1].text, head + "\n\nEntries differ");
}

TEST(LichessCache, TruncatedEmptyAndBrokenFiles)
{
    TTablebaseScope scope("");
    std::vector<TLichessMessage> messages;
    SetLichessMessageReceiver([&](const TLichessMessage& m) { messages.push_back(m); });
    const TChessboard start = Position(kPlacement);
    const std::filesystem::path file = LichessFilePath(start.m_aBoard);

    EXPECT_FALSE(LoadLichessAnswersFile(start, true)); // no file
    AppendBytes(file, {});
    EXPECT_TRUE(LoadLichessAnswersFile(start, true));
    EXPECT_TRUE(LichessAnswers().empty());

    // A record cut anywhere ends the file; what came before it is kept.
    const std::vector<BYTE> record = ExpectedRecord();
    for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{10}, record.size() - 1}) {
        SCOPED_TRACE(cut);
        std::filesystem::remove(file);
        ClearLichessAnswers();
        AppendBytes(file, record);
        AppendBytes(file, std::vector<BYTE>(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_TRUE(LoadLichessAnswersFile(start, true));
        EXPECT_EQ(LichessAnswers().size(), 1u);
    }

    // A key that is no position: taken as it stands without checking, reported with it.
    std::vector<BYTE> broken = record;
    broken[2] = 'x';
    std::filesystem::remove(file);
    ClearLichessAnswers();
    AppendBytes(file, broken);
    AppendBytes(file, record);
    EXPECT_TRUE(LoadLichessAnswersFile(start, false));
    EXPECT_EQ(LichessAnswers().size(), 2u);
    EXPECT_TRUE(messages.empty());
    ClearLichessAnswers();
    EXPECT_FALSE(LoadLichessAnswersFile(start, true));
    EXPECT_TRUE(LichessAnswers().empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(messages[0].text, "Error reading file " + file.string());

    // A move count that disagrees with the moves, or a move off the board:
    // stored as it stands without checking, refused with it.
    for (const std::size_t at : {2 + std::string(kKey).size() + 4, 2 + std::string(kKey).size() + 7}) {
        SCOPED_TRACE(at);
        std::vector<BYTE> bad = record;
        bad[at] = 200;
        std::filesystem::remove(file);
        ClearLichessAnswers();
        AppendBytes(file, bad);
        EXPECT_TRUE(LoadLichessAnswersFile(start, false));
        ASSERT_EQ(LichessAnswers().size(), 1u);
        EXPECT_EQ(LichessAnswers().begin()->first, kKey);
        ClearLichessAnswers();
        messages.clear();
        EXPECT_FALSE(LoadLichessAnswersFile(start, true));
        EXPECT_TRUE(LichessAnswers().empty());
        EXPECT_EQ(messages.size(), 1u);
    }
}

TEST(LichessCache, WriteFailureIsReportedOncePerPath)
{
    TTablebaseScope scope("");
    std::vector<TLichessMessage> messages;
    SetLichessMessageReceiver([&](const TLichessMessage& m) { messages.push_back(m); });
    // A file where the folder should be: nothing can be created below it.
    { std::ofstream(scope.Folder().Path("SavedTmpSyzygyData")) << "x"; }
    const TChessboard start = Position(kPlacement);
    TLichessAnswer answer;
    answer.result = LICHESS_DRAW;
    answer.dtm = 0;
    EXPECT_FALSE(SaveLichessAnswersFile(kKey, answer, start.m_aBoard));
    EXPECT_FALSE(SaveLichessAnswersFile(kKey, answer, start.m_aBoard));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, TLichessMessageKind::WriteError);
    EXPECT_EQ(messages[0].caption, "");
    EXPECT_TRUE(messages[0].text.starts_with("Error writing do file " + LichessFilePath(start.m_aBoard).string() +
                                             "\n\nCurrent directory = "));
}

TEST(LichessCache, PrefixLookupTakesTheFirstKeyInOrder)
{
    TLichessAnswerMap map;
    map["a_w_-_-_0_64"].dtm = 1;
    map["a_w_-_-_0_7"].dtm = 2;
    map["b_w_-_-_0_64"].dtm = 3;
    EXPECT_EQ(FindLichessAnswerByKeyPrefix("a_w_-_-_0_", map)->second.dtm, 1);
    EXPECT_EQ(FindLichessAnswerByKeyPrefix("b_w_", map)->second.dtm, 3);
    EXPECT_EQ(FindLichessAnswerByKeyPrefix("c", map), map.end());
}

} // namespace
