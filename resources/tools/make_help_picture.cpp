// Draws the help picture (help.png) from its text, one line of the text per
// line of the picture, in a monospaced font (run once, by hand, under a
// display: xvfb-run -a build/src/app/tq_make_help_picture
// resources/help/help_text.txt resources/help/help.png).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

// Measures the lines of a text file, draws them onto a white bitmap and saves that as a PNG. The
// text is read whole first, because the widest line and the number of lines fix the bitmap's size.
// main starts the toolkit by hand, since fonts and device contexts need it, and closes it once
// DrawHelpPicture has returned. The exit status is 0 for a written picture, 1 for a failure and 2
// for a wrong argument count.
int DrawHelpPicture(const char* textPath, const char* pngPath);

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tq_make_help_picture TEXT PNG\n");
        return 2;
    }
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const int result = DrawHelpPicture(argv[1], argv[2]);
    wxEntryCleanup();
    return result;
}

namespace {

int DrawHelpPicture(const char* textPath, const char* pngPath)
{
    wxInitAllImageHandlers();
    std::ifstream in(textPath);
    std::vector<wxString> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(wxString::FromUTF8(line));
    // A file that cannot be opened and an empty one both end here, as neither yields a line.
    if (lines.empty()) {
        std::fprintf(stderr, "cannot read %s\n", textPath);
        return 1;
    }
    const wxFont font(wxFontInfo(15).Family(wxFONTFAMILY_TELETYPE));
    const wxFont title(wxFontInfo(19).Family(wxFONTFAMILY_SWISS).Bold());
    constexpr int kMargin = 24;
    constexpr int kLineHeight = 22;
    int width = 0;
    {
        // Text can be measured on a memory DC once a bitmap is selected into it; its size does not
        // matter.
        wxBitmap probe(10, 10);
        wxMemoryDC dc(probe);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            dc.SetFont(i == 0 ? title : font);
            width = std::max(width, dc.GetTextExtent(lines[i]).GetWidth());
        }
    }
    // For example, 40 lines give 40 * 22 + 2 * 24 = 928 pixels.
    const int height = static_cast<int>(lines.size()) * kLineHeight + 2 * kMargin;
    wxBitmap bitmap(width + 2 * kMargin, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetTextForeground(*wxBLACK);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The title and the headings (lines in capitals without indent) stand out.
            const bool heading = i == 0 || (!lines[i].empty() && lines[i][0] != ' ' && lines[i].Upper() == lines[i]);
            // Headings below the title differ in colour, not in font.
            dc.SetFont(i == 0 ? title : font);
            dc.SetTextForeground(heading ? wxColour(30, 60, 140) : *wxBLACK);
            dc.DrawText(lines[i], kMargin, kMargin + static_cast<int>(i) * kLineHeight);
        }
    }
    if (!bitmap.ConvertToImage().SaveFile(pngPath, wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "cannot write %s\n", pngPath);
        return 1;
    }
    return 0;
}

} // namespace
