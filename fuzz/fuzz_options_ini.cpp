// "options.ini" as another program or a damaged disk may leave it: the
// parser, the lookups, the range-checked number reader, an edit and the
// written form, which must give the text back unedited and read back with
// the edited value after the edit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::AsText(data, size);
    auto document = platform::IniDocument::Parse(text);
    if (document.Serialize() != text)
        std::abort();
    for (const char* key : {"LanguageId", "ThreadCount", "PrecalcPath", ""})
        if (auto value = document.Get("chess", key)) {
            platform::ParseLeadingInt(*value);
            platform::ParseWholeInt(*value);
        }
    document.Set("chess", "LanguageId", "2");
    const auto again = platform::IniDocument::Parse(document.Serialize());
    const auto value = again.Get("chess", "LanguageId");
    if (!value || *value != "2")
        std::abort();
    return 0;
}
