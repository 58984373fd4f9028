/*
 * Holds one window pointer in an atomic, null until the setter stores one.
 */
#include "app/main_window_owner.h"

#include <atomic>

namespace {

std::atomic<wxWindow*> g_owner{nullptr};

} // namespace

wxWindow* MainWindowOrNull()
{
    return g_owner.load();
}

void SetMainWindowOwner(wxWindow* window)
{
    g_owner.store(window);
}
