#include "app/notice_service.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

#include <wx/defs.h>

#include "app/change_history.h"
#include "app/settings.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "platform/ini_file.h"
#include "tablebase/http_connect.h"

namespace {

// The host of the last fetch, guarded by its own lock.
std::mutex g_hostMutex;
std::string g_noticeHost;

// Guards the notice keys of the settings file.
std::mutex g_noticeMutex;

std::mutex g_displayMutex;
TNoticeDisplay g_display;

std::string UpperCaseNarrow(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The selector names every version, or a version of at least 7.1.0.
bool SelectsThisProgram(const std::string& selector)
{
    if (selector == "*" || selector == "ANY" || selector == "ALL")
        return true;
    std::vector<std::string> parts;
    SplitNarrowString(selector, '.', parts);
    if (parts.size() != 2 && parts.size() != 3)
        return false;
    const std::int32_t major = platform::ParseLeadingInt(parts[0]);
    const std::int32_t minor = platform::ParseLeadingInt(parts[1]);
    const std::int32_t patch = parts.size() == 3 ? platform::ParseLeadingInt(parts[2]) : 0;
    return major >= 8 || (major == 7 && minor >= 2) || (major == 7 && minor == 1 && patch >= 0);
}

void DisplayNotice(const std::wstring& text, const std::wstring& caption)
{
    TNoticeDisplay display;
    {
        std::lock_guard lock(g_displayMutex);
        display = g_display;
    }
    if (display)
        display(text, caption);
    else
        ShowMessageBox(nullptr, text, caption, wxOK | wxICON_INFORMATION);
}

std::int32_t ReadLastShownId()
{
    std::lock_guard lock(g_noticeMutex);
    return ReadIntSetting({kLastProcessedMsgIdKey, 0});
}

void StoreLastShownId(std::int32_t id)
{
    std::lock_guard lock(g_noticeMutex);
    OptionsIni().WriteInt(kOptionsSection, kLastProcessedMsgIdKey, id);
}

} // namespace

platform::HttpLimits NoticeFetchLimits()
{
    platform::HttpLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(2000);
    limits.totalTimeout = std::chrono::milliseconds(4000);
    limits.maxBodyBytes = kMaxNoticeListBytes;
    return limits;
}

void SetNoticeDisplay(TNoticeDisplay display)
{
    std::lock_guard lock(g_displayMutex);
    g_display = std::move(display);
}

std::int32_t ShowServiceMessage(const std::string& line, std::int32_t lastShownId)
{
    std::vector<std::string> fields;
    SplitNarrowString(line, ';', fields);
    if (fields.size() != 4)
        return 0;
    for (std::string& field : fields)
        field = TrimSpaces(field);
    const std::int32_t id = platform::ParseLeadingInt(fields[0]);
    if (lastShownId >= id)
        return 0;
    if (!SelectsThisProgram(UpperCaseNarrow(fields[1])))
        return 0;
    // The system's code page, in which the text arrives, is UTF-8 here.
    DisplayNotice(NarrowToWide(fields[3]), L"Message received from " + NarrowToWide(NoticeHost()));
    return id;
}

void ProcessServiceMessages(const std::string& body)
{
    const std::int32_t lastShownId = ReadLastShownId();
    std::vector<std::string> lines;
    // The body is a text: up to its first zero byte.
    SplitByAnyOf(std::string(body.c_str()), lines, "\n");
    for (const std::string& rawLine : lines) {
        const std::string line = TrimSpaces(rawLine);
        if (line.empty() || line.rfind("//", 0) == 0)
            continue;
        if (const std::int32_t shown = ShowServiceMessage(line, lastShownId)) {
            StoreLastShownId(shown);
            return;
        }
    }
}

std::string NoticeHost()
{
    std::lock_guard lock(g_hostMutex);
    return g_noticeHost;
}

void SetNoticeHost(std::string host)
{
    std::lock_guard lock(g_hostMutex);
    g_noticeHost = std::move(host);
}

void FetchVendorNotices() { FetchVendorNotices(NoticeFetchLimits()); }

namespace {

// Reads the host and fetches the list; false when there is no host.
bool FetchNoticeList(const platform::HttpLimits& limits, std::string& body)
{
    std::string host;
    {
        std::lock_guard lock(g_noticeMutex);
        host = ReadTextSetting(SettingKey("NoticeHost"));
    }
    SetNoticeHost(host);
    if (host.empty())
        return false;
    platform::HttpLimits bounded = limits;
    bounded.maxBodyBytes = std::min(bounded.maxBodyBytes, kMaxNoticeListBytes);
    // The connection closes once the list is read: nothing later in the run asks the notice host again.
    HTTPConnect connection(host.c_str(), bounded);
    body = connection.GetHTMLPage(kNoticeListObject);
    return true;
}

} // namespace

void FetchVendorNotices(const platform::HttpLimits& limits)
{
    try {
        std::string body;
        if (FetchNoticeList(limits, body))
            ProcessServiceMessages(body);
    } catch (...) {
        // The start goes on whatever the notices do.
    }
}
