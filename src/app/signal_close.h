// SIGTERM and SIGINT end the program the way closing its window does: on the
// user-interface thread, through the window's close, so that the solves are
// stopped and "Program close" is logged. Nobody answers boxes then: an open box
// is ended with its cancelling answer, and the close asks no question.
#pragma once

#include <functional>
#include <memory>

class wxWindow;

namespace platform {
class TerminationSignalWatch;
}

class TSignalCloseRequests {
public:
    // Watches the signals from now on; mainWindow gives the window to close
    // (none: the event loop is asked to end). Create on the UI thread.
    explicit TSignalCloseRequests(std::function<wxWindow*()> mainWindow);
    // Stops watching; the signals get their former meaning back. UI thread.
    ~TSignalCloseRequests();
    TSignalCloseRequests(const TSignalCloseRequests&) = delete;
    TSignalCloseRequests& operator=(const TSignalCloseRequests&) = delete;

    bool IsWatching() const;

private:
    struct TShared;
    std::shared_ptr<TShared> m_shared;
    std::unique_ptr<platform::TerminationSignalWatch> m_watch;
};
