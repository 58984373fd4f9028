// What the board's gestures ask of the main window itself; the main frame
// (app/main_frame.h) implements it.
#pragma once

class TMainWindowServices {
public:
    // Sizes the window for the normal or the enlarged progress panel.
    virtual bool ResizeForProgressPanel(bool toggle) = 0;

protected:
    ~TMainWindowServices() = default;
};
