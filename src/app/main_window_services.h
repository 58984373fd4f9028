// What the board's gestures and the commands ask of the main window itself;
// the main frame (app/main_frame.h) implements it.
#pragma once

struct TMainWindowLayout;
struct TMainWindowView;
struct TShellMenuState;
struct TFindMemory;
class TDisplayedProblem;

class TMainWindowServices {
public:
    // The problem the window shows, with its histories.
    virtual TDisplayedProblem& Displayed() = 0;
    // The window's own view state (user-interface thread).
    virtual TMainWindowView& View() = 0;
    // The rectangles and texts the window's last paint recorded.
    virtual const TMainWindowLayout& Layout() const = 0;
    // The window's menus and named tooltips (user-interface thread).
    virtual TShellMenuState& Menus() = 0;
    // What the window's Find dialog remembers between openings.
    virtual TFindMemory& FindMemory() = 0;
    // Sizes the window for the normal or the enlarged progress panel.
    virtual bool ResizeForProgressPanel(bool toggle) = 0;

protected:
    ~TMainWindowServices() = default;
};
