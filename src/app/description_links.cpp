/*
 * Cuts a description into segments of plain text and links, fits them to a width, and opens or
 * copies a chosen target. BuildDatabaseUrl repeatedly takes the leftmost reference or address from
 * what remains of the text, while SplitAtFirstWebAddress is a looser split that looks for one
 * address alone. Searches run on an upper-case copy but the segments are cut from the text as
 * written, so both must have the same length and positions. LayoutTextWithLinks then changes that
 * segment list in place while it shortens the text to draw.
 */
#include "app/description_links.h"

#include <algorithm>
#include <cctype>
#include <cwctype>

#include <wx/utils.h>

#include "app/clipboard.h"
#include "app/shell_utils.h"
#include "platform/any_script_text.h"
#include "problems/text_encoding.h"

namespace {

// The sites' addresses (scheme and host); the path and query follow.
constexpr const char* kYacpdbSite = "http://www.yacpdb.org";
constexpr const char* kPdbSite = "https://www.softdecc.com/pdb";
constexpr const char* kMesonSite = "http://www.mesonbase.com";
constexpr const char* kAlbrechtSite = "http://www.problemschach.de";
constexpr const char* kGameknotSite = "https://gameknot.com";
constexpr const char* kChessStarSite = "https://www.chessstar.com";

// A letter or digit of any script. The program runs in the "C" locale, whose wide classes hold
// ASCII alone: there a reference glued to a word that ends in a Polish letter would become a link,
// and an address would end at its first accented letter.
bool IsLetterOrDigit(wchar_t c) { return platform::IsLetterOrDigitOfAnyScript(c); }

// Keeps a letter inside a word from starting a link: in "AP12" the P follows a letter.
// BuildDatabaseUrl passes only the text behind the last link, so the A5 of "P12A5" stands at 0 and
// passes.
bool IsTokenStart(const std::wstring& upper, std::size_t at)
{
    return at == 0 || !IsLetterOrDigit(upper[at - 1]);
}

bool IsDigitAt(const std::wstring& text, std::size_t at)
{
    return at < text.size() && std::iswdigit(text[at]);
}

// Is the keyword occurrence at `at` a link?
bool IsLinkAt(const std::wstring& keyword, const std::wstring& upper, const std::wstring& written, std::size_t at)
{
    if (!IsTokenStart(upper, at))
        return false;
    const std::size_t after = at + keyword.size();
    if (keyword == L"HTTP") {
        std::size_t i = after;
        if (i < upper.size() && upper[i] == L'S')
            ++i;
        // compare() takes only the characters that are there, so a text that ends early is simply
        // unequal.
        return upper.compare(i, 3, L"://") == 0;
    }
    if (keyword == L"YACPDB=")
        return IsDigitAt(upper, after);
    // A one-letter keyword must be a capital in the text as written: "P12" is a link and "p12" is
    // not, whereas "yacpdb=5" and web addresses count in either case.
    return IsDigitAt(upper, after) && written[at] == keyword[0];
}

// The smallest position over the keywords wins, so their order in the list does not matter. npos
// is the largest size_t, which lets std::min replace it with the first hit.
std::size_t FindNextLinkInText(const std::wstring& upper, const std::wstring& written)
{
    std::size_t best = std::wstring::npos;
    for (const wchar_t* keyword : {L"YACPDB=", L"P", L"A", L"M", L"Y", L"HTTP", L"G", L"S"}) {
        // An occurrence that is no link is stepped over: in "Pat, P12" the first P fails and the
        // search goes on to the second.
        for (std::size_t at = upper.find(keyword); at != std::wstring::npos; at = upper.find(keyword, at + 1))
            if (IsLinkAt(keyword, upper, written, at)) {
                best = std::min(best, at);
                break;
            }
    }
    return best;
}

// A colon, comma or blank ends an address. ReadLinkNumber therefore steps over the scheme, colon
// included, before it tests characters.
bool IsAddressChar(wchar_t c)
{
    return IsLetterOrDigit(c) || std::wstring(L"!#$%&'()*+-./=?_").find(c) != std::wstring::npos;
}

// The digits of the reference at `at` and the end of the link.
std::pair<std::string, std::size_t> ReadLinkNumber(const std::wstring& upper, std::size_t at)
{
    std::size_t i = at;
    // Relies on IsLinkAt having accepted this position: a lone Y is followed by a digit, so "YA"
    // can only be the start of "YACPDB=", seven characters long.
    if (upper.compare(at, 2, L"YA") == 0) {
        i += 7;
    } else if (upper.compare(at, 4, L"HTTP") == 0) {
        i += upper.compare(at, 8, L"HTTPS://") == 0 ? 8 : 7;
        while (i < upper.size() && IsAddressChar(upper[i]))
            ++i;
        return {std::string(), i};
    } else {
        i += 1;
    }
    std::string digits;
    while (i < upper.size() && upper[i] >= L'0' && upper[i] <= L'9')
        digits += static_cast<char>(upper[i++]);
    // "YACPDB=57," gives the digits "57" and the end 9, one past the last digit.
    return {digits, i};
}

// A web address is returned from `link`, not from `upper`, because upper case would change its
// path. The two-letter test must precede the switch, which sees only the first letter.
std::string TargetOf(const std::wstring& upper, std::size_t at, const std::string& digits, const std::wstring& link)
{
    if (upper.compare(at, 4, L"HTTP") == 0)
        return WideToNarrow(link);
    if (upper.compare(at, 2, L"YA") == 0)
        return std::string(kYacpdbSite) + "/?id=" + digits;
    switch (upper[at]) {
    case L'Y': return std::string(kYacpdbSite) + "/?id=" + digits;
    case L'P': return std::string(kPdbSite) + "/search.jsp?expression=PROBID='P" + digits + "'";
    case L'M': return std::string(kMesonSite) + "/meson/pidsearch.pl?pid=" + digits + "&type=search";
    case L'A': return std::string(kAlbrechtSite) + "/search5.php?spalten=ProblemNr&search=" + digits;
    case L'G': return std::string(kGameknotSite) + "/comment.pl?t=2&k=" + digits;
    case L'S':
        return std::string(kChessStarSite) + "/en/competitions/standard/annual/annual.php?ELEMENT_ID=" + digits;
    default: return {};
    }
}

} // namespace

