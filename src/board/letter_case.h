// Letter-case mask of a text, and the 5-bit text encoding it is written in.
//
// Id texts use upper- and lower-case letters as different digits, but file
// systems may treat names differing only in case as one file; file names built
// from an id therefore carry this mask so such ids get different names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The first nBitCount bits of pBits (least significant bit of byte 0 first),
// cut into 5-bit groups from bit 0, each written as '0'..'9' for 0..9 and
// 'a'..'v' for 10..31. A last partial group is padded with 0 bits; nothing
// beyond the counted bits is read. Empty for a count of 0.
std::string ToAlphanum5(const std::uint8_t* pBits, std::uint16_t nBitCount);

// One bit per ASCII letter of the text, in text order (1 upper case, 0 lower
// case; other characters take no bit), written by ToAlphanum5. Empty when the
// text has no letter.
std::string EncodeLetterCaseAsAlphanum5(std::string_view text);
