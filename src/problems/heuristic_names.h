// The names of the special heuristics and the texts of their options as a collection
// stores them: identifiers of the SH_ bits, square names and square sets. The
// problem reader and writer need them; the texts of the parameters that a search
// holds are with the heuristics catalogue (engine/heuristics/selection/heuristics_catalogue.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/chessboard.h"
#include "board/special_heuristics.h"

// Squares the figures of SH_DONTLETFIGUREUNBLOCK may name: the unblock lists hold eight.
constexpr int kMaxUnblockFigures = 8;

// Identifier of one SH_ bit; "..." for unnamed bits and anything that is not one bit.
const char* SpecialHeuristic2String(DWORD bit);
// Whether a collection entry can carry an option of the bit: its identifier must read back
// as one word (unnamed bits and a name with a slash cannot).
bool IsHeuristicOptionWritable(DWORD bit);
// The bit whose identifier matches the word in any letter case, -1 when none.
std::int64_t SpecialHeuristicFromName(const std::string& word);

// A1..H8 for squares 0..63; otherwise the default text or "".
std::string Field2String(unsigned square, const char* defaultText = nullptr);

// Squares in order of first appearance, without repeats.
struct TSetOfFields {
    std::array<BYTE, 64> squares{};
    BYTE count = 0;
};
// Reads squares such as "c7, D5 ,c7" or "a1b2"; throws "Error in ParseSetOfFields: " + text.
TSetOfFields ParseSetOfFields(const std::string& text);

// Checks the text of a per-heuristic option before it is applied: an SH_DONTLETFIGUREUNBLOCK
// option must be a set of squares that the unblock list can hold. Throws a narrow string.
void ValidateHeuristicOption(DWORD bit, const std::string& text);

// The text in capitals (ASCII letters only), as option words are compared.
std::string UpperCaseWord(std::string s);
