// Painting of the main window's client area: header, board with coordinates,
// right panel, start/stop button and the progress panel. The painter records
// the rectangles the mouse handlers and the tooltips use.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

class wxDC;

struct TChessboard;
class TChessProblem;
struct TLinkSegment;
struct TBoardView;
struct TMainWindowView;

// A variant-branch marker of the moves-made list: where stored variants leave
// the moves made (the position before the marked move, only ever compared),
// the variants that leave there and those still on the path there, by name;
// the marker after the last move made carries instead the variants of its
// (at least two) different next moves.
struct TVariantMarker {
    wxRect rect;
    const TChessboard* branchPosition = nullptr;
    std::vector<std::wstring> branching;
    std::vector<std::wstring> following;
    bool bNextMoves = false;
};

// Rectangles recorded by the last paint (client coordinates).
struct TMainWindowLayout {
    wxRect problemNumber;
    wxRect stipulation;
    wxRect description;
    // The description's text line as drawn; empty
    // without a description.
    wxRect descriptionText;
    std::array<wxRect, 5> links;
    // The addresses of the links drawn (up to five, in the order of the rectangles).
    std::vector<std::string> linkTargets;
    wxRect previousProblem;
    wxRect nextProblem;
    wxRect undo;
    wxRect redo;
    wxRect save;
    wxRect threads;
    wxRect tag;
    wxRect options;
    wxRect startStop;
    wxRect hand;
    wxRect registerCounts;
    wxRect mainVariantMark;
    wxRect progressPanel;
    wxRect peekedThread;
    wxRect movesTab;
    wxRect detailsTab;
    int movesRowHeight = 25;
    // The moves-made list as drawn: full moves scrolled off the top, 1 when
    // the start had Black to move (its first move in the right column), the
    // last listed cell (row -1 when none) and how many listed moves wait to
    // be redone after the displayed position.
    int movesFirstRow = 0;
    int movesOffset = 0;
    int lastListedRow = -1;
    int lastListedColumn = 0;
    int movesToRedoListed = 0;
    // The shown row of the latest White move made, -1 when none is listed.
    int latestWhiteMoveRow = -1;
    // The texts of the listed cells, the moves made first, then those to redo.
    std::vector<std::string> movesCellTexts;
    std::vector<TVariantMarker> markers;
    // The entries of the position details (tab "Position details"): each
    // cell and the move it names.
    struct TDetailsEntry {
        wxRect rect;
        std::uint32_t move = 0; // TMove::ToWord
    };
    std::vector<TDetailsEntry> details;
};

// Records the rectangles of the description's links as drawn from the text
// rectangle's left edge (up to five, clipped to the rectangle) and their
// targets; called by the painter.
void LayoutDescriptionLinks(wxDC& dc, const std::vector<TLinkSegment>& segments, const wxRect& textRect,
                            TMainWindowLayout& layout);

// The comment of listed move `moveIndex` (from the start): that of the main
// variant's move while the moves follow it, else that of the stored variant
// they follow furthest; empty when none.
std::wstring ListedMoveComment(TChessProblem& problem, const TChessboard& position, int moveIndex);

// The images of the start/stop button for the shell's state (resource ids).
int ChooseStartStopImage(const TBoardView& board);
// The help text of the position-setting box, in the language chosen.
const wchar_t* PositionSettingHelpText();

// Paints the whole client area into the device context (a buffered paint DC,
// or a memory DC of 640 x 557 or taller) as the window's view shows it, and
// records the layout. Runs on the user-interface thread. A failure half-way
// (an exception) ends the paint with "Out of memory..." in the header strip
// and is logged; the paint counts as ended either way.
void PaintMainWindow(wxDC& dc, TMainWindowLayout& layout, TMainWindowView& view);

// Test seam: called in every paint of the initialised window after the
// header is drawn; a test installs one that throws to follow the paint's
// failure path. Empty (the default) does nothing.
void SetPaintFaultForTesting(std::function<void()> fault);
