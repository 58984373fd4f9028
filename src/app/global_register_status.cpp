// The global register status box.
#include "app/global_register_status.h"

#include <wx/defs.h>

#include <map>

#include "app/text_utils.h"
#include "app/displayed_problem.h"
#include "app/ui_dispatch.h"
#include "platform/ticks.h"
#include "registers/global/global_register.h"

std::wstring GlobalRegisterStatusText(std::uint64_t nowTick)
{
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    std::wstring text = L"Current size of global register in memory: " +
                        std::to_wstring(GetGlobalRegisterMemoryInUse() / kMiB) + L" MB";
    if (const std::size_t loading = GetGlobalRegistersBeingLoadedCount())
        text += L"\nLoading " + std::to_wstring(loading) + L" register(s) pending.";
    // In register-key order (R before QR), each line with the type's name.
    std::map<std::uint64_t, TGlobalRegisterStatus> registers;
    TGlobalRegisterManager::Instance().GetRegisterStatus(registers);
    if (registers.empty())
        return text;
    text += L"\n\nDetails:\n";
    std::wstring missing;
    for (const auto& [key, status] : registers) {
        if (status.nBytes == -1) {
            missing += WidenBytes(status.name) + L" ";
            continue;
        }
        text += WidenBytes(status.name) + L" " + std::to_wstring(status.nBytes / static_cast<std::int64_t>(kMiB)) + L" MB";
        if (status.nUses != 0)
            text += L" AllocCount=" + std::to_wstring(status.nUses);
        else
            text += L" LastAccess " + std::to_wstring((nowTick - status.nLastUseTick + 500) / 1000) + L" sec(s). ago";
        text += L"\n";
    }
    if (!missing.empty())
        text += missing + L"- unavailable/redundant/not enough memory\n";
    return text;
}

void ShowGlobalRegisterStatus()
{
    ShowMessageBoxByLanguage(MainWindowOrNull(), GlobalRegisterStatusText(platform::GetTickCount64()),
                             TCaption::Information, wxOK | wxICON_INFORMATION);
}
