#include "app/about_window.h"

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "support/private_display.h"
#include "wx_test_app.h"

TEST(AboutText, SplitsIntoAlternatingTextAndLinks)
{
    using V = std::vector<std::wstring>;
    EXPECT_EQ(SplitTextAtLinks(L"see https://a.example/x now"), (V{L"see ", L"https://a.example/x", L" now"}));
    EXPECT_EQ(SplitTextAtLinks(L"HTTP://B.example\nmore"), (V{L"HTTP://B.example", L"\nmore"}));
    EXPECT_EQ(SplitTextAtLinks(L"tail http://c.example"), (V{L"tail ", L"http://c.example"}));
    EXPECT_EQ(SplitTextAtLinks(L"no links"), (V{L"no links"}));
    EXPECT_TRUE(IsLinkSegment(L"Https://x"));
    EXPECT_FALSE(IsLinkSegment(L" https://x"));
}

TEST(AboutText, LinesInOrder)
{
    const std::wstring text = GetAboutText();
    EXPECT_EQ(text.rfind(L"Tarnwick - Quillmere\nVer. 7.1 rev. 979 64bit for (at least) Vista (", 0), 0u);
    EXPECT_NE(text.find(std::wstring(L"\n\n") + kMakerWebAddress + L"\n\n"), std::wstring::npos);
}

// The middle click is a real pointer event: the suite runs on a display of its own.
using AboutWindow = TOnPrivateDisplay<TWxAppTest<>>;

namespace {

// The link labels of the window: its texts that are web addresses.
std::vector<wxStaticText*> LinksOf(wxWindow* window)
{
    std::vector<wxStaticText*> links;
    for (wxWindow* child : window->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel().StartsWith("http"))
            links.push_back(label);
    return links;
}

void Settle(wxWindow* window)
{
    for (int i = 0; i < 20 && !window->IsShownOnScreen(); ++i) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

// The maker's address is the one link: in the link colour RGB(0, 0, 255),
// underlined; the window has no button, so Enter opens nothing.
TEST_F(AboutWindow, ShowsTheMakersAddressAsALinkAndHasNoButton)
{
    if (ToolkitMissing())
        return;
    wxWindow* window = ShowAboutWindow(nullptr);
    ASSERT_NE(window, nullptr);
    const std::vector<wxStaticText*> links = LinksOf(window);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->GetLabel(), kMakerWebAddress);
    EXPECT_EQ(links[0]->GetForegroundColour(), wxColour(0, 0, 255));
    EXPECT_TRUE(links[0]->GetFont().GetUnderlined());
    for (wxWindow* child : window->GetChildren()) {
        EXPECT_EQ(dynamic_cast<wxButton*>(child), nullptr) << "a button";
        EXPECT_EQ(dynamic_cast<wxHyperlinkCtrl*>(child), nullptr) << "a focusable link";
    }

    std::vector<wxString> opened;
    window->Bind(wxEVT_HYPERLINK, [&](wxHyperlinkEvent& event) { opened.push_back(event.GetURL()); });
    window->Raise();
    Settle(window);
    wxUIActionSimulator simulator;
    simulator.MouseMove(window->ClientToScreen(wxPoint(5, 5)));
    simulator.Char(WXK_RETURN);
    for (int i = 0; i < 20; ++i) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(opened.empty()) << "Enter opened the link";
    window->Destroy();
}

// The window is 660 x 520 with the text area starting at (340, 10), right of the picture.
TEST_F(AboutWindow, IsItsSizeWithTheTextBesideThePicture)
{
    if (ToolkitMissing())
        return;
    wxWindow* window = ShowAboutWindow(nullptr);
    ASSERT_NE(window, nullptr);
    Settle(window);
    EXPECT_EQ(window->GetSize(), wxSize(660, 520));
    wxStaticText* first = nullptr;
    for (wxWindow* child : window->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel().StartsWith("Tarnwick"))
            first = label;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPosition(), wxPoint(340, 10));
    window->Destroy();
}

