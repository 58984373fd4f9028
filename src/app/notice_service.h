// Short notices from the vendor's web service, fetched once at start-up:
// at most one notice that this installation has not shown before is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/http_client.h"

// The notice list on the notice host.
inline constexpr const char* kNoticeListObject = "cfg/config.cfg";
// The notice service's own key of "options.ini" (section "chess"); the host
// is the setting NoticeHost (app/settings.h).
inline constexpr const char* kLastProcessedMsgIdKey = "LastProcessedMsgId";
// Longest notice list read: the body is kept whole in memory while the start waits for it, so a
// host that sends without end is cut off here, not when the memory runs out; a list of a few
// notices is far shorter (a longer body is no list: nothing is shown).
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
// it waits for the network within the limits of NoticeFetchLimits, so the
// program runs it at start-up before its window.
void FetchVendorNotices();
void FetchVendorNotices(const platform::HttpLimits& limits);
