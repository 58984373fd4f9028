// The global register status box.
#include "app/global_register_status.h"

#include <wx/defs.h>

#include <map>

#include "app/language_texts.h"
#include "app/text_utils.h"
#include "app/displayed_problem.h"
#include "app/ui_dispatch.h"
#include "platform/ticks.h"
#include "registers/global/global_register.h"

// The registers' last-use ticks are subtracted from nowTick, so it must come from the same
// millisecond clock; ShowGlobalRegisterStatus passes platform::GetTickCount64.
std::wstring GlobalRegisterStatusText(std::uint64_t nowTick)
{
    // Sizes are cut to whole units by integer division: 1 << 20 is 1048576, so 5767168 bytes show
    // as "5 MB" and a size below 1048576 as "0 MB".
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    std::wstring text = SelectTextByLanguage(L"Aktualny rozmiar rejestru globalnego w pamięci: ",
                                             L"Current size of global register in memory: ",
                                             L"Поточний розмір глобального реєстру в пам'яті: ") +
                        std::to_wstring(GetGlobalRegisterMemoryInUse() / kMiB) + L" MB";
    if (const std::size_t loading = GetGlobalRegistersBeingLoadedCount())
        text += SelectTextByLanguage(L"\nWczytywanie ", L"\nLoading ", L"\nЗавантаження ") + std::to_wstring(loading) +
                SelectTextByLanguage(L" rejestru(ów) w toku.", L" register(s) pending.", L" реєстру(ів) триває.");
    // In register-key order (R before QR), each line with the type's name.
    std::map<std::uint64_t, TGlobalRegisterStatus> registers;
    TGlobalRegisterManager::Instance().GetRegisterStatus(registers);
    if (registers.empty())
        return text;
    text += SelectTextByLanguage(L"\n\nSzczegóły:\n", L"\n\nDetails:\n", L"\n\nПодробиці:\n");
    std::wstring missing;
    for (const auto& [key, status] : registers) {
        // A size of -1 marks a register without data. Its name, with a space after it, waits in
        // `missing`, so that all such names share one closing line: "R QR - unavailable/...".
        if (status.nBytes == -1) {
            missing += WidenBytes(status.name) + L" ";
            continue;
        }
        text += WidenBytes(status.name) + L" " + std::to_wstring(status.nBytes / static_cast<std::int64_t>(kMiB)) + L" MB";
        // A register in use shows its use count, an idle one the seconds since its last use,
        // rounded to the nearest: 1499 ms gives 1, 1500 ms gives 2. The added 500 also covers a
        // last use up to half a second after nowTick: the unsigned difference wraps and still ends
        // as 0.
        if (status.nUses != 0)
            text += L" AllocCount=" + std::to_wstring(status.nUses);
        else
            text += SelectTextByLanguage(L" Ostatni dostęp ", L" LastAccess ", L" Останній доступ ") +
                    std::to_wstring((nowTick - status.nLastUseTick + 500) / 1000) +
                    SelectTextByLanguage(L" sek. temu", L" sec(s). ago", L" сек. тому");
        text += L"\n";
    }
    if (!missing.empty())
        text += missing + L"-" +
                SelectTextByLanguage(L" niedostępne/zbędne/za mało pamięci\n",
                                     L" unavailable/redundant/not enough memory\n",
                                     L" недоступні/зайві/недостатньо пам'яті\n");
    return text;
}

void ShowGlobalRegisterStatus()
{
    ShowMessageBoxByLanguage(MainWindowOrNull(), GlobalRegisterStatusText(platform::GetTickCount64()),
                             TCaption::Information, wxOK | wxICON_INFORMATION);
}
