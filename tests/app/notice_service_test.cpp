#include "app/notice_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/settings.h"
#include "app/text_utils.h"
#include "platform/program_folder.h"
#include "support/loopback_http_server.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

struct TShownNotice {
    std::wstring text;
    std::wstring caption;
};

class NoticeServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetProgramFolder(m_dir);
        SetNoticeHost("notices.example");
        SetNoticeDisplay([this](const std::wstring& text, const std::wstring& caption) {
            m_shown.push_back({text, caption});
        });
    }
    void TearDown() override
    {
        SetNoticeDisplay({});
        SetNoticeHost({});
    }
    void WriteIni(const std::string& text) { std::ofstream(m_dir / "options.ini") << text; }
    std::string StoredId() { return OptionsIni().ReadString(kOptionsSection, kLastProcessedMsgIdKey, "<missing>"); }
    std::vector<std::wstring> ShownTexts() const
    {
        std::vector<std::wstring> texts;
        for (const auto& notice : m_shown)
            texts.push_back(notice.text);
        return texts;
    }

    static platform::HttpLimits ShortLimits()
    {
        platform::HttpLimits limits = NoticeFetchLimits();
        limits.connectTimeout = 1000ms;
        limits.totalTimeout = 500ms;
        return limits;
    }

    const support::TTempFolder m_folder{"tq_app"};
    const std::filesystem::path m_dir = m_folder.Path();
    std::vector<TShownNotice> m_shown;
};

TEST_F(NoticeServiceTest, EachStartShowsTheNextUnseenNotice)
{
    const std::string body = "// notices\n5;ALL;;First notice\n6;ANY;;Second notice\n";
    ProcessServiceMessages(body);
    EXPECT_EQ(ShownTexts(), std::vector<std::wstring>{L"First notice"});
    EXPECT_EQ(StoredId(), "5");
    ProcessServiceMessages(body);
    EXPECT_EQ(ShownTexts(), (std::vector<std::wstring>{L"First notice", L"Second notice"}));
    EXPECT_EQ(StoredId(), "6");
    ProcessServiceMessages(body);
    EXPECT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(StoredId(), "6");
}

TEST_F(NoticeServiceTest, LineDecisions)
{
    struct Case {
        const char* line;
        std::int32_t lastShown;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"3;ALL;;text", 3, 0},            // already shown
        {"3;ALL;;text", 2, 3},
        {"3;*;;text", 0, 3},
        {"3;any;x;text", 0, 3},           // selectors are upper-cased
        {"4;7.1;;text", 0, 4},
        {"4;7.1.0;;text", 0, 4},
        {"4;8.0;;text", 0, 4},
        {"4;7.2;;text", 0, 4},
        {"4; 7.1 ;;text", 0, 4},
        {"4;7.0.9;;text", 0, 0},
        {"4;6;;text", 0, 0},
        {"4;7.1.0.1;;text", 0, 0},
        {"4;6.9;;text", 0, 0},
        {"4;ALL;;text;more", 0, 0},       // five fields
        {"4;ALL;text", 0, 0},             // three fields
        {"x;ALL;;text", 0, 0},            // id 0 is never newer
        {"-2;ALL;;text", 0, 0},
        {" 12abc ;ALL;;text", 11, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ShowServiceMessage(c.line, c.lastShown), c.expected);
    }
}

// The text field is trimmed of blanks and shown as it stands otherwise.
TEST_F(NoticeServiceTest, ShownTextIsTheTrimmedFieldAsItStands)
{
    ASSERT_EQ(ShowServiceMessage("1;ALL;;  Hello\tw\x01orld  ", 0), 1);
    ASSERT_EQ(ShowServiceMessage("2;ALL;;" + std::string(5000, 'x'), 0), 2);
    ASSERT_EQ(ShowServiceMessage("3;ALL;;Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", 0), 3);
    ASSERT_EQ(m_shown.size(), 3u);
    EXPECT_EQ(m_shown[0].text, L"Hello\tw\x01orld");
    EXPECT_EQ(m_shown[0].caption, L"Message received from notices.example");
    EXPECT_EQ(m_shown[1].text, std::wstring(5000, L'x'));
    EXPECT_EQ(m_shown[2].text, L"Zażółć");
}

