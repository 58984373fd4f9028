// The status box of the global register (command 180): memory of the loaded
// precalculated data, loads under way, and each known register's size and use.
#pragma once

#include <cstdint>
#include <string>

// The text of the box at the given tick count.
std::wstring GlobalRegisterStatusText(std::uint64_t nowTick);
// Shows it in an information box owned by the main window.
void ShowGlobalRegisterStatus();
