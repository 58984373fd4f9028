// What the mouse does on the main window's drawing: picking up and dropping
// men (moves in play mode, edits in the position-setting mode), the clicks on
// the icons, the header, the palette, the moves list and the start/stop
// button, and the right-button actions with their context menus. The hit
// areas are the fixed ones of the layout and the rectangles the last paint
// recorded. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

struct TChessboard;
class TChessProblem;
struct TMainWindowLayout;
struct TMainWindowView;

// The handlers below act on the view of the window the mouse is in.
// Left button down.
void StartBoardDrag(int x, int y, const TMainWindowLayout& layout, TMainWindowView& view);
// Left (bMiddle false) or middle (true) button up.
void BoardClickHandler(int x, int y, bool bMiddle, const TMainWindowLayout& layout, TMainWindowView& view);
// Right button down.
void BoardRightClick(int x, int y, const TMainWindowLayout& layout, TMainWindowView& view);

// Whether a man dragged from `origin` may be dropped on `target` in play mode
// (a legal move of the displayed position).
bool IsLegalDragTarget(int origin, int target);

// Promotion piece type chosen by the quarter of the target square under the
// drop point: upper left queen, upper right rook, lower left bishop, lower
// right knight (screen terms, whatever the board's orientation).
std::uint8_t PromotionTypeAtPoint(int x, int y);

// The move index of a cell of the moves-made list (row and column of the
// cell as drawn), counting the full moves scrolled off the top.
std::uint16_t MoveListCellToIndex(int row, int column, const TMainWindowLayout& layout);

// The variants a click on a variant-branch marker offers (its variant set,
// in name order) and what the cycling through them compares; false when the
// point is on no marker.
struct TMarkerHit {
    bool bBranchPosition = false; // false: the marker after the last move
    const TChessboard* branchPosition = nullptr;
    std::vector<std::wstring> offered, following, variants;
};
bool VariantMarkerHitTest(int x, int y, const TMainWindowLayout& layout, TMarkerHit& hit);
// Move index under a point of the moves-made list.
std::uint16_t MoveListHitTest(int x, int y, const TMainWindowLayout& layout);
// Forgets the variants a marker's clicks have shown: another problem is displayed.
void ResetVariantMarkerCycle();

// Fills popup 119 with the variants through the marked move and the list of
// its items; false when the window has no such popup.
bool BuildVariantsThroughMoveMenu(int x, int y, const TMarkerHit& hit, const TMainWindowLayout& layout);
// Plays item `index` of the last variant menu (popup 119): the whole variant,
// or up to its labelled move.
void PlayVariantMenuItem(int index);

// The tooltip of the moves-made list under a point: a branch marker's hint,
// a listed move's comment or the hint about comments; empty elsewhere.
// Computed from the last paint, so it never shows the text of a cell that
// has gone.
std::wstring MovesListTooltipAt(int x, int y, const TMainWindowLayout& layout, const TMainWindowView& view);