TEST_F(NoticeServiceTest, FetchShowsFirstUnseenNoticeFromServer)
{
    TLoopbackHttpServer server([](const TLoopbackRequest& request) {
        if (request.target != "/cfg/config.cfg")
            return TLoopbackReply{404, ""};
        return TLoopbackReply{200, "//list\r\n1;7.0;;old version only\n2;ALL;;Welcome\n3;ALL;;Later\n"};
    });
    WriteIni("[chess]\nNoticeHost=" + server.Address() + "\nLastProcessedMsgId=1\n");
    FetchVendorNotices(ShortLimits());
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].text, L"Welcome");
    EXPECT_EQ(m_shown[0].caption, NarrowToWide("Message received from " + server.Address()));
    EXPECT_EQ(StoredId(), "2");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("user-agent"), "InetURL:/1.0");
}

TEST_F(NoticeServiceTest, NoHostMeansNoRequest)
{
    TLoopbackHttpServer server([](const TLoopbackRequest&) { return TLoopbackReply{200, "1;ALL;;x\n"}; });
    const std::string inis[] = {"", "[chess]\nNoticeHost=\n", "[chess]\nNoticeHost=   \n"};
    for (const std::string& ini : inis) {
        WriteIni(ini);
        FetchVendorNotices(ShortLimits());
        EXPECT_TRUE(NoticeHost().empty());
    }
    EXPECT_TRUE(m_shown.empty());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(NoticeServiceTest, UnreachableOrSilentHostShowsNothingWithinTimeout)
{
    const TClosedLoopbackPort closed;
    TLoopbackHttpServer silent([](const TLoopbackRequest&) {
        TLoopbackReply reply;
        reply.silent = true;
        return reply;
    });
    TLoopbackHttpServer failing([](const TLoopbackRequest&) { return TLoopbackReply{500, "1;ALL;;error page\n"}; });
    for (const std::string& host : {closed.Address(), silent.Address(), failing.Address(), std::string("bad host/x")}) {
        SCOPED_TRACE(host);
        const std::string ini = "[chess]\nNoticeHost=" + host + "\nLastProcessedMsgId=0\n";
        WriteIni(ini);
        const auto start = std::chrono::steady_clock::now();
        FetchVendorNotices(ShortLimits());
        EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms + 1500ms);
        EXPECT_EQ(StoredId(), "0");
    }
    EXPECT_TRUE(m_shown.empty());
}

// The list is held whole while the start waits for it: a body longer than the longest list read is
// no list (nothing shown, nothing stored), also when the caller's limits would take more; a body of
// exactly that length is read.
TEST_F(NoticeServiceTest, ABodyLongerThanTheLongestListIsNoList)
{
    const std::string notice = "5;ALL;;Within\n";
    const std::string filler = "//" + std::string(kMaxNoticeListBytes - notice.size() - 3, 'x') + "\n";
    for (const bool bOver : {true, false}) {
        SCOPED_TRACE(bOver ? "one byte over" : "at the limit");
        const std::string body = notice + filler + (bOver ? "/" : "");
        ASSERT_EQ(body.size(), kMaxNoticeListBytes + (bOver ? 1 : 0));
        TLoopbackHttpServer server([&body](const TLoopbackRequest&) { return TLoopbackReply{200, body}; });
        WriteIni("[chess]\nNoticeHost=" + server.Address() + "\nLastProcessedMsgId=4\n");
        platform::HttpLimits limits = ShortLimits();
        limits.maxBodyBytes = std::size_t{8} << 20;
        m_shown.clear();
        FetchVendorNotices(limits);
        EXPECT_EQ(ShownTexts(), bOver ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"Within"});
        EXPECT_EQ(StoredId(), bOver ? "4" : "5");
    }
}

// The fetch shows its notice, on the calling thread, and stores its id before it returns:
// the start-up runs it on the user-interface thread before the main window exists.
TEST_F(NoticeServiceTest, TheFetchHasShownItsNoticeWhenItReturns)
{
    TLoopbackHttpServer server([](const TLoopbackRequest&) { return TLoopbackReply{200, "4;ALL;;Hello\n"}; });
    WriteIni("[chess]\nNoticeHost=" + server.Address() + "\nLastProcessedMsgId=3\n");
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id shownOn;
    SetNoticeDisplay([&](const std::wstring& text, const std::wstring& caption) {
        shownOn = std::this_thread::get_id();
        m_shown.push_back({text, caption});
    });
    FetchVendorNotices(ShortLimits());
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(shownOn, caller);
    EXPECT_EQ(m_shown[0].text, L"Hello");
    EXPECT_EQ(StoredId(), "4");
}

} // namespace