bool BuildDatabaseUrl(const std::wstring& description, std::vector<TLinkSegment>& segments)
{
    std::wstring remainder = description;
    while (!remainder.empty()) {
        const std::wstring upper = UpperCase(remainder);
        const std::size_t at = FindNextLinkInText(upper, remainder);
        if (at == std::wstring::npos) {
            // Without an earlier link the list stays empty, which makes the result false;
            // otherwise the rest becomes the last plain segment.
            if (!segments.empty())
                segments.push_back({remainder, {}, {}});
            break;
        }
        const auto [digits, end] = ReadLinkNumber(upper, at);
        const std::wstring link = remainder.substr(at, end - at);
        if (at > 0)
            segments.push_back({remainder.substr(0, at), {}, {}});
        segments.push_back({link, TargetOf(upper, at, digits, link), {}});
        // At least the keyword is consumed on each pass, so the loop ends. "see P12, Y5" becomes
        // "see ", "P12", ", " and "Y5".
        remainder = remainder.substr(end);
    }
    return !segments.empty();
}

// Asks for no token start, and only a space ends the address, so colons and commas stay inside it.
// An https address is looked for only when there is no http one, even if it stands first.
bool SplitAtFirstWebAddress(const std::wstring& description, std::vector<TLinkSegment>& segments)
{
    const std::wstring upper = UpperCase(description);
    std::size_t at = upper.find(L"HTTP://");
    if (at == std::wstring::npos)
        at = upper.find(L"HTTPS://");
    if (at == std::wstring::npos)
        return false;
    const std::size_t end = std::min(description.find(L' ', at), description.size());
    if (at > 0)
        segments.push_back({description.substr(0, at), {}, {}});
    const std::wstring address = description.substr(at, end - at);
    segments.push_back({address, WideToNarrow(address), {}});
    if (end < description.size())
        segments.push_back({description.substr(end), {}, {}});
    return true;
}

