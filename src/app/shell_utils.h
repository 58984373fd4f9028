// Small routines shared by the main window and the dialogs: number fields,
// the dashed two-colour frames, author initials, the line of moves on
// display and pawns standing on a promotion rank.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class wxDC;
class wxPen;
struct TChessboard;
struct TSquareList24;

// The leading decimal number of a text field once blanks are taken off both
// ends (0 when it does not start with one); the default for an empty field.
std::int32_t WideTextToInt(const std::wstring& text, std::int32_t defaultValue);

// A rectangle in client pixels, right and bottom exclusive.
struct TFrameRect {
    int left, top, right, bottom;
};
// One pixel line from (x1, y1) towards (x2, y2), the end point excluded.
struct TFrameLine {
    int x1, y1, x2, y2;
    bool operator==(const TFrameLine&) const = default;
};

// The lines of a dashed frame two pixels thick: the outline is walked
// clockwise from s pixels right of the top-left corner to that corner, in
// dashes of length d, drawn and skipped in turn, the first one drawn.
std::vector<TFrameLine> DashedFrameLines(const TFrameRect& r, int d, int s);
// Dash length that fits the perimeter: 16, or 15 or 17 when 16 leaves more
// than one pixel over and the other does not.
int ChooseFrameDashLength(int perimeter);

void DrawDashedFrame(wxDC& dc, const TFrameRect& r, int d, int s);
// A frame whose dashes alternate between the two pens along the whole
// outline; the device context's pen is restored afterwards.
void DrawTwoColourFrame(wxDC& dc, const TFrameRect& r, const wxPen& firstPen, const wxPen& secondPen);

// "John Ronald Smith" -> "J. R. Smith": given names before the surname become
// initials; anything that does not look like a name is left as written.
std::wstring AbbreviateAuthorName(const std::wstring& text);
// The same for every comma-separated part before the first part holding a
// digit (a year starts the source, which stays unchanged).
std::wstring AbbreviateAuthorList(const std::wstring& text);

// Positions from the given one up its parent links to the root, both ends
// counted; 0 for none. The main window passes the displayed position.
std::uint16_t GetDisplayedLineLength(const TChessboard* displayedPosition);

// Forms that read the window's own state.
// Line length of the displayed position.
std::uint16_t GetDisplayedLineLength();

// A black pawn on rank 1 or a white pawn on rank 8 (a1..h1, then a8..h8):
// 255 none, its square for one, 64 for more.
std::uint8_t FindPawnOnPromotionRank(const std::uint8_t (&board)[64]);
