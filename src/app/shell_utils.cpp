/*
 * Parses number fields, shortens author names, draws dashed frames, measures the displayed line
 * and finds pawns on their last rank. Frame geometry is kept apart from drawing: DashedFrameLines
 * returns plain segments, DrawDashedFrame strokes them with the current pen, and
 * DrawTwoColourFrame runs that twice, one dash apart, so that each pass fills the gaps of the
 * other. AbbreviateAuthorList splits at commas and hands the parts to AbbreviateAuthorName until a
 * digit turns up.
 */
#include "app/shell_utils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <locale>

#include <wx/dc.h>
#include <wx/pen.h>

#include "app/displayed_problem.h"
#include "app/gui_log.h"
#include "app/main_window_state.h"
#include "app/piece_palette.h"
#include "app/progress_panel.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "board/chessboard.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/square_lists.h"
#include "board/special_heuristics.h"
#include "board/black_king_box.h"
#include "platform/any_script_text.h"

namespace {

// Author names carry letters beyond ASCII ("Łukasz"): letters of any script.
bool IsLetter(wchar_t c) { return platform::IsLetterOfAnyScript(c); }
bool IsUpper(wchar_t c) { return platform::IsUpperOfAnyScript(c); }
bool IsDigit(wchar_t c) { return std::isdigit(c, platform::AnyScriptLocale()); }

bool IsLettersOnly(const std::wstring& word)
{
    for (wchar_t c : word)
        if (!IsLetter(c))
            return false;
    return true;
}

// Accepts a capital followed by letters with at most one inner hyphen: "Smith-Jones" passes,
// "Smith-" and "J." do not.
bool IsSurname(const std::wstring& word)
{
    if (word.empty() || !IsUpper(word.front()) || !IsLetter(word.front()))
        return false;
    int hyphens = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == L'-') {
            if (++hyphens > 1 || i == 0 || i + 1 == word.size())
                return false;
        } else if (!IsLetter(word[i])) {
            return false;
        }
    }
    return true;
}

// Keeps empty parts, so n separators always give n + 1 parts and a leading blank yields an empty
// first word.
std::vector<std::wstring> SplitWide(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
        auto pos = text.find(separator, start);
        parts.push_back(text.substr(start, pos == std::wstring::npos ? std::wstring::npos : pos - start));
        if (pos == std::wstring::npos)
            return parts;
        start = pos + 1;
    }
}

bool EndsWithBlank(const std::wstring& s) { return !s.empty() && s.back() == L' '; }

} // namespace

std::int32_t WideTextToInt(const std::wstring& text, std::int32_t defaultValue)
{
    const std::wstring trimmed = TrimWideChar(text, L' ');
    if (trimmed.empty())
        return defaultValue;
    errno = 0;
    const long value = std::wcstol(trimmed.c_str(), nullptr, 10);
    // Where long has 64 bits these tests do the clamping; where it has 32, wcstol has already
    // stopped at the same limits. "3000000000" gives INT_MAX either way.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<std::int32_t>(value);
}

int ChooseFrameDashLength(int perimeter)
{
    // A perimeter of 150 leaves 6 with 16 but 0 with 15, so 15 is taken; 170 leaves 10 and 5, then
    // 0 with 17. For 100 none fits and 16 stays.
    if (perimeter % 16 > 1) {
        if (perimeter % 15 <= 1)
            return 15;
        if (perimeter % 17 <= 1)
            return 17;
    }
    return 16;
}

std::vector<TFrameLine> DashedFrameLines(const TFrameRect& r, int d, int s)
{
    std::vector<TFrameLine> lines;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const int perimeter = 2 * (w + h);
    // A dash length of zero or less would keep the loop below from ever reaching the perimeter.
    if (w <= 0 || h <= 0 || d <= 0)
        return lines;
    // Adds the doubled lines of the part [a, b) of the outline lying on one edge.
    auto addPiece = [&](int a, int b) {
        // Positions run along the top from 0 to w, down the right edge to w + h, leftwards along
        // the bottom to 2w + h, then up the left edge. The edge is chosen from a alone, so a piece
        // must not cross a corner.
        if (a < w) {
            const int x1 = r.left + a, x2 = r.left + b;
            lines.push_back({x1, r.top, x2, r.top});
            lines.push_back({x1, r.top + 1, x2, r.top + 1});
        } else if (a < w + h) {
            const int y1 = r.top + (a - w), y2 = r.top + (b - w);
            lines.push_back({r.right - 1, y1, r.right - 1, y2});
            lines.push_back({r.right - 2, y1, r.right - 2, y2});
        } else if (a < 2 * w + h) {
            // This edge runs backwards and the end point is not drawn, so a full bottom edge goes
            // from right - 1 to left - 1 and still covers the pixel at left.
            const int x1 = r.right - 1 - (a - w - h), x2 = r.right - 1 - (b - w - h);
            lines.push_back({x1, r.bottom - 1, x2, r.bottom - 1});
            lines.push_back({x1, r.bottom - 2, x2, r.bottom - 2});
        } else {
            const int y1 = r.bottom - 1 - (a - 2 * w - h), y2 = r.bottom - 1 - (b - 2 * w - h);
            lines.push_back({r.left, y1, r.left, y2});
            lines.push_back({r.left + 1, y1, r.left + 1, y2});
        }
    };
    const int corners[] = {w, w + h, 2 * w + h, perimeter};
    bool drawn = true;
    for (int t = s; t < perimeter; t += d, drawn = !drawn) {
        if (!drawn)
            continue;
        const int end = std::min(t + d, perimeter);
        // A dash reaching a corner goes on along the next edge.
        int a = t;
        // With w = 20, h = 10, d = 16 and s = 8, the dash 8..24 becomes 8..20 on the top and
        // 20..24 on the right; 24..40 is skipped, and 40..56 splits at 50 into bottom and left
        // pieces.
        for (int corner : corners) {
            if (a >= end)
                break;
            if (a < corner) {
                const int b = std::min(end, corner);
                addPiece(a, b);
                a = b;
            }
        }
    }
    return lines;
}