// The lines lie as text drawn in the text area: each straight below the one
// before, an empty line the height of a line of text.
TEST_F(AboutWindow, ItsLinesLieOneBelowTheOtherWithEmptyLinesOfALinesHeight)
{
    if (ToolkitMissing())
        return;
    wxWindow* window = ShowAboutWindow(nullptr);
    ASSERT_NE(window, nullptr);
    Settle(window);
    std::vector<wxStaticText*> labels;
    for (wxWindow* child : window->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            labels.push_back(label);
    // The product line, the version line, the address, the language note.
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_TRUE(labels[0]->GetLabel().StartsWith("Tarnwick"));
    EXPECT_TRUE(labels[1]->GetLabel().StartsWith("Ver. "));
    EXPECT_EQ(labels[2]->GetLabel(), kMakerWebAddress);
    const int lineHeight = window->GetTextExtent(L"I").y;
    const auto bottom = [](const wxWindow* label) { return label->GetPosition().y + label->GetSize().y; };
    EXPECT_EQ(labels[1]->GetPosition().y, bottom(labels[0]));
    EXPECT_EQ(labels[2]->GetPosition().y, bottom(labels[1]) + lineHeight);
    EXPECT_EQ(labels[3]->GetPosition().y, bottom(labels[2]) + lineHeight);
    for (const wxStaticText* label : labels)
        EXPECT_EQ(label->GetPosition().x, 340) << label->GetLabel();
    window->Destroy();
}

TEST_F(AboutWindow, AMiddleClickOpensTheLinkAsALeftClickDoes)
{
    if (ToolkitMissing())
        return;
    wxWindow* window = ShowAboutWindow(nullptr);
    ASSERT_NE(window, nullptr);
    const std::vector<wxStaticText*> links = LinksOf(window);
    ASSERT_EQ(links.size(), 1u);
    wxStaticText* link = links[0];
    std::vector<wxString> opened;
    // Caught before the browser would be started.
    window->Bind(wxEVT_HYPERLINK, [&](wxHyperlinkEvent& event) { opened.push_back(event.GetURL()); });
    window->Raise();
    Settle(link);
    wxUIActionSimulator simulator;
    for (const int button : {wxMOUSE_BTN_MIDDLE, wxMOUSE_BTN_LEFT}) {
        opened.clear();
        simulator.MouseMove(link->ClientToScreen(wxPoint(link->GetSize().x / 2, link->GetSize().y / 2)));
        simulator.MouseClick(button);
        for (int i = 0; i < 100 && opened.empty(); ++i) {
            wxYield();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(opened, std::vector<wxString>{wxString(kMakerWebAddress)}) << button;
    }
    window->Destroy();
}

// A click on the link that arrives while an earlier one is still being
// handled opens nothing more: two real clicks are queued before the first is
// handled, and its handling serves the window's events (as the browser's start
// may), so the second click's button release is dispatched meanwhile.
TEST_F(AboutWindow, AClickWhileAnEarlierOneIsHandledIsIgnored)
{
    if (ToolkitMissing())
        return;
    wxWindow* window = ShowAboutWindow(nullptr);
    ASSERT_NE(window, nullptr);
    const std::vector<wxStaticText*> links = LinksOf(window);
    ASSERT_EQ(links.size(), 1u);
    wxStaticText* link = links[0];
    int releases = 0;
    link->Bind(wxEVT_LEFT_UP, [&releases](wxMouseEvent& event) {
        ++releases;
        event.Skip();
    });
    std::vector<wxString> opened;
    int releasesDuringTheFirst = 0;
    window->Bind(wxEVT_HYPERLINK, [&](wxHyperlinkEvent& event) {
        opened.push_back(event.GetURL());
        if (opened.size() == 1) {
            PumpUntil([&releases] { return releases >= 2; }, std::chrono::milliseconds(3000));
            releasesDuringTheFirst = releases;
        }
    });
    window->Raise();
    Settle(link);
    wxUIActionSimulator simulator;
    simulator.MouseMove(link->ClientToScreen(wxPoint(link->GetSize().x / 2, link->GetSize().y / 2)));
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    simulator.MouseClick();
    simulator.MouseClick();
    PumpUntil([&] { return releases >= 2 && !opened.empty(); }, std::chrono::milliseconds(5000));
    ASSERT_EQ(releasesDuringTheFirst, 2) << "the second click reached the link while the first was handled";
    EXPECT_EQ(opened, std::vector<wxString>{wxString(kMakerWebAddress)});
    // Once it is handled, the next click opens the link again.
    PumpUntil([] { return false; }, std::chrono::milliseconds(800)); // two quick clicks would make a double click
    opened.clear();
    simulator.MouseClick();
    PumpUntil([&opened] { return !opened.empty(); }, std::chrono::milliseconds(2000));
    EXPECT_EQ(opened.size(), 1u);
    window->Destroy();
}
