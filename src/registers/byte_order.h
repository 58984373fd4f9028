// How are the registers' files laid out byte by byte: what 32-bit number do
// four bytes stored lowest first stand for?
#pragma once

#include <cstdint>

// The 32-bit number whose bytes p holds lowest first.
inline std::uint32_t ReadLittleEndian32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
