#include "app/ui_dispatch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
// After the toolkit's own box, which the generic one builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/thread.h>

#include "app/main_window_owner.h"
#include "app/language_texts.h"
#include "app/text_utils.h"
#include "platform/change_wait.h"

namespace {

// Counts the wakes of the UI thread's waits: every WakeWindowWait and every
// task handed to the thread. The waits that cannot sleep in the toolkit's
// event wait sleep on its change instead.
std::atomic<std::uint64_t> g_windowWakes{0};

void NoteWindowWake()
{
    g_windowWakes.fetch_add(1);
    platform::NotifyChange(&g_windowWakes);
}

// The longest sleep of such a wait: a bound for a change that was made
// without a wake, not the way the wait learns of one.
constexpr std::chrono::milliseconds kUnwokenWaitBound{100};

// The sleeps of such waits that ran out the bound with no wake coming.
std::atomic<std::uint64_t> g_unwokenWindowSleeps{0};

// Sleeps until a wake comes after `seen` was read, the deadline passes or the
// bound is over.
void SleepUntilWindowWake(std::uint64_t seen, std::optional<std::chrono::steady_clock::time_point> deadline)
{
    auto bound = kUnwokenWaitBound;
    if (deadline)
        bound = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now()),
                           std::chrono::milliseconds(0), bound);
    const bool bWoken = platform::WaitForChange(&g_windowWakes, static_cast<std::uint32_t>(bound.count()),
                                                [seen] { return g_windowWakes.load() == seen; });
    if (!bWoken && bound == kUnwokenWaitBound)
        ++g_unwokenWindowSleeps;
}

std::mutex g_handlerMutex;
TMessageBoxHandler g_handler;

// The answer a box would most safely get when nobody can see it.
int UnseenAnswer(long style)
{
    if (style & wxCANCEL)
        return wxCANCEL;
    if (style & wxYES_NO)
        return wxNO;
    return wxOK;
}

// Boxes open on the UI thread (a box may open another one).
int g_openBoxes = 0;
// The boxes on the screen, the innermost last.
std::vector<wxGenericMessageDialog*> g_shownDialogs;

// The answer wxMessageBox gives for the button that ended the box.
int AnswerOfDialogId(int id)
{
    switch (id) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_CANCEL: return wxCANCEL;
    case wxID_HELP: return wxHELP;
    default: return wxOK;
    }
}

int DialogIdOfAnswer(int answer)
{
    switch (answer) {
    case wxYES: return wxID_YES;
    case wxNO: return wxID_NO;
    case wxCANCEL: return wxID_CANCEL;
    default: return wxID_OK;
    }
}

// The text of a box broken into lines at blanks, so that the box keeps to a
// readable width instead of spreading its lines over the whole screen. The
// lines are measured in the font the box shows them in; a word wider than a
// line stands on a line of its own.
wxString WrapBoxText(const wxString& text, int width)
{
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    wxString wrapped;
    const wxArrayString paragraphs = wxSplit(text, '\n', '\0');
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0)
            wrapped += '\n';
        wxString line;
        const wxArrayString words = wxSplit(paragraphs[p], ' ', '\0');
        for (std::size_t w = 0; w < words.size(); ++w) {
            const wxString candidate = w == 0 ? words[w] : line + ' ' + words[w];
            if (w > 0 && !line.empty() && dc.GetTextExtent(candidate).x > width) {
                wrapped += line + '\n';
                line = words[w];
            } else {
                line = candidate;
            }
        }
        wrapped += line;
    }
    return wrapped;
}

} // namespace

int MessageBoxTextWidth(const wxWindow* owner)
{
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const int display = (owner ? wxDisplay(owner) : wxDisplay(0u)).GetClientArea().GetWidth();
    return std::max(200, std::min(75 * dc.GetCharWidth(), display / 2));
}

