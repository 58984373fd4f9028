// The program's own viewer of the help picture and the readme, for a desktop
// that has no program to open them: a picture with its text, or a text alone.
#pragma once

#include <filesystem>

#include <wx/frame.h>

class wxStaticBitmap;
class wxTextCtrl;

class TDocumentWindow : public wxFrame {
public:
    // picture: the picture to show (empty path for none); text: the text file
    // shown read-only below it (empty path for none).
    TDocumentWindow(wxWindow* owner, const std::filesystem::path& picture, const std::filesystem::path& text);

    const std::filesystem::path& Document() const { return m_document; }
    // The picture as shown (null without one) and the text control (null without a text).
    wxStaticBitmap* Picture() const { return m_picture; }
    wxTextCtrl* Text() const { return m_text; }

private:
    std::filesystem::path m_document;
    wxStaticBitmap* m_picture = nullptr;
    wxTextCtrl* m_text = nullptr;
};

// Shows the document in the program's own window, owned by the owner: the one
// already open for it is brought to the front. A picture is shown with the
// text file given beside it (empty path for none). False when the document
// cannot be read.
bool ShowDocumentWindow(wxWindow* owner, const std::filesystem::path& document,
                        const std::filesystem::path& accompanyingText = {});