void ShortenDescriptionSegments(std::vector<TLinkSegment>& segments, std::wstring& text, bool bKeepLinksWhole)
{
    std::wstring result;
    bool linkSeen = false;
    for (TLinkSegment& segment : segments) {
        if (!segment.target.empty()) {
            // "P123" becomes "P..."; a second call yields the same text again.
            if (!bKeepLinksWhole && !segment.displayText.empty())
                segment.displayText = segment.displayText.substr(0, 1) + L"...";
            linkSeen = true;
        } else if (!linkSeen) {
            const std::wstring shorter = AbbreviateAuthorList(segment.displayText);
            // Only a real gain is taken over, so fullText is not overwritten when the names cannot
            // get any shorter.
            if (shorter.size() < segment.displayText.size()) {
                segment.fullText = segment.displayText;
                segment.displayText = shorter;
            }
        }
        result += segment.displayText;
    }
    text = result;
}

// Tries the whole text, then a cut text with the links whole, then a text with the links
// shortened. At six characters or fewer it gives up and returns the text even if it is too wide.
std::wstring LayoutTextWithLinks(const std::wstring& description, const std::function<int(const std::wstring&)>& measure,
                                 int width, std::vector<TLinkSegment>& segments)
{
    std::wstring text = description;
    bool linksShortened = false;
    bool namesPrepared = false;
    while (true) {
        int measured = measure(text);
        if (measured <= width)
            return text;
        if (!namesPrepared) {
            std::wstring scratch;
            // Only the segments change here: the joined text is dropped, and `text` is still the
            // full description when it is measured and cut below.
            ShortenDescriptionSegments(segments, scratch, true);
            namesPrepared = true;
            continue;
        }
        std::wstring cut = text;
        if (cut.size() <= 6)
            return cut;
        int excess = measured - width;
        while (cut.size() > 6) {
            // Drops one character for each started 7 units of excess (20 units: 3 characters), at
            // least one and never below six left, then measures again with the dots added.
            const std::size_t remove = std::min<std::size_t>(static_cast<std::size_t>((excess + 6) / 7), cut.size() - 6);
            cut.erase(cut.size() - std::max<std::size_t>(remove, 1));
            excess = measure(cut + L"...") - width;
            if (excess <= 0)
                break;
        }
        cut += L"...";
        // A refused cut leads to shortened links and another round. Shortening twice changes no
        // link further, so once linksShortened is set, the end of the loop rests on this call
        // accepting the cut.
        if (FitLinkSegmentsToText(segments, cut, linksShortened))
            return cut;
        ShortenDescriptionSegments(segments, text, false);
        linksShortened = true;
    }
}

bool IsOpenableWebAddress(const std::string& address)
{
    std::string lower;
    for (char c : address.substr(0, 8))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0)
        return false;
    // The bytes are read as unsigned; as signed values, the UTF-8 bytes of accented letters could
    // be negative and would be refused as control characters.
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7F)
            return false;
    return true;
}

bool OpenWebAddress(const std::string& address)
{
    if (!IsOpenableWebAddress(address))
        return false;
    // The toolkit hands the address to the desktop's URL handler as one
    // argument; no shell sees it.
    return wxLaunchDefaultBrowser(wxString::FromUTF8(address));
}

void OpenChosenDescriptionLink(int chosen, const std::vector<std::string>& targets)
{
    // Refuses -1 as well as an index past the targets; a failed opening is not reported to the
    // caller.
    if (chosen >= 0 && chosen < 5 && static_cast<std::size_t>(chosen) < targets.size())
        OpenWebAddress(targets[static_cast<std::size_t>(chosen)]);
}

void CopyChosenDescriptionLink(int chosen, const std::vector<std::string>& targets)
{
    if (chosen < 0 || chosen >= 5 || static_cast<std::size_t>(chosen) >= targets.size())
        return;
    CopyUnicodeTextToClipboard(wxString::FromUTF8(targets[static_cast<std::size_t>(chosen)]).ToStdWstring());
}
