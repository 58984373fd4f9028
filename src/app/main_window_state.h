// State of the main window, sorted by owner: the window's own view (the main
// frame owns it; user-interface thread only) and the run states that the
// solve threads and the start-up share with the window for as long as the
// program runs (atomic; any thread).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/gdicmn.h>

// What the board of the main window shows beyond the position: the drag,
// the orientation, the palette and the preview of the progress panel's line.
// User-interface thread.
struct TBoardView {
    // Squares of a drag on the board (0..63, -1 none) and its feedback flags.
    std::int8_t highlightedSquare = -1;
    std::int8_t dragOriginSquare = -1;
    std::int8_t hoverSquare = -1;
    bool promotionTarget = false;
    bool illegalTarget = false;
    // The board is drawn from Black's side (command 190).
    bool boardFlipped = false;
    // Piece chosen in the palette in position-setting mode (0 none).
    std::uint8_t paletteSelection = 0;
    // Position-setting mode of the board.
    bool positionSettingMode = false;
    // Index of the hovered move of the line under analysis (-1 none) and the
    // placement after it, drawn on the board instead of the displayed position.
    std::int16_t progressPreviewIndex = -1;
    std::array<std::uint8_t, 64> progressPreviewPlacement{};
};

// The window's own layout: user-interface thread only.
struct TWindowView {
    // The painter saw a header text taller than 18 pixels.
    bool scalingDetected = false;
    // The progress panel is in its large form.
    bool panelEnlarged = false;
    // Tab of the right panel's data view: 0 moves made, 1 position details.
    int rightPanelTab = 0;
    // The user is moving or sizing the window (between the toolkit's move
    // start and end); a button press in the client area ends it, so that an
    // end the platform never sent leaves no waiting behind.
    bool inSizeMoveLoop = false;
};

// The stored move the comment command of popup 117 edits: variant name and
// move index, chosen by the last right click on the moves list.
struct TCommentTarget {
    bool bSet = false;
    std::wstring variant;
    std::size_t index = 0;
};

// The entry of the line under analysis whose menu was opened last: the plies
// left before its move (where the engine serves a reorder) and its branch.
struct TAnalysisMenuEntry {
    std::uint16_t level = 0;
    std::int16_t branchId = -1;
};

// The main window's own view: its board's view, its layout and what its last
// clicks chose for the commands that follow them. The main frame owns one,
// made fresh with each window, and hands it to the painter, the gestures and
// the commands; code below them reaches it through the display hooks the
// frame installs. User-interface thread only.
struct TMainWindowView {
    TBoardView board;
    TWindowView window;
    TCommentTarget commentTarget;
    TAnalysisMenuEntry analysisMenuEntry;
    // The description link (0..4) a click or a right click chose; -1 none.
    int chosenDescriptionLink = -1;
    // The last click on the start/stop button hit its top-left corner; the
    // next solve start uses it up.
    bool solveButtonCornerClicked = false;
};

// The one set of run states of the program, kept for as long as it runs:
// the solve threads and the start-up read it before and after any window
// exists.

// Play mode of the board: position setting is off, or moves have been made.
bool IsMovePlayMode(const TBoardView& board);

// Board geometry: the board covers x 0..400 and y 30..430 in 50-pixel squares.
inline constexpr int kBoardLeft = 0;
inline constexpr int kBoardTop = 30;
inline constexpr int kSquareSize = 50;
// Top-left corner of a square (a1 = 0) as drawn for the board's orientation.
wxPoint SquareOrigin(int square, bool flipped);
// The square under a client point, or -1 outside the board's hit area
// (x above 400, y below 31 or above 430).
int SquareAtPoint(int x, int y, bool flipped);

// Client size of the window: 640 x 557, taller while the panel is enlarged.
inline constexpr int kClientWidth = 640;
inline constexpr int kClientHeight = 557;
// Extra height of the enlarged panel for a position with these plies at start.
int EnlargedPanelExtra(int pliesAtStart);
