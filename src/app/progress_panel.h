// The progress panel below the board: what a running solve is doing (status
// or progress text, pass and heuristics, memory and threads, the line under
// analysis with its percentage and node count) and, for a hovered move of
// that line, the alternatives at its ply beside the board.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "app/progress_panel_state.h"
#include "board/chessboard.h"
#include "engine/shell/editable_settings.h"
#include "platform/critical_section.h"

class wxDC;
class wxWindow;
struct TSearchContext;


// The top-left corner of the alternatives list, in client coordinates.
constexpr int kPreviewListX = 435;
constexpr int kPreviewListY = 130;

// Paints the panel for the position into the rectangle (client coordinates);
// (listX, listY) is the top-left corner of the alternatives list.
void ProgressPanelPainter(wxDC& dc, const TPanelRect& panel, const TChessboard* position, int listX, int listY);
// Prepares the alternatives of the hovered entry's ply from the position's
// search context, or from `peeked` (the context that reported last, null for
// none) when the position's context is not at that ply.
void PrepareHoveredPreview(TProgressPanelState& s, const TChessboard& position, const TSearchContext* peeked);
// Paints the alternatives list of the hovered move (the status-text lock held).
void DrawFirstMovePreview(wxDC& dc, const TProgressPanelState& s, int x, int y);
// Asks the main window to repaint the panel (any thread); the paint itself
// happens on the user-interface thread.
void RepaintProgressPanel(const TChessboard* position);
// The window the panel lives in (for RepaintProgressPanel and the hit test's
// repaints); null detaches it.
void SetProgressPanelWindow(wxWindow* window);
// Updates the hover state for a mouse position in client coordinates; true
// when the point is inside the panel but not on the pass chip.
bool ProgressPanelHitTest(int x, int y);
// "%dMB" below 1000 MiB, else "%0.1fGB".
std::string FormatMemorySize(std::uint64_t bytes);
// The text of one heuristic's chip: its name, then its parameter text and
// (for SH_CAPTUREKNIGHT) a non-zero short-mate try depth in parentheses,
// joined by ", "; the two strict edge forms read as SH_DONTLETKINGMOVE.
std::string FormatHeuristicChip(DWORD bit, const std::string& params, WORD shortMateTryDepth);
// The pass chip's text ("Pass 1c SH(204h) ...").
std::string FormatPassChip(BYTE passMode, BYTE relaxationStep, std::uint32_t shownHeuristics, bool safeMode);
// The text of one alternative of the preview list, empty for a move that is
// not listed.
std::string FormatPreviewMove(const TMove& move);

// The status text word-wrapped to its box's width in the device context's font: the
// lines, that font and the line height. Drawing clips the rows below the box.
struct TStatusTextLayout {
    wxFont font;
    int lineHeight = 1;
    std::vector<wxString> lines;
};
TStatusTextLayout LayoutStatusText(wxDC& dc, const wxString& text, const TPanelRect& box);
// The progress text of a running solve (the list of keys found so far) followed by "... ",
// laid out as the status text is.
TStatusTextLayout LayoutProgressText(wxDC& dc, const std::wstring& progressText, const TPanelRect& panel);

// The lines of a text broken at its line breaks and between words so that
// each fits the width.
std::vector<wxString> WrapTextToWidth(wxDC& dc, const wxString& text, int width);
