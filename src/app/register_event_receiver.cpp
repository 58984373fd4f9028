/*
 * Routes each register event by its kind: damaged files to the log, contradictions to a box,
 * repaint requests to the main window.
 */
#include "app/register_event_receiver.h"

#include <wx/defs.h>

#include "app/displayed_problem.h"
#include "app/gui_log.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"

void ReceiveRegisterEvent(const TRegisterEvent& event)
{
    switch (event.kind) {
    case TRegisterEventKind::DamagedFile:
        AppendGuiLogLine("%s", event.text.c_str());
        break;
    case TRegisterEventKind::CoherenceError:
        // The lambda owns converted copies of both strings, because it may run after the event is
        // gone.
        PostToUiThread([text = NarrowToWide(event.text), caption = NarrowToWide(event.caption)] {
            ShowMessageBox(nullptr, text, caption, wxOK);
        });
        break;
    case TRegisterEventKind::Repaint:
        RepaintMainWindow(false);
        break;
    }
}
