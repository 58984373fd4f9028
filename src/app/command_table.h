// The main window's command table: every command id of the menus, the
// accelerators and the popups, with the handler that carries it out; an id the
// table does not hold does nothing. The commands that act on the window itself
// (exit, sizes, tray, language, priority, affinity) stay with the window.
#pragma once

#include "platform/program_settings.h"

class TMainWindowServices;

// Runs a command of the table for the window it came from; false for an id
// the table does not hold.
bool RunTableCommand(int id, TMainWindowServices& window);
// Requests the heuristics dialog before the next solve (Ctrl+F5); the solve lowers it.
using engine_settings::AskHeuristicsAtStart;
