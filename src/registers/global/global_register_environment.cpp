/*
 * Holds one process-wide copy of the settings and of the shell's callbacks behind a single mutex,
 * and routes messages and questions to whichever callbacks are set. Readers copy under the lock
 * and then work on the copy. Whether a box or a question may appear depends on a flag of the
 * calling thread, which the scope class raises and puts back.
 */
#include "registers/global/global_register_environment.h"

#include <mutex>

#include "platform/program_folder.h"
#include "platform/program_settings.h"

namespace {

std::mutex g_environmentMutex;
TGlobalRegisterSettings g_settings;
TGlobalRegisterUserInterface g_ui;
// Starts false on each thread, so a scope alive on the window's thread changes nothing for a load
// running elsewhere.
thread_local bool t_bInteractive = false;

// Returns a copy so that the callback runs after the lock is released: the mutex is not recursive,
// and a callback that logged a line under it would block on itself.
TGlobalRegisterUserInterface CurrentUi()
{
    std::lock_guard lock(g_environmentMutex);
    return g_ui;
}

} // namespace

TGlobalRegisterSettings GetGlobalRegisterSettings()
{
    std::lock_guard lock(g_environmentMutex);
    return g_settings;
}

void SetGlobalRegisterSettings(const TGlobalRegisterSettings& settings)
{
    std::lock_guard lock(g_environmentMutex);
    g_settings = settings;
}

std::filesystem::path GlobalRegisterBaseFolder()
{
    const std::filesystem::path base = GetGlobalRegisterSettings().baseFolder;
    return base.empty() ? platform::DataFolder() : base;
}

void SetGlobalRegisterUserInterface(TGlobalRegisterUserInterface ui)
{
    std::lock_guard lock(g_environmentMutex);
    g_ui = std::move(ui);
}

// Keeps the former value, so when an inner scope ends inside an outer one the flag stays true. A
// scope must end on the thread that made it.
TInteractiveGlobalRegisterScope::TInteractiveGlobalRegisterScope() : m_bWas(t_bInteractive) { t_bInteractive = true; }

TInteractiveGlobalRegisterScope::~TInteractiveGlobalRegisterScope() { t_bInteractive = m_bWas; }

bool IsInteractiveGlobalRegisterLoad() { return t_bInteractive; }

void LogGlobalRegisterLine(const std::string& line)
{
    const TGlobalRegisterUserInterface ui = CurrentUi();
    if (ui.log)
        ui.log(line);
}

void TellGlobalRegisterStatus(const std::string& text)
{
    const TGlobalRegisterUserInterface ui = CurrentUi();
    if (ui.status)
        ui.status(text);
}

void TellGlobalRegisterUser(TGlobalRegisterCaption caption, const std::string& text)
{
    const TGlobalRegisterUserInterface ui = CurrentUi();
    // Boxes only for loads the window started: a load on another thread that waited for a box would hold the
    // type while the window's thread may be waiting for that very load; such a load is told in the log.
    if (t_bInteractive && ui.show)
        ui.show(caption, text);
    else if (ui.log)
        ui.log(text);
}

bool AskGlobalRegisterUser(const std::string& text, TGlobalRegisterCaption caption)
{
    const TGlobalRegisterUserInterface ui = CurrentUi();
    // The tests run left to right: an empty std::function throws when called, so its presence is
    // checked first.
    return t_bInteractive && ui.ask && ui.ask(caption, text);
}

bool AreCtrlAndShiftHeldForGlobalRegister()
{
    const TGlobalRegisterUserInterface ui = CurrentUi();
    return t_bInteractive && ui.ctrlAndShiftHeld && ui.ctrlAndShiftHeld();
}

std::string GlobalRegisterText(const char* polish, const char* english, const char* ukrainian)
{
    switch (engine_settings::LanguageId.load()) {
    case 0: return polish;
    case 2: return ukrainian ? ukrainian : english;
    default: return english;
    }
}
