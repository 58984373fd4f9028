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

#include "board/chessboard.h"
#include "engine/heuristics/selection/heuristics_catalogue.h"
#include "platform/critical_section.h"

class wxDC;
class wxWindow;
struct TSearchContext;

// One move of the line under analysis, root move first.
struct TAnalysedLineEntry {
    TMove move{};
    std::string text;
    WORD pliesLeftBefore = 0; // also the ply's index in the search context's arrays
    WORD plyNumber = 0;       // plies from the search's start up to this move (1 for the first)
    std::int16_t branchId = 0;
    std::array<BYTE, 64> board{};
    wxRect hitRect;           // relative to the panel's corner; empty until painted
};

// A rectangle with inclusive right and bottom edges, as the panel records it.
struct TPanelRect {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct TProgressPanelState {
    BYTE m_bMessageMode = 1;
    std::wstring m_message;
    std::wstring m_progressText;
    BYTE m_byPassMode = 0;
    BYTE m_byRelaxationStep = 0;
    std::uint32_t m_dwShownHeuristics = 0;
    std::uint32_t m_nTempRegisterEntries = 0;
    float m_fPercent = 0.0f;
    std::uint64_t m_nNodeCount = 0;
    std::vector<TAnalysedLineEntry> m_analysedLine;
    std::int16_t m_shHoveredEntry = -1;
    BYTE m_bPassChipHovered = 0;
    TPanelRect m_passChipRect;
    TPanelRect m_percentChipRect; // panel-relative; empty when the percentage is not shown
    std::array<BYTE, 64> m_previewBoard{};
    std::int16_t m_shHoveredBranchId = 0;
    WORD m_wHoveredPliesLeft = 0;
    WORD m_wHoveredPlyNumber = 0;
    BYTE m_bPreviewValid = 0;
    std::array<TMove, 248> m_previewMoves{};
    BYTE m_byPreviewCount = 0;
    WORD m_wPreviewFirstOpen = 0;
    WORD m_wPreviewCurrent = 0;
    BYTE m_bPreviewFirstMoveStates = 0;
    // Copies of the first-move state lists of a parallel solve (results read
    // as signed, workers on each move, times taken), taken by the report.
    std::array<BYTE, 248> m_firstMoveResults{};
    std::array<BYTE, 248> m_firstMoveMarks{};
    std::array<BYTE, 248> m_firstMoveOrder{};
    std::size_t m_nFirstMoveStateCount = 0; // bytes each of the three copies holds
    TPanelRect m_panelRect;                 // client coordinates
    BYTE m_bShowRemainingPlies = 0;
    // What the last report said of its problem and search, for the chips: the
    // painter reads no problem or search context that a solve is writing.
    BYTE m_bShowThreads = 0; // scheduler levels in use, neither a defence analysis nor a move history
    int m_nBoardThreads = 0;
    int m_nThreadLevels = 0;
    unsigned m_nSavedThreads = 0;
    BYTE m_bFFMPreliminary = 0;
    signed char m_nVerifyHeuristicsSource = -1;
    BYTE m_bFFMCustom = 0;
    THeuristicParameters m_shownHeuristicParams{};
    // The depth of the short-mate try under way (0 none), shown beside SH_CAPTUREKNIGHT.
    WORD m_wShortMateTryDepth = 0;
};

// The one panel state of the process; guarded by the status-text lock (the
// painter adds its own lock inside).
TProgressPanelState& ProgressPanelState();
// The search context that reported last; the preview falls back to it.
std::atomic<TSearchContext*>& PeekedSearchContext();
// Set while a defence analysis runs (the panel then shows no percentage).
std::atomic<int>& RunningDefenceAnalyses();

// Paints the panel for the position into the rectangle (client coordinates);
// (listX, listY) is the top-left corner of the alternatives list.
void ProgressPanelPainter(wxDC& dc, const TPanelRect& panel, const TChessboard* position, int listX, int listY);
// Paints the alternatives list of the hovered move.
void DrawFirstMovePreview(wxDC& dc, int x, int y);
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
// The pass chip's text ("Pass 1c SH(204h) ...").
std::string FormatPassChip(BYTE passMode, BYTE relaxationStep, std::uint32_t shownHeuristics, bool safeMode);
// The text of one alternative of the preview list, empty for a move that is
// not listed.
std::string FormatPreviewMove(const TMove& move);

// The status text fitted into its box: the lines, their font and height.
// Every line fits the box's width and all of them its height: a text that
// needs more lines takes a font up to two points smaller, and what still does
// not fit is left out, the last line shown ending in "...".
struct TStatusTextLayout {
    wxFont font;
    int lineHeight = 1;
    std::vector<wxString> lines;
};
TStatusTextLayout LayoutStatusText(wxDC& dc, const wxString& text, const TPanelRect& box);

// The lines of a text broken at its line breaks and between words so that
// each fits the width.
std::vector<wxString> WrapTextToWidth(wxDC& dc, const wxString& text, int width);
