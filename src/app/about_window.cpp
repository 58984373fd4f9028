#include "app/about_window.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/font.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/description_links.h"
#include "app/language_texts.h"
#include "app/shell_bitmaps.h"
#include "app/ui_dispatch.h"
#include "problems/text_encoding.h"
#include "resources/ids.h"

namespace {

const wxColour kBackground(173, 216, 230);
const wxColour kTextColour(96, 96, 255);
// The text area's left, top and right edges in client pixels.
constexpr int kAboutTextLeft = 340;
constexpr int kAboutTextTop = 10;
constexpr int kAboutTextRight = 645;

const wchar_t* AboutTitle() { return SelectTextByLanguage(L"O programie", L"About", L"Про програму"); }

} // namespace

std::wstring GetAboutText()
{
    std::wstring text = L"Tarnwick - Quillmere\n";
    text += L"Ver. 7.1 rev. 979 " + std::to_wstring(sizeof(void*) * 8) + L"bit for (at least) Vista (" +
            wxString(__DATE__).ToStdWstring() + L" " + wxString(__TIME__).ToStdWstring() + L")\n\n";
    text += std::wstring(kMakerWebAddress) + L"\n\n";
    text += SelectTextByLanguage(
        L"Od wersji 3.0 dodano obsługę języka ukraińskiego - to symboliczny gest solidarności w niezwykle trudnych "
        L"czasach dla narodu ukraińskiego.",
        L"From version 3.0, support for the Ukrainian language has been added - it is a symbolic gesture of solidarity "
        L"in extremely difficult times for the Ukrainian people.",
        L"З версії 3.0 додано підтримку української мови - це символічний жест солідарності у надзвичайно важкі часи "
        L"для українського народу.");
    return text;
}

bool IsLinkSegment(const std::wstring& segment)
{
    const std::wstring upper = UpperCase(segment);
    return upper.rfind(L"HTTPS://", 0) == 0 || upper.rfind(L"HTTP://", 0) == 0;
}

std::vector<std::wstring> SplitTextAtLinks(const std::wstring& text)
{
    const std::wstring upper = UpperCase(text);
    std::vector<std::wstring> segments;
    std::size_t current = 0;
    for (;;) {
        const std::size_t next = std::min(upper.find(L"HTTPS://", current), upper.find(L"HTTP://", current));
        std::size_t end;
        if (next == current) {
            end = text.find_first_of(L" \r\n", current);
            if (end == std::wstring::npos)
                break;
        } else if (next == std::wstring::npos) {
            break;
        } else {
            end = next;
        }
        segments.push_back(text.substr(current, end - current));
        current = end;
    }
    segments.push_back(text.substr(current));
    return segments;
}

namespace {

const wxColour kLinkColour(0, 0, 255);

// A web address of the About text: drawn in the link colour with a one-pixel
// underline, the hand cursor over it; a left or a middle click opens it. A
// label takes no focus, so no key opens it (Escape closes the window).
wxStaticText* NewAboutLink(wxWindow* parent, const std::wstring& address)
{
    auto* link = new wxStaticText(parent, wxID_ANY, address);
    link->SetForegroundColour(kLinkColour);
    wxFont font = link->GetFont();
    font.SetUnderlined(true);
    link->SetFont(font);
    link->SetCursor(wxCursor(wxCURSOR_HAND));
    const auto open = [link, address](wxMouseEvent&) {
        // A click that comes while an earlier one is still being handled (the browser's start may
        // serve the window's events) is ignored.
        static int s_nClicksBeingHandled = 0;
        if (s_nClicksBeingHandled != 0)
            return;
        struct TClickHandled {
            TClickHandled() { ++s_nClicksBeingHandled; }
            ~TClickHandled() { --s_nClicksBeingHandled; }
        } handled;
        // A hyperlink event first, which the window's owner may take; else the browser.
        wxHyperlinkEvent event(link, link->GetId(), address);
        if (!link->GetEventHandler()->ProcessEvent(event))
            OpenWebAddress(wxString(address).ToStdString(wxConvUTF8));
    };
    link->Bind(wxEVT_LEFT_UP, open);
    link->Bind(wxEVT_MIDDLE_UP, open);
    return link;
}

} // namespace

wxWindow* ShowAboutWindow(wxWindow* owner)
{
    auto* window = new wxDialog(owner, wxID_ANY, AboutTitle(), wxDefaultPosition, wxDefaultSize,
                                wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    window->SetBackgroundColour(kBackground);
    // The picture at the top left; the text area from (340, 10) to (645, 519).
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    const wxBitmap& picture = ShellBitmap(res::BMP_STARTUP_PICTURE);
    int pictureWidth = 0;
    if (picture.IsOk()) {
        top->Add(new wxStaticBitmap(window, wxID_ANY, picture), 0);
        pictureWidth = std::min(picture.GetWidth(), kAboutTextLeft);
    }
    top->AddSpacer(kAboutTextLeft - pictureWidth);
    auto* text = new wxBoxSizer(wxVERTICAL);
    // The text lies as drawn with word breaks in the text area: one row per line, each line
    // straight below the one before, an empty line the height of a line of text ("I"); a web
    // address is a link label (see NewAboutLink) where its line puts it.
    const int lineHeight = window->GetTextExtent(L"I").y;
    const std::wstring about = GetAboutText();
    std::size_t start = 0;
    while (start <= about.size()) {
        const std::size_t end = std::min(about.find(L'\n', start), about.size());
        const std::wstring line = about.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            text->AddSpacer(lineHeight);
            continue;
        }
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (const std::wstring& segment : SplitTextAtLinks(line)) {
            if (segment.empty())
                continue;
            if (IsLinkSegment(segment)) {
                row->Add(NewAboutLink(window, segment));
            } else {
                auto* label = new wxStaticText(window, wxID_ANY, segment);
                label->SetForegroundColour(kTextColour);
                label->Wrap(kAboutTextRight - kAboutTextLeft);
                row->Add(label);
            }
        }
        text->Add(row);
    }
    top->Add(text, 0, wxTOP, kAboutTextTop);
    window->SetSizer(top);
    window->SetSize(660, 520);
    window->Layout();
    window->Bind(wxEVT_CHAR_HOOK, [window](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            window->Close();
        else
            event.Skip();
    });
    window->Bind(wxEVT_CLOSE_WINDOW, [window](wxCloseEvent&) { window->Destroy(); });
    window->Show();
    return window;
}
