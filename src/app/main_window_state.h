// State of the main window shared by its event handlers and its painter. All
// of it lives on the user-interface thread unless marked atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include <wx/gdicmn.h>

// Squares of a drag on the board (0..63, -1 none) and its feedback flags.
extern std::int8_t HighlightedSquare;
extern std::int8_t DragOriginSquare;
extern std::int8_t HoverSquare;
extern bool PromotionTarget;
extern bool IllegalTarget;
// The board is drawn from Black's side (command 190).
extern bool BoardFlipped;
// The painter saw a header text taller than 18 pixels.
extern bool ScalingDetected;
// The progress panel is in its large form.
extern bool PanelEnlarged;
// Tab of the right panel's data view: 0 moves made, 1 position details.
extern int RightPanelTab;
// Piece chosen in the palette in position-setting mode (0 none).
extern std::uint8_t PaletteSelection;
// Index of the hovered move of the line under analysis (-1 none) and the
// placement after it, drawn on the board instead of the displayed position.
extern std::int16_t ProgressPreviewIndex;
extern std::array<std::uint8_t, 64> ProgressPreviewPlacement;
// Run states of the solve-and-show-main-variant run and of a variant
// presentation: 0 none, 1 running, 2 paused.
extern std::atomic<int> MainVariantPlayState;
extern std::atomic<int> VariantPresentationState;
extern std::atomic<bool> RegressionTestActive;
extern std::atomic<bool> RegressionThreadBusy;
extern std::atomic<bool> DisplayedProblemBusy;
extern std::atomic<bool> StartBoardRefreshPending;
// Thread peeked by the progress panel; -1 for all.
extern std::atomic<int> PeekedThreadIndex;
// Branch id of the peeked thread at its last report (pausing one thread pauses it).
extern std::atomic<std::int16_t> PeekedThreadBranch;
// Engine threads for the first move and multithreading levels of the next solve.
extern std::atomic<int> ThreadCount;
// Position-setting mode of the board.
extern bool PositionSettingMode;
// Set when the start-up has loaded the first collection; the painter draws the
// start-up picture until then.
extern std::atomic<bool> ShellInitialised;
// Raised at the end of every paint and of every complete paint of the board.
extern std::atomic<bool> PaintFinished;
extern std::atomic<bool> FullPaintFinished;
// Paints under way; solve threads wait for 0 before changing the displayed position.
extern std::atomic<int> PaintInProgress;
// Number of problems loaded so far by the first collection load.
extern std::atomic<int> ProblemsLoadedSoFar;

// Play mode of the board: position setting is off, or moves have been made.
bool IsMovePlayMode();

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
