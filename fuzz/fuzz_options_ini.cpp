// "options.ini" as another program or a damaged disk may leave it: the
// parser, the lookups, an edit and the written form, which must read back
// with the edited value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto document = platform::IniDocument::Parse(fuzz::AsText(data, size));
    for (const char* key : {"LanguageId", "ThreadCount", "PrecalcPath", ""})
        if (auto value = document.Get("chess", key))
            platform::ParseLeadingInt(*value);
    document.Set("chess", "LanguageId", "2");
    const auto again = platform::IniDocument::Parse(document.Serialize());
    const auto value = again.Get("chess", "LanguageId");
    if (!value || *value != "2")
        std::abort();
    return 0;
}