namespace {

int ShowOnUiThread(wxWindow* owner, const std::wstring& text, const std::wstring& caption, long style)
{
    ++g_openBoxes;
    struct TClosed {
        ~TClosed() { --g_openBoxes; }
    } closed;
    TMessageBoxHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = g_handler;
    }
    if (handler)
        return handler(owner, text, caption, style);
    if (!wxTheApp) {
        // Batch use: there is no window to show the box in.
        std::fprintf(stderr, "%s: %s\n", WideToNarrow(caption).c_str(), WideToNarrow(text).c_str());
        return UnseenAnswer(style);
    }
    // A box with no icon carries no icon flag: the generic box draws a picture for every
    // flag it is given, the explicit "none" included (it takes that for an unknown icon).
    if ((style & wxICON_NONE) != 0)
        style &= ~wxICON_MASK;
    // A box of our own (not the toolkit's native one) can be ended from outside its loop.
    wxGenericMessageDialog dialog(owner, wxString(text), wxString(caption), style | wxCENTRE);
    dialog.SetMessage(WrapBoxText(wxString(text), MessageBoxTextWidth(owner)));
    // Escape answers a question with No where there is no Cancel: left to the
    // toolkit, it would press the affirmative Yes.
    if ((style & wxYES_NO) != 0 && (style & wxCANCEL) == 0)
        dialog.SetEscapeId(wxID_NO);
    g_shownDialogs.push_back(&dialog);
    struct TGone {
        wxGenericMessageDialog* dialog;
        ~TGone() { std::erase(g_shownDialogs, dialog); }
    } gone{&dialog};
    return AnswerOfDialogId(dialog.ShowModal());
}

} // namespace

bool IsMessageBoxOpen() { return g_openBoxes > 0; }

void DismissOpenMessageBoxes()
{
    // Ending an outer box's loop from inside an inner one would end the inner loop
    // instead and leave the outer box hidden with its loop still running.
    for (auto it = g_shownDialogs.rbegin(); it != g_shownDialogs.rend(); ++it)
        if ((*it)->IsModal()) {
            (*it)->EndModal(DialogIdOfAnswer(UnseenAnswer((*it)->GetMessageDialogStyle())));
            return;
        }
}

bool IsUiThread()
{
    return !wxTheApp || wxThread::IsMain();
}

namespace {

// Without an application any thread is the UI thread: the task runs here, and
// what it changed (also on a throw) may end a wait there, as after a task handed over.
void RunHereAndWake(const std::function<void()>& task)
{
    struct TWakeAfter {
        ~TWakeAfter() { NoteWindowWake(); }
    } wake;
    task();
}

} // namespace

void RunOnUiThreadVoid(std::function<void()> task)
{
    if (IsUiThread()) {
        RunHereAndWake(task);
        return;
    }
    // Only the queued call owns the promise: if the application drops the
    // call unrun, the waiting thread gets a broken promise instead of waiting
    // for ever.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    wxTheApp->CallAfter([task = std::move(task), done]() mutable {
        try {
            task();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    done.reset();
    NoteWindowWake();
    finished.get();
}

void PostToUiThread(std::function<void()> task)
{
    if (IsUiThread()) {
        RunHereAndWake(task);
        return;
    }
    wxTheApp->CallAfter(std::move(task));
    NoteWindowWake();
}

int ShowMessageBox(wxWindow* owner, const std::wstring& text, const std::wstring& caption, long style)
{
    return RunOnUiThread([&] { return ShowOnUiThread(owner, text, caption, style); });
}

int ShowMessageBoxByLanguage(wxWindow* owner, const std::wstring& text, TCaption caption, long style)
{
    const wchar_t* captionText = kStartupErrorCaption;
    switch (caption) {
    case TCaption::Information: captionText = InformationCaption(); break;
    case TCaption::Question: captionText = QuestionCaption(); break;
    case TCaption::Warning: captionText = WarningCaption(); break;
    case TCaption::Error: captionText = ErrorCaption(); break;
    case TCaption::LoadError: captionText = LoadErrorCaption(); break;
    case TCaption::StartupError: break;
    }
    return ShowMessageBox(owner, text, captionText, style);
}

void ShowErrorBox(wxWindow* owner, const std::string& text)
{
    ShowMessageBoxByLanguage(owner, NarrowToWide(text), TCaption::Error, wxOK | wxICON_WARNING);
}

void ShowInformationBox(wxWindow* owner, const std::wstring& text)
{
    ShowMessageBoxByLanguage(owner, text, TCaption::Information, wxOK | wxICON_INFORMATION);
}

void ShowPlainInformationBox(wxWindow* owner, const std::wstring& text)
{
    ShowMessageBoxByLanguage(owner, text, TCaption::Information, wxOK);
}

void PostMessageBox(std::wstring text, std::wstring caption, long style)
{
    PostToUiThread([text = std::move(text), caption = std::move(caption), style] {
        ShowMessageBox(MainWindowOrNull(), text, caption, style);
    });
}

void PostInformationBox(std::wstring text)
{
    PostToUiThread([text = std::move(text)] { ShowInformationBox(MainWindowOrNull(), text); });
}

void SetMessageBoxHandler(TMessageBoxHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    g_handler = std::move(handler);
}

std::string GetClipboardTextAnsi()
{
    return RunOnUiThread([]() -> std::string {
        wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        auto tell = [owner](const wchar_t* polish, const wchar_t* english, const wchar_t* ukrainian) {
            ShowOnUiThread(owner, SelectTextByLanguage(polish, english, ukrainian), InformationCaption(),
                           wxOK | wxICON_INFORMATION);
        };
        if (!wxTheApp || !wxTheClipboard->Open()) {
            tell(L"Operacja nie powiodła się", L"Operation failed", L"Операція не вдалася");
            return {};
        }
        std::string result;
        bool found = false;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data)) {
                result = data.GetText().utf8_string();
                found = true;
            }
        }
        wxTheClipboard->Close();
        if (!found)
            tell(L"Brak danych tekstowych w schowku", L"No text data in clipboard", L"Немає текстових даних у буфері обміну");
        return result;
    });
}

