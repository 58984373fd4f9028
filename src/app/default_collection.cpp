/*
 * Locates the default collection in the data folder, copies it from a shipped template when it is
 * missing and the program folder is writable, and otherwise falls back to the template itself.
 */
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
    // The shipped template is preferred; without a source folder defined at build time its path is
    // returned even when the file is absent.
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
    // With an error code passed, a failed copy does not throw.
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

