// Short notices from the vendor's web service, fetched once at start-up:
// at most one notice that this installation has not shown before is shown.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/http_client.h"

// The notice list on the notice host.
inline constexpr const char* kNoticeListObject = "cfg/config.cfg";
// The notice service's own key of "options.ini" (section "chess"); the host
// is the setting NoticeHost (app/settings.h).
inline constexpr const char* kLastProcessedMsgIdKey = "LastProcessedMsgId";
// Longest notice text shown, in characters; the rest is cut.
inline constexpr std::size_t kMaxNoticeChars = 1000;
// Longest notice list read.
inline constexpr std::size_t kMaxNoticeListBytes = 64 * 1024;

// Limits of the start-up request: short, so that an unreachable or silent
// host delays the start by at most the total time-out.
platform::HttpLimits NoticeFetchLimits();

// What shows a notice (a message box without owner by default). Tests
// capture the notices instead; an empty display restores the message box.
using TNoticeDisplay = std::function<void(const std::wstring& text, const std::wstring& caption)>;
void SetNoticeDisplay(TNoticeDisplay display);

// The host the last fetch read from the settings file, named in the caption
// of a notice shown; set for a notice shown without a fetch.
std::string NoticeHost();
void SetNoticeHost(std::string host);

// Decides about one line of the list and shows it when it is a notice for
// this program newer than the last shown id. Returns the notice id when it
// was shown, 0 otherwise.
std::int32_t ShowServiceMessage(const std::string& line, std::int32_t lastShownId);

// Shows the first qualifying notice of the fetched list and stores its id.
void ProcessServiceMessages(const std::string& body);

// Reads the notice host from the settings file and, when one is set, fetches
// the list and processes it. Safe before any window exists and never throws;
// it waits for the network, so the program starts it through
// TVendorNoticeFetch instead.
void FetchVendorNotices();
void FetchVendorNotices(const platform::HttpLimits& limits);

// The notice fetch of a start-up, on a thread of its own so that the start
// never waits for the network; a notice found is shown on the user-interface
// thread. Stop (also run by the destructor) abandons a request under way and
// waits for the thread: the application calls it before it goes away.
class TVendorNoticeFetch {
public:
    TVendorNoticeFetch() = default;
    ~TVendorNoticeFetch() { Stop(); }
    TVendorNoticeFetch(const TVendorNoticeFetch&) = delete;
    TVendorNoticeFetch& operator=(const TVendorNoticeFetch&) = delete;

    void Start(const platform::HttpLimits& limits = NoticeFetchLimits());
    // True once the thread has done its work (or none was started).
    bool IsFinished() const { return !m_state || m_state->finished; }
    void Stop();

private:
    struct TState {
        std::atomic<bool> cancel{false};
        std::atomic<bool> finished{false};
    };
    std::shared_ptr<TState> m_state;
    std::thread m_thread;
};
