// The text decoders of collection files: strict and lenient UTF-8, the
// Windows-1250 fallback, and the round trip through the encoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "fuzz_support.h"
#include "problems/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(fuzz::AsText(data, size));
    const bool valid = IsValidUtf8(text);
    try {
        const std::wstring wide = Utf8ToWide(text);
        // Strict decoding succeeds exactly on valid text, and valid text
        // survives the round trip unchanged.
        if (!valid || WideToUtf8(wide) != text)
            std::abort();
    } catch (const std::range_error&) {
        if (valid)
            std::abort();
    }
    WideToUtf8(Utf8ToWide(text, TUtf8Errors::Replace));
    WideToUtf8(Windows1250ToWide(text));
    LegacyTextToWide(text);
    return 0;
}
