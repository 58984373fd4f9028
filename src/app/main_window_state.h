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
};

// What the solve threads, the start-up's loader and the user-interface
// thread share for as long as the program runs: the runs the threads start,
// follow or end, and the handshakes between painting and the threads. All
// atomic; any thread.
struct TRunStates {
    // Run states of the solve-and-show-main-variant run and of a variant
    // presentation: 0 none, 1 running, 2 paused.
    std::atomic<int> mainVariantPlayState{0};
    std::atomic<int> variantPresentationState{0};
    std::atomic<bool> regressionTestActive{false};
    std::atomic<bool> regressionThreadBusy{false};
    std::atomic<bool> displayedProblemBusy{false};
    // Thread peeked by the progress panel; -1 for all.
    std::atomic<int> peekedThreadIndex{-1};
    // Branch id of the peeked thread at its last report (pausing one thread pauses it).
    std::atomic<std::int16_t> peekedThreadBranch{0};
    // Engine threads for the first move and multithreading levels of the next solve.
    std::atomic<int> threadCount{1};
    // Set when the start-up has loaded the first collection; the painter draws
    // the start-up picture until then.
    std::atomic<bool> shellInitialised{false};
    // Raised at the end of every paint and of every complete paint of the board.
    std::atomic<bool> paintFinished{false};
    std::atomic<bool> fullPaintFinished{false};
    // Paints under way; solve threads wait for 0 before changing the displayed position.
    std::atomic<int> paintInProgress{0};
    // Number of problems loaded so far by the first collection load.
    std::atomic<int> problemsLoadedSoFar{0};
    std::atomic<bool> startBoardRefreshPending{false};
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
TRunStates& RunStates();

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
