#include "app/status_text.h"

#include "app/progress_panel.h"

platform::CriticalSection& StatusTextLock()
{
    static platform::CriticalSection value;
    return value;
}

void SetStatusText(const std::wstring& text)
{
    TCriticalSectionLock lock(StatusTextLock());
    ProgressPanelState().m_message = text;
    ProgressPanelState().m_bMessageMode = 1;
    ProgressPanelState().m_bPassChipHovered = 0;
    ProgressPanelState().m_analysedLine.clear();
}
