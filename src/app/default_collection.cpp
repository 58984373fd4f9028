#include "app/default_collection.h"

#include <system_error>

#include "app/language_texts.h"
#include "platform/program_folder.h"

namespace {

constexpr const char* kDefaultCollectionName = "zoZoduvUvidadur.cp";

} // namespace

std::filesystem::path DefaultCollectionPath()
{
    return platform::DataFolder() / kDefaultCollectionName;
}

std::filesystem::path DefaultCollectionTemplate()
{
    const auto beside = platform::ShippedFilePath("data") / kDefaultCollectionName;
    if (std::filesystem::exists(beside))
        return beside;
#ifdef TQ_SOURCE_DATA_DIR
    return std::filesystem::path(TQ_SOURCE_DATA_DIR) / kDefaultCollectionName;
#else
    return beside;
#endif
}

void EnsureDefaultCollectionExists()
{
    const auto path = DefaultCollectionPath();
    if (std::filesystem::exists(path))
        return;
    std::error_code error;
    std::filesystem::copy_file(DefaultCollectionTemplate(), path, error);
    // A failed copy shows up as the loader's "Error opening file".
}

std::filesystem::path PrepareDefaultCollection()
{
    if (platform::IsProgramFolderWritable()) {
        EnsureDefaultCollectionExists();
        return DefaultCollectionPath();
    }
    std::error_code error;
    const auto path = DefaultCollectionPath();
    return std::filesystem::exists(path, error) ? path : DefaultCollectionTemplate();
}

std::wstring NoWritableFolderText()
{
    std::wstring folders;
    for (const auto& folder : platform::ProgramFolderCandidates())
        folders += (folders.empty() ? L"" : L"\n") + folder.wstring();
    return SelectTextByLanguage(
               L"Nie znaleziono folderu, w którym można zapisywać ustawienia, dzienniki i rozwiązane pozycje. "
               L"Sprawdzone foldery:\n",
               L"No folder was found where the settings, the logs and the solved positions can be written. "
               L"Folders looked at:\n",
               L"Не знайдено теки, до якої можна записувати налаштування, журнали та розв'язані позиції. "
               L"Перевірені теки:\n") +
           folders +
           SelectTextByLanguage(L"\n\nProgram działa bez ich zapisywania; dostarczony zbiór problemów jest otwarty "
                                L"tylko do odczytu.",
                                L"\n\nThe program runs without keeping them; the shipped collection is opened "
                                L"read-only.",
                                L"\n\nПрограма працює без їх збереження; постачену збірку задач відкрито лише для "
                                L"читання.");
}