void DrawDashedFrame(wxDC& dc, const TFrameRect& r, int d, int s)
{
    for (const TFrameLine& line : DashedFrameLines(r, d, s))
        dc.DrawLine(line.x1, line.y1, line.x2, line.y2);
}

void DrawTwoColourFrame(wxDC& dc, const TFrameRect& r, const wxPen& firstPen, const wxPen& secondPen)
{
    const int perimeter = 2 * ((r.right - r.left) + (r.bottom - r.top));
    const int d = ChooseFrameDashLength(perimeter);
    const wxPen previous = dc.GetPen();
    dc.SetPen(firstPen);
    DrawDashedFrame(dc, r, d, d / 2);
    dc.SetPen(secondPen);
    // DashedFrameLines draws nothing before its start offset, so the first half dash is drawn by
    // hand. With d = 16 the second pen covers 0..8, the first 8..24, the second 24..40. At a
    // perimeter of 160 the last run, 152..160, is also the second pen's and joins 0..8 into one
    // whole dash.
    dc.DrawLine(r.left, r.top, r.left + d / 2, r.top);
    dc.DrawLine(r.left, r.top + 1, r.left + d / 2, r.top + 1);
    DrawDashedFrame(dc, r, d, d + d / 2);
    dc.SetPen(previous);
}

std::wstring AbbreviateAuthorName(const std::wstring& text)
{
    const std::vector<std::wstring> words = SplitWide(text, L' ');
    if (words.size() < 2)
        return text;
    std::size_t surname = words.size();
    // The search runs from the end, so the last word that looks like a surname wins; whatever
    // follows it, such as a bracketed note, is copied unchanged.
    for (std::size_t i = words.size(); i-- > 0;) {
        if (IsSurname(words[i])) {
            surname = i;
            break;
        }
    }
    if (surname == words.size() || surname == 0)
        return text;
    std::wstring result;
    for (std::size_t i = 0; i < surname; ++i) {
        const std::wstring& word = words[i];
        // Words of one or two characters, initials with a dot and lower-case particles such as
        // "von" fail this test and are copied whole.
        if (word.size() > 2 && IsLettersOnly(word) && IsUpper(word.front())) {
            result += word.front();
            result += L". ";
        } else {
            result += word;
            // An empty first word puts the leading blank back, so " John Smith", as it comes after
            // a comma, becomes " J. Smith".
            if (i + 1 != surname && !EndsWithBlank(result))
                result += L' ';
        }
    }
    for (std::size_t i = surname; i < words.size(); ++i) {
        if (result.empty() || !EndsWithBlank(result))
            result += L' ';
        result += words[i];
    }
    return result;
}

std::wstring AbbreviateAuthorList(const std::wstring& text)
{
    const std::vector<std::wstring> parts = SplitWide(text, L',');
    std::wstring result;
    bool sourceReached = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The flag is set before the part is added and is never cleared, so the part with the
        // digit and all later ones stay as written: "John Smith, Chess 1999, Mark Smith" becomes
        // "J. Smith, Chess 1999, Mark Smith".
        if (!sourceReached)
            for (wchar_t c : parts[i])
                if (IsDigit(c))
                    sourceReached = true;
        if (i > 0)
            result += L',';
        result += sourceReached ? parts[i] : AbbreviateAuthorName(parts[i]);
    }
    return result;
}

std::uint16_t GetDisplayedLineLength(const TChessboard* displayedPosition)
{
    std::uint16_t count = 0;
    // Stopping at UINT16_MAX keeps the counter from wrapping round to 0 on a very long chain.
    for (const TChessboard* p = displayedPosition; p && count < UINT16_MAX; p = p->m_pParent)
        ++count;
    return count;
}

std::uint16_t GetDisplayedLineLength() { return GetDisplayedLineLength(DisplayedProblem().displayedPosition.load()); }

std::uint8_t FindPawnOnPromotionRank(const std::uint8_t (&board)[64])
{
    std::uint8_t found = 255;
    int count = 0;
    auto look = [&](int square, std::uint8_t colour) {
        const std::uint8_t piece = board[square];
        if ((piece & colour) && PieceType(piece) == TYPE_PAWN) {
            found = static_cast<std::uint8_t>(square);
            ++count;
        }
    };
    // Squares 0 to 7 are rank 1 and 56 to 63 rank 8. Each rank is searched for one colour only, so
    // a white pawn on rank 1 is not counted.
    for (int sq = 0; sq < 8; ++sq)
        look(sq, COLOR_BLACK);
    for (int sq = 56; sq < 64; ++sq)
        look(sq, COLOR_WHITE);
    // 64 and 255 both lie outside the board, so a caller must rule them out before using the
    // result as a square index.
    return count == 0 ? 255 : count == 1 ? found : 64;
}
