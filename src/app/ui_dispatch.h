// Everything that touches a window runs on the user-interface thread. Engine
// and worker threads reach it through RunOnUiThread, which waits for the
// answer: a caller must hold no lock that painting takes while it waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

class wxWindow;

// True on the thread that runs the user interface (the main thread), and on
// any thread while no wxApp exists (batch use, tests without a display).
bool IsUiThread();

// Runs the task on the UI thread and returns when it has finished, passing on
// its exception. Called on the UI thread (or without an application) the task
// runs at once. Throws std::future_error (broken promise) when the
// application goes away before the task could run.
void RunOnUiThreadVoid(std::function<void()> task);

template <class F>
auto RunOnUiThread(F&& task) -> std::invoke_result_t<F&>
{
    using R = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<R>) {
        RunOnUiThreadVoid(std::function<void()>(std::forward<F>(task)));
    } else {
        std::optional<R> result;
        RunOnUiThreadVoid([&result, &task] { result.emplace(task()); });
        return std::move(*result);
    }
}

// Runs the task on the UI thread without waiting for it: at once on the UI
// thread (or when there is no application), queued otherwise.
void PostToUiThread(std::function<void()> task);

// Message boxes. Styles and answers are those of wxMessageBox (wxOK,
// wxYES_NO, wxICON_INFORMATION, ... ; answers wxOK, wxYES, wxNO, wxCANCEL).
// The box breaks its text into lines no wider than MessageBoxTextWidth.
int ShowMessageBox(wxWindow* owner, const std::wstring& text, const std::wstring& caption, long style);
// The widest line of a box's text, in pixels: 75 average characters of its
// font, at most half the width of the display of the owner (null: the first).
int MessageBoxTextWidth(const wxWindow* owner);

// True on the UI thread while a message box waits for its answer (it runs
// an event loop of its own, in which the window that owns it must stay).
bool IsMessageBoxOpen();
// Ends the innermost box shown on the screen with the answer a box nobody sees
// gets (Cancel, else No, else OK): the program is closing and nobody will answer
// it. A box below it can end only once the inner box's loop has returned, so a
// caller ends stacked boxes one call at a time. Boxes of a replaced handler are
// not touched. UI thread.
void DismissOpenMessageBoxes();

enum class TCaption { Information, Question, Warning, Error, LoadError, StartupError };
// A box captioned in the current language (chosen when the call is made).
int ShowMessageBoxByLanguage(wxWindow* owner, const std::wstring& text, TCaption caption, long style);

// The error box for narrow (UTF-8) texts of position commands: the error
// caption and the warning icon.
void ShowErrorBox(wxWindow* owner, const std::string& text);
// The information box: the information caption and icon, an OK button.
void ShowInformationBox(wxWindow* owner, const std::wstring& text);
// The information caption and an OK button, without an icon.
void ShowPlainInformationBox(wxWindow* owner, const std::wstring& text);
// A box shown by the UI thread over the main window; the calling thread does
// not wait for it. The information form is the box above.
void PostMessageBox(std::wstring text, std::wstring caption, long style);
void PostInformationBox(std::wstring text);

// Replaces what shows a box (tests record boxes instead of showing them);
// called on the UI thread. An empty handler restores the real boxes.
using TMessageBoxHandler =
    std::function<int(wxWindow* owner, const std::wstring& text, const std::wstring& caption, long style)>;
void SetMessageBoxHandler(TMessageBoxHandler handler);

// The clipboard's text as UTF-8; empty after telling the user why when the
// clipboard cannot be opened or holds no text.
std::string GetClipboardTextAnsi();

// Dispatches the events waiting for the user interface, so that a long wait
// on the UI thread keeps the window responsive. Returns at once when nothing
// waits, when the loop is quitting, or off the UI thread.
void PumpWindowMessages(wxWindow* window);
// Sleeps in the toolkit's event wait until an event of the user interface
// comes (a task posted to the UI thread is one), then dispatches the events
// waiting as PumpWindowMessages does. False, at once, off the UI thread or
// where no event loop runs to wait in.
bool WaitForWindowMessages();
// Serves the window until bDone() holds, or false once the deadline (if any) has
// passed: between its looks the UI thread sleeps in the toolkit's event wait, so
// whatever bDone tests must call WakeWindowWait after it changes (or change in
// a task the UI thread runs). Off the UI thread, or where no event loop runs,
// it sleeps until the next WakeWindowWait or task handed to the UI thread (at
// most 100 ms); once the loop is quitting, so after each event.
bool ServeWindowUntil(const std::function<bool()>& bDone,
                      std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
// Ends the UI thread's sleep in the event wait, so that it looks again (an empty
// task posted to it). Any thread.
void WakeWindowWait();
// Runs the tasks handed to the UI thread (nothing else of the window's events)
// until bDone() holds: for a window being destroyed, which serves none of its
// own events any more. Between its looks the thread sleeps until a task is
// handed over or WakeWindowWait is called. UI thread.
void ServeQueuedTasksUntil(const std::function<bool()>& bDone);
// How often those waits slept out their 100 ms bound with no wake coming.
std::uint64_t UnwokenWindowSleepsForTesting();
