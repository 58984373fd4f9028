/*
 * Shows a picture, a text file, or a picture above its text in a frame sized to the content.
 * ShowDocumentWindow first looks for an open window on the same path and otherwise constructs a
 * TDocumentWindow. The constructor loads what it can and leaves the picture or text pointer null
 * for a part that did not load. ShowDocumentWindow reads those two pointers afterwards to decide
 * between showing the window and destroying it.
 */
#include "app/document_window.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include <wx/display.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/arrstr.h>
#include <wx/textctrl.h>

namespace {

// The file's bytes read as UTF-8 (a file that is not is read as Latin-1);
// false when the file cannot be read.
bool ReadTextFile(const std::filesystem::path& path, wxString& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8, so an empty result from a
    // non-empty file means failed decoding. An empty file stays empty and still counts as read.
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return true;
}

bool IsPicture(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold. "Help.PNG" gives ".png".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" || extension == ".bmp" || extension == ".jpg" || extension == ".jpeg";
}

// What a text control needs beside its longest line: its frame, its inner
// margins and a vertical scroll bar.
constexpr int kTextMargins = 48;

// The width of the text's longest line in the control's font.
int WidestLineWidth(const wxTextCtrl& control, const wxString& text)
{
    int widest = 0;
    // The '\0' switches off wxSplit's escape character, a backslash by default, so a line ending
    // in a backslash is not joined to the next.
    for (const wxString& line : wxSplit(text, '\n', '\0'))
        widest = std::max(widest, control.GetTextExtent(line).x);
    return widest;
}

} // namespace

TDocumentWindow::TDocumentWindow(wxWindow* owner, const std::filesystem::path& picture,
                                 const std::filesystem::path& text)
    : wxFrame(owner, wxID_ANY, wxString((picture.empty() ? text : picture).filename().wstring()), wxDefaultPosition,
              wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_document(picture.empty() ? text : picture)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxRect screen = wxDisplay(owner ? owner : this).GetClientArea();
    wxSize wanted(640, 480);
    if (!picture.empty()) {
        // wxImage decodes only formats whose handler is registered, and that list is shared by the
        // whole program, so the PNG handler is added only when absent.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxImage image;
        // A picture that cannot be read is told by the caller, not by the toolkit's log.
        const wxLogNull quiet;
        if (image.LoadFile(wxString(picture.wstring()), wxBITMAP_TYPE_ANY) && image.IsOk()) {
            auto* scroller = new wxScrolledWindow(this, wxID_ANY);
            scroller->SetBackgroundColour(*wxWHITE);
            m_picture = new wxStaticBitmap(scroller, wxID_ANY, wxBitmap(image));
            auto* inner = new wxBoxSizer(wxVERTICAL);
            inner->Add(m_picture, 0, wxALL, 0);
            scroller->SetSizer(inner);
            scroller->SetScrollRate(10, 10);
            scroller->SetVirtualSize(image.GetWidth(), image.GetHeight());
            sizer->Add(scroller, 3, wxEXPAND);
            wanted = wxSize(image.GetWidth() + 24, image.GetHeight() + 24);
        }
    }
    wxString content;
    if (!text.empty() && ReadTextFile(text, content)) {
        m_text = new wxTextCtrl(this, wxID_ANY, content, wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
        // The font is set before WidestLineWidth measures below, since the measure uses the
        // control's current font.
        m_text->SetFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
        m_text->SetInsertionPoint(0);
        // Beside the picture's proportion of 3, a 1 gives the text a quarter of the height.
        sizer->Add(m_text, m_picture ? 1 : 3, wxEXPAND);
        if (m_picture)
            wanted.y += 200;
        else
            wanted.x = std::max(wanted.x, WidestLineWidth(*m_text, content) + kTextMargins);
    }
    SetSizer(sizer);
    // As large as the document, never beyond the screen.
    SetClientSize(std::min(wanted.x, screen.width * 9 / 10), std::min(wanted.y, screen.height * 9 / 10));
    Centre();
}

bool ShowDocumentWindow(wxWindow* owner, const std::filesystem::path& document,
                        const std::filesystem::path& accompanyingText)
{
    // A destroyed frame can stay in this list until idle time, hence the IsBeingDeleted test. Only
    // the document's path is compared, not the accompanying text.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* shown = dynamic_cast<TDocumentWindow*>(window);
            shown && !shown->IsBeingDeleted() && shown->Document() == document) {
            shown->Show();
            shown->Raise();
            return true;
        }
    TDocumentWindow* window = IsPicture(document) ? new TDocumentWindow(owner, document, accompanyingText)
                                                  : new TDocumentWindow(owner, {}, document);
    // One loaded part is enough: an unreadable picture with a readable text still opens, showing
    // the text alone.
    if (!window->Picture() && !window->Text()) {
        window->Destroy();
        return false;
    }
    window->Show();
    window->Raise();
    return true;
}
