// The shell's receiver of the registers' events.
#pragma once

#include "registers/temporary/register_environment.h"

// Installed at start-up; called on any thread. A damaged file that was
// skipped goes to the log, so that the user can find out why a position's
// stored results are gone (the registers report each file once); a
// contradictory merge is shown in a box without owner, with its caption and
// an OK button; a repaint asked while a long clear runs invalidates the main
// window. Boxes and repaints are queued to the UI thread, which alone touches
// windows; the register thread does not wait for them.
void ReceiveRegisterEvent(const TRegisterEvent& event);
