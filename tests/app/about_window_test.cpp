#include "app/about_window.h"

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/hyperlink.h>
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
    EXPECT_EQ(text.rfind(L"Tarnwick - Quillmere\nVer. 7.1 rev. 979 64bit for (at least) Linux (", 0), 0u);
    EXPECT_NE(text.find(std::wstring(L"\n\n") + kMakerWebAddress + L"\n\n"), std::wstring::npos);
}

// The middle click is a real pointer event: the suite runs on a display of its own.
using AboutWindow = TOnPrivateDisplay<TWxAppTest<>>;

TEST_F(AboutWindow, ShowsTheMakersAddressAsALink)
{
    if (ToolkitMissing())
        return;
    wxWindow* window = ShowAboutWindow(nullptr);
    ASSERT_NE(window, nullptr);
    int links = 0;
    for (wxWindow* child : window->GetChildren())
        if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(child)) {
            ++links;
            EXPECT_EQ(link->GetURL(), kMakerWebAddress);
        }
    EXPECT_EQ(links, 1);
    window->Destroy();
}

TEST_F(AboutWindow, AMiddleClickOpensTheLinkAsALeftClickDoes)
{
    if (ToolkitMissing())
        return;
    wxWindow* window = ShowAboutWindow(nullptr);
    ASSERT_NE(window, nullptr);
    wxHyperlinkCtrl* link = nullptr;
    for (wxWindow* child : window->GetChildren())
        if (auto* found = dynamic_cast<wxHyperlinkCtrl*>(child))
            link = found;
    ASSERT_NE(link, nullptr);
    std::vector<wxString> opened;
    // Caught before the browser would be started.
    window->Bind(wxEVT_HYPERLINK, [&](wxHyperlinkEvent& event) { opened.push_back(event.GetURL()); });
    window->Raise();
    for (int i = 0; i < 20 && !link->IsShownOnScreen(); ++i) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    wxUIActionSimulator simulator;
    simulator.MouseMove(link->ClientToScreen(wxPoint(link->GetSize().x / 2, link->GetSize().y / 2)));
    simulator.MouseClick(wxMOUSE_BTN_MIDDLE);
    for (int i = 0; i < 100 && opened.empty(); ++i) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(opened, std::vector<wxString>{wxString(kMakerWebAddress)});
    window->Destroy();
}
