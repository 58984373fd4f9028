// The About window: product and version, the maker's web address and the language note
// beside the start-up picture; web addresses in the text are links to the browser.
#pragma once

#include <string>
#include <vector>

class wxWindow;

// The maker's web address shown in the About text.
inline constexpr const wchar_t* kMakerWebAddress = L"https://www.tarnwick-quillmere.example";

std::wstring GetAboutText();
// The text cut into segments that alternate between plain text and single links
// ("http://" or "https://" in any case, up to the next blank or line break).
std::vector<std::wstring> SplitTextAtLinks(const std::wstring& text);
bool IsLinkSegment(const std::wstring& segment);

// Opens the modeless About window owned by the owner; when it cannot be made, shows the
// text in a message box. Answers the window (null after the box).
wxWindow* ShowAboutWindow(wxWindow* owner);
