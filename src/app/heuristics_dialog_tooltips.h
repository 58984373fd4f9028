// The help texts shown over the controls of the heuristics dialog.
#pragma once

#include <span>

struct THeuristicsTooltip {
    int id;
    const wchar_t* text;
};

// One entry per control that carries help, in the order the dialog attaches them.
std::span<const THeuristicsTooltip> HeuristicsDialogTooltips();
