// Reading of solve-bench's input: the move count of a line, and the short
// form in which a rejected line is shown.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace solve_bench {

// Longest piece of an input line that a message repeats.
inline constexpr std::size_t kShownLineChars = 80;

// The move count of a line: the whole field must be a decimal number (digits
// only: no sign, blank, exponent or trailing text) from 1 to maxMoves.
inline std::optional<int> ParseMoveCount(std::string_view field, int maxMoves)
{
    if (field.empty() || field.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int n = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), n);
    if (error != std::errc() || end != field.data() + field.size() || n < 1 || n > maxMoves)
        return std::nullopt;
    return n;
}

// The text as a message shows it: whole when short, else its first
// kShownLineChars bytes (not cutting a UTF-8 character), "..." and the
// length in bytes.
inline std::string ShortLine(std::string_view text)
{
    if (text.size() <= kShownLineChars)
        return std::string(text);
    std::size_t cut = kShownLineChars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

} // namespace solve_bench