void PumpWindowMessages(wxWindow* /*window*/)
{
    // wx has no per-window queue: the events of the whole interface are
    // dispatched, which is what keeps the window responsive.
    if (!wxTheApp || !wxThread::IsMain())
        return;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop)
        return;
    // Dispatch() answers false once the loop has been told to quit.
    while (loop->Pending())
        if (!loop->Dispatch())
            break;
    wxTheApp->ProcessPendingEvents();
}

namespace {

// Sleeps in the event wait until an event comes or the deadline passes, then
// serves the events waiting; false where there is no event loop to sleep in, or
// once the loop is told to quit (it still sleeps until an event and dispatches
// it, but answers so).
bool WaitForWindowMessagesUntil(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    if (!wxTheApp || !wxThread::IsMain())
        return false;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop)
        return false;
    if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
        // 1: an event was served, -1: the time is up, 0: the loop is quitting.
        if (loop->DispatchTimeout(static_cast<unsigned long>(std::max<std::int64_t>(left.count(), 0))) == 0)
            return false;
    } else if (!loop->Dispatch()) {
        return false;
    }
    PumpWindowMessages(nullptr);
    return true;
}

} // namespace

bool ServeWindowUntil(const std::function<bool()>& bDone, std::optional<std::chrono::steady_clock::time_point> deadline)
{
    for (;;) {
        // Read before the test: a wake after it ends the sleep below at once.
        const std::uint64_t seen = g_windowWakes.load();
        if (bDone())
            return true;
        if (deadline && std::chrono::steady_clock::now() >= *deadline)
            return false;
        if (!WaitForWindowMessagesUntil(deadline)) {
            // No event loop to sleep in, or one told to quit: what there is to serve is served, and the
            // thread sleeps until the next wake. A task served just now may have ended the wait, and its
            // wake was counted when it was handed over, before `seen` was read: the test is made again
            // before the sleep.
            PumpWindowMessages(nullptr);
            if (bDone())
                return true;
            SleepUntilWindowWake(seen, deadline);
        }
    }
}

void ServeQueuedTasksUntil(const std::function<bool()>& bDone)
{
    for (;;) {
        const std::uint64_t seen = g_windowWakes.load();
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        if (bDone())
            return;
        SleepUntilWindowWake(seen, std::nullopt);
    }
}

std::uint64_t UnwokenWindowSleepsForTesting() { return g_unwokenWindowSleeps.load(); }

void WakeWindowWait()
{
    // The toolkit's event wait ends with the empty task, the other waits of the UI thread with the count.
    if (wxTheApp)
        PostToUiThread([] {});
    else
        NoteWindowWake();
}

bool WaitForWindowMessages()
{
    if (!wxTheApp || !wxThread::IsMain())
        return false;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop)
        return false;
    // Blocks until the toolkit has an event to dispatch; a task posted from
    // another thread is one.
    loop->Dispatch();
    PumpWindowMessages(nullptr);
    return true;
}
