// Links in a problem's description: references to problem databases ("P123",
// "Y5", "YACPDB=5", ...) and web addresses, the segments of plain text and
// links the description is cut into, its fitting into the header's width, and
// the opening of a chosen link. Opening accepts only http and https
// addresses and hands the address to the browser as one argument, never
// through a shell.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/text_utils.h"

// Fills the (empty) list with the description's segments; true when it holds a link.
bool BuildDatabaseUrl(const std::wstring& description, std::vector<TLinkSegment>& segments);
// The fallback: the description split at its first http:// (else https://) address.
bool SplitAtFirstWebAddress(const std::wstring& description, std::vector<TLinkSegment>& segments);
// Names shortened before the first link, links (unless kept whole) cut to
// their first letter and "..."; the joined display texts go to `text`.
void ShortenDescriptionSegments(std::vector<TLinkSegment>& segments, std::wstring& text, bool bKeepLinksWhole);
// The text to draw within the width, as measured by `measure`; the list is
// changed to match it.
std::wstring LayoutTextWithLinks(const std::wstring& description, const std::function<int(const std::wstring&)>& measure,
                                 int width, std::vector<TLinkSegment>& segments);

// Whether an address may be opened: http:// or https:// and no blank or control character.
bool IsOpenableWebAddress(const std::string& address);
// Opens an address in the default browser; false when it is refused or fails.
bool OpenWebAddress(const std::string& address);

// Commands 320 and 321 of popup 118: the link chosen (0..4, -1 none) among
// the targets of the displayed description as the painter laid them out.
void OpenChosenDescriptionLink(int chosen, const std::vector<std::string>& targets);
void CopyChosenDescriptionLink(int chosen, const std::vector<std::string>& targets);
