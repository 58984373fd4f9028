#include "board/letter_case.h"

#include <vector>

std::string ToAlphanum5(const std::uint8_t* pBits, std::uint16_t nBitCount)
{
    std::string text;
    text.reserve((nBitCount + 4u) / 5u);
    for (unsigned first = 0; first < nBitCount; first += 5) {
        unsigned value = 0;
        // A last partial group is padded with 0 bits, as the callers' zeroed buffers hold there; no byte
        // past the counted bits is read.
        for (unsigned k = 0; k < 5 && first + k < nBitCount; ++k) {
            const unsigned bit = first + k;
            value |= ((pBits[bit / 8] >> (bit % 8)) & 1u) << k;
        }
        if (value > 31)
            throw std::string("Error in ToAlphanum5");
        text += static_cast<char>(value < 10 ? '0' + value : 'a' + (value - 10));
    }
    return text;
}

std::string EncodeLetterCaseAsAlphanum5(std::string_view text)
{
    // One bit per letter; a text longer than the 16-bit count can hold is cut
    // there (id texts are a few dozen characters).
    std::vector<std::uint8_t> bits(text.size() / 8 + 1, 0);
    unsigned count = 0;
    for (char c : text) {
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        if (!upper && !lower)
            continue;
        if (count == 0xFFFF)
            break;
        if (upper)
            bits[count / 8] |= static_cast<std::uint8_t>(1u << (count % 8));
        ++count;
    }
    if (count == 0)
        return {};
    return ToAlphanum5(bits.data(), static_cast<std::uint16_t>(count));
}
